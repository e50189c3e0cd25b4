#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "gui/framework/ModalQuestions.h"

namespace kovis::testing {

// Answers the program's modal questions from a script, so GUI tests never block. Every question
// asked is recorded; a question with no scripted answer is recorded in `unexpected` and answered
// with cancel.
class ScriptedQuestions final : public gui::ModalQuestions {
public:
    // A dialog script gets the dialog (find its controls by their control numbers with
    // findChild<...>("1013")), sets what a user would, and returns Accepted or Rejected.
    using DialogScript = std::function<int(QDialog&)>;

    ScriptedQuestions();   // installs itself
    ~ScriptedQuestions() override;  // restores the real dialogs

    void answerOpen(std::optional<QString> path) { m_openAnswers.push_back(std::move(path)); }
    void answerSave(std::optional<QString> path) { m_saveAnswers.push_back(std::move(path)); }
    void answerFolder(std::optional<QString> path) { m_folderAnswers.push_back(std::move(path)); }
    // `dialogName` is the dialog's resource number ("30721", "100", "137"...).
    void answerDialog(const QString& dialogName, DialogScript script);
    void answerMessage(QMessageBox::StandardButton button) { m_messageAnswers.push_back(button); }

    QMessageBox::StandardButton messageBox(QWidget*, const QString& text, QMessageBox::Icon,
                                           QMessageBox::StandardButtons) override;
    std::optional<QString> openFileName(const gui::FileRequest& request) override;
    std::optional<QString> saveFileName(const gui::FileRequest& request) override;
    std::optional<QString> folder(const gui::FolderRequest& request) override;
    int exec(QDialog& dialog) override;

    QStringList messages;               // texts of the message boxes shown, in order
    std::vector<gui::FileRequest> openRequests, saveRequests;
    std::vector<gui::FolderRequest> folderRequests;
    QStringList dialogsShown;           // objectNames of the dialogs run
    QStringList unexpected;             // questions nobody scripted

private:
    std::deque<std::optional<QString>> m_openAnswers, m_saveAnswers, m_folderAnswers;
    std::deque<std::pair<QString, DialogScript>> m_dialogAnswers;
    std::deque<QMessageBox::StandardButton> m_messageAnswers;
};

}  // namespace kovis::testing
