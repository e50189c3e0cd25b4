/*
 * Draws one series as a line whose points are chosen anew for each visible x range. Wheel, keys,
 * middle-button panning and the rubber band all end in setXRange, which stores the range and calls
 * rebuild. That finds the elements in range, draws them singly or as minimum and maximum per pixel
 * column, and fits the y axis to them. `m_rebuilding` keeps the axis and layout signals caused by
 * a rebuild from starting another one. The data is only pointed to, so it must stay alive and
 * unchanged while shown.
 */
#include "gui/plots/SeriesChartView.h"

#include <QChart>
#include <QKeyEvent>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QScatterSeries>
#include <QValueAxis>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace kovis::gui {
namespace {

// Inward, a range 100 wide becomes 80 after one notch; outward it becomes 125.
constexpr double kWheelStep = 0.8;  // visible range per wheel notch inward

}  // namespace

SeriesChartView::SeriesChartView(QWidget* parent) : QChartView(new QChart(), parent) {
    setObjectName(QStringLiteral("seriesChart"));
    setRenderHint(QPainter::Antialiasing, false);
    setRubberBand(QChartView::HorizontalRubberBand);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    chart()->legend()->hide();
    chart()->setMargins(QMargins(4, 4, 8, 4));
    m_line = new QLineSeries(chart());
    m_line->setPen(QPen(QColor(0x1f, 0x5f, 0xbf), 1.0));
    m_marker = new QScatterSeries(chart());
    m_marker->setMarkerSize(8);
    m_marker->setColor(QColor(0xd0, 0x30, 0x20));
    m_marker->setBorderColor(Qt::white);
    // Both series have to be in the chart before an axis can be attached to them.
    chart()->addSeries(m_line);
    chart()->addSeries(m_marker);
    auto* x = new QValueAxis(chart());
    x->setLabelFormat(QStringLiteral("%.6g"));
    chart()->addAxis(x, Qt::AlignBottom);
    m_line->attachAxis(x);
    m_marker->attachAxis(x);
    m_xAxis = x;
    // The rubber band changes the axis directly; this brings its range back into `m_xMin` and
    // `m_xMax` and redraws. Ranges set by rebuild itself are ignored.
    connect(x, &QValueAxis::rangeChanged, this, [this](double low, double high) {
        if (!m_rebuilding) setXRange(low, high);
    });
    replaceYAxis();
    // The chart lays itself out after a resize (and when the axis labels change width): draw again
    // for the new number of pixel columns.
    connect(chart(), &QChart::plotAreaChanged, this, [this](const QRectF& area) {
        if (!m_rebuilding && static_cast<int>(area.width()) != m_columns) rebuild();
    });
}

void SeriesChartView::setData(const PlotData* data) {
    m_data = data;
    m_envelope = std::make_unique<SeriesEnvelope>(data->y);
    // Only the two ends are compared: x must run in one direction throughout, since the binary
    // searches depend on it.
    m_decreasing = data->x.size() > 1 && data->x.front() > data->x.back();
    m_xAxis->setTitleText(data->xLabel);
    m_yAxis->setTitleText(data->yLabel);
    resetZoom();
}

void SeriesChartView::resetZoom() {
    if (!m_data || m_data->x.empty()) return;
    double low = std::min(m_data->x.front(), m_data->x.back());
    double high = std::max(m_data->x.front(), m_data->x.back());
    // A single position has no width, and setXRange refuses an empty range: x = 5 is shown as 4.5
    // to 5.5.
    if (low == high) {
        low -= 0.5;
        high += 0.5;
    }
    setXRange(low, high);
    // Cleared last, because setXRange marks every range it accepts as a zoom.
    m_zoomed = false;
}

void SeriesChartView::zoomTo(double low, double high) { setXRange(low, high); }

void SeriesChartView::setLogY(bool on) {
    if (m_logY == on) return;
    m_logY = on;
    replaceYAxis();
    rebuild();
}

// Makes the y axis that matches `m_logY` and carries the title over. fitY casts the axis by that
// same flag, so the flag and the axis must change together, before the next rebuild.
void SeriesChartView::replaceYAxis() {
    QString title = m_yAxis ? m_yAxis->titleText() : QString();
    if (m_yAxis) {
        // removeAxis hands ownership back to the caller, hence the delete.
        chart()->removeAxis(m_yAxis);
        delete m_yAxis;
    }
    if (m_logY) {
        auto* axis = new QLogValueAxis(chart());
        axis->setBase(10);
        axis->setLabelFormat(QStringLiteral("%.3g"));
        axis->setMinorTickCount(8);
        m_yAxis = axis;
    } else {
        auto* axis = new QValueAxis(chart());
        axis->setLabelFormat(QStringLiteral("%.6g"));
        m_yAxis = axis;
    }
    m_yAxis->setTitleText(title);
    chart()->addAxis(m_yAxis, Qt::AlignLeft);
    m_line->attachAxis(m_yAxis);
    m_marker->attachAxis(m_yAxis);
}

