/*
 * Builds a modal list with one row per document template and turns the selected row back into its
 * template. The row number is the index into the stored vector, so the list must keep the vector's
 * order and must not be sorted. The dialog only borrows the template pointers.
 */
#include "gui/shell/NewTypeDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/framework/DocTemplate.h"

namespace kovis::gui {

NewTypeDialog::NewTypeDialog(const std::vector<DocTemplate*>& templates, QWidget* parent)
    : QDialog(parent), m_templates(templates) {
    setObjectName(QStringLiteral("30721"));
    setWindowTitle(QStringLiteral("新規"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("100"));
    for (std::size_t i = 0; i < templates.size(); ++i) m_list->addItem(DocTemplate::typeName());
    // With no templates the current row stays -1, and chosenTemplate() returns null.
    if (m_list->count() > 0) m_list->setCurrentRow(0);
    auto* label = new QLabel(QStringLiteral("新規(&N)"), this);
    label->setBuddy(m_list);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    resize(260, 220);
}

// Looks only at the selection, not at how the dialog ended: a row is still selected after cancel,
// so callers must check the dialog's result first.
DocTemplate* NewTypeDialog::chosenTemplate() const {
    const int row = m_list->currentRow();
    // The test for a negative row comes before the cast, which would turn -1 into a huge index.
    return row >= 0 && row < static_cast<int>(m_templates.size()) ? m_templates[static_cast<std::size_t>(row)] : nullptr;
}

}  // namespace kovis::gui
