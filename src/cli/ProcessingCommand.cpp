/*
 * Gives the bitmap processing commands their argument reading, their integer parsing and the run
 * from input file to output file. A command parses its arguments into BitmapFiles, then hands
 * RunOnBitmap an operation that gets the unchanged picture and a copy to write into. Usage faults
 * come back as text, empty when there are none, while RunOnBitmap reports its own failures and
 * returns an exit status.
 */
#include "cli/ProcessingCommand.h"

#include <charconv>
#include <exception>
#include <ostream>

#include "cli/PictureOptions.h"
#include "core/image/BmpReader.h"
#include "core/io/SafeFileWriter.h"
#include "core/strings/Messages.h"
#include "core/strings/StringTable.h"

namespace kovis::cli {
OptionTable ProcessingOptionTable(std::size_t helpColumn) { return OptionTable(helpColumn, "--"); }

std::string ParseProcessingArguments(const std::vector<std::string>& args, const OptionTable& table,
                                     BitmapFiles& files) {
    std::vector<std::string> positional;
    if (std::string refusal = table.parse(args, positional); !refusal.empty()) return refusal;
    if (positional.size() != 2) return "expected IN.bmp and OUT.bmp";
    files.input = positional[0];
    files.output = positional[1];
    return {};
}

bool ParseInteger(const std::string& text, std::int64_t min, std::int64_t max, std::int32_t& value) {
    std::int64_t parsed = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // std::from_chars accepts a minus sign but not a plus, so a leading plus is stepped over here
    // and "+7" reads as 7.
    if (first != last && *first == '+') ++first;
    auto [end, ec] = std::from_chars(first, last, parsed);
    // `end != last` refuses trailing characters such as in "12x". The number is parsed in 64 bits
    // so that 3000000000 is caught by the range test instead of being cut by the cast below; `min`
    // and `max` must themselves fit 32 bits. On failure `value` is left alone.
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
        // Without a further comma, `comma - start` is a huge count that substr clips to the end of
        // the text. An empty piece is refused, so "", "3," and "3,,4" all fail; `values` then
        // still holds the numbers read before the bad piece.
        if (!ParseInteger(text.substr(start, comma - start), INT32_MIN, INT32_MAX, v)) return false;
        values.push_back(v);
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

int RunOnBitmap(CommandContext& context, const std::string& command, const BitmapFiles& files,
                const std::function<void(const BandImage& undo, BandImage& display)>& operation) {
    InputFileGuard input(files.input);
    BandImage undo, display;
    try {
        ReadBmp(files.input, undo);
    } catch (const BmpReadError& error) {
        std::string message = error.what();
        if (message == LoadString(msg::kImageTooLarge))
            context.err << message << "\n";
        else
            context.err << "kovis " << command << ": " << message << "\n";
        return kExitBadInput;
    }
    // The copy is made before the operation runs, so pixels the operation doesn't write keep their
    // input values.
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
    // Reached only when the operation did not throw, so a half-processed picture is not saved.
    return SavePicture(context, display, files.output) ? kExitOk : kExitFailure;
}

int BadUsage(CommandContext& context, const std::string& command, const std::string& message) {
    return Refuse(context, "kovis " + command + ": " + message);
}

}  // namespace kovis::cli
