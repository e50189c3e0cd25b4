/*
 * Keeps the list of subcommands, which static CommandRegistration objects fill before main runs
 * and which stays sorted by name.
 */
#include "cli/Command.h"

#include <algorithm>
#include <ostream>

namespace kovis::cli {
namespace {
// A function-local static exists from its first use, whichever source file's registration runs
// first.
std::vector<CommandInfo>& Registry() {
    static std::vector<CommandInfo> commands;
    return commands;
}
}  // namespace

CommandRegistration::CommandRegistration(CommandInfo info) {
    auto& commands = Registry();
    commands.push_back(std::move(info));
    std::sort(commands.begin(), commands.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
}

const std::vector<CommandInfo>& RegisteredCommands() { return Registry(); }

int Refuse(CommandContext& context, const std::string& message) {
    context.err << message << "\n";
    return kExitBadInput;
}

}  // namespace kovis::cli
