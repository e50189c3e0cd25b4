// Finding one's way in a file tree with the mouse and the keyboard: the right click selects, the
// expand arrows, Enter and double click open a dataset's default view and only toggle a group,
// the file's own item, scalar values, tool tips, the filter box, the attribute panel and links.
#include <QHelpEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QtTest>

#include "core/catalogue/ObjectCatalogue.h"
#include "core/catalogue/ObjectReport.h"
#include "core/hdf/H5Writer.h"
#include "gui/browsing/AttributePanel.h"
#include "gui/browsing/TreeFilter.h"
#include "gui/catalogue/CFileViewView.h"
#include "gui/catalogue/CMetaDataDoc.h"
#include "gui/catalogue/CVGroupListDoc.h"
#include "gui/catalogue/CVGroupView.h"
#include "gui/framework/ChildFrame.h"
#include "gui/framework/CommandIds.h"
#include "gui/framework/MainFrame.h"
#include "gui/framework/Paths.h"
#include "gui/framework/Pictures.h"
#include "gui/plots/CPlotDoc.h"
#include "gui/shell/CPlivexApp.h"
#include "fixtures/CatalogueFiles.h"
#include "support/AppFixture.h"
#include "support/Screenshot.h"

using namespace kovis;
using namespace kovis::gui;
using kovis::testing::AppFixture;

namespace {

// A file with what a tree must tell apart: groups (one empty), a picture, a list, a one-element
// list, a scalar, texts, global attributes.
std::string WriteBrowsingFile(const AppFixture& fixture) {
    const std::string path = fixture.dir().file("browse.h5");
    hdf::H5Writer w(path);
    w.group("/Data");
    w.group("/Data/Inner");
    w.group("/Empty");
    w.dataset("/Data/Radiance", hdf::StoredType::Float32, {3, 40, 50}, std::vector<float>(6000, 1.0f));
    w.dataset("/Data/Inner/Deep", hdf::StoredType::Int16, {4, 5}, std::vector<std::int16_t>(20));
    w.dataset("/Data/Lat", hdf::StoredType::Float32, {100}, std::vector<float>(100));
    w.dataset("/Data/One", hdf::StoredType::Int16, {1}, std::vector<std::int16_t>{7});
    w.dataset("/Count", hdf::StoredType::Int32, {}, std::vector<std::int32_t>{42});
    w.fixedStrings("/Names", {2, 3}, 8, StringPad::NullTerm, {"a", "b", "c", "d", "e", "f"});
    w.fixedStrings("/Data/Tags", {3}, 4, StringPad::NullTerm, {"x", "y", "z"});
    w.textAttribute("/", "title", "Browsing sample");
    w.textAttribute("/Data", "comment", "the data group");
    return path;
}

struct Tree {
    Tree(AppFixture& fixture, const std::string& file) : path(QString::fromStdString(file)) {
        fixture.openFile(path);
        view = dynamic_cast<CVGroupView*>(fixture.frame().activeView());
    }
    QTreeWidgetItem* item(const QString& prefix) const {
        for (QTreeWidgetItemIterator it(view); *it; ++it)
            if ((*it)->text(0).startsWith(prefix)) return *it;
        return nullptr;
    }
    QPoint centre(const QString& prefix) const { return view->visualItemRect(item(prefix)).center(); }
    QString path;
    CVGroupView* view = nullptr;
};

// A double click as the window system delivers it: press, release, double click, release.
void DoubleClick(QWidget* widget, QPoint position) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, position);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, position);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, position);
}

// A right click as the window system delivers it: the press, then the context-menu request.
void RightClick(QWidget* widget, QPoint pos) {
    QTest::mousePress(widget, Qt::RightButton, {}, pos);
    QContextMenuEvent request(QContextMenuEvent::Mouse, pos, widget->mapToGlobal(pos));
    QCoreApplication::sendEvent(widget, &request);
    QTest::mouseRelease(widget, Qt::RightButton, {}, pos);
}

QList<int> Posted(const QSignalSpy& spy) {
    QList<int> ids;
    for (const QList<QVariant>& call : spy) ids << call.at(0).toInt();
    return ids;
}

