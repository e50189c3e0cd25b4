// kovis stretch IN.bmp OUT.bmp: the Stretch dialog's OK, AUTO or Equalize on a 24-bit BMP.
#include <ostream>

#include "cli/Command.h"
#include "cli/ProcessingCommand.h"
#include "core/processing/StretchTables.h"
#include "core/strings/Messages.h"
#include "core/strings/StringTable.h"

namespace kovis::cli {
namespace {

// The numbers follow the byte order of a 24-bit BMP pixel: blue, green, red. Letters are matched
// exactly, so "r" gives -1.
int ChannelOfLetter(const std::string& letter) {
    if (letter == "B") return 0;
    if (letter == "G") return 1;
    if (letter == "R") return 2;
    return -1;
}

// "C:INLO,INHI,OUTLO,OUTHI": the channel and its four values, unchecked; false when it does not read.
bool ReadRangeOption(const std::string& text, int& channel, std::vector<std::int32_t>& values) {
    std::size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    channel = ChannelOfLetter(text.substr(0, colon));
    // The channel is tested first, so the list is not parsed for an unknown letter.
    // "G:10,200,0,255" gives channel 1 and the values 10, 200, 0, 255; three or five numbers are
    // refused.
    return channel >= 0 && ParseIntegerList(text.substr(colon + 1), values) && values.size() == 4;
}

// The three flags and the ranges can all be set by one command line; RunStretch decides which
// combinations are allowed.
struct StretchArguments {
    BitmapFiles files;
    std::vector<std::string> ranges;  // each --range, in order
    bool automatic = false, equalize = false, except0 = false;
};

// The handlers store into args, so it has to outlive the parse. The wide help column leaves room
// for the long --range syntax.
OptionTable StretchOptions(StretchArguments& args) {
    OptionTable table = ProcessingOptionTable(35);
    table.add(RepeatedOption({"--range"}, "C:INLO,INHI,OUTLO,OUTHI",
                             "the linear mapping of channel C (B, G or R): input INLO..INHI\n"
                             "to output OUTLO..OUTHI, values 0..255; repeatable. Channels\n"
                             "not named keep 0,255,0,255. Then OK.",
                             args.ranges));
    table.add(FlagOption({"--auto"}, "the 3sigma button, then OK (AUTO)", args.automatic));
    table.add(FlagOption({"--equalize"}, "the Equalize button", args.equalize));
    table.add(FlagOption({"--except0"}, "leave level 0 out of the 3-sigma statistics", args.except0));
    return table;
}

// Settles the mode and the ranges before the bitmap is opened; the look-up tables are built inside
// the callback because two of the three modes need the picture itself.
int RunStretch(CommandContext& context) {
    StretchArguments arguments;
    std::string error = ParseProcessingArguments(context.args, StretchOptions(arguments), arguments.files);
    if (!error.empty()) return BadUsage(context, "stretch", error);
    const bool automatic = arguments.automatic, equalize = arguments.equalize;
    if (automatic && equalize) return BadUsage(context, "stretch", "--auto and --equalize exclude each other");
    // Both modes work out their mapping from the picture, so typed ranges would have no effect and
    // are refused instead of dropped.
    if ((automatic || equalize) && !arguments.ranges.empty())
        return BadUsage(context, "stretch", "--range does not go with --auto or --equalize, which set the ranges");
    // Channels without a --range keep the values this object starts with. When a channel is named
    // twice, the later --range replaces all four of its values.
    StretchRanges ranges;
    for (const std::string& value : arguments.ranges) {
        int channel = 0;
        std::vector<std::int32_t> values;
        if (!ReadRangeOption(value, channel, values))
            return BadUsage(context, "stretch", "--range takes C:INLO,INHI,OUTLO,OUTHI with C one of B, G, R");
        // Each number must fit a byte-sized level, so 0 and 255 pass while -1 and 256 end the run
        // before any of the four is stored.
        for (std::int32_t v : values)
            if (v < 0 || v > 255) {
                context.err << FormatString(msg::kPromptRange, {"0", "255"}) << "\n";  // the edits' validation
                return kExitBadInput;
            }
        // The order of the typed list is fixed: input low, input high, output low, output high.
        ranges.inputLower[channel] = values[0];
        ranges.inputUpper[channel] = values[1];
        ranges.outputLower[channel] = values[2];
        ranges.outputUpper[channel] = values[3];
    }
    const bool except0 = arguments.except0;
    // undo is the unmodified source and display the destination. Statistics and mapping both read
    // undo, so the result does not depend on what display held before.
    return RunOnBitmap(context, "stretch", arguments.files, [&](const BandImage& undo, BandImage& display) {
        StretchLut lut;
        if (equalize) {
            // Equalization takes its tables straight from the picture and does not use ranges.
            lut = EqualizationTables(undo.plane());
        } else {
            // Must run before LinearTables, which turns whatever ranges then holds into tables.
            // Without --auto the typed or default ranges go through unchanged, and except0 plays
            // no part.
            if (automatic) SetThreeSigmaRanges(undo.plane(), except0, ranges);
            lut = LinearTables(ranges);
        }
        ApplyLut(undo.plane(), display.plane(), lut);
    });
}

// Builds the help from the parsing table itself, so a new option shows up in both places.
std::string OptionsHelp() {
    StretchArguments unused;
    return StretchOptions(unused).help();
}

const CommandRegistration kStretch(
    {"stretch", "stretch a 24-bit BMP through look-up tables (the Stretch dialog)",
     std::string("usage: kovis stretch IN.bmp OUT.bmp [--range C:INLO,INHI,OUTLO,OUTHI]... [--auto] [--equalize] [--except0]\n\n"
                 "Writes OUT.bmp as the image window saves it after Stretch on the picture of IN.bmp.\n") +
         OptionsHelp() +
         "Exit status 2 on bad options or an input that is not a 24-bit uncompressed BMP.\n",
     RunStretch});

}  // namespace
}  // namespace kovis::cli
