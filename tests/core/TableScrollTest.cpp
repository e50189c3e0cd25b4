/*
 * Checks the arithmetic that turns a scroll action or a wheel step into the new first row or
 * column. Results stay from 0 to count - 1, or at 0 for an empty table. The positions are
 * unsigned, so a step back from 0 must be stopped before subtracting, or it would wrap to a huge
 * number.
 */
#include <gtest/gtest.h>

#include "core/table/TableScroll.h"

namespace kovis {
namespace {

TEST(TableScroll, ActionsStayWithinTheTable) {
    struct Row {
        ScrollAction action;
        std::uint64_t first, count, visible, thumb, expected;
    };
    using A = ScrollAction;
    // A page is the visible count: 2 + 4 = 6, while 7 + 4 = 11 is held at 9. The thumb position
    // matters for Thumb only.
    const Row rows[] = {
        {A::LineBack, 0, 10, 4, 0, 0},     {A::LineBack, 5, 10, 4, 0, 4},
        {A::LineForward, 8, 10, 4, 0, 9},  {A::LineForward, 9, 10, 4, 0, 9},  // the last column stays
        {A::PageBack, 3, 10, 4, 0, 0},     {A::PageBack, 7, 10, 4, 0, 3},
        {A::PageForward, 2, 10, 4, 0, 6},  {A::PageForward, 7, 10, 4, 0, 9},  // one data column left
        {A::Thumb, 0, 10, 4, 6, 6},        {A::Thumb, 0, 10, 4, 10, 9},
        {A::First, 7, 10, 4, 0, 0},        {A::Last, 0, 10, 4, 0, 9},
        {A::None, 5, 10, 4, 0, 5},         {A::Last, 0, 0, 4, 0, 0},          // an empty table
        {A::PageForward, 0, 1, 0, 0, 0},   {A::LineForward, 0, 1, 4, 0, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ScrollTarget(row.action, row.first, row.count, row.visible, row.thumb), row.expected)
            << static_cast<int>(row.action) << " from " << row.first;
}

TEST(TableScroll, WheelSteps) {
    EXPECT_EQ(WheelTarget(0, 1, +1), 0u);  // Shift on a one-column table
    EXPECT_EQ(WheelTarget(0, 5, -1), 0u);
    EXPECT_EQ(WheelTarget(3, 5, -1), 2u);
    EXPECT_EQ(WheelTarget(3, 5, +1), 4u);
    EXPECT_EQ(WheelTarget(4, 5, +1), 4u);
    EXPECT_EQ(WheelTarget(0, 0, +1), 0u);
}

}  // namespace
}  // namespace kovis
