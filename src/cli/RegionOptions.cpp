/*
 * Turns the raw plane and region texts into a filled PlaneSelection, reporting a refusal as text
 * and success as an empty string. AddRegionOptions binds the options to a RegionOptions, and after
 * parsing the caller runs ChoosePlane and then ApplyRegion on the same selection, because the
 * region is laid over the plane chosen first. ApplyRegion in turn starts from defaults, overlays
 * what was typed, checks the fields, computes the counts and then looks for an overrun. The counts
 * in the selection are meant for use only after it returns an empty string.
 */
#include "cli/RegionOptions.h"

#include <array>
#include <tuple>

#include "core/dataset/DimensionChoice.h"
#include "core/dataset/NumberField.h"
#include "core/dataset/RegionCheck.h"
#include "core/strings/Messages.h"
#include "core/strings/StringTable.h"

namespace kovis::cli {

// Only stores texts: syntax and ranges are judged later by ChoosePlane and ApplyRegion. The table
// refers to options, which must therefore outlive the parse.
void AddRegionOptions(OptionTable& table, RegionOptions& options) {
    table.add(ValueOption({"--plane"}, "A-B",
                          "plane of a 3- to 5-dimensional dataset, as the dimension dialog's\n"
                          "entry \"A - B\" (dimensions from 1, A > B: A across, B down);\n"
                          "default: the last two dimensions",
                          options.plane));
    table.add(RepeatedOption({"--slice"}, "DIM=INDEX", "index at which dimension DIM (from 1) is cut; default 0",
                             options.slices));
    table.add(ValueOption({"--start"}, "P,L", "first pixel and line of the region (default 0,0)", options.start));
    table.add(ValueOption({"--size"}, "P,L", "pixels and lines of the region (default: the whole plane)", options.size));
    table.add(ValueOption({"--stride"}, "P,L", "step between read pixels and lines (default 1,1)", options.stride));
    table.add(ValueOption({"--scale"}, "N", "the \"1/\" value (default 1)", options.scale));
}

namespace {

// "P,L" into two unsigned values; an empty text leaves the defaults.
bool ParsePair(const std::string& text, std::uint64_t& pixel, std::uint64_t& line) {
    if (text.empty()) return true;
    std::size_t comma = text.find(',');
    if (comma == std::string::npos) return false;
    // Both halves are parsed before either output is assigned, so "3,x" leaves the pair as it was.
    auto p = ParseUnsignedField(std::string_view(text).substr(0, comma));
    auto l = ParseUnsignedField(std::string_view(text).substr(comma + 1));
    if (!p || !l) return false;
    pixel = *p;
    line = *l;
    return true;
}

}  // namespace

std::string ChoosePlane(const RegionOptions& options, PlaneSelection& plane) {
    const std::string invalid = LoadString(msg::kInvalidPlane);
    // Where there is nothing to choose, a --plane or --slice is refused rather than silently
    // ignored.
    if (!plane.needsDimensionChoice()) return options.plane.empty() && options.slices.empty() ? "" : invalid;
    // Dimensions count from 0 here and from 1 in the options: for rank 4 the default is a = 3 and
    // b = 2, which the user would write as 4-3.
    int a = plane.rank - 1, b = plane.rank - 2;
    if (!options.plane.empty()) {
        auto pair = ParsePlanePair(options.plane, plane.rank);
        if (!pair) return invalid;
        std::tie(a, b) = *pair;
    }
    // The rows are the dimensions cut by this very pair, so a and b must be final before they are
    // listed.
    std::vector<SliceRow> rows = SliceRowsFor(plane, a, b);
    // Runs parallel to rows. The zero fill is what gives a cut dimension without a --slice its
    // index 0.
    std::array<std::int64_t, kSliceRows> values{};
    for (const std::string& slice : options.slices) {
        std::size_t equals = slice.find('=');
        auto dimension = ParseSignedField(std::string_view(slice).substr(0, std::min(equals, slice.size())));
        // Must come before the index is cut out: with no '=' the position is npos, and npos + 1
        // wraps to 0, so the whole text would be taken as the index.
        if (equals == std::string::npos || !dimension) return invalid;
        auto index = ParseSignedField(std::string_view(slice).substr(equals + 1));
        // A bad index gets the integer message, while a bad dimension gets the invalid-plane
        // message.
        if (!index) return LoadString(msg::kPromptInteger);
        bool found = false;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // Shifts the row's dimension to the user's numbering: "3=5" sets index 5 on the row
            // whose dimension is 2. When a dimension is named twice, the later --slice overwrites
            // the earlier one.
            if (rows[r].dimension + 1 != *dimension) continue;
            values[r] = *index;
            found = true;
        }
        if (!found) return invalid;  // not a dimension the plane cuts
    }
    // The indices have not been compared with the extents in this function; a choice that yields
    // no roles, or roles that cannot be applied, ends in the same refusal.
    DimensionResult result = ChooseRoles(plane, a, b, values);
    if (!result.roles || !ApplyRoles(plane, *result.roles)) return invalid;
    return "";
}

