#pragma once
#include "gui/catalogue/CTTDoc.h"

namespace kovis::gui {

// The file tree of one HDF5 file: its load step walks the file into the catalogue.
class CVGroupListDoc : public CTTDoc {
    Q_OBJECT
public:
    // Walks the file; a file that HDF5 cannot open (or whose walk stops the decoder) is reported
    // (60468, with the decoder's reason) and opens no window.
    bool LoadContents() override;

    int m_bOwnFormat = 0;  // 1 for the viewer's own format (extension "tnx")
};

}  // namespace kovis::gui
