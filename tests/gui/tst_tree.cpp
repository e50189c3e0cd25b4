// The file tree window: its items, icons and caption, and the four tree commands with the
// hand-off state they write and the command they post.
#include <QMdiArea>
#include <QPointer>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>
#include <fstream>

#include "gui/catalogue/CVGroupListDoc.h"
#include "gui/catalogue/CVGroupView.h"
#include "gui/catalogue/ColourBandDialogs.h"
#include "fixtures/CatalogueFiles.h"
#include "gui/framework/ChildFrame.h"
#include "gui/framework/CommandIds.h"
#include "gui/framework/MainFrame.h"
#include "core/hdf/H5Writer.h"
#include "gui/shell/CPlivexApp.h"
#include "support/AppFixture.h"

using namespace kovis;
using namespace kovis::gui;
using kovis::testing::AppFixture;

namespace {

// Both pointers stay null when the open fails or the active window holds another kind of view, and
// neither owns its object. Closing the tree's window leaves `view` dangling.
struct OpenTree {
    CVGroupListDoc* document = nullptr;
    CVGroupView* view = nullptr;
    QString path;
};

// The view is not taken from the document but from whichever window is active after the open. If
// an open fails while another tree is active, `view` would be that older tree, so `document` is
// the surer sign of success.
OpenTree Open(AppFixture& fixture, const QString& path) {
    OpenTree tree;
    tree.path = path;
    tree.document = qobject_cast<CVGroupListDoc*>(fixture.openFile(path));
    tree.view = dynamic_cast<CVGroupView*>(fixture.frame().activeView());
    return tree;
}

// Tests that need two trees in one fixture must pass different names, because the file is written
// anew into the fixture's directory on each call.
OpenTree OpenSample(AppFixture& fixture, const char* name = "sample.h5") {
    const QString path = QString::fromStdString(fixture.dir().file(name));
    fixtures::WriteDataGlobalFile(path.toStdString());
    return Open(fixture, path);
}

// A prefix is enough because dataset texts go on with their dimensions, as in "Radiance dim( 3
// 1000 2000 )". The match is case-sensitive, the first hit in depth-first order wins, and null
// comes back when nothing matches.
QTreeWidgetItem* FindItem(QTreeWidget* tree, const QString& prefix) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0).startsWith(prefix)) return *it;
    return nullptr;
}

// Runs a tree command on the item whose text starts with `prefix`; returns the commands it
// posted before the handler returned.
QList<int> RunOn(AppFixture& fixture, OpenTree& tree, const QString& prefix, int command) {
    // An empty prefix leaves the current item as the caller set it. A prefix that matches nothing
    // passes null and so clears the current item, which makes the command see no selection.
    if (!prefix.isEmpty()) tree.view->setCurrentItem(FindItem(tree.view, prefix));
    // The spy starts after the selection, so only what the command itself posts is recorded.
    QSignalSpy posted(&fixture.frame(), &CMainFrame::commandPosted);
    // -1 marks a command that did not run, which keeps it apart from the empty list of one that
    // ran and posted nothing.
    if (!fixture.run(command)) return {-1};
    QList<int> ids;
    for (const QList<QVariant>& call : posted) ids << call.at(0).toInt();
    return ids;
}

// The records' texts, depth first (the file's own item stands for no record).
QStringList ItemTexts(QTreeWidget* tree) {
    QStringList texts;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (CTTView::nodeOf(*it)) texts << (*it)->text(0);
    return texts;
}

}  // namespace

// Qt Test runs each private slot as a test, apart from `cleanup` and the `_data` slot that feeds
// rows to its namesake. Each test builds its own AppFixture, so the hand-off fields it presets on
// the application are its own.
class TreeTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after every test, even a failed one. The dialog replacements are global
    // and one captures locals by reference, so they must not outlive the test that installed them.
    void cleanup() { ColourDialogs() = {}; }
    void showsTheCatalogueSortedWithIcons();
    void unreadableFileGivesMessageAndNoWindow();
    void controlCharactersShowVisibly();
    void tableAndImageOnADataset_data();
    void tableAndImageOnADataset();
    void tableAndImageOnAGroupPostNothing();
    void noCurrentItemDoesNothing();
    void imagerProductHandsOffTheFile();
    void commandsOfTwoTreesHandOffTheirOwnFile();
    void colourFromDefinitionFiles();
    void colourCancelledLeavesHandOff();
    void colourOfOwnFormatUsesTheBandList();
    void colourReportsEachRefusedStar();
    void catalogueReferenceEndsWithItsTree();
    void postedCommandRunsAfterTheHandler();
    void secondWindowSharesTheDocument();
};

