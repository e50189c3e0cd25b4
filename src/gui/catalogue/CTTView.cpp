#include "gui/catalogue/CTTView.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <algorithm>

#include "gui/catalogue/CTTDoc.h"
#include "gui/framework/Paths.h"
#include "gui/framework/Pictures.h"

namespace kovis::gui {
namespace {

constexpr int kNodeRole = Qt::UserRole;

const TreeNode* NodeOf(const QTreeWidgetItem* item) {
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
    const int folded = a->text(0).compare(b->text(0), Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a->text(0) < b->text(0);
}

QList<QTreeWidgetItem*> MakeItems(const std::vector<const TreeNode*>& nodes, const std::vector<QIcon>& icons) {
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(nodes.size()));
    for (const TreeNode* node : nodes) {
        auto* item = new QTreeWidgetItem;
        item->setText(0, VisibleControls(DecodeUserText(node->m_strText)));
        if (node->m_nImage >= 0 && node->m_nImage < static_cast<int>(icons.size()))
            item->setIcon(0, icons[static_cast<std::size_t>(node->m_nImage)]);
        item->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(node)));
        std::vector<const TreeNode*> children;
        for (const auto& child : node->m_children) children.push_back(child.get());
        item->addChildren(MakeItems(children, icons));
        items.append(item);
    }
    std::stable_sort(items.begin(), items.end(), TextLess);
    return items;
}

}  // namespace

CTTView::CTTView() : View(this) {
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    setIndentation(19);
    setUniformRowHeights(true);
    setIconSize(QSize(16, 16));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setExpandsOnDoubleClick(true);
}

CTTView::~CTTView() = default;

CTTDoc* CTTView::GetDocument() const { return static_cast<CTTDoc*>(document()); }

void CTTView::onInitialUpdate() {
    fillTree();
    setCaption(GetDocument()->m_strCaption);
}

void CTTView::fillTree() {
    clear();
    const std::vector<QIcon> icons = {TreeIcon(0), TreeIcon(1), TreeIcon(2)};
    std::vector<const TreeNode*> roots;
    for (const auto& root : GetDocument()->m_catalogue->m_roots) roots.push_back(root.get());
    addTopLevelItems(MakeItems(roots, icons));
}

const TreeNode* CTTView::selectedNode() const { return NodeOf(currentItem()); }

const TreeNode* CTTView::nodeOf(const QTreeWidgetItem* item) { return NodeOf(item); }

void CTTView::mousePressEvent(QMouseEvent* event) {
    // A right click shows the pop-up menu for the current item; it does not select.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

}  // namespace kovis::gui
