#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue/ObjectCatalogue.h"

namespace kovis {

// One band of a file in the viewer's own format: a dataset whose name (the last component of its
// path) is "b" + a three-digit number + ":" + a description.
struct BandListItem {
    std::uint8_t number = 0;   // 1..255
    int catalogueNumber = -1;  // m_nNumber of the band's dataset record
    std::string text;          // "b%03d: : " + value class name + " " + description
};

// Value classes admitted by a class mask: bit 1 class 1, bit 2 class 2, bit 4 class 3.
inline constexpr int kAllBandClasses = 0xFFFF;

// The bands of `catalogue` in ascending number order. A later record with the same number
// replaces an earlier one; numbers outside 1..255 and bands whose element type has no value
// class, or whose class `classMask` does not admit, are left out.
std::vector<BandListItem> CollectBandListItems(const ObjectCatalogue& catalogue, int classMask);

// The band number a typed text names: the leading decimal integer of the text before its first
// ":" (blanks skipped, optional sign, 0 when there are no digits).
int TypedBandNumber(std::string_view text);

}  // namespace kovis
