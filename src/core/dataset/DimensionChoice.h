#pragma once
// The rules of the dimension dialog (141): which planes it offers, how the slice rows are
// labelled, and which roles a choice gives. The dialog itself only shows these.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/dataset/PlaneSelection.h"

namespace kovis {

inline constexpr int kSliceRows = 3;

// One list entry: the pair of dimensions (a > b, counted from 0) shown as a plane.
struct PlaneEntry {
    int a = 0;  // becomes the pixel axis
    int b = 0;  // becomes the line axis
    std::string text;  // "%d - %d (%d,%d)" with a+1, b+1, extent[a], extent[b]
    int itemData = 0;  // a * 10 + b
};

// One entry per pair, a = 1..rank-1 and within it b = 0..a-1.
std::vector<PlaneEntry> PlaneEntries(const PlaneSelection& plane);

// A slice row: the dimension it cuts and its label "%d  (0 - %d)" (j+1, extent[j]-1).
struct SliceRow {
    int dimension = -1;
    std::string label;
};

// The rows for the chosen pair: every other dimension in ascending order (rank-2 rows).
std::vector<SliceRow> SliceRowsFor(const PlaneSelection& plane, int a, int b);

// The outcome of "OK": the roles, or the first slice row whose index is outside its dimension
// (the dialog shows 60462 and keeps that row's edit focused).
struct DimensionResult {
    std::optional<DimensionRoles> roles;
    int invalidRow = -1;  // 0-based row, -1 when the roles are set
};

DimensionResult ChooseRoles(const PlaneSelection& plane, int a, int b,
                            const std::array<std::int64_t, kSliceRows>& sliceValues);

// Parses "A-B" (as the list entry "A - B", dimensions from 1; blanks allowed) into the 0-based
// pair (a, b) with a > b, both below `rank`. Nothing when it is not such a pair.
std::optional<std::pair<int, int>> ParsePlanePair(const std::string& text, int rank);

}  // namespace kovis