void TreeTest::showsTheCatalogueSortedWithIcons() {
    AppFixture fixture;
    const QString path = QString::fromStdString(fixture.dir().file("sorted.h5"));
    {
        // The writer lives in its own block so that it is destroyed before the tree opens the
        // file.
        hdf::H5Writer w(path.toStdString());
        // The names go in out of order and in mixed case. Plain byte order would put "Lat" between
        // "Alpha" and "beta", so the list expected below rules that order out.
        for (const char* group : {"/gamma", "/Alpha", "/beta"}) w.group(group);
        w.dataset("/beta/z", hdf::StoredType::Int16, {4, 5}, std::vector<std::int16_t>(20));
        w.dataset("/beta/a", hdf::StoredType::Int16, {4, 5}, std::vector<std::int16_t>(20));
        w.dataset("/Lat", hdf::StoredType::Float32, {100}, std::vector<float>(100));
    }
    OpenTree tree = Open(fixture, path);
    QVERIFY(tree.view);
    QCOMPARE(ItemTexts(tree.view), (QStringList{"Alpha", "beta", "a dim( 4 5 )", "z dim( 4 5 )", "gamma", "Lat dim( 100 )"}));
    QVERIFY(tree.view->isHeaderHidden());
    QVERIFY(tree.view->rootIsDecorated());  // expand arrows, as trees have
    // Groups carry icon 133 (index 0), datasets icon 135 (index 2): different pictures.
    const QImage group = FindItem(tree.view, "Alpha")->icon(0).pixmap(16, 16).toImage();
    const QImage dataset = FindItem(tree.view, "Lat")->icon(0).pixmap(16, 16).toImage();
    // A missing picture would also differ from a present one, so both must exist before the
    // inequality means anything.
    QVERIFY(!group.isNull() && !dataset.isNull());
    QVERIFY(group != dataset);
    // Two groups give equal pixels, which ties the difference above to the kind of item and not to
    // the single item.
    QCOMPARE(group, FindItem(tree.view, "gamma")->icon(0).pixmap(16, 16).toImage());
    QCOMPARE(tree.view->frame()->windowTitle(), "VGroup : " + path);
}

// Line breaks, tabs and terminal escapes in names and values show as visible escapes on one line;
// a value too long for a record is left out of its text.
void TreeTest::controlCharactersShowVisibly() {
    AppFixture fixture;
    const QString path = QString::fromStdString(fixture.dir().file("hostile.h5"));
    fixtures::WriteHostileNamesFile(path.toStdString());
    OpenTree tree = Open(fixture, path);
    QVERIFY(tree.view);
    // The doubled backslashes belong to C++: the tree shows the four characters \x1b, not the
    // escape byte itself.
    QCOMPARE(ItemTexts(tree.view), (QStringList{"esc\\x1b[31mred dim( 2 )", "huge", "line\\nbreak", "tab\\there long [7]",
                                                "long", "longfixed",
                                                "text str [two\\nlines\\x1b]0;title\\x07 back\\slash]"}));
    QVERIFY(fixture.questions().messages.isEmpty());
}

// A file HDF5 cannot open is reported, and after the message no window opens (an empty tree
// window used to follow it).
void TreeTest::unreadableFileGivesMessageAndNoWindow() {
    AppFixture fixture;
    const QString path = QString::fromStdString(fixture.dir().file("notes.txt"));
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is opened below.
    std::ofstream(path.toStdString()) << "not an HDF5 file\n";
    OpenTree tree = Open(fixture, path);
    QVERIFY(!tree.view);
    QVERIFY(!tree.document);
    QVERIFY(fixture.frame().childFrames().empty());
    // Comparing the whole list also proves that the failure is reported once only.
    QCOMPARE(fixture.questions().messages,
             QStringList{"HDFファイルオープンエラー\n\n" + path + ": cannot open the file (file signature not found)"});
    // A readable file opens as before.
    OpenTree sample = OpenSample(fixture);
    QVERIFY(sample.view);
    // A count of one shows that the failed open left no window behind in the same fixture.
    QCOMPARE(fixture.frame().childFrames().size(), std::size_t(1));
}

