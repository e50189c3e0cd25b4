#include "cli/ProcessingCommand.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <ostream>

#include "cli/PictureOptions.h"
#include "core/image/BmpReader.h"
#include "core/io/SafeFileWriter.h"
#include "core/strings/Messages.h"
#include "core/strings/StringTable.h"

namespace kovis::cli {
namespace {

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

bool ProcessingArguments::has(const std::string& name) const {
    return std::any_of(options.begin(), options.end(), [&](const auto& option) { return option.first == name; });
}

std::string ProcessingArguments::value(const std::string& name) const {
    std::string found;
    for (const auto& [option, text] : options)
        if (option == name) found = text;
    return found;
}

bool SplitProcessingArguments(const std::vector<std::string>& args, const std::vector<std::string>& valued,
                              const std::vector<std::string>& flags, ProcessingArguments& parsed, std::string& error) {
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            positional.push_back(arg);
            continue;
        }
        std::size_t equals = arg.find('=');
        std::string name = arg.substr(0, equals);
        if (Contains(flags, name) && equals == std::string::npos) {
            parsed.options.emplace_back(name, "");
        } else if (Contains(valued, name)) {
            if (equals != std::string::npos) {
                parsed.options.emplace_back(name, arg.substr(equals + 1));
            } else if (i + 1 < args.size()) {
                parsed.options.emplace_back(name, args[++i]);
            } else {
                error = "option " + name + " needs a value";
                return false;
            }
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    if (positional.size() != 2) {
        error = "expected IN.bmp and OUT.bmp";
        return false;
    }
    parsed.input = positional[0];
    parsed.output = positional[1];
    return true;
}

bool ParseInteger(const std::string& text, std::int64_t min, std::int64_t max, std::int32_t& value) {
    std::int64_t parsed = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') ++first;
    auto [end, ec] = std::from_chars(first, last, parsed);
    if (ec != std::errc() || end != last || first == last || parsed < min || parsed > max) return false;
    value = static_cast<std::int32_t>(parsed);
    return true;
}

bool ParseIntegerList(const std::string& text, std::vector<std::int32_t>& values) {
    values.clear();
    std::size_t start = 0;
    while (true) {
        std::size_t comma = text.find(',', start);
        std::int32_t v = 0;
        if (!ParseInteger(text.substr(start, comma - start), INT32_MIN, INT32_MAX, v)) return false;
        values.push_back(v);
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

int RunOnBitmap(CommandContext& context, const std::string& command, const ProcessingArguments& arguments,
                const std::function<void(const BandImage& undo, BandImage& display)>& operation) {
    InputFileGuard input(arguments.input);
    BandImage undo, display;
    try {
        ReadBmp(arguments.input, undo);
    } catch (const BmpReadError& error) {
        std::string message = error.what();
        if (message == LoadString(msg::kImageTooLarge))
            context.err << message << "\n";
        else
            context.err << "kovis " << command << ": " << message << "\n";
        return kExitBadInput;
    }
    if (!display.CopyFrom(undo)) {
        context.err << LoadString(msg::kImageTooLarge) << "\n";
        return kExitBadInput;
    }
    try {
        operation(undo, display);
    } catch (const std::exception& error) {  // in practice only memory running out
        context.err << "kovis " << command << ": " << error.what() << "\n";
        return kExitFailure;
    }
    return SavePicture(context, display, arguments.output) ? kExitOk : kExitFailure;
}

int BadUsage(CommandContext& context, const std::string& command, const std::string& message) {
    context.err << "kovis " << command << ": " << message << "\n";
    return kExitBadInput;
}

}  // namespace kovis::cli
