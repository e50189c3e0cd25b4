#pragma once
// The part of a plane that is read: where it starts, how many samples of the plane it spans, the
// step between samples kept, per axis, and the "1/" scale by which images thin it further. The
// region dialogs, the CLI's region options, the plane selection and the table's headers all carry
// this one value.
#include <cstdint>

namespace kovis {

struct Region {
    std::uint64_t startPixel = 0, startLine = 0;
    std::uint64_t sizePixel = 0, sizeLine = 0;
    std::uint64_t stridePixel = 1, strideLine = 1;  // 0 is refused by ComputeCounts
    std::uint64_t scale = 1;                        // "1/" value: images keep every scale-th sample

    // Position in the plane of the `column`-th pixel and the `line`-th line kept.
    std::uint64_t pixelOf(std::uint64_t column) const { return startPixel + column * stridePixel; }
    std::uint64_t lineOf(std::uint64_t line) const { return startLine + line * strideLine; }

    bool operator==(const Region&) const = default;
};

}  // namespace kovis
