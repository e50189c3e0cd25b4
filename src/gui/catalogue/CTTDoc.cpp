#include "gui/catalogue/CTTDoc.h"

#include "gui/shell/CPlivexApp.h"

namespace kovis::gui {

bool CTTDoc::onNewDocument() {
    m_strFile = PlivexApp().m_strFilePath;
    LoadContents();
    return true;  // an empty or partial tree still opens
}

}  // namespace kovis::gui
