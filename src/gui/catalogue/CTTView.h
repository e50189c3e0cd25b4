#pragma once
#include <QTreeWidget>
#include <memory>
#include <set>
#include <string>

#include "core/catalogue/ObjectCatalogue.h"
#include "gui/framework/View.h"

class QLineEdit;

namespace kovis::gui {

class CTTDoc;
class TreeFilter;

// Shows a CTTDoc's records as a tree under one item for the file itself, with icons for groups,
// datasets, links and broken links, items sorted by their texts under each parent and expand
// arrows.
// A filter box above the tree keeps the records whose name or path matches what is typed.
// Commands act on the current item; a right click makes the item under the mouse current first.
class CTTView : public QTreeWidget, public View {
    Q_OBJECT
public:
    CTTView();
    ~CTTView() override;

    CTTDoc* GetDocument() const;
    void onInitialUpdate() override;
    QSize contentSize() const override;
    // The record of the current item; nullptr when no item is current or the file's own item is.
    const TreeNode* selectedNode() const;
    // The record of `item`; nullptr for none (the file's own item).
    static const TreeNode* nodeOf(const QTreeWidgetItem* item);
    // The item that stands for the file itself (its global attributes); the records are below it.
    QTreeWidgetItem* fileItem() const { return topLevelItem(0); }
    // The item of `record`, or nullptr when it is not shown (filtered out).
    QTreeWidgetItem* itemOf(const TreeNode* record) const;
    // Fills the tree from the document's catalogue (the filter box's pattern applies).
    void fillTree();

    // What a tree rebuilt from a new walk of the same file keeps, by path in the file: records
    // are new objects after a walk, so nothing may be kept by record.
    struct TreeState {
        std::set<std::string> expanded;  // groups open (before the filter, when one is typed)
        std::string current;             // the current record's path; empty: none or the file
        bool fileCurrent = false;        // the file's own item was current
        int scroll = 0;                  // the vertical scroll position
    };
    TreeState saveState() const;
    // After the document's catalogue was replaced: fills the tree again and opens and selects what
    // `state` names where it still exists (the file's item otherwise). Emits nothing: until every
    // tree of the document is rebuilt, the others still point into the old records.
    void reload(const TreeState& state);
    // Once every tree of the document is rebuilt: says again which record is current.
    virtual void treeReloaded();
    // The path in the file of the record of `item` ("/a/b"); empty for the file's own item.
    static std::string pathOf(const QTreeWidgetItem* item);

    QLineEdit* filterBox() const { return m_filterBox; }
    // Keeps the records whose name or path matches `pattern` (see TreeFilter); empty shows all.
    void setFilterPattern(const QString& pattern);
    const TreeFilter* filter() const { return m_filter.get(); }

signals:
    // The current record changed (nullptr: the file's own item or nothing).
    void currentRecordChanged(const kovis::ObjectEntry* record);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void updateGeometries() override;
    // The tool tip of an item: its full path, then a dataset's shape and element type or a link's
    // kind and target.
    virtual QString toolTipOf(const QTreeWidgetItem* item) const;

private:
    void rebuildItems();
    void placeFilterBox();

    QLineEdit* m_filterBox = nullptr;
    std::unique_ptr<TreeFilter> m_filter;
    // Paths of the groups open before a filter was typed, opened again when it is cleared (by
    // path, so that they outlive the records of a walk that is replaced).
    std::set<std::string> m_expandedBeforeFilter;
};

}  // namespace kovis::gui
