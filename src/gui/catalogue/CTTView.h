#pragma once
#include <QTreeWidget>

#include "gui/framework/View.h"

namespace kovis {
class TreeNode;
}

namespace kovis::gui {

class CTTDoc;

// Shows a CTTDoc's records as a tree with three icons (group, unused, dataset), items sorted by
// their texts under each parent, no branch lines or expand buttons. Commands act on the current
// item; a right click does not move it.
class CTTView : public QTreeWidget, public View {
    Q_OBJECT
public:
    CTTView();
    ~CTTView() override;

    CTTDoc* GetDocument() const;
    void onInitialUpdate() override;
    // The record of the current item; nullptr when no item is current.
    const TreeNode* selectedNode() const;
    // The record of `item`; nullptr for none.
    static const TreeNode* nodeOf(const QTreeWidgetItem* item);
    // Fills the tree from the document's catalogue.
    void fillTree();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}
};

}  // namespace kovis::gui
