/*
 * Shows a catalogue's records as tree items that each hold a bare pointer to their record; the
 * file's own item holds none. TreeFilter flattens the catalogue, and rebuildItems makes new items
 * from its entries whenever the catalogue or the pattern changes. Items never outlast such a
 * rebuild, so open groups are remembered by path. To replace the catalogue, call saveState while
 * the old records still exist, then reload on each tree, then treeReloaded.
 */
#include "gui/catalogue/CTTView.h"

#include <QApplication>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QToolTip>
#include <algorithm>

#include "core/catalogue/ObjectCatalogue.h"
#include "core/catalogue/ObjectReport.h"
#include "core/types/ElementType.h"
#include "gui/browsing/TreeFilter.h"
#include "gui/catalogue/CTTDoc.h"
#include "gui/framework/Paths.h"
#include "gui/framework/Pictures.h"

namespace kovis::gui {
namespace {

// Holds the record's address as an integer; the file's item leaves it unset.
constexpr int kNodeRole = Qt::UserRole;

const TreeNode* NodeOf(const QTreeWidgetItem* item) {
    // An unset role reads as 0, so the file's item gives nullptr just as a null item does. The
    // pointer is valid only as long as the catalogue's record.
    return item ? reinterpret_cast<const TreeNode*>(item->data(0, kNodeRole).value<quintptr>()) : nullptr;
}

// A name or value holding line breaks, tabs or escape characters still shows as one line, with
// every control character visible as "\n", "\t" or "\xNN".
QString VisibleControls(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n') out += QStringLiteral("\\n");
        else if (u == u'\r') out += QStringLiteral("\\r");
        else if (u == u'\t') out += QStringLiteral("\\t");
        else if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            out += QStringLiteral("\\x%1").arg(static_cast<int>(u), 2, 16, QLatin1Char('0'));
        else out += c;
    }
    return out;
}

// Items under one parent are ordered alphabetically by text, case folded first.
bool TextLess(const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
    // Texts that differ only in case are ordered by the exact comparison, so "Data" comes before
    // "data" on every rebuild.
    const int folded = a->text(0).compare(b->text(0), Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a->text(0) < b->text(0);
}

// A soft link that names nothing in the file gets the broken-link icon. External links keep the
// plain one: telling whether their target exists would mean opening another file, and the tree
// never follows a link.
int IconIndex(const ObjectEntry& record) {
    return record.m_nKind == ObjectEntry::kLink && record.m_bLinkBroken ? kBrokenLinkIcon : record.m_nImage;
}

QTreeWidgetItem* MakeItem(const ObjectEntry& record, const std::vector<QIcon>& icons) {
    // The item has no parent yet; the caller must attach it to the tree.
    auto* item = new QTreeWidgetItem;
    // A scalar's value shows beside its name, as a one-element list's does.
    item->setText(0, VisibleControls(DecodeUserText(record.m_strText + record.m_strScalarValue)));
    const int icon = IconIndex(record);
    // A number outside the list leaves the item without an icon.
    if (icon >= 0 && icon < static_cast<int>(icons.size())) item->setIcon(0, icons[static_cast<std::size_t>(icon)]);
    // The address is stored as a TreeNode pointer because NodeOf reads it back as one; a base part
    // need not start at the same address as the whole object.
    item->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(static_cast<const TreeNode*>(&record))));
    return item;
}

// The items of the entries flagged in `keep` (all when null), each below its group's item,
// sorted under each parent; the top-level ones are returned.
QList<QTreeWidgetItem*> MakeItems(const TreeFilter& filter, const std::vector<char>* keep,
                                  const std::vector<QIcon>& icons) {
    const std::vector<TreeFilter::Entry>& entries = filter.entries();
    std::vector<QTreeWidgetItem*> items(entries.size(), nullptr);
    std::vector<QList<QTreeWidgetItem*>> children(entries.size());
    QList<QTreeWidgetItem*> top;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // `keep` runs parallel to the entries. A flagged entry's groups must be flagged too, or
        // its item would be collected under a group that has no item; TreeFilter::keep ensures
        // this.
        if (keep && !(*keep)[i]) continue;
        items[i] = MakeItem(*entries[i].record, icons);
        const int parent = entries[i].parent;
        (parent >= 0 ? children[static_cast<std::size_t>(parent)] : top).append(items[i]);
    }
    // Depth-first order puts a group before its contents, so going backwards completes each inner
    // group before it is attached to the outer one.
    for (std::size_t i = entries.size(); i-- > 0;) {
        if (!items[i] || children[i].isEmpty()) continue;
        std::stable_sort(children[i].begin(), children[i].end(), TextLess);
        items[i]->addChildren(children[i]);
    }
    std::stable_sort(top.begin(), top.end(), TextLess);
    return top;
}

