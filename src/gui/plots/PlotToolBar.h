#pragma once
// The tool row of the plot and statistics windows: log y, the whole range, PNG and CSV saving.
#include <QToolBar>

class QAction;

namespace kovis::gui {

class PlotToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit PlotToolBar(QWidget* parent, bool withWholeRange = true);
    QAction* logY = nullptr;
    QAction* wholeRange = nullptr;  // null when not asked for
    QAction* savePng = nullptr;
    QAction* saveCsv = nullptr;
};

// Asks for a PNG name and saves `widget` as it shows; reports a failure (61698).
void SaveWidgetPng(QWidget* widget);

}  // namespace kovis::gui
