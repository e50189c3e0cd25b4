#include "gui/catalogue/CTLDoc.h"

namespace kovis::gui {

bool CTLDoc::onNewDocument() {
    LoadContents();
    return true;
}

}  // namespace kovis::gui
