// kovis: the viewer's work in batch. `kovis --help` lists the subcommands.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <exception>
#include <iostream>
#include <new>
#include <string_view>

#include "cli/Command.h"
#include "core/hdf/Decoding.h"
#include "core/strings/Messages.h"
#include "core/strings/StringTable.h"

namespace {

void PrintHelp(std::ostream& out) {
    out << "usage: kovis [DECODER OPTIONS] COMMAND [ARGS...]\n"
           "       kovis COMMAND --help\n"
           "       kovis --version\n\ncommands:\n";
    for (const auto& command : kovis::cli::RegisteredCommands())
        out << "  " << command.name << std::string(command.name.size() < 10 ? 10 - command.name.size() : 1, ' ')
            << command.summary << "\n";
    out << "\ndecoder options (before COMMAND): HDF5 files are decoded in a process of their own\n"
           "  --memory-limit MB  address-space cap of the decoder (default: a quarter of the memory)\n"
           "  --timeout S        end a request that makes no progress for S seconds (default 30;\n"
           "                     0: never)\n"
           "  --in-process       decode in this process (no limits; a damaged file may end kovis)\n";
}

bool ParseCount(std::string_view text, std::uint64_t& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Takes the decoder options at argv[i...]; returns the index of the command name, or 0 after a
// usage fault (reported on standard error).
int TakeDecoderOptions(int argc, char** argv, kovis::hdf::Decoding& decoding, kovis::hdf::DecoderSettings& settings) {
    int i = 1;
    for (; i < argc; ++i) {
        std::string_view option = argv[i];
        if (option == "--in-process") {
            decoding = kovis::hdf::Decoding::InProcess;
            continue;
        }
        if (option != "--memory-limit" && option != "--timeout") break;
        std::uint64_t value = 0;
        if (i + 1 >= argc || !ParseCount(argv[i + 1], value) || value > (std::uint64_t{1} << 40)) {
            std::cerr << "kovis: " << option << " takes a whole number\n";
            return 0;
        }
        if (option == "--memory-limit") settings.memoryLimit = value << 20;
        else settings.watchdogSeconds = static_cast<int>(std::min<std::uint64_t>(value, 1u << 30));
        ++i;
    }
    return i;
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
    kovis::hdf::Decoding decoding = kovis::hdf::Decoding::DecoderProcess;
    kovis::hdf::DecoderSettings settings;
    settings.memoryLimit = kovis::hdf::DefaultMemoryLimit();
    int first = TakeDecoderOptions(argc, argv, decoding, settings);
    if (first == 0) return kovis::cli::kExitBadInput;
    kovis::hdf::SetDecoding(decoding, settings);
    argc -= first - 1;
    argv += first - 1;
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
