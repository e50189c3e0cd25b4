/*
 * Runs the load step and reports success whatever it loaded.
 */
#include "gui/catalogue/CTLDoc.h"

namespace kovis::gui {

bool CTLDoc::onNewDocument(const HandOff&) {
    LoadContents();
    return true;
}

}  // namespace kovis::gui