QString ShapeText(const ObjectEntry& record) {
    // Extents 180 and 360 give "180 × 360"; no extents at all means a scalar.
    if (record.m_extent.empty()) return QStringLiteral("scalar");
    QStringList sizes;
    for (std::uint64_t e : record.m_extent) sizes << QString::number(e);
    return sizes.join(QStringLiteral(" × "));
}

}  // namespace

CTTView::CTTView() : View(this) {
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setIndentation(19);
    setUniformRowHeights(true);
    setIconSize(QSize(16, 16));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setExpandsOnDoubleClick(true);
    setAnimated(false);

    // The box is a child of the tree itself, not of the scrolling viewport, so it stays in place
    // while the records scroll.
    m_filterBox = new QLineEdit(this);
    m_filterBox->setObjectName(QStringLiteral("treeFilter"));
    m_filterBox->setPlaceholderText(QStringLiteral("名前・パスで検索 (* ? 可)  Ctrl+F"));
    m_filterBox->setClearButtonEnabled(true);
    m_filterBox->setToolTip(QStringLiteral("名前かパスの一部、または * と ? を使った名前・パス全体の型"));
    connect(m_filterBox, &QLineEdit::textChanged, this, &CTTView::setFilterPattern);
    // Return in the box goes to the first match, Escape clears the box.
    connect(m_filterBox, &QLineEdit::returnPressed, this, [this] {
        for (QTreeWidgetItemIterator it(this); *it && m_filter; ++it) {
            const TreeFilter::Entry* entry = m_filter->entryOf(static_cast<const ObjectEntry*>(NodeOf(*it)));
            // Groups that are shown only because something inside them matches are passed over.
            // With an empty pattern the first record is taken.
            if (entry && m_filter->matches(*entry)) {
                setCurrentItem(*it);
                break;
            }
        }
        setFocus();
    });
    // Works while the focus is in the tree or in any widget inside it, the box included.
    auto* find = new QShortcut(QKeySequence::Find, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        m_filterBox->setFocus();
        m_filterBox->selectAll();
    });
    // Limited to the box, so Escape pressed in the tree does not drop the filter. Clearing the box
    // emits textChanged, which shows all records again.
    auto* clear = new QShortcut(QKeySequence(Qt::Key_Escape), m_filterBox, nullptr, nullptr, Qt::WidgetShortcut);
    connect(clear, &QShortcut::activated, this, [this] {
        m_filterBox->clear();
        setFocus();
    });
    // Other parts hear about records, not items: the file's item and no item at all both arrive as
    // nullptr.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        emit currentRecordChanged(static_cast<const ObjectEntry*>(NodeOf(item)));
    });
}

// Defined here because destroying m_filter needs the complete TreeFilter, which the header only
// declares.
CTTView::~CTTView() = default;

CTTDoc* CTTView::GetDocument() const { return static_cast<CTTDoc*>(document()); }

void CTTView::onInitialUpdate() {
    fillTree();
    setCaption(GetDocument()->m_strCaption);
}

void CTTView::fillTree() {
    // The filter's entries point to the catalogue's records, so a replaced catalogue needs a new
    // filter.
    m_filter = std::make_unique<TreeFilter>(*GetDocument()->m_catalogue);
    m_filter->setPattern(m_filterBox->text());
    rebuildItems();
}

void CTTView::rebuildItems() {
    // Read before clear() deletes the items. Comparing by record works here because a pattern
    // change keeps the records; reload empties the tree first, so no old record is carried over.
    const TreeNode* current = selectedNode();
    // The file's item has no record and is remembered separately.
    const bool fileCurrent = currentItem() && currentItem() == fileItem();
    setUpdatesEnabled(false);
    clear();
    // MakeItem uses IconIndex as a position in this list, so each picture must stand at its own
    // number.
    const std::vector<QIcon> icons = {TreeIcon(0), TreeIcon(1), TreeIcon(2), TreeIcon(kLinkIcon), TreeIcon(kBrokenLinkIcon)};
    auto* file = new QTreeWidgetItem;
    const QString path = GetDocument() ? GetDocument()->m_strFile : QString();
    // A path without a file name part is shown whole.
    file->setText(0, VisibleControls(QFileInfo(path).fileName().isEmpty() ? path : QFileInfo(path).fileName()));
    file->setIcon(0, icons[0]);
    std::vector<char> keep;
    if (m_filter && m_filter->active()) keep = m_filter->keep();
    // A null list means that every entry is shown, which spares computing flags when no pattern is
    // set.
    if (m_filter) file->addChildren(MakeItems(*m_filter, m_filter->active() ? &keep : nullptr, icons));
    // The subtree is complete before it enters the widget; expanding works only after that.
    addTopLevelItem(file);
    file->setExpanded(true);
    if (m_filter && m_filter->active()) {
        // Opens every group, so that no match stays hidden in a closed one.
        expandAll();
    } else if (!m_expandedBeforeFilter.empty()) {
        for (QTreeWidgetItemIterator it(this); *it; ++it)
            if (NodeOf(*it) && (*it)->childCount() > 0 && m_expandedBeforeFilter.count(pathOf(*it)))
                (*it)->setExpanded(true);
    }
    // A current record that the filter hides is not found, and nothing is selected in its place.
    if (QTreeWidgetItem* again = current ? itemOf(current) : (fileCurrent ? file : nullptr)) {
        setCurrentItem(again);
        scrollToItem(again);
    }
    setUpdatesEnabled(true);
}

