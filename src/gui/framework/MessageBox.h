#pragma once
#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

namespace kovis {
struct ReadFailure;
}

namespace kovis::gui {

// Shows the string-table text `number` (with "%1", "%2"... replaced by `args`) in a message box
// captioned with the program's title. A plain OK box carries the warning icon, a Yes/No box the
// question icon, unless `icon` says otherwise. Returns the button pressed.
QMessageBox::StandardButton ShowMessage(int number, const QStringList& args = {},
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QMessageBox::Icon icon = QMessageBox::NoIcon, QWidget* owner = nullptr);

// The same for a text that is already formatted.
QMessageBox::StandardButton ShowMessageText(const QString& text, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                            QMessageBox::Icon icon = QMessageBox::NoIcon, QWidget* owner = nullptr);

// The message of a failed HDF5 request (60468, or 60449 for the decoder's memory cap), below it
// what failed and why (the decoder's reason, or the file, object and library reason); nothing
// when the user cancelled it.
void ShowReadFailure(const ReadFailure& failure);

// The string-table text `number` as a QString, formatted with `args`.
QString StringText(int number, const QStringList& args = {});
// The caption of every message box: string 128, the program's title.
QString MessageBoxCaption();

}  // namespace kovis::gui
