// The command-line tool's option parsing on any arguments. Input: the first line holds the extents
// of a dataset ("3 480 640"), every further line is one argument. The arguments are parsed by the
// option table of the region and picture options, as `kovis image` takes them, and applied to a
// plane of that dataset (plane, slices, region, stretch); the same arguments are split as the
// processing commands split them and their numbers read. A refusal is a message; nothing may crash, overflow or read
// beyond the region the plane describes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/OptionTable.h"
#include "cli/PictureOptions.h"
#include "cli/ProcessingCommand.h"
#include "cli/RegionOptions.h"
#include "core/dataset/PlaneSelection.h"

namespace {

std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<std::uint64_t> Extents(const std::string& line) {
    std::vector<std::uint64_t> extent;
    std::uint64_t value = 0;
    bool digits = false;
    for (char c : line + " ") {
        if (c >= '0' && c <= '9') {
            value = value * 10 + static_cast<std::uint64_t>(c - '0');  // wraps on purpose: any extent
            digits = true;
        } else if (digits) {
            extent.push_back(value);
            value = 0;
            digits = false;
        }
    }
    return extent;
}

void PlaneOptions(const std::vector<std::string>& args, const std::vector<std::uint64_t>& extent) {
    kovis::cli::RegionOptions region;
    kovis::cli::PictureOptions picture;
    kovis::cli::OptionTable table(21);
    kovis::cli::AddRegionOptions(table, region);
    kovis::cli::AddPictureOptions(table, picture, true);
    std::vector<std::string> positional;
    std::string error = table.parse(args, positional);
    if (!error.empty() || extent.size() > kovis::kMaxPlaneRank) return;
    for (bool needsStretch : {false, true}) kovis::cli::StretchChoice(picture, 0, needsStretch, error);
    kovis::PlaneSelection plane = kovis::MakePlaneSelection(extent);
    if (!kovis::cli::ChoosePlane(region, plane).empty()) return;
    if (plane.needsDimensionChoice()) std::abort();  // a chosen plane has its roles
    for (std::uint64_t scaleLimit : {std::uint64_t{0}, std::uint64_t{16}}) {
        kovis::PlaneSelection copy = plane;
        if (!kovis::cli::ApplyRegion(region, copy, scaleLimit).empty()) continue;
        if (copy.region.stridePixel == 0 || copy.region.strideLine == 0) std::abort();
        kovis::hdf::Hyperslab slab = kovis::BuildHyperslab(copy);
        if (slab.start.size() != static_cast<std::size_t>(copy.rank)) std::abort();
        kovis::RegionBufferBytes(copy, 8);
    }
}

void ProcessingOptions(const std::vector<std::string>& args) {
    std::vector<std::string> values;
    bool flag = false;
    kovis::cli::OptionTable table = kovis::cli::ProcessingOptionTable(0);
    for (const char* name : {"--list", "--index", "--kernel", "--scale", "--offset", "--range", "--a", "--b", "--formula",
                             "--display", "--val"})
        table.add(kovis::cli::RepeatedOption({name}, "", "", values));
    for (const char* name : {"--auto", "--equalize", "--except0"}) table.add(kovis::cli::FlagOption({name}, "", flag));
    kovis::cli::BitmapFiles files;
    if (!kovis::cli::ParseProcessingArguments(args, table, files).empty()) return;
    for (const std::string& value : values) {
        std::int32_t number = 0;
        std::vector<std::int32_t> numbers;
        kovis::cli::ParseInteger(value, INT32_MIN, INT32_MAX, number);
        kovis::cli::ParseInteger(value, 0, 13, number);
        kovis::cli::ParseIntegerList(value, numbers);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> lines = Lines(std::string_view(reinterpret_cast<const char*>(data), size));
    std::vector<std::uint64_t> extent = Extents(lines.front());
    std::vector<std::string> args(lines.begin() + 1, lines.end());
    PlaneOptions(args, extent);
    ProcessingOptions(args);
    return 0;
}
