/*
 * Builds the plot window and wires it up: the tool row drives the chart, the chart's hovered
 * signal drives the readout, and saving goes through the document's saveAs. The document is
 * available from onInitialUpdate on, which hands its series to the chart and subscribes to
 * dataChanged.
 */
#include "gui/plots/CPlotView.h"

#include <QAction>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

#include "core/stats/SeriesText.h"
#include "gui/framework/CommandIds.h"
#include "gui/framework/MainFrame.h"
#include "gui/plots/CPlotDoc.h"
#include "gui/plots/PlotToolBar.h"
#include "gui/plots/SeriesChartView.h"

namespace kovis::gui {

CPlotView::CPlotView() : View(this) {
    setObjectName(QStringLiteral("plotView"));
    m_tools = new PlotToolBar(this);
    m_chart = new SeriesChartView(this);
    m_readout = new QLabel(this);
    m_readout->setObjectName(QStringLiteral("plotReadout"));
    m_readout->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_tools);
    layout->addWidget(m_chart, 1);
    layout->addWidget(m_readout);
    connect(m_tools->logY, &QAction::toggled, m_chart, &SeriesChartView::setLogY);
    connect(m_tools->wholeRange, &QAction::triggered, m_chart, &SeriesChartView::resetZoom);
    connect(m_tools->savePng, &QAction::triggered, this, [this] { SaveWidgetPng(m_chart); });
    connect(m_tools->saveCsv, &QAction::triggered, this, [this] { saveCsv(); });
    connect(m_chart, &SeriesChartView::hovered, this, &CPlotView::showElement);
    commands().on(cmd::kSaveFile, [this] { saveCsv(); });
}

CPlotDoc* CPlotView::GetDocument() const { return static_cast<CPlotDoc*>(document()); }

void CPlotView::onInitialUpdate() {
    CPlotDoc* doc = GetDocument();
    setCaption(doc->data().caption);
    // The chart receives a pointer to the document's own series, not one made for it here, and
    // gets it again after each replacement.
    m_chart->setData(&doc->data());
    connect(doc, &CPlotDoc::dataChanged, this, [this] {
        // A followed spectrum keeps the user's zoom when its length stays the same.
        const auto range = m_chart->xRange();
        // Range and zoom state are both taken before the new series goes in, so that the user's
        // view can be put back afterwards.
        const bool zoomed = m_chart->isZoomed();
        m_chart->setData(&GetDocument()->data());
        if (zoomed) m_chart->zoomTo(range.first, range.second);
        setCaption(GetDocument()->data().caption);
    });
    // An element of -1 stands for no element: the readout then gives the number of points and the
    // value pane is emptied.
    showElement(-1);
}

QString CPlotView::readout() const { return m_readout->text(); }

void CPlotView::showElement(qint64 element) {
    const PlotData& data = GetDocument()->data();
    QString text;
    // Only the size of y is checked, yet x is read at the same index, so both must have equal
    // length. Element 12 of a 10-point series falls through to "10 points".
    if (element >= 0 && static_cast<std::size_t>(element) < data.y.size()) {
        const auto i = static_cast<std::size_t>(element);
        const std::string value = ValueText(data.y[i], data.singlePrecision);
        text = QStringLiteral("x=%1  y=%2")
                   .arg(QString::fromStdString(ValueText(data.x[i], false)),
                        value.empty() ? QStringLiteral("no data") : QString::fromStdString(value));
    } else {
        text = QStringLiteral("%1 points").arg(data.y.size());
    }
    m_readout->setText(text);
    if (CMainFrame* frame = MainFrame()) frame->setPaneText(CMainFrame::kValuePane, element >= 0 ? text : QString());
}

void CPlotView::saveCsv() { GetDocument()->saveAs(); }

}  // namespace kovis::gui
