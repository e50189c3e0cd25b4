/*
 * Edits a square kernel with its offset and scale, for a caller that sets the start values, runs
 * the dialog and reads the results after OK. The base class does all the work for any size; the
 * two derived classes only supply the resource number, the size and the control numbers, and
 * return the coefficients as a fixed array. Typing changes the edits alone. The stored values
 * follow only in accept, all together, once each edit has been read.
 */
#include "gui/processing/CFilterValueDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/strings/Messages.h"
#include "gui/dataset/RegionDialog.h"
#include "gui/processing/DialogFields.h"

namespace kovis::gui {
namespace {

constexpr int kOffsetEdit = 144, kScaleEdit = 1018;

// The position in the table decides the place in the kernel, not the number itself. The nine
// numbers of the 3 x 3 table also form the top left 3 x 3 corner of the 5 x 5 table: 108 is at
// index 3 in one and index 5 in the other, both row 1, column 0.
constexpr std::array<int, 9> kCells3x3{121, 122, 114, 108, 123, 124, 125, 126, 113};
constexpr std::array<int, 25> kCells5x5{121, 122, 114, 115, 116, 108, 123, 124, 127, 128, 125, 126, 113,
                                        117, 118, 129, 130, 119, 120, 131, 132, 133, 134, 135, 136};

}  // namespace

// `cellIds` must hold size * size numbers, as its length sets both the number of edits and the
// number of coefficients. The edits are created row by row and before offset and scale, which is
// also the order in which Tab visits them.
CFilterValueDlg::CFilterValueDlg(int resource, int size, std::span<const int> cellIds, QWidget* parent)
    : QDialog(parent), m_coefficients(cellIds.size(), 0) {
    setObjectName(QString::number(resource));
    setWindowTitle(QStringLiteral("Filtering Value"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* grid = new QGridLayout;
    grid->setSpacing(4);
    for (std::size_t i = 0; i < cellIds.size(); ++i) {
        QLineEdit* cell = MakeNumberEdit(cellIds[i], this, 5);
        m_cells.push_back(cell);
        // For size 3, i = 7 gives row 2, column 1.
        grid->addWidget(cell, static_cast<int>(i) / size, static_cast<int>(i) % size);
    }
    left->addLayout(grid);
    auto* numbers = new QHBoxLayout;
    m_offsetEdit = MakeNumberEdit(kOffsetEdit, this, 5);
    m_scaleEdit = MakeNumberEdit(kScaleEdit, this, 5);
    numbers->addWidget(new QLabel(QStringLiteral("Offset"), this));
    numbers->addWidget(m_offsetEdit);
    numbers->addSpacing(12);
    numbers->addWidget(new QLabel(QStringLiteral("Scale"), this));
    numbers->addWidget(m_scaleEdit);
    numbers->addStretch();
    left->addLayout(numbers);
    layout->addLayout(left);

    auto* buttons = new QVBoxLayout;
    AddOkCancelButtons(this, buttons);
    buttons->addStretch();
    layout->addLayout(buttons);
    // Fills the edits so that the dialog can be accepted as it opens; scale starts at 1 because
    // accept refuses 0.
    setValues(0, 1, m_coefficients);
}

void CFilterValueDlg::setValues(std::int32_t offset, std::int32_t scale, std::span<const std::int32_t> coefficients) {
    m_offset = offset;
    m_scale = scale;
    // Extra coefficients are ignored, and a shorter span leaves the remaining ones unchanged: 4
    // values given to the 3 x 3 dialog replace the first 4 and keep the last 5.
    std::copy_n(coefficients.begin(), std::min(coefficients.size(), m_coefficients.size()), m_coefficients.begin());
    for (std::size_t i = 0; i < m_cells.size(); ++i) m_cells[i]->setText(QString::number(m_coefficients[i]));
    m_offsetEdit->setText(QString::number(offset));
    m_scaleEdit->setText(QString::number(scale));
}

void CFilterValueDlg::accept() {
    // Values are collected in locals, and each early return skips QDialog::accept, so a field that
    // does not read keeps the dialog open with the stored values unchanged.
    std::vector<std::int32_t> coefficients;
    for (QLineEdit* cell : m_cells) {
        std::optional<int> value = TakeIntegerField(cell, this);
        if (!value) return;
        coefficients.push_back(*value);
    }
    std::optional<int> offset = TakeIntegerField(m_offsetEdit, this);
    if (!offset) return;
    std::optional<int> scale = TakeIntegerField(m_scaleEdit, this);
    if (!scale) return;
    // Only 0 is refused here; a negative scale is accepted.
    if (*scale == 0) {
        RefuseField(m_scaleEdit, msg::kPromptNonZeroScale, {}, this);
        return;
    }
    m_coefficients = std::move(coefficients);
    m_offset = *offset;
    m_scale = *scale;
    QDialog::accept();
}

CFilter3x3Dlg::CFilter3x3Dlg(QWidget* parent) : CFilterValueDlg(106, 3, kCells3x3, parent) {}

std::array<std::int32_t, 9> CFilter3x3Dlg::values() const {
    std::array<std::int32_t, 9> values{};
    // The array has room for exactly nine. That holds because the constructor sizes the vector
    // from kCells3x3 and accept adds one value per cell.
    std::copy(m_coefficients.begin(), m_coefficients.end(), values.begin());
    return values;
}

CFilter5x5Dlg::CFilter5x5Dlg(QWidget* parent) : CFilterValueDlg(108, 5, kCells5x5, parent) {}

std::array<std::int32_t, 25> CFilter5x5Dlg::values() const {
    std::array<std::int32_t, 25> values{};
    // The same rule as for 3 x 3, with the 25 entries of kCells5x5.
    std::copy(m_coefficients.begin(), m_coefficients.end(), values.begin());
    return values;
}

}  // namespace kovis::gui