// Each row pairs the command the user gives with the different one its handler posts to open the
// window.
void TreeTest::tableAndImageOnADataset_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("posted");
    QTest::newRow("table") << cmd::kTable << cmd::kOpenTable;
    QTest::newRow("image") << cmd::kImage << cmd::kOpenImage;
}

void TreeTest::tableAndImageOnADataset() {
    QFETCH(int, command);
    QFETCH(int, posted);
    AppFixture fixture;
    OpenTree tree = OpenSample(fixture);
    // Opening a tree already hands off its file, so both fields are spoiled first; otherwise the
    // checks below would pass even if the command wrote nothing.
    fixture.app().m_strFilePath = "/elsewhere.h5";
    fixture.app().m_pCatalogue.reset();
    QCOMPARE(RunOn(fixture, tree, "Radiance", command), QList<int>{posted});
    // The record's path, not its text "Radiance dim( 3 1000 2000 )".
    QCOMPARE(fixture.app().m_strObjectPath, std::string("/Data/Radiance"));
    QCOMPARE(fixture.app().m_strFilePath, tree.path);
    // Shared pointers compare by address, so this demands the document's own catalogue and not an
    // equal copy.
    QCOMPARE(fixture.app().catalogue(), std::shared_ptr<const ObjectCatalogue>(tree.document->m_catalogue));
}

void TreeTest::tableAndImageOnAGroupPostNothing() {
    AppFixture fixture;
    OpenTree tree = OpenSample(fixture);
    // On a group the handler still writes the object path but posts nothing, so the path alone
    // does not tell that a window will follow.
    QCOMPARE(RunOn(fixture, tree, "Data", cmd::kTable), QList<int>{});
    QCOMPARE(fixture.app().m_strObjectPath, std::string("Data"));  // a group's bare name
    QCOMPARE(RunOn(fixture, tree, "Global", cmd::kImage), QList<int>{});
    QCOMPARE(fixture.app().m_strObjectPath, std::string("Global"));
    // Pending events get their chance to run before the windows are counted, so a late opening
    // would show up here.
    AppFixture::settle();
    QCOMPARE(fixture.frame().childFrames().size(), std::size_t(1));
}

void TreeTest::noCurrentItemDoesNothing() {
    AppFixture fixture;
    OpenTree tree = OpenSample(fixture);
    tree.view->setCurrentItem(nullptr);
    fixture.app().m_strObjectPath = "before";
    fixture.app().m_strFilePath = "/before.h5";
    // The empty prefix keeps RunOn from selecting an item. The result is an empty list and not -1:
    // the command ran but found nothing to act on.
    QCOMPARE(RunOn(fixture, tree, QString(), cmd::kTable), QList<int>{});
    QCOMPARE(fixture.app().m_strObjectPath, std::string("before"));
    QCOMPARE(fixture.app().m_strFilePath, QString("/before.h5"));
}

void TreeTest::imagerProductHandsOffTheFile() {
    AppFixture fixture;
    OpenTree tree = OpenSample(fixture);
    fixture.app().m_strFilePath.clear();
    // This command concerns the file as a whole, so the object path must keep its old value even
    // though "Global" is selected.
    fixture.app().m_strObjectPath = "kept";
    QCOMPARE(RunOn(fixture, tree, "Global", cmd::kImagerProduct), QList<int>{cmd::kOpenImagerProduct});
    QCOMPARE(fixture.app().m_strFilePath, tree.path);
    QCOMPARE(fixture.app().m_strObjectPath, std::string("kept"));
    QCOMPARE(fixture.app().catalogue(), std::shared_ptr<const ObjectCatalogue>(tree.document->m_catalogue));
}

void TreeTest::commandsOfTwoTreesHandOffTheirOwnFile() {
    AppFixture fixture;
    OpenTree a = OpenSample(fixture, "a.h5");
    OpenTree b = OpenSample(fixture, "b.h5");
    // The tree opened last has handed off its file without any command being run.
    QCOMPARE(fixture.app().m_strFilePath, b.path);
    // Commands go to the active window, and RunOn only sets the current item within a tree, so the
    // right window must be made active first.
    fixture.frame().mdiArea()->setActiveSubWindow(a.view->frame());
    QCOMPARE(RunOn(fixture, a, "Count", cmd::kTable), QList<int>{cmd::kOpenTable});
    QCOMPARE(fixture.app().m_strFilePath, a.path);
    QCOMPARE(fixture.app().m_strObjectPath, std::string("/Data/Count"));
    QCOMPARE(fixture.app().catalogue(), std::shared_ptr<const ObjectCatalogue>(a.document->m_catalogue));
    fixture.frame().mdiArea()->setActiveSubWindow(b.view->frame());
    QCOMPARE(RunOn(fixture, b, "Radiance", cmd::kImage), QList<int>{cmd::kOpenImage});
    QCOMPARE(fixture.app().m_strFilePath, b.path);
    QCOMPARE(fixture.app().catalogue(), std::shared_ptr<const ObjectCatalogue>(b.document->m_catalogue));
}

