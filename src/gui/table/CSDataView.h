#pragma once
// The table window: a header row of pixel positions, a header column of line positions and one
// text cell per element, scrolled by whole columns and rows. Only the cells that fit in the window
// are formatted, at every paint, so a table of any size opens and scrolls at once.
#include <QAbstractScrollArea>
#include <cstdint>
#include <memory>

#include "gui/framework/View.h"
#include "core/table/CellFormat.h"
#include "core/table/TableScroll.h"

class QScrollBar;

namespace kovis::gui {

class CSDataDoc;

class CSDataView : public QAbstractScrollArea, public View {
    Q_OBJECT
public:
    CSDataView();

    void onInitialUpdate() override;
    // The header column and row and every cell, with the window's frame.
    QSize contentSize() const override;

    // Layout, in pixels (set at the first update).
    int headerWidth() const { return m_headerWidth; }
    int cellWidth() const { return m_cellWidth; }
    int cellHeight() const { return m_cellHeight; }
    // The leftmost and topmost data column and row shown.
    std::uint64_t firstColumn() const { return m_firstColumn; }
    std::uint64_t firstRow() const { return m_firstRow; }
    // Whole cells that fit in the window.
    std::uint64_t visibleColumns() const;
    std::uint64_t visibleRows() const;

    // Applies one scroll-bar action, as the scroll bars do.
    void scrollColumns(ScrollAction action, std::uint64_t thumb = 0);
    void scrollRows(ScrollAction action, std::uint64_t thumb = 0);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const CSDataDoc* doc() const;
    void computeLayout();
    void onScrollAction(QScrollBar* bar, int action, bool columns);
    void setFirst(std::uint64_t column, std::uint64_t row);
    void syncScrollBars();
    void drawGrid(QPainter& painter, std::uint64_t n, std::uint64_t m) const;
    void drawHeaders(QPainter& painter, std::uint64_t n, std::uint64_t m) const;
    void drawCells(QPainter& painter, std::uint64_t n, std::uint64_t m) const;
    void drawCellText(QPainter& painter, int x, int y, int width, const QString& text) const;

    std::uint64_t m_columns = 0, m_rows = 0;
    int m_headerWidth = 0;        // the header column: the widest line number
    int m_columnHeaderWidth = 0;  // the widest pixel number; cells are at least this wide
    int m_cellWidth = 1, m_cellHeight = 1;
    std::uint64_t m_firstColumn = 0, m_firstRow = 0;
    int m_wheelRemainder = 0;
    std::unique_ptr<CellFormatter> m_cells;
};

}  // namespace kovis::gui
