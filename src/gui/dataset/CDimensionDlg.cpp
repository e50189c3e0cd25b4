/*
 * Lets the user choose which two dimensions of a dataset form the displayed plane and at which
 * index the others are cut. setPlane has to run first, because the selection handler, preselect
 * and accept all work from the m_plane it stores. Each list entry carries its pair of dimensions
 * as one integer; the selection handler decodes it to label the slice rows, and accept decodes it
 * to build the roles. AskForPlane runs the whole sequence and keeps the accepted roles in a map
 * that lives as long as the process.
 */
#include "gui/dataset/CDimensionDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <map>

#include "core/dataset/InfoText.h"
#include "core/dataset/NumberField.h"
#include "core/strings/Messages.h"
#include "gui/dataset/RegionDialog.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ModalQuestions.h"

namespace kovis::gui {

CDimensionDlg::CDimensionDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("141"));
    setWindowTitle(QStringLiteral("次元指定"));
    auto* layout = new QVBoxLayout(this);
    m_info = new QPlainTextEdit(this);
    NameControl(m_info, 1028);
    m_info->setReadOnly(true);
    m_info->setFixedHeight(fontMetrics().lineSpacing() * 3 + 10);
    layout->addWidget(m_info);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Disp\nPlane"), this), 0, 0, Qt::AlignTop);
    m_list = new QListWidget(this);
    NameControl(m_list, 1027);
    grid->addWidget(m_list, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Slice"), this), 1, 0);
    for (int row = 0; row < kSliceRows; ++row) {
        m_labels[row] = new QLineEdit(this);
        m_labels[row]->setReadOnly(true);
        // Label and value numbers alternate: row 0 gets 1021 and 1022, row 1 gets 1023 and 1024.
        NameControl(m_labels[row], 1021 + 2 * row);
        m_values[row] = new QLineEdit(QStringLiteral("0"), this);
        NameControl(m_values[row], 1022 + 2 * row);
        grid->addWidget(m_labels[row], 1 + row, 1);
        grid->addWidget(m_values[row], 1 + row, 2);
    }
    layout->addLayout(grid);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    NameControl(ok, 1);
    NameControl(cancel, 2);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDimensionDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDimensionDlg::reject);
    layout->addWidget(buttons);
    // The selection, not the current row: a mouse press makes the row current before it selects it.
    connect(m_list, &QListWidget::itemSelectionChanged, this, &CDimensionDlg::selectionChanged);
}

void CDimensionDlg::setPlane(const PlaneSelection& plane) {
    m_plane = plane;
    m_list->clear();
    for (const PlaneEntry& entry : PlaneEntries(plane)) {
        auto* item = new QListWidgetItem(QString::fromStdString(entry.text), m_list);
        item->setData(Qt::UserRole, entry.itemData);
    }
    m_list->setCurrentRow(-1);
    // Rank 3 leaves one row enabled and rank 4 two. accept skips the disabled rows, so their index
    // stays 0.
    for (int row = 0; row < kSliceRows; ++row) {
        m_labels[row]->clear();
        m_values[row]->setText(QStringLiteral("0"));
        // Rows the rank does not use take no index.
        m_values[row]->setEnabled(row < plane.rank - 2);
    }
    // Rank 3 asks for the pair (2, 1), rank 5 for (4, 3).
    if (plane.rank >= 3) selectPair(plane.rank - 1, plane.rank - 2);
}

// The order of the pair counts: (2, 1) looks for item data 21 and does not match an entry holding
// 12. Without a match the selection stays as it was.
void CDimensionDlg::selectPair(int a, int b) {
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->data(Qt::UserRole).toInt() != a * 10 + b) continue;
        // Changing the selection here also runs selectionChanged, which fills the slice labels.
        m_list->setCurrentRow(row);
        m_list->item(row)->setSelected(true);
        return;
    }
}

// Finds the pixel and line dimensions, selects their pair and copies the cut indexes of the others
// into the slice rows. For rank 3 and roles {-2, -1, 5}, a is 1 and b is 0, so entry 10 is
// selected and the row of dimension 2 shows 5. Roles without both a pixel and a line within the
// rank leave the plane from setPlane in place.
void CDimensionDlg::preselect(const DimensionRoles& roles) {
    int a = -1, b = -1;
    for (int d = 0; d < m_plane.rank; ++d) {
        if (roles[static_cast<std::size_t>(d)] == kRolePixel) a = d;
        if (roles[static_cast<std::size_t>(d)] == kRoleLine) b = d;
    }
    if (a < 0 || b < 0 || a == b) return;
    selectPair(a, b);
    // The labels come from the same call in selectionChanged, so each index lands beside the label
    // of its own dimension.
    const std::vector<SliceRow> rows = SliceRowsFor(m_plane, a, b);
    for (std::size_t row = 0; row < rows.size(); ++row)
        m_values[row]->setText(QString::number(roles[static_cast<std::size_t>(rows[row].dimension)]));
}

