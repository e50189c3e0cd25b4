#include "cli/PictureOptions.h"

#include <ostream>

#include "core/strings/Messages.h"
#include "core/strings/StringTable.h"

namespace kovis::cli {

const char* const kPictureOptionsHelp =
    "  --stretch MODE     minmax, 3sigma or none (none only for unsigned-byte data)\n"
    "  --exclude-zero     leave 0, -9999 and -32700 out of the stretch statistics, and the\n"
    "                     dataset's own _FillValue, missing_value and values outside its\n"
    "                     valid_min/valid_max/valid_range\n"
    "  --no-exclude-zero  keep them in\n"
    "  -o OUT.bmp         the bitmap file to write (through a temporary file), - for\n"
    "                     standard output; required\n";

namespace {
}

bool TakePictureOption(const std::vector<std::string>& args, std::size_t& i, PictureOptions& options,
                       bool allowRainbow, std::string& error) {
    const std::string& arg = args[i];
    if (arg == "--exclude-zero" || arg == "--no-exclude-zero") {
        options.excludeZero = arg == "--exclude-zero";
        ++i;
        return true;
    }
    if (allowRainbow && arg == "--rainbow") {
        options.rainbow = true;
        ++i;
        return true;
    }
    std::string name = arg.substr(0, arg.find('='));
    std::string* target = name == "--stretch" ? &options.stretch : name == "-o" ? &options.output : nullptr;
    if (!target) return false;
    if (name.size() < arg.size()) *target = arg.substr(name.size() + 1);
    else if (i + 1 < args.size()) *target = args[++i];
    else error = "option " + name + " needs a value";
    ++i;
    return true;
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
