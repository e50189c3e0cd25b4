#include "gui/catalogue/CTTDoc.h"

#include "gui/shell/CPlivexApp.h"

namespace kovis::gui {

bool CTTDoc::onNewDocument() {
    m_strFile = PlivexApp().m_strFilePath;
    return LoadContents();  // an empty or partial tree still opens; a cancelled one does not
}

}  // namespace kovis::gui
