// The attributes and storage of an object in a metadata text window: the tree's "属性情報"
// command (menus 129 and 140), the file's own attributes for the file's item or when nothing is
// selected, and the same text as `kovis info`.
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QTextDocument>
#include <QTreeWidgetItemIterator>
#include <QtTest>

#include "core/catalogue/ObjectReport.h"
#include "fixtures/NetcdfStyleFiles.h"
#include "gui/catalogue/CFileViewView.h"
#include "gui/catalogue/CMetaDataDoc.h"
#include "gui/catalogue/CVGroupView.h"
#include "gui/framework/ChildFrame.h"
#include "gui/framework/CommandIds.h"
#include "gui/framework/MainFrame.h"
#include "gui/shell/CPlivexApp.h"
#include "support/AppFixture.h"
#include "support/Screenshot.h"

using namespace kovis;
using namespace kovis::gui;
using kovis::testing::AppFixture;

namespace {

// A double click as the window system delivers it: press, release, double click, release.
void DoubleClick(QWidget* widget, QPoint position) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, position);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, position);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, position);
}

// The iterator walks the tree depth first, parents before children, and the first item whose first
// column begins with the text wins, so a prefix has to be unique in that order. With no match the
// result is null, and setCurrentItem(nullptr) then clears the selection without complaint.
QTreeWidgetItem* ItemStartingWith(CVGroupView* tree, const QString& text) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0).startsWith(text)) return *it;
    return nullptr;
}

// Writes a sample file into the fixture's folder and opens it in the application, in that order
// because the open needs the file on disk. The fixture must be declared before the granule and
// outlive it. The tree pointer is borrowed from the active window and is null when the open
// brought up no tree.
struct OpenGranule {
    explicit OpenGranule(AppFixture& fixture) : file(fixture.dir().file("granule.h5")) {
        fixtures::WriteNetcdfStyleFile(file);
        fixture.openFile(QString::fromStdString(file));
        tree = dynamic_cast<CVGroupView*>(fixture.frame().activeView());
    }
    std::string file;
    CVGroupView* tree = nullptr;
};

// Null when the window in front is not a text window. Tests call settle() first so that a newly
// opened window has become the active one.
CFileViewView* ActiveText(AppFixture& fixture) { return dynamic_cast<CFileViewView*>(fixture.frame().activeView()); }

// Builds the expected text straight from the core library with its own open of the file, so the
// window is compared with a report that did not pass through the GUI.
std::string CoreReport(const std::string& file, const std::string& path) {
    return ObjectReport(hdf::HdfFile::Open(file), file, path);
}

}  // namespace

// Each slot makes its own AppFixture and file, so no selection, message or window carries over
// from one test to the next.
class MetadataTest : public QObject {
    Q_OBJECT
private slots:
    void datasetAttributesAndStorage();
    void nothingSelectedShowsTheFile();
    void doubleClickOnAGroupOnlyTogglesIt();
    void commandFromThePopupMenu();
    void aFileThatIsGoneIsReported();
};

void MetadataTest::datasetAttributesAndStorage() {
    AppFixture fixture;
    OpenGranule granule(fixture);
    QVERIFY(granule.tree);
    // If no item began with "sst" this would clear the selection, and the comparison with the
    // report for /sst further down would fail.
    granule.tree->setCurrentItem(ItemStartingWith(granule.tree, "sst"));
    QVERIFY(fixture.run(cmd::kObjectInfo));
    AppFixture::settle();
    CFileViewView* text = ActiveText(fixture);
    QVERIFY(text);
    const QString shown = text->toPlainText();
    // Literal lines pin the wording and the numbers. The comparison with CoreReport alone would
    // still pass if both sides changed together. The number after string is the text's length:
    // "degree_C" has 8 characters, so string[8].
    for (const char* line : {"Object: /sst (dataset)", "  _FillValue  int16  scalar  -32767", "  scale_factor  float32  scalar  0.01",
                             "  units  string[8]  scalar  \"degree_C\"", "  long_name  string[23]  scalar  \"sea surface temperature\"",
                             "  Layout: chunked, chunk 20 x 30", "  Filters: shuffle, deflate level 4",
                             "  Fill value: -32767 (user-defined)"})
        QVERIFY2(shown.contains(QString::fromUtf8(line)), line);
    // The whole text must agree too, which catches extra, lost or reordered lines that the single
    // checks let through.
    QCOMPARE(shown.toStdString(), CoreReport(granule.file, "/sst"));
    // An unchanged report, captioned with the object and the file, in the text window's font.
    QVERIFY(!text->GetDocument()->text()->isModified());
    QCOMPARE(text->frame()->windowTitle(), QStringLiteral("/sst : %1").arg(QString::fromStdString(granule.file)));
    // QFont::family() gives the family that was asked for, so the check holds even where the font
    // is not installed.
    QCOMPARE(text->currentFont().family(), QString("Courier New"));
    QVERIFY(fixture.questions().messages.isEmpty());
    // A fixed size keeps the picture comparable between runs, and settle() lets the window lay
    // itself out before it is saved.
    text->frame()->resize(640, 420);
    AppFixture::settle();
    testing::SaveScreenshot(fixture.frame(), "attributes.png");
}

