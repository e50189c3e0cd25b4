/*
 * Computes new first positions from plain numbers, without window state, so the same functions
 * serve rows and columns.
 */
#include "core/table/TableScroll.h"

#include <algorithm>

namespace kovis {

std::uint64_t ScrollTarget(ScrollAction action, std::uint64_t first, std::uint64_t count, std::uint64_t visible,
                           std::uint64_t thumb) {
    const std::uint64_t last = count == 0 ? 0 : count - 1;
    switch (action) {
        case ScrollAction::LineBack: return first > 0 ? first - 1 : first;
        case ScrollAction::LineForward: return first < last ? first + 1 : first;
        // Compared before subtracting because the values are unsigned: from 5 with 20 visible, the
        // result is 0 instead of wrapping round.
        case ScrollAction::PageBack: return first > visible ? first - visible : 0;
        case ScrollAction::PageForward: return std::min(first + visible, last);
        case ScrollAction::Thumb: return std::min(thumb, last);
        case ScrollAction::First: return 0;
        case ScrollAction::Last: return last;
        case ScrollAction::None: break;
    }
    return first;
}

// Only the sign of `step` matters. The upper limit applies going back too: first 50 in a table of
// 10 gives 9.
std::uint64_t WheelTarget(std::uint64_t first, std::uint64_t count, int step) {
    const std::uint64_t last = count == 0 ? 0 : count - 1;
    if (step < 0) return first > 0 ? std::min(first - 1, last) : 0;
    return std::min(first + 1, last);
}

}  // namespace kovis