// The tool tip the tree shows with the mouse resting on the item whose text starts with `prefix`.
QString ToolTipAt(const Tree& tree, const QString& prefix) {
    const QPoint at = tree.centre(prefix);
    QHelpEvent help(QEvent::ToolTip, at, tree.view->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(tree.view->viewport(), &help);
    const QString text = QToolTip::text();
    QToolTip::hideText();
    return text;
}

QImage IconImage(const QIcon& icon) { return icon.pixmap(16, 16).toImage(); }

QStringList ShownTexts(QTreeWidget* tree) {
    QStringList texts;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) texts << (*it)->text(0);
    return texts;
}

}  // namespace

class BrowsingTest : public QObject {
    Q_OBJECT
private slots:
    void rightClickSelectsBeforeTheMenu();
    void expandArrowOpensAGroup();
    void doubleClickOpensTheDefaultView_data();
    void doubleClickOpensTheDefaultView();
    void enterOpensADatasetAndTogglesAGroup();
    void fileItemGivesTheGlobalAttributes();
    void scalarShowsItsValue();
    void toolTipNamesPathShapeAndType();
    void filterKeepsMatchesAndTheirGroups_data();
    void filterKeepsMatchesAndTheirGroups();
    void filterBoxWithTheKeyboard();
    void attributePanelFollowsTheSelection();
    void attributeWindowIsNotDuplicated();
    void linksAreShownNeverFollowed_data();
    void linksAreShownNeverFollowed();
};

// Right-clicking X while Y is current and choosing "表作成" opens X's table (it used to open Y's).
void BrowsingTest::rightClickSelectsBeforeTheMenu() {
    AppFixture fixture;
    Tree tree(fixture, WriteBrowsingFile(fixture));
    QVERIFY(tree.view);
    tree.view->expandAll();
    tree.view->setCurrentItem(tree.item("Radiance"));
    RightClick(tree.view->viewport(), tree.centre("Lat"));
    QCOMPARE(tree.view->currentItem(), tree.item("Lat"));
    QMenu* menu = fixture.frame().contextMenu();
    QVERIFY(menu && menu->isVisible());
    QAction* table = menu->actions().value(0);
    QCOMPARE(table->text(), QString("表作成"));
    QSignalSpy posted(&fixture.frame(), &CMainFrame::commandPosted);
    table->trigger();
    menu->close();
    QCOMPARE(Posted(posted), QList<int>{cmd::kOpenTable});
    QCOMPARE(fixture.app().m_strObjectPath, std::string("/Data/Lat"));
}

void BrowsingTest::expandArrowOpensAGroup() {
    AppFixture fixture;
    Tree tree(fixture, WriteBrowsingFile(fixture));
    QVERIFY(tree.view->rootIsDecorated());
    QTreeWidgetItem* data = tree.item("Data");
    QVERIFY(data && !data->isExpanded());
    // The arrow sits in the indentation just left of the item's text and icon.
    const QRect rect = tree.view->visualItemRect(data);
    const QPoint arrow(rect.left() - tree.view->indentation() / 2, rect.center().y());
    QTest::mouseClick(tree.view->viewport(), Qt::LeftButton, {}, arrow);
    QVERIFY(data->isExpanded());
    QTest::mouseClick(tree.view->viewport(), Qt::LeftButton, {}, arrow);
    QVERIFY(!data->isExpanded());
}

void BrowsingTest::doubleClickOpensTheDefaultView_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QList<int>>("posted");
    QTest::addColumn<std::string>("objectPath");
    QTest::newRow("3-D picture") << "Radiance" << QList<int>{cmd::kOpenImage} << std::string("/Data/Radiance");
    QTest::newRow("2-D picture") << "Deep" << QList<int>{cmd::kOpenImage} << std::string("/Data/Inner/Deep");
    QTest::newRow("list: line plot") << "Lat" << QList<int>{cmd::kOpenImage} << std::string("/Data/Lat");
    QTest::newRow("one-element list: its value") << "One" << QList<int>{cmd::kOpenTable} << std::string("/Data/One");
    QTest::newRow("scalar: its value") << "Count" << QList<int>{cmd::kOpenTable} << std::string("/Count");
    QTest::newRow("texts: table") << "Names" << QList<int>{cmd::kOpenTable} << std::string("/Names");
    QTest::newRow("list of texts: table") << "Tags" << QList<int>{cmd::kOpenTable} << std::string("/Data/Tags");
    QTest::newRow("group: only toggles") << "Inner" << QList<int>{} << std::string();
}

