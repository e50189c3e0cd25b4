#pragma once
// What the processing subcommands (`kovis stretch|filter|median|ratio IN.bmp OUT.bmp`) share:
// their arguments, and the run on a picture as the image window does it: the picture read from IN
// is the undo picture, the display picture starts as its copy, the operation writes the display
// picture from the undo picture, and the display picture is saved to OUT.
#include <cstdint>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/OptionTable.h"
#include "core/image/BandImage.h"

namespace kovis::cli {

// IN.bmp and OUT.bmp.
struct BitmapFiles {
    std::string input, output;
};

// An empty option table of a processing command: its options are the arguments starting with
// "--" ("-x" is a file name), their help starts at `helpColumn`.
OptionTable ProcessingOptionTable(std::size_t helpColumn);

// Stores the options of `table` and takes IN and OUT from the other arguments. Returns the refusal
// text of a usage fault, empty when all is taken.
std::string ParseProcessingArguments(const std::vector<std::string>& args, const OptionTable& table,
                                     BitmapFiles& files);

// A whole decimal integer within [min, max]; false otherwise.
bool ParseInteger(const std::string& text, std::int64_t min, std::int64_t max, std::int32_t& value);
// Integers separated by commas.
bool ParseIntegerList(const std::string& text, std::vector<std::int32_t>& values);

// Reads IN, runs `operation(undo, display)`, saves OUT. Returns the exit status and reports
// failures on the error stream, each line starting with "kovis COMMAND: " unless it is one of the
// system's messages.
int RunOnBitmap(CommandContext& context, const std::string& command, const BitmapFiles& files,
                const std::function<void(const BandImage& undo, BandImage& display)>& operation);

// Reports a usage fault (exit status 2).
int BadUsage(CommandContext& context, const std::string& command, const std::string& message);

}  // namespace kovis::cli