bool SeriesChartView::elementRange(double low, double high, std::uint64_t& first, std::uint64_t& last) const {
    const std::vector<double>& x = m_data->x;
    if (x.empty()) return false;
    std::size_t a, b;  // [a, b) in index order
    if (!m_decreasing) {
        a = static_cast<std::size_t>(std::lower_bound(x.begin(), x.end(), low) - x.begin());
        b = static_cast<std::size_t>(std::upper_bound(x.begin(), x.end(), high) - x.begin());
    } else {
        // With falling x the high bound comes first in index order, so the bounds swap and the
        // comparison is reversed.
        a = static_cast<std::size_t>(std::lower_bound(x.begin(), x.end(), high, std::greater<double>()) - x.begin());
        b = static_cast<std::size_t>(std::upper_bound(x.begin(), x.end(), low, std::greater<double>()) - x.begin());
    }
    // One element beyond each end keeps the line running to the plot's edges.
    if (a > 0) --a;
    if (b < x.size()) ++b;
    if (a >= b) return false;
    first = a;
    last = b - 1;
    return true;
}

// Takes the first element at or past the position and steps back if the one before is as near or
// nearer. With x = 0, 1, 2, position 0.5 finds index 1 and the tie goes to index 0. Positions past
// the end give the last element.
std::optional<std::size_t> SeriesChartView::elementNear(double position) const {
    if (!m_data || m_data->x.empty()) return std::nullopt;
    const std::vector<double>& x = m_data->x;
    std::size_t i = m_decreasing
                        ? static_cast<std::size_t>(std::lower_bound(x.begin(), x.end(), position, std::greater<double>()) - x.begin())
                        : static_cast<std::size_t>(std::lower_bound(x.begin(), x.end(), position) - x.begin());
    if (i >= x.size()) i = x.size() - 1;
    if (i > 0 && std::abs(x[i - 1] - position) <= std::abs(x[i] - position)) --i;
    return i;
}

void SeriesChartView::setXRange(double low, double high) {
    // Written as !(low < high) so that NaN is refused along with empty and reversed ranges. A
    // refused range leaves the view as it was.
    if (!(low < high) || !std::isfinite(low) || !std::isfinite(high)) return;
    m_xMin = low;
    m_xMax = high;
    m_zoomed = true;
    rebuild();
}

// Fits the y axis to elements first..last, both included. The log case looks at each element,
// because a minimum from the envelope could be zero or negative; the linear case asks the
// envelope.
void SeriesChartView::fitY(std::uint64_t first, std::uint64_t last) {
    double low, high;
    if (m_logY) {
        // The smallest positive value: a log axis cannot show zero or below.
        low = std::nan(""), high = std::nan("");
        for (std::uint64_t i = first; i <= last; ++i) {
            const double v = m_data->y[static_cast<std::size_t>(i)];
            if (v > 0) {
                if (std::isnan(low) || v < low) low = v;
                if (std::isnan(high) || v > high) high = v;
            }
        }
        // Nothing positive in range: an arbitrary but valid log range is shown.
        if (std::isnan(low)) low = 0.1, high = 10;
        // A single value 5 is spread to 2.5 to 10. The padding below divides and multiplies, so
        // the lower end stays above zero.
        if (low == high) low /= 2, high *= 2;
        static_cast<QLogValueAxis*>(m_yAxis)->setRange(low / 1.2, high * 1.2);
        return;
    }
    m_envelope->Range(first, last, low, high);
    if (std::isnan(low)) low = 0, high = 1;
    // Five percent on each side: 0 to 10 shows as -0.5 to 10.5. A constant 100 gets a margin of 5,
    // and a constant 0 the minimum of 0.5.
    const double margin = low == high ? std::max(std::abs(low) * 0.05, 0.5) : (high - low) * 0.05;
    static_cast<QValueAxis*>(m_yAxis)->setRange(low - margin, high + margin);
}

void SeriesChartView::rebuild() {
    if (!m_data) return;
    // Setting the ranges below emits rangeChanged and may shift the plot area; both handlers stay
    // idle while this is set.
    m_rebuilding = true;
    static_cast<QValueAxis*>(m_xAxis)->setRange(m_xMin, m_xMax);
    QList<QPointF> points;
    std::uint64_t first = 0, last = 0;
    if (elementRange(m_xMin, m_xMax, first, last)) {
        m_columns = static_cast<int>(chart()->plotArea().width());
        // The floor of 16 covers a plot area that has little or no width yet.
        const auto columns = static_cast<std::size_t>(std::max(16, m_columns));
        const std::vector<double>& x = m_data->x;
        const std::vector<double>& y = m_data->y;
        auto keep = [this](double v) { return !std::isnan(v) && (!m_logY || v > 0); };
        // Up to two elements per column are drawn as they are. At 800 columns, 1600 elements are
        // drawn singly, while 1601 go through the envelope.
        if (last - first + 1 <= 2 * columns) {
            for (std::uint64_t i = first; i <= last; ++i)
                if (keep(y[static_cast<std::size_t>(i)]))
                    points.append(QPointF(x[static_cast<std::size_t>(i)], y[static_cast<std::size_t>(i)]));
        } else {
            for (const EnvelopeColumn& c : m_envelope->Columns(first, last, columns)) {
                // Minimum and maximum share the x of the column's middle element, so the line
                // makes a vertical stroke there. A column with equal values gives one point.
                const double at = x[static_cast<std::size_t>((c.first + c.last) / 2)];
                if (keep(c.min)) points.append(QPointF(at, c.min));
                if (keep(c.max) && c.max != c.min) points.append(QPointF(at, c.max));
            }
        }
        fitY(first, last);
    }
    m_drawn = static_cast<int>(points.size());
    m_line->replace(points);
    m_rebuilding = false;
    // Emitted after the flag is cleared, so a slot that changes the range again gets a normal
    // redraw.
    emit redrawn();
}

