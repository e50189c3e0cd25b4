#pragma once
// What the processing subcommands (`kovis stretch|filter|median|ratio IN.bmp OUT.bmp`) share:
// their arguments, and the run on a picture as the image window does it: the picture read from IN
// is the undo picture, the display picture starts as its copy, the operation writes the display
// picture from the undo picture, and the display picture is saved to OUT.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "core/image/BandImage.h"

namespace kovis::cli {

struct ProcessingArguments {
    std::string input, output;
    std::vector<std::pair<std::string, std::string>> options;  // name (with "--") and value, in order
    bool has(const std::string& name) const;
    // The value of the last occurrence of `name`; empty when absent.
    std::string value(const std::string& name) const;
};

// Splits IN, OUT and the options. `valued` names the options that take a value (as the next
// argument or after "="), `flags` those that do not. False with `error` set on a usage fault.
bool SplitProcessingArguments(const std::vector<std::string>& args, const std::vector<std::string>& valued,
                              const std::vector<std::string>& flags, ProcessingArguments& parsed, std::string& error);

// A whole decimal integer within [min, max]; false otherwise.
bool ParseInteger(const std::string& text, std::int64_t min, std::int64_t max, std::int32_t& value);
// Integers separated by commas.
bool ParseIntegerList(const std::string& text, std::vector<std::int32_t>& values);

// Reads IN, runs `operation(undo, display)`, saves OUT. Returns the exit status and reports
// failures on the error stream, each line starting with "kovis COMMAND: " unless it is one of the
// system's messages.
int RunOnBitmap(CommandContext& context, const std::string& command, const ProcessingArguments& arguments,
                const std::function<void(const BandImage& undo, BandImage& display)>& operation);

// Reports a usage fault (exit status 2).
int BadUsage(CommandContext& context, const std::string& command, const std::string& message);

}  // namespace kovis::cli
