#include "gui/catalogue/CVGroupListDoc.h"

#include <QApplication>
#include <QCursor>
#include <iostream>
#include <new>

#include "core/strings/Messages.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/Paths.h"
#include "gui/shell/CPlivexApp.h"

namespace kovis::gui {

bool CVGroupListDoc::LoadContents() {
    m_strCaption = QStringLiteral("VGroup : ") + m_strFile;
    const std::string path = ToCorePath(m_strFile);
    m_bOwnFormat = IsOwnFormatPath(path) ? 1 : 0;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    WalkResult walk;
    try {
        walk = WalkFile(path, std::cerr);
    } catch (const std::bad_alloc&) {
        QApplication::restoreOverrideCursor();
        ShowMessage(msg::kImageTooLarge);
        return false;
    }
    QApplication::restoreOverrideCursor();

    if (walk.cancelled) return false;
    *m_catalogue = std::move(walk.catalogue);
    if (!walk.opened) {
        ShowReadFailure(walk.failure);
        return false;
    }
    PlivexApp().m_pCatalogue = m_catalogue;
    return true;
}

}  // namespace kovis::gui
