/*
 * Lets the user pick or type a convolution kernel, working on its own copy of the settings that
 * the caller reads back through settings(). Each change, whether a chosen filter or a typed
 * kernel, goes into m_settings first, and refreshAndShow then rebuilds the grid and all the edits
 * from it. The list file is not cached: readList opens it again for filling the combo box and for
 * each selection, so the combo box and the file can differ in length. The list path is shared with
 * the application through a pointer, so a newly chosen list file stays recorded even when the
 * dialog is cancelled.
 */
#include "gui/processing/CFilterDlg.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "gui/dataset/RegionDialog.h"
#include "gui/framework/ModalQuestions.h"
#include "gui/framework/Paths.h"
#include "gui/processing/CFilterValueDlg.h"
#include "gui/processing/DialogFields.h"

namespace kovis::gui {
namespace {

constexpr int kFilterCombo = 142, kFilterFileButton = 145, k3x3Button = 138, k5x5Button = 139;
constexpr int kOffsetEdit = 144, kScaleEdit = 1018;

// The read-only grid's edits, row by row, top row first.
constexpr std::array<int, 25> kGridIds{130, 131, 132, 116, 119, 109, 133, 134, 5,   6,   135, 136, 137,
                                       115, 120, 128, 129, 117, 118, 121, 140, 141, 122, 123, 124};

// A push button in a QDialog is auto-default unless told otherwise and would take the Enter key
// while it has the focus. Turning that off leaves Enter to OK, which is made the default below.
QPushButton* MakeButton(int id, const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    NameControl(button, id);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// A null `listPath` gives an empty m_listPath, which readList answers with nullopt: the combo box
// stays empty and the given settings are shown as they are.
CFilterDlg::CFilterDlg(const FilterSettings& settings, QString* listPath, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_listPath(listPath ? *listPath : QString()), m_appListPath(listPath) {
    setObjectName(QStringLiteral("107"));
    setWindowTitle(QStringLiteral("Filtering"));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Filter Type"), this));
    m_list = new QComboBox(this);
    NameControl(m_list, kFilterCombo);
    m_list->setMinimumContentsLength(16);
    m_list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    top->addWidget(m_list, 1);
    QPushButton* file = MakeButton(kFilterFileButton, QStringLiteral("Filter File"), this);
    top->addWidget(file);
    layout->addLayout(top);

    auto* middle = new QHBoxLayout;
    auto* grid = new QGridLayout;
    grid->setSpacing(4);
    // Cell i stands in row i / 5 and column i % 5, the same order as m_grid. For example i = 13 is
    // row 2, column 3, and carries control number 115.
    for (int i = 0; i < 25; ++i) {
        QLineEdit* cell = MakeNumberEdit(kGridIds[static_cast<std::size_t>(i)], this, 5);
        cell->setReadOnly(true);
        m_cells[static_cast<std::size_t>(i)] = cell;
        grid->addWidget(cell, i / 5, i % 5);
    }
    middle->addLayout(grid);
    auto* buttons = new QVBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    NameControl(ok, 1);
    NameControl(cancel, 2);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addSpacing(12);
    QPushButton* threeByThree = MakeButton(k3x3Button, QStringLiteral("3X3Filter"), this);
    QPushButton* fiveByFive = MakeButton(k5x5Button, QStringLiteral("5X5Filter"), this);
    buttons->addWidget(threeByThree);
    buttons->addWidget(fiveByFive);
    buttons->addStretch();
    middle->addLayout(buttons);
    layout->addLayout(middle);

    auto* numbers = new QHBoxLayout;
    m_offset = MakeNumberEdit(kOffsetEdit, this, 5);
    m_scale = MakeNumberEdit(kScaleEdit, this, 5);
    m_offset->setReadOnly(true);
    m_scale->setReadOnly(true);
    numbers->addWidget(new QLabel(QStringLiteral("Offset"), this));
    numbers->addWidget(m_offset);
    numbers->addSpacing(12);
    numbers->addWidget(new QLabel(QStringLiteral("Scale"), this));
    numbers->addWidget(m_scale);
    numbers->addStretch();
    layout->addLayout(numbers);

    connect(ok, &QPushButton::clicked, this, &CFilterDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CFilterDlg::reject);
    // `activated` is sent only for a choice by the user, so setCurrentIndex in fillList and
    // onFilterFile does not start onSelection. It is also sent when the current entry is chosen
    // again, which reloads that filter over a typed kernel.
    connect(m_list, &QComboBox::activated, this, &CFilterDlg::onSelection);
    connect(threeByThree, &QPushButton::clicked, this, &CFilterDlg::onThreeByThree);
    connect(fiveByFive, &QPushButton::clicked, this, &CFilterDlg::onFiveByFive);
    connect(file, &QPushButton::clicked, this, &CFilterDlg::onFilterFile);

    // This comes last because it ends in refreshAndShow, which writes to the cells and to the
    // offset and scale edits made above.
    fillList();
}

// Gives nullopt for an empty path or when reading throws. A list that was read may still be empty,
// so callers that index into it check for both.
std::optional<std::vector<FilterListEntry>> CFilterDlg::readList() const {
    if (m_listPath.isEmpty()) return std::nullopt;
    try {
        return ReadFilterList(ToCorePath(m_listPath));
    } catch (const std::exception&) {  // a file far too large for memory: not a list to read
        return std::nullopt;
    }
}

// The remembered filter is selected by its place in the list (the first filter when the list is
// shorter now), and reloaded from the file.
void CFilterDlg::fillList() {
    m_list->clear();
    if (auto entries = readList()) {
        for (const FilterListEntry& entry : *entries) m_list->addItem(DecodeUserText(entry.name));
        if (!entries->empty()) {
            // With 5 entries a remembered index of 7 fails the test and 0 is selected; an index of
            // 4 is kept.
            const bool remembered = m_settings.filterIndex >= 0 &&
                                    static_cast<std::size_t>(m_settings.filterIndex) < entries->size();
            m_list->setCurrentIndex(remembered ? m_settings.filterIndex : 0);
            // Called by hand, since setting the index in code sends no `activated`. It reads the
            // file once more and stores the index really selected in m_settings.
            onSelection();
        }
    }
    // Needed for the case without a usable list, where onSelection was not called and the edits
    // would stay blank.
    refreshAndShow();
}

// Takes the filter at the selected place from a fresh reading of the list file into m_settings.
// When the list cannot be read or is empty, the index is still recorded but the kernel, offset and
// scale stay as they were.
void CFilterDlg::onSelection() {
    const int selected = m_list->currentIndex();
    // The index is -1 when nothing is selected, as after a new list file has been opened.
    if (selected < 0) return;
    m_settings.filterIndex = selected;
    if (auto entries = readList(); entries && !entries->empty()) {
        // A list that became shorter since it was shown gives its last filter.
        const std::size_t line = std::min(static_cast<std::size_t>(selected), entries->size() - 1);
        ApplyFilterEntry((*entries)[line], m_settings);
    }
    refreshAndShow();
}

// The dialog starts from the present settings in 3 x 3 form, and its values are taken over only
// after OK. The selection in the combo box is not moved, so it can name a filter whose kernel has
// since been typed over.
void CFilterDlg::onThreeByThree() {
    CFilter3x3Dlg dialog(this);
    const auto values = ThreeByThreeForEditing(m_settings);
    dialog.setValues(m_settings.offset, m_settings.scale, values);
    if (Questions().exec(dialog) == QDialog::Accepted)
        SetThreeByThree(m_settings, dialog.values(), dialog.offset(), dialog.scale());
    refreshAndShow();
}

// Works as onThreeByThree does, with 25 coefficients instead of 9.
void CFilterDlg::onFiveByFive() {
    CFilter5x5Dlg dialog(this);
    const auto values = FiveByFiveForEditing(m_settings);
    dialog.setValues(m_settings.offset, m_settings.scale, values);
    if (Questions().exec(dialog) == QDialog::Accepted)
        SetFiveByFive(m_settings, dialog.values(), dialog.offset(), dialog.scale());
    refreshAndShow();
}

// The chosen file's filters are listed with none selected; the settings stay until one is chosen.
void CFilterDlg::onFilterFile() {
    FileRequest request;
    request.owner = this;
    request.initialName = QStringLiteral("*.*");
    // Where the list in use lives: other lists are most likely beside it.
    const QFileInfo current(m_listPath);
    // The test for an empty path matters because a QFileInfo without a path refers to the working
    // directory, which would pass as an existing one. absolutePath gives the directory without the
    // file name.
    if (!m_listPath.isEmpty() && current.dir().exists()) request.directory = current.absolutePath();
    std::optional<QString> path = Questions().openFileName(request);
    // A cancelled file question leaves the list, the path and the settings untouched.
    if (!path) return;
    m_listPath = *path;
    // Recorded before the file is read, so the path is kept even if no filters can be read from
    // it.
    if (m_appListPath) *m_appListPath = *path;
    m_list->clear();
    if (auto entries = readList())
        for (const FilterListEntry& entry : *entries) m_list->addItem(DecodeUserText(entry.name));
    // A combo box selects its first item by itself when items are added to an empty one. Resetting
    // to -1 avoids showing a filter as chosen that m_settings does not hold.
    m_list->setCurrentIndex(-1);
    refreshAndShow();
}

// Every path that changes m_settings must end here: grid() returns m_grid, which is brought up to
// date nowhere else.
void CFilterDlg::refreshAndShow() {
    RefreshDisplayGrid(m_settings, m_grid);
    for (std::size_t i = 0; i < m_cells.size(); ++i) m_cells[i]->setText(QString::number(m_grid[i]));
    m_offset->setText(QString::number(m_settings.offset));
    m_scale->setText(QString::number(m_settings.scale));
}

}  // namespace kovis::gui
