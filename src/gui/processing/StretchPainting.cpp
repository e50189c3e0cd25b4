/*
 * Paints the histogram, colour bar and markers with a painter supplied by the caller. Horizontal
 * positions come from LevelScale and heights are negative offsets from a frame's bottom row,
 * because y grows downwards. Nothing is kept between calls, but the pen and brush are changed and
 * not restored to what the caller had set.
 */
#include "gui/processing/StretchPainting.h"

#include <QPainter>
#include <QPolygon>

namespace kovis::gui {
namespace {

// Channel 0 is blue, 1 green and 2 red; other numbers, such as the one for all channels, fall
// through to white.
QColor ChannelColour(int channel) {
    switch (channel) {
    case 0: return QColor(0, 100, 255);
    case 1: return QColor(0, 230, 0);
    case 2: return QColor(255, 0, 0);
    default: return QColor(255, 255, 255);
    }
}

QColor LevelColour(int channel, int level) {
    switch (channel) {
    case 0: return QColor(0, 0, level);
    case 1: return QColor(0, level, 0);
    case 2: return QColor(level, 0, 0);
    default: return QColor(level, level, level);
    }
}

// A line from `from` up or down by `length` pixels, its end pixel left out as a pen line leaves it.
void VerticalLine(QPainter& painter, int x, int from, int length) {
    // Without this return a zero length would give last = from - 1 and draw two pixels for an
    // empty level.
    if (length == 0) return;
    // drawLine includes both ends, so the last pixel is pulled back by one: from 100 with length
    // -3 covers rows 100, 99 and 98.
    const int last = from + length + (length < 0 ? 1 : -1);
    painter.drawLine(x, from, x, last);
}

// Outline and filling come from the painter's current pen and brush, which PaintMarkers sets
// first.
void Triangle(QPainter& painter, int x, int apexY, int baseY) {
    const QPolygon triangle({QPoint(x, apexY), QPoint(x - 2, baseY), QPoint(x + 2, baseY)});
    painter.drawPolygon(triangle);
}

}  // namespace

void PaintHistogram(QPainter& painter, const FrameRect& frame, const ChannelHistogram& histogram, int channel,
                    bool except0) {
    painter.fillRect(QRect(QPoint(frame.left, frame.top), QPoint(frame.right - 1, frame.bottom - 1)), Qt::black);
    const LevelScale scale = LevelScale::OfFrame(frame);
    const int base = frame.bottom - 1;
    // For a frame from 10 to 110 this is -98, so the peak's bar runs from row 109 up to row 12.
    const double height = frame.top - frame.bottom + 2;  // negative: bars grow upwards
    painter.setPen(QPen(ChannelColour(channel), 1));
    const QColor curveColour(255, 255, 0);
    std::int64_t cum = 0;
    // Starting at 1 keeps level 0 out of the cumulative sum as well as out of the bars.
    for (int i = except0 ? 1 : 0; i < 256; ++i) {
        const int x = scale.levelPixel(i);
        cum += histogram.counts[i];
        if (histogram.peak > 0) {
            // Truncated towards zero: at height -98, half the peak gives -49, and a count below
            // 1/98 of the peak draws no bar.
            const int bar = static_cast<int>(static_cast<double>(histogram.counts[i]) / histogram.peak * height);
            VerticalLine(painter, x, base, bar);
        }
        if (histogram.total > 0) {
            const int curve = static_cast<int>(static_cast<double>(cum) / histogram.total * height);
            painter.fillRect(x, base + curve, 2, 2, curveColour);
        }
    }
}

void PaintColourBar(QPainter& painter, const FrameRect& frame, int channel) {
    const LevelScale scale = LevelScale::OfFrame(frame);
    const int base = frame.bottom - 1;
    const int height = frame.top - frame.bottom + 2;
    // Always more than s + 0.5, so neighbouring levels overlap instead of leaving gaps: s = 1
    // gives 2 and s = 1.7 gives 3. The higher level is painted over the lower one.
    const int width = static_cast<int>(scale.s + 1.5f);
    for (int i = 0; i < 256; ++i) {
        const int x = scale.levelPixel(i);
        // A pen `width` wide, centred on the level's pixel, from the base up to the top edge.
        painter.fillRect(x - (width - 1) / 2, base + height + 1, width, -height, LevelColour(channel, i));
    }
}

void PaintMarkers(QPainter& painter, const FrameRect& histogram, const FrameRect& colourBar, const StretchEdits& edits) {
    // Both marker rows use the histogram's scale, so the output markers match the colour bar only
    // when the two frames share their left and right edges.
    const LevelScale scale = LevelScale::OfFrame(histogram);
    const int yA = histogram.bottom + 1;
    const int yB = colourBar.top - 1;
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    const int inLower = scale.markerPixel(edits.inputLower), inUpper = scale.markerPixel(edits.inputUpper);
    const int outLower = scale.markerPixel(edits.outputLower), outUpper = scale.markerPixel(edits.outputUpper);
    Triangle(painter, inLower, yA, yA + 5);
    Triangle(painter, inUpper, yA, yA + 5);
    Triangle(painter, outLower, yB, yB - 5);
    Triangle(painter, outUpper, yB, yB - 5);
    painter.drawLine(inLower, yA, outLower, yB);
    painter.drawLine(inUpper, yA, outUpper, yB);
    // Keeps shapes the caller draws next from being filled white.
    painter.setBrush(Qt::NoBrush);
}

}  // namespace kovis::gui