void MetadataTest::nothingSelectedShowsTheFile() {
    AppFixture fixture;
    OpenGranule granule(fixture);
    // Cleared explicitly, so the test does not depend on which item, if any, is current after
    // opening.
    granule.tree->setCurrentItem(nullptr);
    QVERIFY(fixture.run(cmd::kObjectInfo));
    AppFixture::settle();
    CFileViewView* text = ActiveText(fixture);
    QVERIFY(text);
    // With no item to name an object, the report is the one for the root path "/", where the
    // file's own attributes are kept.
    QCOMPARE(text->toPlainText().toStdString(), CoreReport(granule.file, "/"));
    QVERIFY(text->toPlainText().contains("  title  string[20]  scalar  \"Sample ocean granule\""));
}

// A double click on a group only opens or closes it; its attributes come from 属性情報.
void MetadataTest::doubleClickOnAGroupOnlyTogglesIt() {
    AppFixture fixture;
    OpenGranule granule(fixture);
    QTreeWidgetItem* group = ItemStartingWith(granule.tree, "group");
    QVERIFY(group);
    const bool expanded = group->isExpanded();
    // visualItemRect() is in viewport coordinates, so the events go to the viewport and not to the
    // tree widget itself.
    DoubleClick(granule.tree->viewport(), granule.tree->visualItemRect(group).center());
    AppFixture::settle();
    // Only an item with children can open or close, so a childless group must keep its state while
    // one with children must have flipped.
    QCOMPARE(group->isExpanded(), group->childCount() > 0 ? !expanded : expanded);
    QCOMPARE(fixture.questions().messages, QStringList());
    // The single window is the tree, so the double click opened no report.
    QCOMPARE(fixture.frame().childFrames().size(), std::size_t(1));
    // The click has made the group current, which is why the command below needs no
    // setCurrentItem().
    QCOMPARE(granule.tree->currentItem(), group);
    QVERIFY(fixture.run(cmd::kObjectInfo));
    AppFixture::settle();
    CFileViewView* text = ActiveText(fixture);
    QVERIFY(text);
    QCOMPARE(text->toPlainText().toStdString(), CoreReport(granule.file, "/group"));
    QVERIFY(text->toPlainText().contains("  comment  string[18]  scalar  \"a group with notes\""));
    // Long arrays are shortened: the first eight of the 100 values are printed, then the total in
    // brackets.
    QVERIFY(text->toPlainText().contains("  ramp  float64  100  0, 1, 2, 3, 4, 5, 6, 7, ... (100 values)"));
}

void MetadataTest::commandFromThePopupMenu() {
    AppFixture fixture;
    OpenGranule granule(fixture);
    granule.tree->setCurrentItem(ItemStartingWith(granule.tree, "counts"));
    fixture.frame().showContextMenu(granule.tree->mapToGlobal(QPoint(5, 5)));
    QMenu* menu = fixture.frame().contextMenu();
    QVERIFY(menu);
    // Stays null when the menu lacks the command, and the check below tests the pointer before it
    // asks whether the action is enabled.
    QAction* info = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == QString("属性情報")) info = a;
    QVERIFY(info && info->isEnabled());
    info->trigger();
    menu->close();
    AppFixture::settle();
    CFileViewView* text = ActiveText(fixture);
    QVERIFY(text);
    QVERIFY(text->toPlainText().contains("  _Unsigned  string[4]  scalar  \"true\""));
}

void MetadataTest::aFileThatIsGoneIsReported() {
    AppFixture fixture;
    OpenGranule granule(fixture);
    // Counted before the command, so the last check can tell that the failure left no empty report
    // window behind.
    const std::size_t windows = fixture.frame().childFrames().size();
    // The file goes after the tree was filled, so the tree still stands while the command has
    // nothing left to open.
    QVERIFY(QFile::remove(QString::fromStdString(granule.file)));
    QVERIFY(fixture.run(cmd::kObjectInfo));
    AppFixture::settle();
    // The message, then what failed: the file and why.
    QCOMPARE(fixture.questions().messages.size(), 1);
    const QString shown = fixture.questions().messages[0];
    QVERIFY2(shown.startsWith("HDFファイルオープンエラー\n\n" + QString::fromStdString(granule.file) + ": cannot open the file"),
             qPrintable(shown));
    // The reason comes from the system's own error text, so the user learns that the file is
    // missing and not merely unreadable.
    QVERIFY2(shown.contains("No such file"), qPrintable(shown));
    QCOMPARE(fixture.frame().childFrames().size(), windows);
}

// Supplies main() with a QApplication, which the widgets need, and runs the private slots in
// declaration order. The moc include has to follow because the Q_OBJECT class is defined in this
// source file.
QTEST_MAIN(MetadataTest)
#include "tst_metadata.moc"
