// kovis ratio IN.bmp OUT.bmp: the band-ratio dialog's OK on a 24-bit BMP.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <ostream>

#include "cli/Command.h"
#include "cli/ProcessingCommand.h"
#include "core/processing/BandRatio.h"

namespace kovis::cli {
namespace {

// Accepts a text only when strtof consumes all of it and the result is finite. "2.5x" leaves end
// before the last character, "1e50" overflows and sets errno, and "inf" sets no errno but fails
// isfinite. value is overwritten even when the text is refused, so callers must stop on false.
bool ParseFloat(const std::string& text, float& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtof leaves errno alone on success, so a stale error from an earlier call would otherwise
    // refuse a good number.
    errno = 0;
    value = std::strtof(text.c_str(), &end);
    return end == text.c_str() + text.size() && errno == 0 && std::isfinite(value);
}

// The radio label R, G or B of --a or --b; -1 otherwise.
int ChannelOption(const std::optional<std::string>& label, int fallback) {
    if (!label) return fallback;
    // A longer text such as "RG" is refused as a whole instead of being read by its first letter,
    // and an empty one has no letter to look up.
    return label->size() == 1 ? ChannelOfBandLabel((*label)[0]) : -1;
}

// The gap is three spaces after a one-digit number and two after a two-digit one, so the names
// start in the same column: 4 + 1 + 3 = 4 + 2 + 2 = 8.
std::string FormulaList() {
    std::string list;
    for (int i = 0; i < kRatioFormulaCount; ++i)
        list += "    " + std::to_string(i) + (i < 10 ? "   " : "  ") + std::string(kRatioFormulaNames[i]) + "\n";
    return list;
}

// The options stay optional so that one not given (keep the default in RatioSettings) differs from
// one given as an empty text, which RunRatio refuses for --a and --b.
struct RatioArguments {
    BitmapFiles files;
    std::optional<std::string> a, b, formula, display, val;
};

// The handlers keep references into args, so args must outlive every parse made with the returned
// table.
OptionTable RatioOptions(RatioArguments& args) {
    OptionTable table = ProcessingOptionTable(15);
    table.add({{"--a", "--b"},
               true,
               {},
               "the channels A and B: R red, G green, B blue (default A = R, B = G)",
               {},
               [&args](const std::string& name, const std::string& value) {
                   (name == "--a" ? args.a : args.b) = value;
                   // An empty string tells the parser that the value was accepted; the checks wait
                   // for RunRatio, which words the refusals.
                   return std::string();
               }});
    table.add(ValueOption({"--formula"}, "N", "(default 0)", args.formula)).details = FormulaList();
    table.add(ValueOption({"--display"}, "N", "where the result goes (default 0):", args.display)).details =
        "    0  all three channels     1  blue     2  green     3  red\n"
        "    4  blue + result          5  green + result        6  red + result\n";
    table.add(ValueOption({"--val"}, "V", "the constant of formulas 10 to 13 (default 0)", args.val));
    return table;
}

// Checks every option before the bitmap is touched, so a bad value ends the run without reading or
// writing a picture.
int RunRatio(CommandContext& context) {
    RatioArguments arguments;
    std::string error = ParseProcessingArguments(context.args, RatioOptions(arguments), arguments.files);
    if (!error.empty()) return BadUsage(context, "ratio", error);
    RatioSettings settings;
    // The default channel goes in as the fallback and comes back unchanged when --a is absent, so
    // -1 can arise only from a label that was typed.
    settings.channelA = ChannelOption(arguments.a, settings.channelA);
    settings.channelB = ChannelOption(arguments.b, settings.channelB);
    if (settings.channelA < 0 || settings.channelB < 0) return BadUsage(context, "ratio", "--a and --b take R, G or B");
    // ParseInteger runs only for an option that was given, and the upper bound is the last valid
    // index, one less than the count.
    if (arguments.formula && !ParseInteger(*arguments.formula, 0, kRatioFormulaCount - 1, settings.formula))
        return BadUsage(context, "ratio", "--formula takes 0 to 13 (see kovis ratio --help)");
    if (arguments.display && !ParseInteger(*arguments.display, 0, kRatioDisplayCount - 1, settings.display))
        return BadUsage(context, "ratio", "--display takes 0 to 6 (see kovis ratio --help)");
    if (arguments.val && !ParseFloat(*arguments.val, settings.val))
        return BadUsage(context, "ratio", "--val takes a number");
    // Starts as true so that the note below depends on a computation that really ran and reported
    // no change, not on a run that failed earlier.
    bool changed = true;
    int status = RunOnBitmap(context, "ratio", arguments.files, [&](const BandImage& undo, BandImage& display) {
        changed = ComputeBandRatio(undo.plane(), display.plane(), settings);
    });
    // This is a note, not a failure: the exit status stays kExitOk.
    if (status == kExitOk && !changed)
        context.err << "kovis ratio: the formula is defined at no sample; the picture is unchanged\n";
    return status;
}

// Help comes from the same table that parses, so the two cannot drift apart; the arguments object
// is there just to give the handlers something to refer to.
std::string OptionsHelp() {
    RatioArguments unused;
    return RatioOptions(unused).help();
}

const CommandRegistration kRatio(
    {"ratio", "band arithmetic between channels of a 24-bit BMP (the band-ratio dialog)",
     "usage: kovis ratio IN.bmp OUT.bmp [--a R|G|B] [--b R|G|B] [--formula N] [--display N] [--val V]\n\n"
     "Writes OUT.bmp as the image window saves it after the band-ratio command on the picture of\n"
     "IN.bmp. The result is stretched to 0..255 from its range on a 100 x 100 sample grid; results\n"
     "outside the range clamp to 0 or 255.\n" +
         OptionsHelp() +
         "Exit status 2 on bad options or an input that is not a 24-bit uncompressed BMP.\n",
     RunRatio});

}  // namespace
}  // namespace kovis::cli
