/*
 * Builds the choices for showing a two-dimensional plane of a dataset and turns the answer into
 * one role per dimension. PlaneEntries and ParsePlanePair give a 0-based pair with a above b, one
 * from the extents and the other from typed text. SliceRowsFor lists the dimensions outside the
 * pair, and ChooseRoles walks the same rows, so slice value r belongs to row r. Its roles have the
 * form ApplyRoles takes. No state is kept between calls.
 */
#include "core/dataset/DimensionChoice.h"

#include <cctype>
#include <charconv>

namespace kovis {
namespace {

std::uint64_t ExtentOf(const PlaneSelection& plane, int dim) { return plane.extent[static_cast<std::size_t>(dim)]; }

// Extents print in full; an empty dimension has no valid index and shows -1 as its last.
std::string LastIndexText(std::uint64_t extent) { return extent == 0 ? "-1" : std::to_string(extent - 1); }

}  // namespace

std::vector<PlaneEntry> PlaneEntries(const PlaneSelection& plane) {
    std::vector<PlaneEntry> entries;
    // Starting at 1 leaves ranks 0 and 1 without entries; rank 3 gives the pairs (1,0), (2,0) and
    // (2,1), shown as "2 - 1", "3 - 1" and "3 - 2".
    for (int a = 1; a < plane.rank; ++a)
        for (int b = 0; b < a; ++b)
            entries.push_back({a, b,
                               std::to_string(a + 1) + " - " + std::to_string(b + 1) + " (" +
                                   std::to_string(ExtentOf(plane, a)) + "," + std::to_string(ExtentOf(plane, b)) + ")",
                               a * 10 + b});
    return entries;
}

std::vector<SliceRow> SliceRowsFor(const PlaneSelection& plane, int a, int b) {
    std::vector<SliceRow> rows;
    // The cap keeps row numbers inside the kSliceRows values that ChooseRoles indexes. Rank 5 less
    // the two axes fills exactly 3 rows.
    for (int j = 0; j < plane.rank && static_cast<int>(rows.size()) < kSliceRows; ++j) {
        if (j == a || j == b) continue;
        rows.push_back({j, std::to_string(j + 1) + "  (0 - " + LastIndexText(ExtentOf(plane, j)) + ")"});
    }
    return rows;
}

DimensionResult ChooseRoles(const PlaneSelection& plane, int a, int b,
                            const std::array<std::int64_t, kSliceRows>& sliceValues) {
    DimensionResult result;
    DimensionRoles roles{kRolePixel, kRolePixel, kRolePixel, kRolePixel, kRolePixel};
    roles[static_cast<std::size_t>(a)] = kRolePixel;
    roles[static_cast<std::size_t>(b)] = kRoleLine;
    std::vector<SliceRow> rows = SliceRowsFor(plane, a, b);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::int64_t value = sliceValues[r];
        // A role is an int whose negative values name axes, so -1 must not get through as an
        // index, and one above INT32_MAX is refused even inside its extent. An empty dimension
        // refuses every value.
        if (value < 0 || static_cast<std::uint64_t>(value) >= ExtentOf(plane, rows[r].dimension) ||
            value > INT32_MAX) {
            // Only the first bad row is reported, and the roles stay unset.
            result.invalidRow = static_cast<int>(r);
            return result;
        }
        roles[static_cast<std::size_t>(rows[r].dimension)] = static_cast<int>(value);
    }
    result.roles = roles;
    return result;
}

std::optional<std::pair<int, int>> ParsePlanePair(const std::string& text, int rank) {
    // The first dash separates the numbers, so "3 - 1" gives (2, 0), while "-1-2" has an empty
    // first part and is refused.
    std::size_t dash = text.find('-');
    if (dash == std::string::npos) return std::nullopt;
    auto number = [](std::string part) -> std::optional<int> {
        while (!part.empty() && std::isspace(static_cast<unsigned char>(part.front()))) part.erase(part.begin());
        while (!part.empty() && std::isspace(static_cast<unsigned char>(part.back()))) part.pop_back();
        int value = 0;
        auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // from_chars stops at the first character it cannot use, so the end must be reached;
        // otherwise "3x" would count as 3.
        if (part.empty() || error != std::errc() || end != part.data() + part.size()) return std::nullopt;
        return value;
    };
    auto first = number(text.substr(0, dash));
    auto second = number(text.substr(dash + 1));
    if (!first || !second) return std::nullopt;
    int a = *first - 1, b = *second - 1;
    // A reversed pair such as "1-3" is refused, not swapped.
    if (b < 0 || a <= b || a >= rank) return std::nullopt;
    return std::make_pair(a, b);
}

}  // namespace kovis
