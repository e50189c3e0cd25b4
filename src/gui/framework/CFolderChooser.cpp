/*
 * Puts the folder question to the user through Questions() and stores the answer only if it names
 * an existing directory, so a cancelled or unusable choice leaves the path of an earlier Browse()
 * in place.
 */
#include "gui/framework/CFolderChooser.h"

#include <QFileInfo>

#include "gui/framework/ModalQuestions.h"

namespace kovis::gui {

CFolderChooser::CFolderChooser(QString prompt, QString initialDir, QWidget* owner)
    : m_strTitle(std::move(prompt)), m_hwndOwner(owner), m_strInitialDir(std::move(initialDir)) {}

int CFolderChooser::Browse() {
    FolderRequest request;
    request.owner = m_hwndOwner;
    request.caption = Caption();
    request.prompt = m_strTitle;
    // A folder that does not exist opens the chooser with nothing selected.
    if (!m_strInitialDir.isEmpty() && QFileInfo(m_strInitialDir).isDir()) request.initialFolder = m_strInitialDir;
    std::optional<QString> chosen = Questions().folder(request);
    // isDir() is also false for a path that does not exist.
    if (!chosen || chosen->isEmpty() || !QFileInfo(*chosen).isDir()) return 0;
    m_strFolder = *chosen;
    return 1;
}

}  // namespace kovis::gui
