#pragma once
// Options shared by the picture subcommands (`kovis image`, `kovis composite`): the stretch,
// the zero exclusion and the output file, with the reading of their texts.
#include <optional>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/OptionTable.h"
#include "core/colour/ColourMap.h"
#include "core/colour/DisplayRange.h"
#include "core/geo/GeoReference.h"
#include "core/image/BandImage.h"
#include "core/values/NoDataPaint.h"

namespace kovis::cli {

struct PictureOptions {
    std::string stretch;                // "minmax", "3sigma", "none"; empty: the dialog's default
    std::optional<bool> excludeZero;    // --exclude-zero / --no-exclude-zero; empty: the default
    bool rainbow = false;               // --rainbow (kovis image)
    std::string colourMap;              // --colormap NAME (kovis image); empty: grey or --rainbow
    bool colourMapReversed = false;     // --colormap-reverse
    std::string range;                  // --range LO,HI in data units (kovis image)
    bool logarithmic = false;           // --log
    bool colourBar = false;             // --colorbar: the colour bar beside the picture (PNG)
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

// Adds --colormap, --colormap-reverse, --range and --log (kovis image).
void AddColourOptions(OptionTable& table, PictureOptions& options);
// The colour map and range the options choose; false with `error` set for an unknown map name, a
// range that is not two numbers, or --log without --range.
bool ColourChoice(const PictureOptions& options, ColourMapChoice& map, std::optional<ValueRange>& range,
                  std::string& error);

// Writes the picture to -o in the format its extension names (BMP; ".png" PNG; ".tif"/".tiff"
// GeoTIFF placed by `where`); false (message on `context.err`) when it cannot be written.
bool SavePicture(CommandContext& context, const BandImage& picture, const std::string& output,
                 const GeoReference* where = nullptr);
// The refusal of a GeoTIFF for a picture without latitude and longitude, or empty.
std::string GeoTiffRefusal(const std::string& output, const GeoReference* where);

}  // namespace kovis::cli
