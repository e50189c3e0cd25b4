/*
 * Converts between levels and pixels for the stretch editor and applies marker drags to the edited
 * ranges. A LevelScale is derived from a frame, ChooseMarker uses it to find the marker for a
 * click, and TakeMarkerValue writes the dragged value into a StretchEdits, which storeInto copies
 * back to its channel.
 */
#include "gui/processing/StretchGeometry.h"

#include <algorithm>
#include <cmath>

namespace kovis::gui {
namespace {

int Truncate(double v) {
    // The negated test is also true for NaN, which `v <= -1e9` would let through to an undefined
    // cast.
    if (!(v > -1e9)) return -1000000000;  // far outside any frame; also a scale of no width
    if (v > 1e9) return 1000000000;
    return static_cast<int>(v);
}

}  // namespace

LevelScale LevelScale::OfFrame(const FrameRect& frame) {
    // The border pixels are left out: a frame from 10 to 268 gives x0 = 11 and s = (267 - 11) /
    // 256 = 1.
    return {frame.left + 1, static_cast<float>((frame.right - 1) - (frame.left + 1)) / 256.0f};
}

int LevelScale::markerPixel(int value) const { return Truncate(static_cast<double>(value * s)) + x0; }

// With s = 1.5 and x0 = 0, level 3 lands on pixel 5, while markerPixel puts value 3 on pixel 4.
int LevelScale::levelPixel(int level) const { return Truncate(static_cast<double>(level * s) + 0.5) + x0; }

int LevelScale::valueAt(int x) const {
    if (s <= 0) return 0;
    return Truncate(static_cast<double>(static_cast<float>(x - x0) / s) + 0.5);
}

StretchEdits StretchEdits::Of(const StretchRanges& ranges, int channel) {
    return {ranges.inputUpper[channel], ranges.inputLower[channel], ranges.outputUpper[channel],
            ranges.outputLower[channel]};
}

void StretchEdits::storeInto(StretchRanges& ranges, int channel) const {
    ranges.inputUpper[channel] = inputUpper;
    ranges.inputLower[channel] = inputLower;
    ranges.outputUpper[channel] = outputUpper;
    ranges.outputLower[channel] = outputLower;
}

DragMode ChooseMarker(const FrameRect& strip, const LevelScale& scale, const StretchEdits& edits, int x, int y) {
    const bool input = y < (strip.top + strip.bottom) / 2;
    const int lower = scale.markerPixel(input ? edits.inputLower : edits.outputLower);
    const int upper = scale.markerPixel(input ? edits.inputUpper : edits.outputUpper);
    bool takeLower;
    if (x < lower)
        takeLower = true;
    else if (x > upper)
        takeLower = false;
    else
        takeLower = upper - x > x - lower;
    if (input) return takeLower ? kDragInputLower : kDragInputUpper;
    return takeLower ? kDragOutputLower : kDragOutputUpper;
}

void TakeMarkerValue(DragMode mode, int value, StretchEdits& edits) {
    switch (mode) {
    // The partner's bound is applied last: with the upper value at 100, a drag to 130 stores 100.
    // Equal values are allowed.
    case kDragInputLower: edits.inputLower = std::min(std::max(value, 0), edits.inputUpper); break;
    case kDragInputUpper: edits.inputUpper = std::max(std::min(value, 255), edits.inputLower); break;
    case kDragOutputLower: edits.outputLower = std::min(std::max(value, 0), edits.outputUpper); break;
    case kDragOutputUpper: edits.outputUpper = std::max(std::min(value, 255), edits.outputLower); break;
    case kDragNone: break;
    }
}

}  // namespace kovis::gui