void TreeTest::colourFromDefinitionFiles() {
    AppFixture fixture;
    OpenTree tree = OpenSample(fixture);
    ColourDialogs().chooseFromDefinitionFiles = [] {
        return std::optional<ColourBandChoice>({{"/Data/Radiance[1,*,*]", "/Data/Count", "/Data/Missing[*,4]"}, {}});
    };
    // The 9s show which slots the handler writes: those past the last index of a band keep their
    // 9.
    fixture.app().m_nBandRole = {{{9, 9, 9, 9, 9}, {9, 9, 9, 9, 9}, {9, 9, 9, 9, 9}}};
    fixture.app().m_strFilePath.clear();
    QCOMPARE(RunOn(fixture, tree, "Global", cmd::kColour), QList<int>{cmd::kOpenComposite});
    const ObjectCatalogue& catalogue = *tree.document->m_catalogue;
    // Bands are looked up by path with the bracketed part left off, and one not in the catalogue
    // gets -1. The dialog's own numbers are empty here.
    QCOMPARE(fixture.app().m_nBandNo, (std::array<int, 3>{catalogue.findDataset("/Data/Radiance")->m_nNumber,
                                                          catalogue.findDataset("/Data/Count")->m_nNumber, -1}));
    QCOMPARE(fixture.app().m_strBandPath,
             (std::array<std::string, 3>{"/Data/Radiance[1,*,*]", "/Data/Count", "/Data/Missing[*,4]"}));
    // The first star becomes -2, the second -1, and a number stands for itself, so [1,*,*] gives
    // 1, -2, -1. A path without brackets gets -2, -1, and the roles are filled even for the
    // dataset that is missing.
    QCOMPARE(fixture.app().m_nBandRole[0], (std::array<int, 5>{1, -2, -1, 9, 9}));
    QCOMPARE(fixture.app().m_nBandRole[1], (std::array<int, 5>{-2, -1, 9, 9, 9}));
    QCOMPARE(fixture.app().m_nBandRole[2], (std::array<int, 5>{-2, 4, 9, 9, 9}));
    QCOMPARE(fixture.app().m_strFilePath, tree.path);
    QVERIFY(fixture.questions().messages.isEmpty());
}

void TreeTest::colourCancelledLeavesHandOff() {
    AppFixture fixture;
    OpenTree tree = OpenSample(fixture);
    // An empty optional is how a dialog reports that it was cancelled.
    ColourDialogs().chooseFromDefinitionFiles = [] { return std::optional<ColourBandChoice>(); };
    fixture.app().m_strFilePath = "/before.h5";
    fixture.app().m_nBandNo = {7, 8, 9};
    QCOMPARE(RunOn(fixture, tree, "Data", cmd::kColour), QList<int>{});
    // With definition files the hand-off is written only after a choice is made, whereas the band
    // list path hands off the file before its dialog opens.
    QCOMPARE(fixture.app().m_strFilePath, QString("/before.h5"));
    QCOMPARE(fixture.app().m_nBandNo, (std::array<int, 3>{7, 8, 9}));
}

