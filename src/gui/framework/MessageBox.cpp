#include "gui/framework/MessageBox.h"

#include <string>
#include <vector>

#include "gui/framework/ModalQuestions.h"
#include "gui/framework/Paths.h"
#include "core/dataset/ReadFailure.h"
#include "core/strings/StringTable.h"

namespace kovis::gui {

QString StringText(int number, const QStringList& args) {
    std::vector<std::string> utf8;
    utf8.reserve(static_cast<std::size_t>(args.size()));
    for (const QString& arg : args) utf8.push_back(arg.toStdString());
    return QString::fromStdString(FormatString(number, utf8));
}

QString MessageBoxCaption() { return QString::fromStdString(LoadString(128)); }

QMessageBox::StandardButton ShowMessageText(const QString& text, QMessageBox::StandardButtons buttons,
                                            QMessageBox::Icon icon, QWidget* owner) {
    if (icon == QMessageBox::NoIcon)
        icon = (buttons & (QMessageBox::Yes | QMessageBox::No)) ? QMessageBox::Question : QMessageBox::Warning;
    return Questions().messageBox(owner, text, icon, buttons);
}

QMessageBox::StandardButton ShowMessage(int number, const QStringList& args, QMessageBox::StandardButtons buttons,
                                        QMessageBox::Icon icon, QWidget* owner) {
    return ShowMessageText(StringText(number, args), buttons, icon, owner);
}

void ShowReadFailure(const ReadFailure& failure) {
    if (failure.cancelled) return;
    QString text = StringText(failure.message);
    // The line that says what failed (the filter whose plugin is missing, the external file
    // refused, the object not found), as the command line prints it: the message alone leaves
    // the user nothing to act on.
    const std::string& detail = failure.detail.empty() ? failure.libraryDetail : failure.detail;
    if (!detail.empty()) text += QStringLiteral("\n\n") + DecodeUserText(detail);
    ShowMessageText(text);
}

}  // namespace kovis::gui