void BrowsingTest::doubleClickOpensTheDefaultView() {
    QFETCH(QString, item);
    QFETCH(QList<int>, posted);
    QFETCH(std::string, objectPath);
    AppFixture fixture;
    Tree tree(fixture, WriteBrowsingFile(fixture));
    tree.view->expandAll();
    QTreeWidgetItem* target = tree.item(item);
    QVERIFY(target);
    const bool expanded = target->isExpanded();
    QSignalSpy spy(&fixture.frame(), &CMainFrame::commandPosted);
    DoubleClick(tree.view->viewport(), tree.centre(item));
    QCOMPARE(Posted(spy), posted);
    QCOMPARE(tree.view->currentItem(), target);
    if (posted.isEmpty()) {
        QCOMPARE(target->isExpanded(), !expanded);
        AppFixture::settle();
        QCOMPARE(fixture.frame().childFrames().size(), std::size_t(1));  // no attribute window
    } else {
        QCOMPARE(fixture.app().m_strObjectPath, objectPath);
        QCOMPARE(fixture.app().m_strFilePath, tree.path);
    }
}

void BrowsingTest::enterOpensADatasetAndTogglesAGroup() {
    AppFixture fixture;
    Tree tree(fixture, WriteBrowsingFile(fixture));
    tree.view->setFocus();
    QTreeWidgetItem* data = tree.item("Data");
    tree.view->setCurrentItem(data);
    QTest::keyClick(tree.view, Qt::Key_Return);
    QVERIFY(data->isExpanded());
    QTest::keyClick(tree.view, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(!data->isExpanded());
    QTest::keyClick(tree.view, Qt::Key_Right);
    QVERIFY(data->isExpanded());
    tree.view->setCurrentItem(tree.item("Lat"));
    QSignalSpy spy(&fixture.frame(), &CMainFrame::commandPosted);
    QTest::keyClick(tree.view, Qt::Key_Return);
    QCOMPARE(Posted(spy), QList<int>{cmd::kOpenImage});
    // The list opens as its line plot, without a question.
    AppFixture::settle();
    auto* plot = qobject_cast<CPlotDoc*>(fixture.frame().activeDocument());
    QVERIFY(plot);
    QCOMPARE(plot->data().y.size(), std::size_t(100));
    QCOMPARE(fixture.questions().messages, QStringList());
    QCOMPARE(fixture.questions().unexpected, QStringList());
}

// The first item is the file itself: its commands show the global attributes; table and image
// have nothing to open there.
void BrowsingTest::fileItemGivesTheGlobalAttributes() {
    AppFixture fixture;
    const std::string file = WriteBrowsingFile(fixture);
    Tree tree(fixture, file);
    QTreeWidgetItem* top = tree.view->topLevelItem(0);
    QCOMPARE(tree.view->topLevelItemCount(), 1);
    QCOMPARE(top->text(0), QString("browse.h5"));
    QVERIFY(top->isExpanded());
    QCOMPARE(tree.view->currentItem(), top);
    QCOMPARE(top->childCount(), 4);  // Count, Data, Empty, Names
    QSignalSpy spy(&fixture.frame(), &CMainFrame::commandPosted);
    QVERIFY(fixture.run(cmd::kTable));
    QVERIFY(fixture.run(cmd::kImage));
    QCOMPARE(Posted(spy), QList<int>{});
    QVERIFY(fixture.run(cmd::kObjectInfo));
    AppFixture::settle();
    auto* text = dynamic_cast<CFileViewView*>(fixture.frame().activeView());
    QVERIFY(text);
    QCOMPARE(text->toPlainText().toStdString(), ObjectReport(hdf::HdfFile::Open(file), file, "/"));
    QVERIFY(text->toPlainText().contains("title"));
}

// A scalar shows its value beside its name as a one-element list does; `kovis ls` keeps the
// record text unchanged.
void BrowsingTest::scalarShowsItsValue() {
    AppFixture fixture;
    Tree tree(fixture, WriteBrowsingFile(fixture));
    QVERIFY(tree.item("Count"));
    QCOMPARE(tree.item("Count")->text(0), QString("Count long [42]"));
    auto* document = dynamic_cast<CVGroupListDoc*>(tree.view->document());
    const ObjectEntry* count = document->m_catalogue->findDataset("/Count");
    QVERIFY(count);
    QCOMPARE(count->m_strText, std::string("Count"));
    QVERIFY(count->m_extent.empty());
    QCOMPARE(document->m_catalogue->findDataset("/Data/Radiance")->m_extent, (std::vector<std::uint64_t>{3, 40, 50}));
}

void BrowsingTest::toolTipNamesPathShapeAndType() {
    AppFixture fixture;
    Tree tree(fixture, WriteBrowsingFile(fixture));
    tree.view->expandAll();
    tree.view->show();
    const auto tipAt = [&](const QString& prefix) { return ToolTipAt(tree, prefix); };
    QCOMPARE(tipAt("Radiance"), QString("/Data/Radiance\n3 × 40 × 50  ４バイト実数"));
    QCOMPARE(tipAt("Deep"), QString("/Data/Inner/Deep\n4 × 5  符号付き２バイト整数"));
    QCOMPARE(tipAt("Count"), QString("/Count\nscalar  符号付き４バイト整数"));
    QCOMPARE(tipAt("Inner"), QString("/Data/Inner"));
    QCOMPARE(tipAt("browse.h5"), tree.path);
}

void BrowsingTest::filterKeepsMatchesAndTheirGroups_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("shown");
    const QString file = "browse.h5";
    QTest::newRow("substring of a name, any case")
        << "rad" << QStringList{file, "Data", "Radiance dim( 3 40 50 )"};
    QTest::newRow("substring of a path") << "inner/d" << QStringList{file, "Data", "Inner", "Deep dim( 4 5 )"};
    QTest::newRow("a group keeps only itself") << "empty" << QStringList{file, "Empty"};
    QTest::newRow("wildcard over names") << "?a*" << QStringList{file, "Data", "Lat dim( 100 )", "Radiance dim( 3 40 50 )", "Tags dim( 3 )", "Names dim( 2 3 )"};
    QTest::newRow("wildcard over paths") << "/data/*/*" << QStringList{file, "Data", "Inner", "Deep dim( 4 5 )"};
    QTest::newRow("nothing") << "zzz" << QStringList{file};
}

