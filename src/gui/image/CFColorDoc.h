#pragma once
// The colour composite document: three datasets of the hand-off state read into the blue,
// green and red bytes of its view's picture. Base of the other image documents, which share its
// status text for a picture position.
#include "gui/framework/Document.h"

namespace kovis::gui {

class CImageView;

class CFColorDoc : public Document {
    Q_OBJECT
public:
    CFColorDoc();

    bool onNewDocument() override;
    // Writes the status text of picture position (x, y) into pane 0: " (%d,%d)".
    virtual void ShowPosition(int x, int y);

protected:
    // The view whose picture the document fills (the first one).
    CImageView* FirstView() const;
};

}  // namespace kovis::gui
