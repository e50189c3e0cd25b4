#pragma once
#include "gui/catalogue/CTTDoc.h"

namespace kovis::gui {

// The file tree of one HDF5 file: its load step walks the file into the catalogue.
class CVGroupListDoc : public CTTDoc {
    Q_OBJECT
public:
    CVGroupListDoc();
    // Walks the file; a file that HDF5 cannot open (or whose walk stops the decoder) is reported
    // (60468, with the decoder's reason) and opens no window.
    bool LoadContents() override;
    // Walks the file again (a file another program is writing shows its new objects and extents)
    // and rebuilds every tree window of it, keeping the groups open and the item current where
    // they still exist. A walk that fails or is cancelled leaves the trees as they were.
    void Refresh();

    int m_bOwnFormat = 0;  // 1 for the viewer's own format (extension "tnx")
};

}  // namespace kovis::gui
