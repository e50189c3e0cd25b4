#include "gui/table/CSDataView.h"

#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <climits>

#include "gui/table/CSDataDoc.h"

namespace kovis::gui {
namespace {

const QColor kGridColour(50, 50, 50);
const QColor kHeaderColour(0, 0, 200);
constexpr int kTextInset = 3;
constexpr int kCellPadding = 6;
constexpr int kWheelNotch = 120;

// Scroll bars count in int: a table of more columns or rows maps its positions onto that range.
int BarMaximum(std::uint64_t count) {
    return count == 0 ? 0 : static_cast<int>(std::min<std::uint64_t>(count - 1, INT_MAX));
}
std::uint64_t FromBar(int value, std::uint64_t count) {
    if (count == 0 || count - 1 <= INT_MAX) return static_cast<std::uint64_t>(value);
    return static_cast<std::uint64_t>(static_cast<long double>(value) * (count - 1) / INT_MAX);
}
int ToBar(std::uint64_t first, std::uint64_t count) {
    if (count == 0 || count - 1 <= INT_MAX) return static_cast<int>(first);
    return static_cast<int>(static_cast<long double>(first) * INT_MAX / (count - 1));
}

ScrollAction ActionOf(int sliderAction) {
    switch (sliderAction) {
        case QAbstractSlider::SliderSingleStepSub: return ScrollAction::LineBack;
        case QAbstractSlider::SliderSingleStepAdd: return ScrollAction::LineForward;
        case QAbstractSlider::SliderPageStepSub: return ScrollAction::PageBack;
        case QAbstractSlider::SliderPageStepAdd: return ScrollAction::PageForward;
        case QAbstractSlider::SliderToMinimum: return ScrollAction::First;
        case QAbstractSlider::SliderToMaximum: return ScrollAction::Last;
        case QAbstractSlider::SliderMove: return ScrollAction::Thumb;
        default: return ScrollAction::None;
    }
}

}  // namespace

CSDataView::CSDataView() : View(this) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { onScrollAction(horizontalScrollBar(), action, true); });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { onScrollAction(verticalScrollBar(), action, false); });
}

const CSDataDoc* CSDataView::doc() const { return static_cast<const CSDataDoc*>(document()); }

void CSDataView::onInitialUpdate() {
    const TableValues& values = doc()->values();
    m_columns = values.columns;
    m_rows = values.rows;
    m_firstColumn = m_firstRow = 0;
    m_cells = std::make_unique<CellFormatter>(values, doc()->numberFormat());
    computeLayout();
    syncScrollBars();
}

QSize CSDataView::contentSize() const {
    // Large tables are clamped long before the window's limit; the main frame bounds them anyway.
    constexpr std::uint64_t kLimit = 1 << 16;
    const std::uint64_t columns = std::min<std::uint64_t>(m_columns, kLimit), rows = std::min<std::uint64_t>(m_rows, kLimit);
    const std::uint64_t width = static_cast<std::uint64_t>(m_headerWidth) + columns * static_cast<std::uint64_t>(m_cellWidth);
    const std::uint64_t height = (rows + 1) * static_cast<std::uint64_t>(m_cellHeight) + 1;
    // Both scroll bars are always shown: the viewport is what is left beside them.
    const int frame = 2 * frameWidth();
    const int bars[] = {verticalScrollBar()->sizeHint().width(), horizontalScrollBar()->sizeHint().height()};
    return {static_cast<int>(std::min<std::uint64_t>(width + 1, kLimit)) + frame + bars[0],
            static_cast<int>(std::min<std::uint64_t>(height, kLimit)) + frame + bars[1]};
}

// Width of the widest header number up to `largest` ("%04d": at least four digits).
static int HeaderTextWidth(const QFontMetrics& metrics, std::uint64_t largest) {
    const QString text = QString::fromStdString(HeaderText(largest));
    return std::max(metrics.horizontalAdvance(text), metrics.horizontalAdvance(QString(text.size(), QLatin1Char('0'))));
}

void CSDataView::computeLayout() {
    const QFontMetrics metrics = viewport()->fontMetrics();
    const TableValues& values = doc()->values();
    const QString sample = QString::fromStdString(SampleCellText(values.showsReal() ? ClassKind::Real : values.kind, doc()->numberFormat()));
    m_cellWidth = metrics.horizontalAdvance(sample) + kCellPadding;
    m_cellHeight = metrics.height() + kCellPadding;
    // The header column takes the largest line number of the table, the cells the largest
    // pixel number, so no number covers its neighbour.
    m_headerWidth = HeaderTextWidth(metrics, m_rows ? values.lineOf(m_rows - 1) : 0) + kCellPadding;
    m_columnHeaderWidth = HeaderTextWidth(metrics, m_columns ? values.pixelOf(m_columns - 1) : 0) + kCellPadding;
    m_cellWidth = std::max(m_cellWidth, m_columnHeaderWidth);
}

std::uint64_t CSDataView::visibleColumns() const {
    int width = viewport()->width() - m_headerWidth;
    return width > 0 ? static_cast<std::uint64_t>(width / m_cellWidth) : 0;
}

std::uint64_t CSDataView::visibleRows() const {
    return static_cast<std::uint64_t>(std::max(viewport()->height(), 0) / m_cellHeight);
}

void CSDataView::syncScrollBars() {
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    h->setRange(0, BarMaximum(m_columns));
    v->setRange(0, BarMaximum(m_rows));
    h->setPageStep(static_cast<int>(std::clamp<std::uint64_t>(visibleColumns(), 1, INT_MAX)));
    v->setPageStep(static_cast<int>(std::clamp<std::uint64_t>(visibleRows(), 1, INT_MAX)));
    h->setValue(ToBar(m_firstColumn, m_columns));
    v->setValue(ToBar(m_firstRow, m_rows));
}

