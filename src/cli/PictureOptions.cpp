/*
 * Registers the picture options in an OptionTable, turns the texts they store into checked
 * choices, and writes the finished picture. Parsing leaves plain text and flags in PictureOptions,
 * and the choice functions interpret them afterwards, once the caller knows facts such as whether
 * the data need stretching. A choice that fails fills its error text and leaves the reporting to
 * the caller, whereas SavePicture prints its own failures on the command's error stream.
 */
#include "cli/PictureOptions.h"

#include <ostream>

#include "core/geo/PictureWriter.h"
#include "core/strings/Messages.h"
#include "core/strings/StringTable.h"

namespace kovis::cli {

void AddPictureOptions(OptionTable& table, PictureOptions& options, bool withRainbow) {
    table.add(ValueOption({"--stretch"}, "MODE", "minmax, 3sigma or none (none only for unsigned-byte data)",
                          options.stretch));
    // One handler serves both spellings: the option name it is given decides between true and
    // false, and the optional stays empty when neither is used. It holds `options` by reference,
    // so that object must still exist when the table parses. The empty string it returns means
    // nothing is refused.
    auto excludeZero = [&options](const std::string& name, const std::string&) {
        options.excludeZero = name == "--exclude-zero";
        return std::string();
    };
    table.add({{"--exclude-zero"}, false, {}, "leave 0, -9999 and -32700 out of the stretch statistics, and the\n"
                                     "dataset's own no data (always left out)", {}, excludeZero});
    table.add({{"--no-exclude-zero"}, false, {}, "keep them in", {}, excludeZero});
    table.add(ValueOption({"--nodata-colour"}, "R,G,B",
                          "the colour of no-data pixels (_FillValue, missing_value, outside\n"
                          "the valid range); default 160,0,120",
                          options.noDataColour));
    table.add(ValueOption({"-o"}, "OUT.bmp",
                          "the bitmap file to write (through a temporary file), - for\n"
                          "standard output; required",
                          options.output));
    if (withRainbow) table.add(FlagOption({"--rainbow"}, "the rainbow palette instead of grey", options.rainbow));
}

std::optional<values::NoDataColour> NoDataColourChoice(const PictureOptions& options, std::string& error) {
    values::NoDataColour colour = values::kDefaultNoDataColour;
    // An absent option short-circuits here, so the default colour comes back without the parser
    // being called.
    if (options.noDataColour.empty() || values::ParseNoDataColour(options.noDataColour.c_str(), colour)) return colour;
    error = "--nodata-colour takes R,G,B with each of 0-255, not '" + options.noDataColour + "'";
    return std::nullopt;
}

void AddColourOptions(OptionTable& table, PictureOptions& options) {
    std::string names;
    // The first name gets no separator because `names` is still empty at that point. Building the
    // list from AllColourMaps keeps the help in step with the maps there are.
    for (ColourMapId id : AllColourMaps()) names += (names.empty() ? "" : ", ") + ColourMapName(id);
    table.add(ValueOption({"--colormap"}, "NAME",
                          "the colour map of the display values (--rainbow is rainbow):\n" + names,
                          options.colourMap));
    table.add(FlagOption({"--colormap-reverse"}, "run the colour map the other way", options.colourMapReversed));
    table.add(ValueOption({"--range"}, "LO,HI",
                          "the data values (physical units) shown as the ends of the map,\n"
                          "instead of the stretch",
                          options.range));
    table.add(FlagOption({"--log"}, "a log scale between LO and HI of --range (both positive)", options.logarithmic));
    table.add(FlagOption({"--colorbar"}, "the colour bar beside the picture, with its values (PNG output)",
                         options.colourBar));
}

bool ColourChoice(const PictureOptions& options, ColourMapChoice& map, std::optional<ValueRange>& range,
                  std::string& error) {
    // The flags give the starting map, and a --colormap name then replaces only the id. With both
    // --rainbow and --colormap the named map therefore wins, and --colormap-reverse applies either
    // way.
    map = {options.rainbow ? ColourMapId::Rainbow : ColourMapId::Grey, options.colourMapReversed};
    if (!options.colourMap.empty()) {
        std::optional<ColourMapId> id = ColourMapByName(options.colourMap);
        if (!id) {
            error = "unknown colour map '" + options.colourMap + "' (see --help)";
            return false;
        }
        map.id = *id;
    }
    // Clears whatever the caller passed in, so an empty range after a true return means that no
    // --range was given and the stretch applies.
    range.reset();
    if (options.range.empty()) {
        if (!options.logarithmic) return true;
        error = "--log needs --range LO,HI";
        return false;
    }
    range = ParseValueRange(options.range);
    if (!range) {
        error = "--range takes two numbers LO,HI, not '" + options.range + "'";
        return false;
    }
    // The log setting travels inside the range, which is why --log without --range has nowhere to
    // go and is refused above.
    range->logarithmic = options.logarithmic;
    return true;
}

// The words are matched exactly, so "MinMax" is unknown. `fallback` is returned as it is, without
// being held against `needsStretch`; a caller has to pass one that suits its data.
std::optional<int> StretchChoice(const PictureOptions& options, int fallback, bool needsStretch, std::string& error) {
    if (options.stretch.empty()) return fallback;
    if (options.stretch == "minmax") return kStretchMinMax;
    if (options.stretch == "3sigma") return kStretchThreeSigma;
    if (options.stretch == "none") {
        if (!needsStretch) return kStretchNone;
        error = "--stretch none is not offered for data that need stretching";
        return std::nullopt;
    }
    error = "unknown stretch '" + options.stretch + "' (minmax, 3sigma or none)";
    return std::nullopt;
}

// An empty result means there is no objection. The "-" test comes first because standard output
// gets a BMP, which needs no placing; a null `where` and one of kind None both count as not
// georeferenced.
std::string GeoTiffRefusal(const std::string& output, const GeoReference* where) {
    if (output == "-" || PictureFormatOf(output) != PictureFormat::GeoTiff) return {};
    if (where && where->kind != GeoReference::Kind::None) return {};
    return LoadString(msg::kNotGeoreferenced);
}

bool SavePicture(CommandContext& context, const BandImage& picture, const std::string& output,
                 const GeoReference* where) {
    // Standard output and BMP files are handled further down from the BandImage itself; PNG and
    // GeoTIFF are made here from its plane.
    if (output != "-" && PictureFormatOf(output) != PictureFormat::Bmp) {
        std::string error = GeoTiffRefusal(output, where);
        if (!error.empty()) {
            context.err << error << "\n";
            return false;
        }
        // `error` is empty at this point and is reused for the writer's reason. A GeoTIFF with a
        // null `where` has already been refused above, so the conditional only keeps the null
        // pointer from being dereferenced.
        const bool saved = PictureFormatOf(output) == PictureFormat::Png
                               ? SavePng(picture.plane(), output, &error)
                               : SaveGeoTiff(picture.plane(), where ? *where : GeoReference{}, output, &error);
        if (saved) return true;
        context.err << FormatString(msg::kSaveFailed, {output, error}) << "\n";
        return false;
    }
    if (output == "-") {
        std::string bytes = picture.BmpBytes();
        context.out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushing before the test matters: buffered bytes may fail only when they are pushed out,
        // and the stream state would still look good before that.
        context.out.flush();
        if (context.out) return true;
        context.err << FormatString(msg::kSaveFailed, {"-", "cannot write to standard output"}) << "\n";
        return false;
    }
    std::string error;
    if (picture.SaveBmp(output, &error)) return true;
    context.err << FormatString(msg::kSaveFailed, {output, error}) << "\n";
    return false;
}

}  // namespace kovis::cli
