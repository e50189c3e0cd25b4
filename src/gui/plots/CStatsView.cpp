/*
 * Shows the document's figures as a small table beside a histogram chart. onInitialUpdate fills
 * the table once and draws the chart; the log switch stores its state in m_log and draws the chart
 * again from the same document. Each drawing discards the old series and axes and builds new ones,
 * because the two scales need different axis classes and a different base for the bins.
 */
#include "gui/plots/CStatsView.h"

#include <QAction>
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>

#include "core/stats/SeriesText.h"
#include "gui/framework/CommandIds.h"
#include "gui/plots/CStatsDoc.h"
#include "gui/plots/PlotToolBar.h"

namespace kovis::gui {
namespace {

constexpr double kLogFloor = 0.5;  // where empty bins sit on a log scale (a count of 1 shows above it)

// A dash replaces figures that have no meaning because no value was counted; the caller passes
// that as `valid`.
QString Figure(double value, bool valid, bool singlePrecision = false) {
    return valid ? QString::fromStdString(ValueText(value, singlePrecision)) : QStringLiteral("-");
}

}  // namespace

CStatsView::CStatsView() : View(this) {
    setObjectName(QStringLiteral("statsView"));
    m_tools = new PlotToolBar(this, false);
    m_chartView = new QChartView(new QChart(), this);
    m_chartView->setObjectName(QStringLiteral("histogramChart"));
    m_chartView->chart()->legend()->hide();
    m_figures = new QLabel(this);
    m_figures->setObjectName(QStringLiteral("statsFigures"));
    m_figures->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_figures->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_figures->setMinimumWidth(200);
    auto* body = new QHBoxLayout;
    body->addWidget(m_chartView, 1);
    body->addWidget(m_figures);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_tools);
    layout->addLayout(body, 1);
    connect(m_tools->logY, &QAction::toggled, this, &CStatsView::setLogCounts);
    connect(m_tools->savePng, &QAction::triggered, this, [this] { SaveWidgetPng(this); });
    connect(m_tools->saveCsv, &QAction::triggered, this, [this] { GetDocument()->saveAs(); });
    commands().on(cmd::kSaveFile, [this] { GetDocument()->saveAs(); });
}

CStatsDoc* CStatsView::GetDocument() const { return static_cast<CStatsDoc*>(document()); }

void CStatsView::onInitialUpdate() {
    const StatisticsData& data = GetDocument()->data();
    setCaption(data.caption);
    const stats::ValueStatistics& s = data.summary;
    // Counts and the number of bins are shown even for a region without data; the other five
    // figures then become dashes.
    const bool valid = s.count > 0;
    QString rows;
    const std::pair<QString, QString> figures[] = {
        {QStringLiteral("count"), QString::number(s.count)}, {QStringLiteral("no data"), QString::number(s.noData)},
        {QStringLiteral("min"), Figure(s.min, valid, data.singlePrecision)},
        {QStringLiteral("max"), Figure(s.max, valid, data.singlePrecision)},
        {QStringLiteral("mean"), Figure(s.mean, valid)},     {QStringLiteral("std"), Figure(s.std, valid)},
        {QStringLiteral("median"), Figure(s.median, valid)}, {QStringLiteral("bins"), QString::number(data.histogram.counts.size())},
    };
    // The label shows rich text, so values and the dataset label are escaped: a "<" in a name
    // would otherwise be read as the start of a tag.
    for (const auto& [name, value] : figures)
        rows += QStringLiteral("<tr><td>%1</td><td align=right>&nbsp;&nbsp;%2</td></tr>").arg(name, value.toHtmlEscaped());
    m_figures->setText(QStringLiteral("<b>%1</b><table>%2</table>").arg(data.valueLabel.toHtmlEscaped(), rows));
    drawHistogram();
}

QString CStatsView::figuresText() const { return m_figures->text(); }

void CStatsView::setLogCounts(bool on) {
    m_log = on;
    drawHistogram();
}

// Needs the document, so it can run only once the view is attached to one. The order is: clear the
// chart, build the outline, add the series, add the axes, attach them.
void CStatsView::drawHistogram() {
    const StatisticsData& data = GetDocument()->data();
    const ValueHistogram& h = data.histogram;
    QChart* chart = m_chartView->chart();
    chart->removeAllSeries();
    // removeAxis gives the ownership back to the caller, so each axis has to be deleted here or it
    // would outlive its use at every redraw.
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    // Each bin as a flat step: the outline runs along the tops, the area fills down to the base.
    auto* upper = new QLineSeries(chart);
    auto* lower = new QLineSeries(chart);
    const double base = m_log ? kLogFloor : 0.0;
    // Starts at 1 so that the vertical axis has a proper range even when there are no bins or all
    // of them are empty.
    std::uint64_t highest = 1;
    for (std::size_t i = 0; i < h.counts.size(); ++i) {
        // Raising the count to the base keeps zero off the log scale, where it has no position. An
        // empty bin is drawn flat at 0.5 there and at 0 on the linear scale.
        const double count = std::max(base, static_cast<double>(h.counts[i]));
        highest = std::max(highest, h.counts[i]);
        // Four points make one step. A bin from 10 to 20 with a count of 7 gives, on the linear
        // scale, (10,0), (10,7), (20,7), (20,0).
        upper->append(h.edge(i), base);
        upper->append(h.edge(i), count);
        upper->append(h.edge(i + 1), count);
        upper->append(h.edge(i + 1), base);
    }
    // The lower line is straight, so its two end points are enough. Without bins there is no edge
    // to ask for.
    if (!h.counts.empty()) {
        lower->append(h.edge(0), base);
        lower->append(h.edge(h.counts.size()), base);
    }
    auto* area = new QAreaSeries(upper, lower);
    area->setColor(QColor(0x4a, 0x7f, 0xc8));
    area->setBorderColor(QColor(0x1f, 0x4f, 0x9f));
    chart->addSeries(area);
    auto* x = new QValueAxis(chart);
    x->setTitleText(data.valueLabel);
    x->setLabelFormat(QStringLiteral("%.6g"));
    if (!h.counts.empty()) x->setRange(h.edge(0), h.edge(h.counts.size()));
    QAbstractAxis* y;
    if (m_log) {
        auto* axis = new QLogValueAxis(chart);
        axis->setBase(10);
        axis->setLabelFormat(QStringLiteral("%g"));
        // Headroom above the tallest bin: a highest count of 100 ends the log axis at 200, and the
        // linear one below at 105.
        axis->setRange(kLogFloor, static_cast<double>(highest) * 2);
        y = axis;
    } else {
        auto* axis = new QValueAxis(chart);
        axis->setLabelFormat(QStringLiteral("%d"));
        axis->setRange(0, static_cast<double>(highest) * 1.05);
        y = axis;
    }
    y->setTitleText(QStringLiteral("count"));
    // Both axes must belong to the chart before the series can be attached to them; the series
    // itself was added above.
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    area->attachAxis(x);
    area->attachAxis(y);
}

}  // namespace kovis::gui
