#pragma once
// Where the stretch editor draws levels and which marker a click takes: the arithmetic of the
// histogram, the colour bar and the four markers, apart from any painting.
#include "core/processing/StretchRanges.h"

namespace kovis::gui {

// A frame's rectangle in the dialog's client pixels; right and bottom lie just outside it.
struct FrameRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// The 256 levels spread over the inside of a frame: x0 is the first pixel inside the left edge,
// s the pixels per level (single precision).
struct LevelScale {
    int x0 = 0;
    float s = 1;

    static LevelScale OfFrame(const FrameRect& frame);
    // A marker's pixel: trunc(v * s) + x0, without rounding.
    int markerPixel(int value) const;
    // A histogram bar's or colour bar's pixel: trunc(i * s + 0.5) + x0.
    int levelPixel(int level) const;
    // The value under pixel x: trunc((x - x0) / s + 0.5).
    int valueAt(int x) const;
};

// The four edits of the editor: one channel's ranges as shown and typed.
struct StretchEdits {
    int inputUpper = 0;   // edit 114
    int inputLower = 0;   // edit 113
    int outputUpper = 0;  // edit 116
    int outputLower = 0;  // edit 115

    static StretchEdits Of(const StretchRanges& ranges, int channel);
    void storeInto(StretchRanges& ranges, int channel) const;
    bool operator==(const StretchEdits&) const = default;
};

// What the "ALL" channel shows in the edits; nothing reads them there.
inline constexpr StretchEdits kAllChannelEdits{0, 255, 0, 255};
// What the edits show after "3sigma" in the "ALL" channel.
inline constexpr StretchEdits kIdentityEdits{255, 0, 255, 0};

enum DragMode { kDragNone = 0, kDragInputLower = 1, kDragInputUpper = 2, kDragOutputLower = 3, kDragOutputUpper = 4 };

// The marker a left click at (x, y) in the marker strip takes: the upper half of the strip holds
// the input pair, the lower half the output pair; left of the pair's lower marker the lower one,
// right of its upper marker the upper one, in between the nearer one, a tie going to the upper.
DragMode ChooseMarker(const FrameRect& strip, const LevelScale& scale, const StretchEdits& edits, int x, int y);

// The dragged marker takes `value`, kept inside 0..255 and never past its partner.
void TakeMarkerValue(DragMode mode, int value, StretchEdits& edits);

}  // namespace kovis::gui