void CTTView::setFilterPattern(const QString& pattern) {
    // No filter exists until fillTree has run.
    if (!m_filter) return;
    // Only the step from no pattern to a pattern records the open groups. Typing "Ra" saves them
    // at "R"; at "a" the tree is already fully expanded and saving again would lose the user's
    // state.
    if (!m_filter->active()) {
        m_expandedBeforeFilter.clear();
        for (QTreeWidgetItemIterator it(this); *it; ++it)
            if ((*it)->isExpanded() && NodeOf(*it)) m_expandedBeforeFilter.insert(pathOf(*it));
    }
    // Typing arrives here with the box already up to date. A call from code updates the box
    // silently, or textChanged would call this method again and rebuild twice.
    if (m_filterBox->text() != pattern) {
        const QSignalBlocker quiet(m_filterBox);
        m_filterBox->setText(pattern);
    }
    m_filter->setPattern(pattern);
    rebuildItems();
}

std::string CTTView::pathOf(const QTreeWidgetItem* item) {
    const auto* record = static_cast<const ObjectEntry*>(NodeOf(item));
    if (!record) return {};
    // Datasets and links carry their path; a group only its name (a group reached through two
    // hard links is two items with two paths).
    if (record->m_nKind != ObjectEntry::kGroup) return record->m_strPath;
    std::string path;
    // Group names are put in front while climbing: for "b" inside "a" the path grows from "/b" to
    // "/a/b". The file's item adds nothing.
    for (const QTreeWidgetItem* at = item; at; at = at->parent())
        if (const auto* group = static_cast<const ObjectEntry*>(NodeOf(at))) path = "/" + group->m_strPath + path;
    return path;
}

CTTView::TreeState CTTView::saveState() const {
    TreeState state;
    if (m_filter && m_filter->active()) {
        state.expanded = m_expandedBeforeFilter;  // what clearing the filter would open
    } else {
        // The iterator takes only a non-const widget; nothing is changed through it.
        for (QTreeWidgetItemIterator it(const_cast<CTTView*>(this)); *it; ++it)
            if ((*it)->isExpanded() && NodeOf(*it)) state.expanded.insert(pathOf(*it));
    }
    // This path is empty both for the file's item and for no item, so fileCurrent tells the two
    // apart.
    state.current = pathOf(currentItem());
    state.fileCurrent = currentItem() && currentItem() == fileItem();
    state.scroll = verticalScrollBar()->value();
    return state;
}

void CTTView::reload(const TreeState& state) {
    // Blocks currentItemChanged, and with it currentRecordChanged, until the end of the method;
    // treeReloaded makes up for it later.
    const QSignalBlocker quiet(this);
    clear();  // the items point into the replaced records: nothing of them is looked at again
    // Set before fillTree, because rebuildItems opens these groups, or leaves them for later while
    // a filter is active.
    m_expandedBeforeFilter = state.expanded;
    fillTree();
    QTreeWidgetItem* current = nullptr;
    if (!state.current.empty()) {
        for (QTreeWidgetItemIterator it(this); *it && !current; ++it)
            if (NodeOf(*it) && pathOf(*it) == state.current) current = *it;
    }
    // A record that is gone or filtered out falls back to the file's item. If nothing was current
    // before, nothing is selected now.
    if (!current && (state.fileCurrent || !state.current.empty())) current = fileItem();
    if (current) setCurrentItem(current);
    // Comes last because selecting an item can scroll the view.
    verticalScrollBar()->setValue(state.scroll);
}

