#pragma once
#include <string>

#include "gui/catalogue/CTTView.h"

namespace kovis::gui {

class CVGroupListDoc;

// The HDF5 path of a tree item: datasets carry theirs; groups carry their bare name, so their
// path is built from the groups above them.
std::string ObjectPathOfItem(const QTreeWidgetItem* item);

// The file tree window. Its four commands take the current record, fill the application's
// hand-off state and post the command that opens the next document.
class CVGroupView : public CTTView {
    Q_OBJECT
public:
    CVGroupView();
    CVGroupListDoc* GetDocument() const;

private:
    void OnTable();
    void OnImage();
    void OnColour();
    void OnImagerProduct();
    // The attributes and storage of the current record (the file's root group with none) in a
    // new metadata window; a double click on a group does the same for that group.
    void OnObjectInfo();
    void ShowObjectInfo(const std::string& objectPath);
    void HandOffSelected(int commandToPost);
    void HandOffFile();
    bool ColourDialogAvailable() const;
};

}  // namespace kovis::gui
