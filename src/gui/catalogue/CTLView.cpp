/*
 * Copies a CTLDoc's columns and rows into a flat, unclickable-header list. The copy is made once
 * per onInitialUpdate, so the document must have loaded its rows by then, and later changes to
 * them do not show by themselves.
 */
#include "gui/catalogue/CTLView.h"

#include <QHeaderView>
#include <algorithm>

#include "gui/catalogue/CTLDoc.h"

namespace kovis::gui {

CTLView::CTLView() : View(this) {
    // Without branch arrows and expanding, the tree widget looks and behaves like a plain list.
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    header()->setStretchLastSection(false);
    header()->setSectionsClickable(false);
    setColumnCount(0);
    setHeaderLabels({});
}

// Unchecked cast: the view must belong to a CTLDoc.
CTLDoc* CTLView::GetDocument() const { return static_cast<CTLDoc*>(document()); }

void CTLView::onInitialUpdate() {
    CTLDoc* doc = GetDocument();
    setCaption(doc->m_strCaption);
    QStringList headers;
    for (const ListColumn& column : doc->m_columns) headers.append(column.header);
    // The columns must exist before their widths can be set below.
    setColumnCount(static_cast<int>(headers.size()));
    setHeaderLabels(headers);
    header()->setVisible(!headers.isEmpty());
    for (int i = 0; i < static_cast<int>(doc->m_columns.size()); ++i)
        setColumnWidth(i, doc->m_columns[static_cast<std::size_t>(i)].width);

    clear();
    // Rows ordered by their first texts, compared byte by byte.
    std::vector<const std::vector<QString>*> rows;
    // Sorting pointers leaves the document's own row order alone and copies no texts.
    for (const auto& row : doc->m_rows) rows.push_back(&row);
    // A row without texts counts as an empty first text and so sorts to the front.
    auto firstText = [](const std::vector<QString>* row) { return row->empty() ? QByteArray() : row->front().toUtf8(); };
    // Byte order puts "B" (0x42) before "a" (0x61). The sort is stable, so rows with equal first
    // texts keep the document's order.
    std::stable_sort(rows.begin(), rows.end(), [&](auto* a, auto* b) { return firstText(a) < firstText(b); });
    QList<QTreeWidgetItem*> items;
    for (const auto* row : rows) {
        auto* item = new QTreeWidgetItem;
        for (std::size_t i = 0; i < row->size(); ++i) item->setText(static_cast<int>(i), (*row)[i]);
        items.append(item);
    }
    // Adding the items in one call spares the view an update per row.
    addTopLevelItems(items);
}

}  // namespace kovis::gui
