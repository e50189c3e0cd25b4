// kovis: the viewer's work in batch. `kovis --help` lists the subcommands.
#include <exception>
#include <iostream>
#include <new>

#include "cli/Command.h"
#include "core/strings/Messages.h"
#include "core/strings/StringTable.h"

namespace {

void PrintHelp(std::ostream& out) {
    out << "usage: kovis COMMAND [ARGS...]\n"
           "       kovis COMMAND --help\n"
           "       kovis --version\n\ncommands:\n";
    for (const auto& command : kovis::cli::RegisteredCommands())
        out << "  " << command.name << std::string(command.name.size() < 10 ? 10 - command.name.size() : 1, ' ')
            << command.summary << "\n";
}

// Runs a subcommand so that nothing it meets ends the program with an abort: memory running out
// is the system's message 60449, any other failure is reported with its reason.
int RunGuarded(const kovis::cli::CommandInfo& command, kovis::cli::CommandContext& context) {
    try {
        return command.run(context);
    } catch (const std::bad_alloc&) {
        std::cout.flush();
        std::cerr << kovis::LoadString(kovis::msg::kImageTooLarge) << "\n";
        return kovis::cli::kExitBadInput;
    } catch (const std::exception& error) {
        std::cout.flush();
        std::cerr << "kovis " << command.name << ": " << error.what() << "\n";
        return kovis::cli::kExitFailure;
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    if (argc < 2) {
        PrintHelp(std::cerr);
        return kovis::cli::kExitBadInput;
    }
    std::string name = argv[1];
    if (name == "--help" || name == "-h") {
        PrintHelp(std::cout);
        return kovis::cli::kExitOk;
    }
    if (name == "--version") {
        std::cout << "kovis " << KOVIS_VERSION << "\n";
        return kovis::cli::kExitOk;
    }
    for (const auto& command : kovis::cli::RegisteredCommands()) {
        if (command.name != name) continue;
        kovis::cli::CommandContext context{{argv + 2, argv + argc}, std::cout, std::cerr};
        if (!context.args.empty() && (context.args[0] == "--help" || context.args[0] == "-h")) {
            std::cout << command.usage;
            return kovis::cli::kExitOk;
        }
        return RunGuarded(command, context);
    }
    std::cerr << "kovis: unknown command '" << name << "'\n";
    PrintHelp(std::cerr);
    return kovis::cli::kExitBadInput;
}