void CDimensionDlg::setInfoText(const std::string& text) {
    m_info->setPlainText(QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// Splits the item data back into the pair: 21 gives a = 2 and b = 1. One decimal digit per
// dimension is enough, as the indexes of five dimensions end at 4. Without a selection a and b
// keep the caller's values.
bool CDimensionDlg::chosenPair(int& a, int& b) const {
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty()) return false;
    QListWidgetItem* item = selected.front();
    int data = item->data(Qt::UserRole).toInt();
    a = data / 10;
    b = data % 10;
    return true;
}

void CDimensionDlg::selectionChanged() {
    int a = 0, b = 0;
    // An emptied selection leaves the labels as they are until another plane is chosen.
    if (!chosenPair(a, b)) return;
    std::vector<SliceRow> rows = SliceRowsFor(m_plane, a, b);
    // Typed indexes stay in their rows; only the labels follow the chosen plane.
    for (std::size_t row = 0; row < rows.size(); ++row)
        m_labels[row]->setText(QString::fromStdString(rows[row].label));
}

// Parses the enabled rows, then needs a chosen plane, then lets ChooseRoles test the indexes
// against it. A failing step returns before QDialog::accept, so the dialog stays open for
// correction.
void CDimensionDlg::accept() {
    std::array<std::int64_t, kSliceRows> values{};
    for (int row = 0; row < kSliceRows; ++row) {
        if (!m_values[row]->isEnabled()) continue;
        auto value = ParseSignedField(m_values[row]->text().toStdString());
        if (!value) {
            ShowMessage(msg::kPromptInteger, {}, QMessageBox::Ok, QMessageBox::NoIcon, this);
            m_values[row]->setFocus();
            m_values[row]->selectAll();
            return;
        }
        values[row] = *value;
    }
    int a = 0, b = 0;
    if (!chosenPair(a, b)) return;  // no plane chosen: the dialog stays open
    DimensionResult result = ChooseRoles(m_plane, a, b, values);
    if (!result.roles) {
        ShowMessage(msg::kInvalidPlane, {}, QMessageBox::Ok, QMessageBox::NoIcon, this);
        // When there are no roles, invalidRow has to be a slice row number, because it indexes
        // m_values directly.
        m_values[result.invalidRow]->setFocus();
        m_values[result.invalidRow]->selectAll();
        return;
    }
    // Written only after each check has passed, so a refused attempt does not disturb the roles
    // held so far.
    m_roles = *result.roles;
    QDialog::accept();
}

namespace {

// The last choice per dataset: its path and shape, so another dataset of the same name in
// another file starts on the same plane only when it has the same shape.
std::map<std::string, DimensionRoles>& LastChoices() {
    static std::map<std::string, DimensionRoles> choices;
    return choices;
}

// A path "/a/b" with extents 10, 20 and 30 gives "/a/b 10 20 30".
std::string ChoiceKey(const std::string& objectPath, const PlaneSelection& plane) {
    std::string key = objectPath;
    for (int d = 0; d < plane.rank; ++d) key += " " + std::to_string(plane.extent[static_cast<std::size_t>(d)]);
    return key;
}

}  // namespace

bool AskForPlane(PlaneSelection& plane, const std::string& objectPath, QWidget* owner) {
    if (!plane.needsDimensionChoice()) return true;
    CDimensionDlg dialog(owner);
    // setPlane comes before preselect: preselect reads the stored plane, and setPlane would
    // replace a remembered choice with its default pair and zero indexes.
    dialog.setPlane(plane);
    dialog.setInfoText(DimensionInfoText(objectPath, plane));
    const std::string key = ChoiceKey(objectPath, plane);
    if (auto last = LastChoices().find(key); last != LastChoices().end()) dialog.preselect(last->second);
    if (Questions().exec(dialog) != QDialog::Accepted) return false;
    // Cancelling returns above, so the earlier choice for this key survives it.
    LastChoices()[key] = dialog.roles();
    return ApplyRoles(plane, dialog.roles());
}

}  // namespace kovis::gui
