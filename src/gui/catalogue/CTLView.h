#pragma once
#include <QTreeWidget>

#include "gui/framework/View.h"

namespace kovis::gui {

class CTLDoc;

// Report-style list of a CTLDoc: its columns, and one item per row sorted by the first text.
class CTLView : public QTreeWidget, public View {
    Q_OBJECT
public:
    CTLView();
    CTLDoc* GetDocument() const;
    void onInitialUpdate() override;
};

}  // namespace kovis::gui