void CSDataView::setFirst(std::uint64_t column, std::uint64_t row) {
    m_firstColumn = column;
    m_firstRow = row;
    syncScrollBars();
    viewport()->update();
}

void CSDataView::scrollColumns(ScrollAction action, std::uint64_t thumb) {
    setFirst(ScrollTarget(action, m_firstColumn, m_columns, visibleColumns(), thumb), m_firstRow);
}

void CSDataView::scrollRows(ScrollAction action, std::uint64_t thumb) {
    setFirst(m_firstColumn, ScrollTarget(action, m_firstRow, m_rows, visibleRows(), thumb));
}

void CSDataView::onScrollAction(QScrollBar* bar, int sliderAction, bool columns) {
    ScrollAction action = ActionOf(sliderAction);
    std::uint64_t thumb = FromBar(bar->sliderPosition(), columns ? m_columns : m_rows);
    if (columns) scrollColumns(action, thumb);
    else scrollRows(action, thumb);
    // The bar applies its own step after this signal: make it land where the table did.
    bar->setSliderPosition(ToBar(columns ? m_firstColumn : m_firstRow, columns ? m_columns : m_rows));
}

void CSDataView::wheelEvent(QWheelEvent* event) {
    QPoint angle = event->angleDelta();
    int delta = angle.y() != 0 ? angle.y() : angle.x();  // Shift may turn the wheel sideways
    // A mouse turns in notches of 120; finer wheels step once per whole notch.
    m_wheelRemainder += delta;
    if (std::abs(m_wheelRemainder) < kWheelNotch && std::abs(delta) < kWheelNotch) {
        event->accept();
        return;
    }
    int step = m_wheelRemainder > 0 ? 1 : -1;
    m_wheelRemainder = 0;
    if (event->modifiers() & Qt::ShiftModifier) setFirst(WheelTarget(m_firstColumn, m_columns, step), m_firstRow);
    else setFirst(m_firstColumn, WheelTarget(m_firstRow, m_rows, -step));
    event->accept();
}

void CSDataView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    syncScrollBars();
}

void CSDataView::paintEvent(QPaintEvent*) {
    if (!m_cells) return;
    QPainter painter(viewport());
    // Only the slots that hold data (the last column may show in part); none past the end.
    const std::uint64_t n = std::min(visibleColumns() + 1, m_columns - std::min(m_firstColumn, m_columns));
    const std::uint64_t m = std::min(visibleRows(), m_rows - std::min(m_firstRow, m_rows));
    drawGrid(painter, n, m);
    drawHeaders(painter, n, m);
    drawCells(painter, n, m);
}

// n data columns and m data rows are in view (the last of each possibly in part).
void CSDataView::drawGrid(QPainter& painter, std::uint64_t n, std::uint64_t m) const {
    const int right = m_headerWidth + static_cast<int>(n) * m_cellWidth;
    const int bottom = static_cast<int>(m + 1) * m_cellHeight;
    painter.setPen(QPen(kGridColour, 2));
    painter.drawLine(m_headerWidth, 0, m_headerWidth, bottom);
    painter.drawLine(0, m_cellHeight, right, m_cellHeight);
    painter.setPen(QPen(kGridColour, 1));
    for (std::uint64_t i = 1; i <= n; ++i) {
        int x = static_cast<int>(i) * m_cellWidth + m_headerWidth;
        painter.drawLine(x, 0, x, bottom);
    }
    for (std::uint64_t i = 1; i <= m; ++i) {
        int y = static_cast<int>(i + 1) * m_cellHeight;
        painter.drawLine(0, y, right, y);
    }
}

// Draws `text` inside the cell whose top left corner is (x, y), inset and clipped to the cell.
void CSDataView::drawCellText(QPainter& painter, int x, int y, int width, const QString& text) const {
    const QRect inside(x + kTextInset, y + kTextInset, width - kTextInset - 1, m_cellHeight - kTextInset - 1);
    // One line (a line break in a text shows as a blank); whatever does not fit is cut off.
    painter.save();
    painter.setClipRect(inside);
    painter.drawText(inside, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    painter.restore();
}

void CSDataView::drawHeaders(QPainter& painter, std::uint64_t n, std::uint64_t m) const {
    const TableValues& values = doc()->values();
    painter.setPen(kHeaderColour);
    // The numbers are positions in the dataset's plane, not table indices.
    const int centring = (m_cellWidth - m_columnHeaderWidth) / 2;
    for (std::uint64_t i = 0; i < n; ++i) {
        int x = static_cast<int>(i) * m_cellWidth + m_headerWidth;
        drawCellText(painter, x + centring, 0, m_cellWidth - centring,
                     QString::fromStdString(HeaderText(values.pixelOf(m_firstColumn + i))));
    }
    for (std::uint64_t i = 0; i < m; ++i) {
        int y = static_cast<int>(i + 1) * m_cellHeight;
        drawCellText(painter, 0, y, m_headerWidth, QString::fromStdString(HeaderText(values.lineOf(m_firstRow + i))));
    }
}

void CSDataView::drawCells(QPainter& painter, std::uint64_t n, std::uint64_t m) const {
    painter.setPen(Qt::black);
    std::string text;
    for (std::uint64_t r = 0; r < m; ++r) {
        int y = static_cast<int>(r + 1) * m_cellHeight;
        for (std::uint64_t c = 0; c < n; ++c) {
            text.clear();
            m_cells->append(text, m_firstRow + r, m_firstColumn + c);
            int x = static_cast<int>(c) * m_cellWidth + m_headerWidth;
            drawCellText(painter, x, y, m_cellWidth, QString::fromStdString(text));
        }
    }
}

}  // namespace kovis::gui
