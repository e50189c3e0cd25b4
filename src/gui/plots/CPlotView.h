#pragma once
// The plot window: the tool row, the chart and a line that reads the element under the mouse
// ("x=12  y=45.7 K"; "no data" where the element has none). The same text goes to the main
// window's value pane.
#include <QWidget>

#include "gui/framework/View.h"

class QLabel;

namespace kovis::gui {

class CPlotDoc;
class PlotToolBar;
class SeriesChartView;

class CPlotView : public QWidget, public View {
    Q_OBJECT
public:
    CPlotView();
    CPlotDoc* GetDocument() const;
    void onInitialUpdate() override;
    QSize contentSize() const override { return {720, 420}; }

    SeriesChartView* chart() const { return m_chart; }
    PlotToolBar* tools() const { return m_tools; }
    QString readout() const;

private:
    void showElement(qint64 element);
    void saveCsv();

    PlotToolBar* m_tools;
    SeriesChartView* m_chart;
    QLabel* m_readout;
};

}  // namespace kovis::gui