void TreeTest::colourOfOwnFormatUsesTheBandList() {
    AppFixture fixture;
    // The contents are the same as in the other samples, so it is the extension, here in mixed
    // case, that makes the document count as own format.
    const QString path = QString::fromStdString(fixture.dir().file("own.TnX"));
    fixtures::WriteDataGlobalFile(path.toStdString());
    OpenTree tree = Open(fixture, path);
    QCOMPARE(tree.document->m_bOwnFormat, 1);
    QString fileSeenByDialog;
    QWidget* owner = nullptr;
    ColourDialogs().chooseFromBandList = [&](QWidget* o) {
        owner = o;
        fileSeenByDialog = PlivexApp().m_strFilePath;  // handed off before the dialog
        return std::optional<ColourBandChoice>({{"b003:/Data/Count", "", "/Data/Radiance[2,*,*]"}, {3, -1, 2}});
    };
    fixture.app().m_strBandPath = {"r", "g", "b"};
    fixture.app().m_strFilePath.clear();
    QCOMPARE(RunOn(fixture, tree, "Data", cmd::kColour), QList<int>{cmd::kOpenComposite});
    QCOMPARE(fileSeenByDialog, path);
    QCOMPARE(owner, static_cast<QWidget*>(tree.view));
    // On this path the numbers come straight from the dialog, with no lookup by path.
    QCOMPARE(fixture.app().m_nBandNo, (std::array<int, 3>{3, -1, 2}));
    QCOMPARE(fixture.app().m_strBandPath, (std::array<std::string, 3>{"r", "g", "b"}));  // untouched on this path
    // The roles are still read from the returned text: the third band's [2,*,*] puts 2 in its
    // first slot.
    QCOMPARE(fixture.app().m_nBandRole[2][0], 2);
}

void TreeTest::colourReportsEachRefusedStar() {
    AppFixture fixture;
    OpenTree tree = OpenSample(fixture);
    ColourDialogs().chooseFromDefinitionFiles = [] {
        return std::optional<ColourBandChoice>({{"/A[*,*,*,1]", "/B[*,*,*,*,2]", "/C"}, {}});
    };
    QCOMPARE(RunOn(fixture, tree, "Data", cmd::kColour), QList<int>{cmd::kOpenComposite});
    // Two stars are allowed per band and each further one gives a message: one for /A, two for /B
    // and none for /C, three in all. The composite command is posted all the same.
    QCOMPARE(fixture.questions().messages, QStringList(3, "マルチバンド定義ファイルで＊が３個以上指定されています"));
    // The third and fourth stars of /B leave 0 in their slots, and the index after them still
    // lands in its own place, the fifth.
    QCOMPARE(fixture.app().m_nBandRole[1], (std::array<int, 5>{-2, -1, 0, 0, 2}));
}

void TreeTest::catalogueReferenceEndsWithItsTree() {
    AppFixture fixture;
    OpenTree tree = OpenSample(fixture);
    QVERIFY(fixture.app().catalogue());
    tree.view->frame()->close();
    // The window and its document are gone only once the pending events have run, so the check
    // must wait for them.
    AppFixture::settle();
    QVERIFY(!fixture.app().catalogue());
}

void TreeTest::postedCommandRunsAfterTheHandler() {
    AppFixture fixture;
    OpenTree tree = OpenSample(fixture);
    // Once the posted 104 runs, the application answers it, if the image type is built.
    int answered = 0;
    fixture.app().commands().on(cmd::kOpenImage, [&] { ++answered; });
    RunOn(fixture, tree, "Radiance", cmd::kImage);
    // Still zero here, because the handler only queues the command and RunOn does not process
    // events.
    QCOMPARE(answered, 0);
    AppFixture::settle();
    QCOMPARE(answered, 1);
}

void TreeTest::secondWindowSharesTheDocument() {
    AppFixture fixture;
    OpenTree tree = OpenSample(fixture);
    // A QPointer turns null when its object is destroyed, so it can be tested after the windows
    // close, where a plain pointer would dangle.
    QPointer<CVGroupListDoc> document = tree.document;
    QVERIFY(fixture.run(cmd::kWindowNew));
    QCOMPARE(fixture.frame().childFrames().size(), std::size_t(2));
    auto* second = dynamic_cast<CVGroupView*>(fixture.frame().activeView());
    QVERIFY(second && second != tree.view);
    QCOMPARE(second->GetDocument(), tree.document);
    QCOMPARE(ItemTexts(second), ItemTexts(tree.view));
    QCOMPARE(second->frame()->windowTitle(), "VGroup : " + tree.path);
    // The document lives while one of its windows does.
    tree.view->frame()->close();
    AppFixture::settle();
    QVERIFY(document);
    // `tree.view` went with the closed window, so the remaining view is paired with the shared
    // document to run a command on it.
    OpenTree remaining{document, second, tree.path};
    QCOMPARE(RunOn(fixture, remaining, "Count", cmd::kImage), QList<int>{cmd::kOpenImage});
    second->frame()->close();
    AppFixture::settle();
    // Closing the last window ends the document, and the application's catalogue goes with it.
    QVERIFY(!document);
    QVERIFY(!fixture.app().catalogue());
}

// The macro supplies a main with a QApplication, which widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TreeTest)
#include "tst_tree.moc"