std::string ApplyRegion(const RegionOptions& options, PlaneSelection& plane, std::uint64_t scaleLimit) {
    // Comes first because ParsePair leaves its targets alone for an option that was not given, so
    // those fields must already hold their defaults.
    SetDefaultRegion(plane);
    const std::string notUnsigned = LoadString(msg::kPromptUnsigned);
    if (!ParsePair(options.start, plane.region.startPixel, plane.region.startLine)) return notUnsigned;
    if (!ParsePair(options.size, plane.region.sizePixel, plane.region.sizeLine)) return notUnsigned;
    if (!ParsePair(options.stride, plane.region.stridePixel, plane.region.strideLine)) return notUnsigned;
    if (!options.scale.empty()) {
        auto scale = ParseUnsignedField(options.scale);
        if (!scale) return notUnsigned;
        plane.region.scale = *scale;
    }
    // Field checks precede ComputeCounts, so a stride of 0 is refused before any count is derived
    // from it.
    if (auto refusal = CheckRegionFields(plane, scaleLimit)) {
        // A size nobody typed is the plane's own: the plane is larger than a region can be.
        const bool pixel = refusal->field == RegionField::SizePixel;
        // Applies only when --size was not typed. The user never entered the offending number, so
        // the text explains where it came from before giving the allowed range.
        if ((pixel || refusal->field == RegionField::SizeLine) && options.size.empty())
            return "the plane of " + std::to_string(plane.width) + " x " + std::to_string(plane.height) +
                   " values is too large for one region; choose a part of it with --start and --size: --size " +
                   (pixel ? "pixel " : "line ") + RangePrompt(refusal->low, refusal->high);
        return RangePrompt(refusal->low, refusal->high);
    }
    // The counts must be up to date before the overrun search and the empty-region test below.
    ComputeCounts(plane);
    if (auto overrun = FindRegionOverrun(plane)) {
        // The field picks the option and axis to name, so the range shown belongs to the value the
        // user should change; a field that is not a start is reported as --size.
        const bool start = overrun->field == RegionField::StartPixel || overrun->field == RegionField::StartLine;
        const bool pixel = overrun->field == RegionField::StartPixel || overrun->field == RegionField::SizePixel;
        return std::string("the region reaches beyond the plane of ") + std::to_string(plane.width) + " x " +
               std::to_string(plane.height) + " values: " + (start ? "--start " : "--size ") +
               (pixel ? "pixel" : "line") + " " + RangePrompt(overrun->low, overrun->high);
    }
    // A typed region that holds no value would give a table or picture of nothing (a 0 x 0
    // bitmap no reader takes).
    if ((!options.size.empty() || !options.stride.empty()) && (plane.countPixel == 0 || plane.countLine == 0))
        return "the region is empty: --size must reach at least one --stride on each axis (now " +
               std::to_string(plane.countPixel) + " x " + std::to_string(plane.countLine) + " values)";
    return "";
}

}  // namespace kovis::cli
