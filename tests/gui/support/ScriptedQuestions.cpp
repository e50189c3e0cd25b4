/*
 * Replaces the program's modal questions with queued answers for as long as the object lives. Each
 * question is recorded first, then takes the front answer of the queue for its kind. File, folder
 * and dialog questions without a fitting answer go to `unexpected` and count as cancelled.
 */
#include "support/ScriptedQuestions.h"

namespace kovis::testing {

ScriptedQuestions::ScriptedQuestions() { gui::SetQuestions(this); }

// Clears the installed questions without restoring a previous object, so two of these must not
// overlap.
ScriptedQuestions::~ScriptedQuestions() { gui::SetQuestions(nullptr); }

void ScriptedQuestions::answerDialog(const QString& dialogName, DialogScript script) {
    m_dialogAnswers.emplace_back(dialogName, std::move(script));
}

QMessageBox::StandardButton ScriptedQuestions::messageBox(QWidget*, const QString& text, QMessageBox::Icon,
                                                          QMessageBox::StandardButtons buttons) {
    messages.append(text);
    // An unscripted message box is not listed as unexpected; it gets OK when that button is
    // offered, otherwise Cancel. Tests check `messages` instead.
    if (m_messageAnswers.empty()) return (buttons & QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::Cancel;
    QMessageBox::StandardButton answer = m_messageAnswers.front();
    m_messageAnswers.pop_front();
    return answer;
}

namespace {
// A queued nullopt is a scripted cancel. The caller gets the same result as for an empty queue,
// and only the entry in `unexpected` tells them apart.
std::optional<QString> Next(std::deque<std::optional<QString>>& answers, QStringList& unexpected, const QString& what) {
    if (answers.empty()) {
        unexpected.append(what);
        return std::nullopt;
    }
    std::optional<QString> answer = answers.front();
    answers.pop_front();
    return answer;
}
}  // namespace

std::optional<QString> ScriptedQuestions::openFileName(const gui::FileRequest& request) {
    openRequests.push_back(request);
    return Next(m_openAnswers, unexpected, QStringLiteral("open file"));
}

std::optional<QString> ScriptedQuestions::saveFileName(const gui::FileRequest& request) {
    saveRequests.push_back(request);
    return Next(m_saveAnswers, unexpected, QStringLiteral("save file"));
}

std::optional<QString> ScriptedQuestions::folder(const gui::FolderRequest& request) {
    folderRequests.push_back(request);
    return Next(m_folderAnswers, unexpected, QStringLiteral("folder"));
}

int ScriptedQuestions::exec(QDialog& dialog) {
    dialogsShown.append(dialog.objectName());
    // Dialogs must come in the scripted order. On a mismatch the front script stays queued for a
    // later dialog of that name.
    if (m_dialogAnswers.empty() || m_dialogAnswers.front().first != dialog.objectName()) {
        unexpected.append(QStringLiteral("dialog ") + dialog.objectName());
        return QDialog::Rejected;
    }
    // The script leaves the queue before it runs, so a dialog opened from inside it meets the next
    // script.
    DialogScript script = std::move(m_dialogAnswers.front().second);
    m_dialogAnswers.pop_front();
    return script(dialog);
}

}  // namespace kovis::testing
