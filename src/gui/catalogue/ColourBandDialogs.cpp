/*
 * Holds the single set of colour dialogs, created on the first call.
 */
#include "gui/catalogue/ColourBandDialogs.h"

namespace kovis::gui {

ColourBandDialogs& ColourDialogs() {
    static ColourBandDialogs dialogs;
    return dialogs;
}

}  // namespace kovis::gui
