#pragma once
// Options shared by the picture subcommands (`kovis image`, `kovis composite`): the stretch,
// the zero exclusion and the output file, with the reading of their texts.
#include <optional>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/OptionTable.h"
#include "core/image/BandImage.h"
#include "core/values/NoDataPaint.h"

namespace kovis::cli {

struct PictureOptions {
    std::string stretch;                // "minmax", "3sigma", "none"; empty: the dialog's default
    std::optional<bool> excludeZero;    // --exclude-zero / --no-exclude-zero; empty: the default
    bool rainbow = false;               // --rainbow (kovis image)
    std::string output;                 // -o OUT.bmp
    std::string noDataColour;           // --nodata-colour R,G,B; empty: the default
};

// The colour of --nodata-colour, or the default; nothing (with `error`) for a text that is not
// three numbers 0-255 separated by commas.
std::optional<values::NoDataColour> NoDataColourChoice(const PictureOptions& options, std::string& error);

// Adds the options, storing into `options` (help column 21); --rainbow last, when `withRainbow`.
void AddPictureOptions(OptionTable& table, PictureOptions& options, bool withRainbow);

// The stretch mode of --stretch, or `fallback` when it is absent. Nothing for an unknown word, or
// for "none" when the data need stretching (the dialogs do not offer it then); `error` says why.
std::optional<int> StretchChoice(const PictureOptions& options, int fallback, bool needsStretch, std::string& error);

// Writes the picture to -o; false (message on `context.err`) when it cannot be written.
bool SavePicture(CommandContext& context, const BandImage& picture, const std::string& output);

}  // namespace kovis::cli
