#include "gui/catalogue/CVGroupListDoc.h"

#include <iostream>

#include "core/strings/Messages.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/Paths.h"
#include "gui/image/WaitCursor.h"
#include "gui/framework/Application.h"

namespace kovis::gui {

bool CVGroupListDoc::LoadContents() {
    m_strCaption = QStringLiteral("VGroup : ") + m_strFile;
    const std::string path = ToCorePath(m_strFile);
    m_bOwnFormat = IsOwnFormatPath(path) ? 1 : 0;

    WalkResult walk;
    {
        WaitCursor wait;
        walk = WalkFile(path, std::cerr);
    }

    if (walk.cancelled) return false;
    *m_catalogue = std::move(walk.catalogue);
    if (!walk.opened) {
        ShowReadFailure(walk.failure);
        return false;
    }
    HandOff state = TheApp().handOff();
    state.catalogue = m_catalogue;
    TheApp().setHandOff(state);
    return true;
}

}  // namespace kovis::gui
