#include "gui/catalogue/CTTDoc.h"

#include "gui/framework/InputFiles.h"
#include "gui/framework/Paths.h"
#include "gui/framework/HandOff.h"

namespace kovis::gui {

bool CTTDoc::onNewDocument(const HandOff& handOff) {
    m_strFile = handOff.filePath;
    ProtectInputFile(this, ToCorePath(m_strFile));
    return LoadContents();  // a partial tree still opens; a cancelled or unreadable one does not
}

}  // namespace kovis::gui
