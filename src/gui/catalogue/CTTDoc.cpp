#include "gui/catalogue/CTTDoc.h"

#include "gui/framework/InputFiles.h"
#include "gui/framework/Paths.h"
#include "gui/shell/CPlivexApp.h"

namespace kovis::gui {

bool CTTDoc::onNewDocument() {
    m_strFile = PlivexApp().m_strFilePath;
    ProtectInputFile(this, ToCorePath(m_strFile));
    return LoadContents();  // a partial tree still opens; a cancelled or unreadable one does not
}

}  // namespace kovis::gui
