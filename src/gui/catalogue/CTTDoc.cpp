#include "gui/catalogue/CTTDoc.h"

#include "gui/shell/CPlivexApp.h"

namespace kovis::gui {

bool CTTDoc::onNewDocument() {
    m_strFile = PlivexApp().m_strFilePath;
    return LoadContents();  // a partial tree still opens
}

}  // namespace kovis::gui
