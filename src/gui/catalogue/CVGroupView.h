#pragma once
#include "gui/catalogue/CTTView.h"

namespace kovis::gui {

class CVGroupListDoc;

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
    void HandOffSelected(int commandToPost);
    void HandOffFile();
    bool ColourDialogAvailable() const;
};

}  // namespace kovis::gui