// Repeating the signal for the unchanged current item makes the constructor's handler emit
// currentRecordChanged with the new record.
void CTTView::treeReloaded() { emit currentItemChanged(currentItem(), nullptr); }

// Searches item by item from the top. Passing nullptr finds the file's item, since that one has no
// record.
QTreeWidgetItem* CTTView::itemOf(const TreeNode* record) const {
    for (QTreeWidgetItemIterator it(const_cast<CTTView*>(this)); *it; ++it)
        if (NodeOf(*it) == record) return *it;
    return nullptr;
}

const TreeNode* CTTView::selectedNode() const { return NodeOf(currentItem()); }

const TreeNode* CTTView::nodeOf(const QTreeWidgetItem* item) { return NodeOf(item); }

QSize CTTView::contentSize() const {
    // Wide enough for the caption and the longest of the first texts, tall enough for a screenful
    // of records; the main frame bounds it by the free area.
    const QFontMetrics metrics(font());
    int widest = metrics.horizontalAdvance(GetDocument() ? GetDocument()->m_strCaption : QString()) + 120;
    int rows = 0;
    // Measures at most the first 400 items, those in closed groups included, to bound the cost for
    // large files.
    for (QTreeWidgetItemIterator it(const_cast<CTTView*>(this)); *it && rows < 400; ++it, ++rows) {
        int depth = 0;
        for (const QTreeWidgetItem* at = (*it)->parent(); at; at = at->parent()) ++depth;
        // An item two levels down adds 3 × 19 + 40 = 97 pixels to its text width at the
        // indentation set in the constructor.
        widest = std::max(widest, metrics.horizontalAdvance((*it)->text(0)) + indentation() * (depth + 1) + 40);
    }
    const int rowHeight = std::max(18, metrics.height() + 4);
    // Three items still get 16 rows of height, and 400 get 28, plus the filter box and 8 pixels.
    const int height = m_filterBox->sizeHint().height() + rowHeight * std::clamp(rows, 16, 28) + 8;
    return {std::clamp(widest, 360, 720), height};
}

void CTTView::mousePressEvent(QMouseEvent* event) {
    // A right click makes the item under the mouse current, as trees do, then the main frame's
    // pop-up menu acts on it.
    if (event->button() == Qt::RightButton) {
        // A click on empty space leaves the current item as it was. The base class is not called
        // for right clicks.
        if (QTreeWidgetItem* item = itemAt(event->position().toPoint())) setCurrentItem(item);
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

bool CTTView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QTreeWidgetItem* item = itemAt(help->pos());
        const QString tip = item ? toolTipOf(item) : QString();
        // Hides a tip left over from another item. A shown tip is tied to the item's rectangle and
        // goes away when the mouse leaves it.
        if (tip.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(help->globalPos(), tip, viewport(), visualItemRect(item));
        return true;
    }
    return QTreeWidget::viewportEvent(event);
}

QString CTTView::toolTipOf(const QTreeWidgetItem* item) const {
    const auto* record = static_cast<const ObjectEntry*>(NodeOf(item));
    if (!record) return GetDocument() ? GetDocument()->m_strFile : QString();
    const TreeFilter::Entry* entry = m_filter ? m_filter->entryOf(record) : nullptr;
    // The filter's entry is preferred because a group's own m_strPath is only its name.
    const QString path = entry ? entry->path : DecodeUserText(record->m_strPath);
    if (record->m_nKind == ObjectEntry::kGroup) return path;
    if (record->m_nKind == ObjectEntry::kLink)
        return path + QLatin1Char('\n') + VisibleControls(DecodeUserText(LinkTargetText(*record)));
    return QStringLiteral("%1\n%2  %3").arg(path, ShapeText(*record),
                                            QString::fromStdString(ElementTypeName(record->m_nType)));
}

void CTTView::updateGeometries() {
    // The base class goes first, since it lays out the viewport for its own header, which is
    // hidden here.
    QTreeWidget::updateGeometries();
    // The filter box sits above the records, where a header would be.
    const int height = m_filterBox->sizeHint().height();
    // Changing the margins lays the widget out again and can lead back here, so they are set only
    // when they differ.
    if (viewportMargins().top() != height) setViewportMargins(0, height, 0, 0);
    placeFilterBox();
}

void CTTView::placeFilterBox() {
    // contentsRect lies inside the frame but still includes the top margin kept free of records,
    // which is where the box goes.
    const QRect area = contentsRect();
    m_filterBox->setGeometry(area.left(), area.top(), area.width(), m_filterBox->sizeHint().height());
}

}  // namespace kovis::gui