void BrowsingTest::filterKeepsMatchesAndTheirGroups() {
    QFETCH(QString, pattern);
    QFETCH(QStringList, shown);
    AppFixture fixture;
    Tree tree(fixture, WriteBrowsingFile(fixture));
    QTest::keyClicks(tree.view->filterBox(), pattern);
    QCOMPARE(ShownTexts(tree.view), shown);
    // Every group on the way to a match is open.
    for (QTreeWidgetItemIterator it(tree.view); *it; ++it)
        if ((*it)->childCount() > 0) QVERIFY((*it)->isExpanded());
    // Clearing the box shows every record again, with the groups as they were.
    tree.view->filterBox()->clear();
    QCOMPARE(ShownTexts(tree.view).size(), 11);
    QVERIFY(!tree.item("Data")->isExpanded());
}

// Ctrl+F goes to the box; Return goes to the first match in the tree, which Enter then opens;
// Escape clears the box.
void BrowsingTest::filterBoxWithTheKeyboard() {
    AppFixture fixture;
    Tree tree(fixture, WriteBrowsingFile(fixture));
    fixture.frame().activateWindow();
    tree.view->setFocus();
    QTest::keyClick(tree.view, Qt::Key_F, Qt::ControlModifier);
    QLineEdit* box = tree.view->filterBox();
    QVERIFY(box->hasFocus());
    QTest::keyClicks(box, "lat");
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(tree.view->hasFocus());
    QCOMPARE(tree.view->currentItem(), tree.item("Lat"));
    QSignalSpy spy(&fixture.frame(), &CMainFrame::commandPosted);
    QTest::keyClick(tree.view, Qt::Key_Return);
    QCOMPARE(Posted(spy), QList<int>{cmd::kOpenImage});
    QTest::keyClick(tree.view, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Escape);
    QVERIFY(box->text().isEmpty());
    // The current record stays current when everything shows again.
    QCOMPARE(tree.view->currentItem(), tree.item("Lat"));
    AppFixture::settle();
}

