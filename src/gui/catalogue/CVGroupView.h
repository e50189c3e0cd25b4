#pragma once
#include <string>

#include "gui/catalogue/CTTView.h"
#include "gui/framework/HandOff.h"

namespace kovis::gui {

class CVGroupListDoc;

// The HDF5 path of a tree item: datasets and links carry theirs; groups carry their bare name, so
// their path is built from the groups above them.
std::string ObjectPathOfItem(const QTreeWidgetItem* item);

// The attributes and storage of `objectPath` ("/": the file's global attributes) in a metadata
// window; an unchanged window already showing them is brought forward instead.
void ShowObjectInfoWindow(const QString& filePath, const std::string& objectPath);

// The file tree window. Its four commands take the current record, fill the application's
// hand-off state and post the command that opens the next document. Table and image are disabled
// on a link: links are listed, never followed.
class CVGroupView : public CTTView {
    Q_OBJECT
public:
    CVGroupView();
    CVGroupListDoc* GetDocument() const;
    void onInitialUpdate() override;
    void treeReloaded() override;

    // What Enter or a double click on a dataset opens: the picture of a dataset of two or more
    // dimensions, the line plot of a list of numbers (through the image command), the table of a
    // scalar or a one-element list (its value) and of texts.
    void OpenDefaultView(QTreeWidgetItem* item);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnTable();
    void OnImage();
    void OnColour();
    void OnImagerProduct();
    // The attributes and storage of the current record (the file's root group for the file's own
    // item or none) in a new metadata window; for a link, what it points to.
    void OnObjectInfo();
    void FollowInPanel(QTreeWidgetItem* item);
    HandOff FileHandOff() const;
    void HandOffSelected(int commandToPost);
    void HandOffFile();
    bool ColourDialogAvailable() const;
};

}  // namespace kovis::gui
