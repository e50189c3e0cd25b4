#pragma once
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace kovis::cli {

// Exit statuses of every subcommand.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;   // the work failed (a file could not be written)
constexpr int kExitBadInput = 2;  // bad input: the system's message text on standard error

// For commands without options: a leading "--" ends the (absent) options and is dropped, so a
// file named "-x" can be given as "-- -x" as to every other command.
inline void DropEndOfOptions(std::vector<std::string>& args) {
    if (!args.empty() && args.front() == "--") args.erase(args.begin());
}

struct CommandContext {
    std::vector<std::string> args;  // the arguments after the subcommand name
    std::ostream& out;
    std::ostream& err;
};

struct CommandInfo {
    std::string name;
    std::string summary;   // one line for `kovis --help`
    std::string usage;     // the text of `kovis NAME --help`
    std::function<int(CommandContext&)> run;
};

// Each subcommand's file registers itself with a static CommandRegistration.
struct CommandRegistration {
    explicit CommandRegistration(CommandInfo info);
};

const std::vector<CommandInfo>& RegisteredCommands();

// Writes `message` and its line end on the error stream; returns the bad-input status.
int Refuse(CommandContext& context, const std::string& message);

}  // namespace kovis::cli