void SeriesChartView::resizeEvent(QResizeEvent* event) {
    QChartView::resizeEvent(event);
    rebuild();  // the number of pixel columns changed
}

QPointF SeriesChartView::chartPoint(QPointF viewportPoint) const {
    return chart()->mapFromScene(mapToScene(viewportPoint.toPoint()));
}

void SeriesChartView::wheelEvent(QWheelEvent* event) {
    const double at = chart()->mapToValue(chartPoint(event->position()), m_line).x();
    // Qt reports 120 units per wheel notch; finer devices send fractions of one, which scale
    // smoothly through the power below.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0) return;
    const double factor = std::pow(kWheelStep, notches);
    // The value under the mouse keeps its place: zooming 0 to 100 by one notch at 25 gives 5 to
    // 85, with 25 still a quarter of the way across.
    setXRange(at - (at - m_xMin) * factor, at + (m_xMax - at) * factor);
    event->accept();
}

void SeriesChartView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        m_panning = true;
        m_panStart = event->position().toPoint();
        // Moves are measured from this starting range, not from the last move, so rounding does
        // not add up during a drag.
        m_panRange = {m_xMin, m_xMax};
        setCursor(Qt::ClosedHandCursor);
        event->accept();
        return;
    }
    QChartView::mousePressEvent(event);
}

void SeriesChartView::mouseMoveEvent(QMouseEvent* event) {
    if (m_panning) {
        const double perPixel = (m_panRange.second - m_panRange.first) / std::max(1.0, chart()->plotArea().width());
        const double shift = (event->position().x() - m_panStart.x()) * perPixel;
        // Dragging right shows lower x: with 0 to 100 over 500 pixels, 50 pixels to the right give
        // -10 to 90. The range may leave the data.
        setXRange(m_panRange.first - shift, m_panRange.second - shift);
        event->accept();
        return;
    }
    QChartView::mouseMoveEvent(event);
    const QPointF point = chartPoint(event->position());
    if (!m_data || !chart()->plotArea().contains(point)) {
        m_marker->clear();
        emit hovered(-1);
        return;
    }
    const double at = chart()->mapToValue(point, m_line).x();
    std::optional<std::size_t> i = elementNear(at);
    m_marker->clear();
    if (!i) return emit hovered(-1);
    const double y = m_data->y[*i];
    // An element that cannot be drawn gets no marker, but its index is still reported.
    if (!std::isnan(y) && (!m_logY || y > 0)) m_marker->append(m_data->x[*i], y);
    emit hovered(static_cast<qint64>(*i));
}

void SeriesChartView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton && m_panning) {
        m_panning = false;
        unsetCursor();
        event->accept();
        return;
    }
    QChartView::mouseReleaseEvent(event);
}

void SeriesChartView::keyPressEvent(QKeyEvent* event) {
    const double span = m_xMax - m_xMin;
    switch (event->key()) {
        case Qt::Key_Left: setXRange(m_xMin - span / 10, m_xMax - span / 10); break;
        case Qt::Key_Right: setXRange(m_xMin + span / 10, m_xMax + span / 10); break;
        case Qt::Key_Plus:
        // Plus keeps three quarters of the span and minus widens by a third, so they undo each
        // other: 0 to 80 becomes 10 to 70 and then 0 to 80 again.
        case Qt::Key_Equal: setXRange(m_xMin + span / 8, m_xMax - span / 8); break;
        case Qt::Key_Minus: setXRange(m_xMin - span / 6, m_xMax + span / 6); break;
        case Qt::Key_Home:
        case Qt::Key_0:
        case Qt::Key_Escape: resetZoom(); break;
        // Returns before the accept below, leaving other keys to the base class.
        default: QChartView::keyPressEvent(event); return;
    }
    event->accept();
}

void SeriesChartView::leaveEvent(QEvent* event) {
    m_marker->clear();
    emit hovered(-1);
    QChartView::leaveEvent(event);
}

}  // namespace kovis::gui
