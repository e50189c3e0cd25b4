/*
 * Lays out the icon, the version text and the OK button in one row. The widgets are children of
 * the dialog and are deleted with it, so the dialog can live on the stack for one modal run.
 */
#include "gui/shell/AboutDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/framework/Pictures.h"

namespace kovis::gui {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("100"));
    setWindowTitle(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(Tarnix)"));
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("icon128"));
    icon->setPixmap(AppIcon().pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    auto* version = new QLabel(QStringLiteral("KOVIS HDF Viewer Ver. 0.1.1.0"), this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    // Enter presses this button; Escape closes the dialog through QDialog's own handling.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addSpacing(12);
    row->addWidget(version, 1);
    row->addSpacing(12);
    row->addWidget(ok, 0, Qt::AlignTop);
    setLayout(row);
    // Ties the window to its layout's size hint, so the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    row->setContentsMargins(18, 20, 18, 20);
    setMinimumWidth(360);
}

}  // namespace kovis::gui
