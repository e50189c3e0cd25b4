/*
 * Draws a vertical colour strip with labelled ticks and measures the width it needs. setBar()
 * stores the bar and schedules a repaint; paintEvent() then fills the background and leaves the
 * drawing to PaintBar(), which works without a widget. Measuring and drawing both take the ticks
 * from ColourBarTicks(), so the width fits the labels that are painted.
 */
#include "gui/colour/ColourBarWidget.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "core/strings/Messages.h"
#include "core/strings/StringTable.h"

namespace kovis::gui {
namespace {

constexpr int kMargin = 6;
constexpr int kStripWidth = 18;
constexpr int kTickLength = 4;

QColor ColourOf(const ColourMap::Rgb& rgb) { return QColor(rgb[0], rgb[1], rgb[2]); }

}  // namespace

ColourBarWidget::ColourBarWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ColourBar"));
    setAutoFillBackground(true);
}

void ColourBarWidget::setBar(const ColourBar& bar) {
    m_bar = bar;
    // The empty text removes the tooltip that an earlier mixed bar left.
    setToolTip(bar.mixed ? QString::fromStdString(LoadString(msg::kColourBarMixed)) : QString());
    update();
}

// Depends on the bar's units and ticks, so the result has to be asked for again after setBar().
// The units start at the strip's left edge and the tick labels to its right. With short labels the
// minimum applies: 18 + 40 + 2 * 6 = 70 pixels.
int ColourBarWidget::preferredWidth() const {
    const QFontMetrics metrics(font());
    int labels = metrics.horizontalAdvance(QString::fromStdString(m_bar.units));
    for (const ColourBarTick& tick : ColourBarTicks(m_bar.scale))
        labels = std::max(labels, kStripWidth + kTickLength + 4 + metrics.horizontalAdvance(QString::fromStdString(tick.text)));
    return std::max(labels, kStripWidth + 40) + 2 * kMargin;
}

void ColourBarWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    PaintBar(painter, rect(), m_bar);
}

void ColourBarWidget::PaintBar(QPainter& painter, const QRect& area, const ColourBar& bar) {
    const QFontMetrics metrics(painter.font());
    const int line = metrics.height();
    // The caller's pen sets the colour of texts, ticks and frames, and its font sets the line
    // height.
    const QColor text = painter.pen().color();
    int top = area.top() + kMargin;
    if (!bar.units.empty()) {
        painter.drawText(QRect(area.left() + kMargin, top, area.width() - 2 * kMargin, line), Qt::AlignLeft,
                         QString::fromStdString(bar.units));
        top += line + 2;
    }
    top += line / 2;  // room for the top tick's label
    // The lowest label is centred on its tick and hangs half a line below the strip; the optional
    // rows underneath take their room from the strip's height.
    int bottom = area.bottom() - kMargin - line / 2;
    if (bar.noData) bottom -= line + 6;
    if (bar.mixed) bottom -= line + 4;
    // At least 16 rows are drawn however low the area is, which also keeps the divisor height - 1
    // above zero.
    const int height = std::max(bottom - top, 16);
    const int left = area.left() + kMargin;
    // Display value 255 at the top row, 0 at the bottom one.
    for (int y = 0; y < height; ++y) {
        // Adding half the divisor rounds to the nearest level: with 101 rows, row 50 gives 255 -
        // (12750 + 50) / 100 = 127.
        const int level = height > 1 ? 255 - (y * 255 + (height - 1) / 2) / (height - 1) : 0;
        painter.fillRect(QRect(left, top + y, kStripWidth, 1), ColourOf(bar.colours[static_cast<std::size_t>(level)]));
    }
    painter.setPen(text);
    // An outline drawn one pixel wide extends one pixel past its rectangle's size, so the
    // rectangle is reduced to keep the frame on the strip.
    painter.drawRect(QRect(left, top, kStripWidth, height).adjusted(0, 0, -1, -1));
    for (const ColourBarTick& tick : ColourBarTicks(bar.scale)) {
        // The inverse of the row-to-level step above: with 101 rows, level 51 lies 0.8 * 100 = 80
        // rows below the top.
        const int y = top + static_cast<int>((255.0 - tick.level) / 255.0 * (height - 1) + 0.5);
        painter.drawLine(left + kStripWidth, y, left + kStripWidth + kTickLength, y);
        painter.drawText(QRect(left + kStripWidth + kTickLength + 3, y - line / 2, area.width(), line),
                         Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(tick.text));
    }
    // Starts below the half line that the lowest tick label may occupy.
    int below = top + height + line / 2 + 4;
    if (bar.noData) {
        painter.fillRect(QRect(left, below, kStripWidth, line), ColourOf(*bar.noData));
        painter.drawRect(QRect(left, below, kStripWidth, line).adjusted(0, 0, -1, -1));
        painter.drawText(QRect(left + kStripWidth + kTickLength + 3, below, area.width(), line),
                         Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("no data"));
        below += line + 6;
    }
    if (bar.mixed)
        painter.drawText(QRect(left, below, area.width() - 2 * kMargin, line), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("≈ filtered"));
}

}  // namespace kovis::gui
