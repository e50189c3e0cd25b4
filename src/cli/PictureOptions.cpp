#include "cli/PictureOptions.h"

#include <ostream>

#include "core/strings/Messages.h"
#include "core/strings/StringTable.h"

namespace kovis::cli {

void AddPictureOptions(OptionTable& table, PictureOptions& options, bool withRainbow) {
    table.add(ValueOption({"--stretch"}, "MODE", "minmax, 3sigma or none (none only for unsigned-byte data)",
                          options.stretch));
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
    if (options.noDataColour.empty() || values::ParseNoDataColour(options.noDataColour.c_str(), colour)) return colour;
    error = "--nodata-colour takes R,G,B with each of 0-255, not '" + options.noDataColour + "'";
    return std::nullopt;
}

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

bool SavePicture(CommandContext& context, const BandImage& picture, const std::string& output) {
    if (output == "-") {
        std::string bytes = picture.BmpBytes();
        context.out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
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
