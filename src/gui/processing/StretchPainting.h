#pragma once
// The pictures of the stretch editor: the histogram of the shown channel with its cumulative
// curve, the colour bar of the channel, and the four range markers between them.
#include "core/processing/Histogram.h"
#include "gui/processing/StretchGeometry.h"

class QPainter;

namespace kovis::gui {

// Black ground, one bar per level from 1 (with `except0`) or 0 up to 255 scaled to the peak, in
// the channel's colour, and the cumulative share of all counted bytes as yellow 2 x 2 dots. An
// empty histogram draws only the ground.
void PaintHistogram(QPainter& painter, const FrameRect& frame, const ChannelHistogram& histogram, int channel,
                    bool except0);

// Levels 0..255 of the channel's colour (grey for all channels), left to right.
void PaintColourBar(QPainter& painter, const FrameRect& frame, int channel);

// Input markers under the histogram, output markers over the colour bar, each lower and upper
// marker joined to its partner by a line.
void PaintMarkers(QPainter& painter, const FrameRect& histogram, const FrameRect& colourBar, const StretchEdits& edits);

}  // namespace kovis::gui