void BrowsingTest::attributePanelFollowsTheSelection() {
    AppFixture fixture;
    const std::string file = WriteBrowsingFile(fixture);
    Tree tree(fixture, file);
    AttributePanel* panel = AttributePanel::Of(&fixture.frame());
    QVERIFY(panel && panel->isVisible());
    QCOMPARE(fixture.frame().dockWidgetArea(panel), Qt::RightDockWidgetArea);
    panel->showNow();
    QCOMPARE(panel->text().toStdString(), ObjectReport(hdf::HdfFile::Open(file), file, "/"));
    // A click on a group shows it once the selection rests.
    QTest::mouseClick(tree.view->viewport(), Qt::LeftButton, {}, tree.centre("Data"));
    QTRY_COMPARE(panel->objectPath(), std::string("/Data"));
    QTRY_VERIFY(panel->text().contains("the data group"));
    QCOMPARE(panel->caption(), "/Data : " + tree.path);
    // The arrow keys move through records; the panel ends on the last one.
    tree.view->setFocus();
    QTest::keyClick(tree.view, Qt::Key_Down);
    QTest::keyClick(tree.view, Qt::Key_Down);
    QTest::keyClick(tree.view, Qt::Key_Up);
    panel->showNow();
    QCOMPARE(panel->objectPath(), std::string("/Empty"));
    // Its button opens the window form of the same text.
    panel->findChild<QToolButton*>("attributeWindow")->click();
    AppFixture::settle();
    auto* text = dynamic_cast<CFileViewView*>(fixture.frame().activeView());
    QVERIFY(text);
    QCOMPARE(text->toPlainText(), panel->text());
    // A second tree becoming active shows its own current object.
    const std::string other = fixture.dir().file("other.h5");
    { hdf::H5Writer w(other); w.textAttribute("/", "title", "Other file"); }
    Tree second(fixture, other);
    panel->showNow();
    QCOMPARE(panel->filePath(), second.path);
    QVERIFY(panel->text().contains("Other file"));
    fixture.frame().mdiArea()->setActiveSubWindow(tree.view->frame());
    panel->showNow();
    QCOMPARE(panel->filePath(), tree.path);
    QCOMPARE(panel->objectPath(), std::string("/Empty"));
}

// Asking twice for the same object's window brings the first forward.
void BrowsingTest::attributeWindowIsNotDuplicated() {
    AppFixture fixture;
    Tree tree(fixture, WriteBrowsingFile(fixture));
    tree.view->setCurrentItem(tree.item("Data"));
    QVERIFY(fixture.run(cmd::kObjectInfo));
    AppFixture::settle();
    QCOMPARE(fixture.frame().childFrames().size(), std::size_t(2));
    fixture.frame().mdiArea()->setActiveSubWindow(tree.view->frame());
    QVERIFY(fixture.run(cmd::kObjectInfo));
    AppFixture::settle();
    QCOMPARE(fixture.frame().childFrames().size(), std::size_t(2));
    QVERIFY(dynamic_cast<CFileViewView*>(fixture.frame().activeView()));
    fixture.frame().mdiArea()->setActiveSubWindow(tree.view->frame());
    tree.view->setCurrentItem(tree.item("Empty"));
    QVERIFY(fixture.run(cmd::kObjectInfo));
    AppFixture::settle();
    QCOMPARE(fixture.frame().childFrames().size(), std::size_t(3));
}

