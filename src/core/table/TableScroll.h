#pragma once
// How the table window scrolls: by whole columns and whole rows, the first shown column (row)
// always a data column (row) of the table.
#include <cstdint>

namespace kovis {

enum class ScrollAction { LineBack, LineForward, PageBack, PageForward, Thumb, First, Last, None };

// The new first column (or row) after a scroll-bar action. `count` is the number of columns
// (rows), `visible` how many whole cells fit in the window, `thumb` the thumb position of a
// Thumb action. The result stays within 0..count-1 (0 for an empty table).
std::uint64_t ScrollTarget(ScrollAction action, std::uint64_t first, std::uint64_t count, std::uint64_t visible,
                           std::uint64_t thumb = 0);

// One wheel notch: `step` +1 or -1 added to `first`, kept within 0..count-1. The window turns a
// notch away from the user into -1 row (earlier rows) or, with Shift, +1 column.
std::uint64_t WheelTarget(std::uint64_t first, std::uint64_t count, int step);

}  // namespace kovis
