#pragma once
// A chart of one long series that stays fluid at any length: it never hands Qt Charts more points
// than the plot has pixel columns. Each column draws the smallest and largest value of the elements
// it covers (SeriesEnvelope), recomputed whenever the visible range changes. Zoom: drag a
// rectangle with the left button, the wheel around the mouse, Ctrl+0 / the home key for the whole
// series; pan: drag with the middle button or the arrow keys. The value nearest the mouse is
// reported by hovered().
#include <QChartView>
#include <memory>
#include <optional>

#include "core/stats/SeriesEnvelope.h"
#include "gui/plots/PlotData.h"

class QLineSeries;
class QScatterSeries;
class QAbstractAxis;

namespace kovis::gui {

class SeriesChartView : public QChartView {
    Q_OBJECT
public:
    explicit SeriesChartView(QWidget* parent = nullptr);

    // Shows `data` (kept by reference: it must outlive the view) over its whole range.
    void setData(const PlotData* data);
    void setLogY(bool on);
    bool logY() const { return m_logY; }
    // The whole series again.
    void resetZoom();
    // Shows x range [low, high] (a zoom); isZoomed() until resetZoom.
    void zoomTo(double low, double high);
    bool isZoomed() const { return m_zoomed; }
    // The visible x range.
    std::pair<double, double> xRange() const { return {m_xMin, m_xMax}; }
    // Points handed to Qt Charts for the current range (at most twice the plot's pixel columns).
    int drawnPoints() const { return m_drawn; }
    // The element nearest to x (in data units), within the visible range; nothing when empty.
    std::optional<std::size_t> elementNear(double x) const;
    // A point of the viewport in the chart's own coordinates (those of plotArea and mapToValue).
    QPointF chartPoint(QPointF viewportPoint) const;

signals:
    // The element under the mouse (index into the data), or -1 when the mouse left the plot.
    void hovered(qint64 element);
    // The visible range changed and the series was drawn again.
    void redrawn();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setXRange(double low, double high);
    void rebuild();
    void fitY(std::uint64_t first, std::uint64_t last);
    void replaceYAxis();
    // Elements whose position lies in [low, high]; false when none.
    bool elementRange(double low, double high, std::uint64_t& first, std::uint64_t& last) const;

    const PlotData* m_data = nullptr;
    std::unique_ptr<SeriesEnvelope> m_envelope;
    QLineSeries* m_line = nullptr;
    QScatterSeries* m_marker = nullptr;  // the element under the mouse
    QAbstractAxis* m_xAxis = nullptr;
    QAbstractAxis* m_yAxis = nullptr;
    double m_xMin = 0, m_xMax = 1;
    bool m_decreasing = false;  // x runs from high to low (a coordinate such as latitude)
    bool m_logY = false;
    bool m_zoomed = false;
    bool m_panning = false;
    bool m_rebuilding = false;
    QPoint m_panStart;
    std::pair<double, double> m_panRange;
    int m_drawn = 0;
    int m_columns = 0;  // plot width in pixels at the last drawing
};

}  // namespace kovis::gui