void BrowsingTest::linksAreShownNeverFollowed_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<std::string>("path");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("target");  // the attribute text's line
    QTest::newRow("soft") << "soft" << std::string("/A/soft") << kLinkIcon
                          << "/A/soft\nsoft link -> /A/B/values" << "Target: /A/B/values";
    QTest::newRow("broken soft") << "dangling" << std::string("/dangling") << kBrokenLinkIcon
                                 << "/dangling\nbroken soft link -> /nowhere"
                                 << "Target: /nowhere (no such object in this file)";
    QTest::newRow("external") << "external" << std::string("/A/external") << kLinkIcon
                              << "/A/external\nexternal link -> missing.h5:/x" << "Target file: missing.h5";
}

// A link is an item with its icon and target; selecting it shows what it points to, and nothing
// opens through it: table and image are disabled, Enter and a double click open nothing.
void BrowsingTest::linksAreShownNeverFollowed() {
    QFETCH(QString, item);
    QFETCH(std::string, path);
    QFETCH(int, icon);
    QFETCH(QString, toolTip);
    QFETCH(QString, target);
    AppFixture fixture;
    const std::string file = fixture.dir().file("links.h5");
    fixtures::WriteLinksFile(file);
    Tree tree(fixture, file);
    tree.view->expandAll();
    tree.view->show();
    QTreeWidgetItem* link = tree.item(item);
    QVERIFY(link);
    QCOMPARE(IconImage(link->icon(0)), IconImage(TreeIcon(icon)));
    QCOMPARE(ToolTipAt(tree, item), toolTip);

    QTest::mouseClick(tree.view->viewport(), Qt::LeftButton, {}, tree.centre(item));
    QCOMPARE(tree.view->currentItem(), link);
    AttributePanel* panel = AttributePanel::Of(&fixture.frame());
    const auto* record = static_cast<const ObjectEntry*>(CTTView::nodeOf(link));
    QCOMPARE(panel->objectPath(), path);
    QCOMPARE(panel->text(), DecodeUserText(LinkReport(*record, file)));
    QVERIFY(panel->text().contains(target));
    if (QTest::currentDataTag() == QLatin1String("broken soft")) {
        fixture.frame().show();
        kovis::testing::SaveScreenshot(fixture.frame(), "tree-links.png");
    }
    AppFixture::settle();
    QVERIFY(!fixture.frame().action(cmd::kTable)->isEnabled());
    QVERIFY(!fixture.frame().action(cmd::kImage)->isEnabled());

    QSignalSpy posted(&fixture.frame(), &CMainFrame::commandPosted);
    DoubleClick(tree.view->viewport(), tree.centre(item));
    QTest::keyClick(tree.view, Qt::Key_Return);
    RightClick(tree.view->viewport(), tree.centre(item));
    QMenu* menu = fixture.frame().contextMenu();
    QVERIFY(menu && menu->isVisible());
    QCOMPARE(menu->actions().value(0)->text(), QString("表作成"));
    QVERIFY(!menu->actions().value(0)->isEnabled());
    menu->close();
    AppFixture::settle();
    QCOMPARE(Posted(posted), QList<int>{});
    QCOMPARE(fixture.frame().childFrames().size(), std::size_t(1));

    // 属性情報 shows the same text in a window; the file is not read through the link.
    QVERIFY(fixture.run(cmd::kObjectInfo));
    AppFixture::settle();
    auto* text = dynamic_cast<CFileViewView*>(fixture.frame().activeView());
    QVERIFY(text);
    QCOMPARE(text->toPlainText(), panel->text());
    QCOMPARE(fixture.questions().messages, QStringList());

    // A dataset selected next has its commands again.
    fixture.frame().mdiArea()->setActiveSubWindow(tree.view->frame());
    QTest::mouseClick(tree.view->viewport(), Qt::LeftButton, {}, tree.centre("values"));
    AppFixture::settle();
    QVERIFY(fixture.frame().action(cmd::kTable)->isEnabled());
    QVERIFY(fixture.frame().action(cmd::kImage)->isEnabled());
}

QTEST_MAIN(BrowsingTest)
#include "tst_browsing.moc"
