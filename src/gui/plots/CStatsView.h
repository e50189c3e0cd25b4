#pragma once
// The statistics window: the histogram of a region's physical values (bins chosen from the data,
// a log scale for the counts) beside the figures count, no data, min, max, mean, std and median.
#include <QWidget>

#include "gui/framework/View.h"

class QChartView;
class QLabel;

namespace kovis::gui {

class CStatsDoc;
class PlotToolBar;

class CStatsView : public QWidget, public View {
    Q_OBJECT
public:
    CStatsView();
    CStatsDoc* GetDocument() const;
    void onInitialUpdate() override;
    QSize contentSize() const override { return {780, 420}; }

    QChartView* chartView() const { return m_chartView; }
    QString figuresText() const;
    void setLogCounts(bool on);

private:
    void drawHistogram();

    PlotToolBar* m_tools;
    QChartView* m_chartView;
    QLabel* m_figures;
    bool m_log = false;
};

}  // namespace kovis::gui
