// kovis: the viewer's work in batch. `kovis --help` lists the subcommands.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <iostream>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Command.h"
#include "cli/OptionTable.h"
#include "core/hdf/Decoding.h"
#include "core/strings/Messages.h"
#include "core/strings/StringTable.h"

namespace {

// Takes plain decimal digits alone: from_chars accepts no leading blank or plus sign, "12x" stops
// before the end, and a number beyond 64 bits returns an error code.
bool ParseCount(std::string_view text, std::uint64_t& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// The options before COMMAND: how HDF5 files are decoded.
kovis::cli::OptionTable DecoderOptions(kovis::hdf::Decoding& decoding, kovis::hdf::DecoderSettings& settings) {
    kovis::cli::OptionTable table(21, "-", "{} takes a whole number");
    // Whole numbers up to 2^40, for the limits of the decoder process.
    auto count = [](const std::function<void(std::uint64_t)>& set) {
        // set is captured by copy because the handler is kept in the table and runs after count
        // has returned.
        return [set](const std::string& name, const std::string& text) {
            std::uint64_t value = 0;
            // The 2^40 cap also protects the shift for --memory-limit: 2^40 << 20 is 2^60, which
            // still fits in 64 bits.
            if (!ParseCount(text, value) || value > (std::uint64_t{1} << 40)) return name + " takes a whole number";
            set(value);
            return std::string();
        };
    };
    // Megabytes become bytes by the shift: 512 is stored as 536870912.
    table.add({{"--memory-limit"}, true, "MB",
               "address-space cap of the decoder (default: a quarter of the memory)", {},
               count([&settings](std::uint64_t value) { settings.memoryLimit = value << 20; })});
    table.add({{"--timeout"}, true, "S",
               "end a request that makes no progress for S seconds (default 30;\n"
               "0: never)",
               {}, count([&settings](std::uint64_t value) {
                   // Values up to 2^40 get this far, so they are lowered to 2^30 before the cast,
                   // which a 32-bit int can hold.
                   settings.watchdogSeconds = static_cast<int>(std::min<std::uint64_t>(value, 1u << 30));
               })});
    table.add({{"--allow-external"}, true, "DIR",
               "also read external storage, external links and virtual\n"
               "dataset sources inside DIR (default: only inside the opened\n"
               "file's folder); repeatable",
               {}, [&settings](const std::string& name, const std::string& text) {
                   // An empty text is refused here, so the list of allowed folders does not gain
                   // an entry without a name.
                   if (text.empty()) return name + " takes a folder";
                   // Appends instead of replacing, which is what makes the option repeatable.
                   settings.allowedExternalFolders.push_back(text);
                   return std::string();
               }});
    table.add({{"--in-process"}, false, {}, "decode in this process (no limits; a damaged file may end kovis)", {},
               [&decoding](const std::string&, const std::string&) {
                   decoding = kovis::hdf::Decoding::InProcess;
                   return std::string();
               }});
    return table;
}

// Takes the stream as a parameter because help that was asked for goes to standard output, while
// help after a mistake goes to standard error.
void PrintHelp(std::ostream& out) {
    out << "usage: kovis [DECODER OPTIONS] COMMAND [ARGS...]\n"
           "       kovis COMMAND --help\n"
           "       kovis --version\n\ncommands:\n";
    // Names are padded to 10 columns: "table" gets 5 spaces, and a name of 10 or more characters
    // still gets one, which also keeps the unsigned subtraction from wrapping.
    for (const auto& command : kovis::cli::RegisteredCommands())
        out << "  " << command.name << std::string(command.name.size() < 10 ? 10 - command.name.size() : 1, ' ')
            << command.summary << "\n";
    // Throwaway targets: the table needs something to refer to, and printing help must not alter
    // the real settings.
    kovis::hdf::Decoding decoding{};
    kovis::hdf::DecoderSettings settings;
    out << "\ndecoder options (before COMMAND): HDF5 files are decoded in a process of their own\n"
        << DecoderOptions(decoding, settings).help();
}

// Runs a subcommand so that nothing it meets ends the program with an abort: memory running out
// is the system's message 60449, any other failure is reported with its reason.
int RunGuarded(const kovis::cli::CommandInfo& command, kovis::cli::CommandContext& context) {
    // bad_alloc derives from std::exception, so its handler has to stand first or memory failures
    // would get the general text and status.
    try {
        return command.run(context);
    } catch (const std::bad_alloc&) {
        // Pushes out what the command has already printed, so it comes before the error text when
        // both streams share a terminal.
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
    // Has to come before any input or output on the standard streams. From here on, C++ and C
    // streams must not be mixed on the same output.
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    kovis::hdf::Decoding decoding = kovis::hdf::Decoding::DecoderProcess;
    kovis::hdf::DecoderSettings settings;
    // Set before the options are parsed, so that --memory-limit can replace it.
    settings.memoryLimit = kovis::hdf::DefaultMemoryLimit();
    std::string refusal;
    // Returns the index of the first argument that is not a decoder option. For "kovis --timeout
    // 60 table f d" it is 2, and args[2] is the command name.
    const std::size_t first = DecoderOptions(decoding, settings).parseLeading(args, refusal);
    if (!refusal.empty()) {
        std::cerr << "kovis: " << refusal << "\n";
        return kovis::cli::kExitBadInput;
    }
    // Must be done before a command runs, since commands open their files under these settings.
    kovis::hdf::SetDecoding(decoding, settings);
    // Nothing follows the decoder options. This also guards args[first] below from reading past
    // the end.
    if (first == args.size()) {
        PrintHelp(std::cerr);
        return kovis::cli::kExitBadInput;
    }
    const std::string& name = args[first];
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
        // The command receives just what follows its name: "f" and "d" in the example above. Its
        // output goes through these two streams.
        kovis::cli::CommandContext context{{args.begin() + static_cast<std::ptrdiff_t>(first) + 1, args.end()},
                                           std::cout, std::cerr};
        // Help is recognised only as the first argument after the command, and is answered before
        // the command's own parser runs.
        if (!context.args.empty() && (context.args[0] == "--help" || context.args[0] == "-h")) {
            std::cout << command.usage;
            return kovis::cli::kExitOk;
        }
        return RunGuarded(command, context);
    }
    // Reached when no registered name matched, since a match returns from inside the loop.
    std::cerr << "kovis: unknown command '" << name << "'\n";
    PrintHelp(std::cerr);
    return kovis::cli::kExitBadInput;
}
