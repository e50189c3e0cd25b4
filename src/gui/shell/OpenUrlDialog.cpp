/*
 * Asks for the address of a remote file and lets the user accept it only while hdf::IsRemotePath
 * recognises it. Each edit of the text runs that check again and switches the OK button. The check
 * and the caller both read the address through url(), so what was checked is what gets opened.
 */
#include "gui/shell/OpenUrlDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/hdf/RemoteFiles.h"

namespace kovis::gui {

OpenUrlDialog::OpenUrlDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("OpenUrl"));
    setWindowTitle(QStringLiteral("URLを開く"));
    auto* prompt = new QLabel(QStringLiteral("HDF5 ファイルの URL (http://, https://, s3://バケット/キー):"), this);
    m_url = new QLineEdit(this);
    m_url->setObjectName(QStringLiteral("url"));
    m_url->setPlaceholderText(QStringLiteral("https://example.org/data/granule.h5"));
    m_url->setMinimumWidth(480);
    prompt->setBuddy(m_url);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto enable = [this] { m_ok->setEnabled(hdf::IsRemotePath(url().toStdString())); };
    connect(m_url, &QLineEdit::textChanged, this, enable);
    // The edit starts without text and has sent no change signal yet, so this first call is what
    // disables OK at the start.
    enable();
    auto* column = new QVBoxLayout(this);
    column->addWidget(prompt);
    column->addWidget(m_url);
    column->addWidget(buttons);
}

// Blanks around a pasted address are dropped here, for the check as well as for the caller. The
// placeholder is not part of the text.
QString OpenUrlDialog::url() const { return m_url->text().trimmed(); }

}  // namespace kovis::gui
