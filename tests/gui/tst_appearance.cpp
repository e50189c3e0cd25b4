// What the user sees: Japanese texts have a font, the main window with a file tree open and the
// About box lay out completely. With KOVIS_SCREENSHOT_DIR set (run under xvfb-run with
// QT_QPA_PLATFORM=xcb), the windows are also saved there as PNG files for review.
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFileSystemModel>
#include <QListView>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

#include <filesystem>

#include "core/demo/DemoFolder.h"
#include "gui/framework/ChildFrame.h"
#include "gui/framework/CommandIds.h"
#include "gui/framework/MainFrame.h"
#include "gui/framework/ModalQuestions.h"
#include "gui/framework/View.h"
#include "gui/shell/AboutDialog.h"
#include "gui/shell/CPlivexApp.h"
#include "support/AppFixture.h"

using namespace kovis;
using namespace kovis::gui;
using kovis::testing::AppFixture;

namespace {

// Does nothing unless the screenshot directory is set. A failed save marks the test as failed, but
// QVERIFY returns from this helper only, so the calling test goes on.
void SaveForReview(QWidget& widget, const QString& name) {
    const QString dir = qEnvironmentVariable("KOVIS_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QVERIFY(widget.grab().save(dir + "/" + name));
}

// True when every character of `text` can be drawn with `font` or its fallbacks.
bool Drawable(const QFont& font, const QString& text) {
    QFontMetrics metrics(font);
    for (QChar c : text)
        if (!metrics.inFont(c)) {
            // inFont looks at one font without its substitutes, so the installed Japanese families
            // are tried by hand before a character counts as missing.
            bool fallback = false;
            for (const QString& family : QFontDatabase::families(QFontDatabase::Japanese))
                fallback = fallback || QFontMetrics(QFont(family)).inFont(c);
            if (!fallback) return false;
        }
    return true;
}

}  // namespace

// Each test function builds its own application, so windows and scripted answers do not carry
// over. The slot ending in _data feeds its rows to the slot of the same name.
class AppearanceTest : public QObject {
    Q_OBJECT
private slots:
    void japaneseTextHasAFont();
    void mainWindowWithATree();
    void aboutBox();
    void openDialogShowsTheFilterNames();
    void productWindowsOfTheDemo_data();
    void productWindowsOfTheDemo();
};

void AppearanceTest::japaneseTextHasAFont() {
    QVERIFY2(!QFontDatabase::families(QFontDatabase::Japanese).isEmpty(), "no Japanese font installed");
    // Half-width katakana, full-width katakana and kanji are mixed on purpose, as a font may cover
    // one of them and lack another.
    QVERIFY(Drawable(QApplication::font(), "ﾌｧｲﾙ(&F) 表示 ｳｨﾝﾄﾞｳ フォルダの参照 ﾚﾃﾞｨ"));
}

void AppearanceTest::mainWindowWithATree() {
    AppFixture fixture;
    CMainFrame& frame = fixture.frame();
    frame.resize(900, 600);
    const std::vector<std::string> demo = WriteDemoFolder(fixture.dir().file("demo"));
    // The list must be checked before front() is used on it, which is undefined for an empty
    // vector.
    QVERIFY(!demo.empty());
    fixture.openFile(QString::fromStdString(demo.front()));
    // The view object is itself the tree widget, so a cast from the view interface reaches the Qt
    // side; a null result means another kind of view is active.
    auto* tree = dynamic_cast<QTreeWidget*>(frame.activeView());
    QVERIFY(tree);
    tree->expandAll();
    tree->setCurrentItem(tree->topLevelItem(0)->child(1));
    frame.activeChildFrame()->resize(560, 380);
    // The new sizes and the expanded rows reach the layout through queued events, so the geometry
    // is measured only after these have run.
    AppFixture::settle();
    // Everything a user needs is on screen and not squeezed.
    QVERIFY(frame.menuBar()->isVisible() && frame.toolBar()->isVisible() && frame.statusBar()->isVisible());
    QVERIFY(frame.activeChildFrame()->geometry().intersects(frame.mdiArea()->viewport()->rect()));
    for (int i = 0; i < tree->topLevelItem(0)->childCount(); ++i) {
        const QRect item = tree->visualItemRect(tree->topLevelItem(0)->child(i));
        // Only the top left corner has to be inside, so a long row may run past the right edge.
        // The height check catches rows squeezed below one line of text.
        QVERIFY(tree->viewport()->rect().contains(item.topLeft()));
        QVERIFY(item.height() >= tree->fontMetrics().height());
    }
    auto* zoom = frame.statusBar()->findChild<QLabel*>("pane1");
    QVERIFY(zoom->isVisible());
    // The pane is measured against a long sample text instead of its current content, so a longer
    // zoom value still fits later.
    QVERIFY(zoom->width() >= zoom->fontMetrics().horizontalAdvance("Zoom=55.555"));
    SaveForReview(frame, "main-window.png");
}

void AppearanceTest::aboutBox() {
    AppFixture fixture;
    AboutDialog about(&fixture.frame());
    about.show();
    AppFixture::settle();
    QLabel* line = nullptr;
    // The version line is found by its text; if several labels begin this way, the last one is
    // taken.
    for (QLabel* label : about.findChildren<QLabel*>())
        if (label->text().startsWith("KOVIS")) line = label;
    QVERIFY(line);
    // The version line is shown whole.
    QVERIFY(line->width() >= line->fontMetrics().horizontalAdvance(line->text()));
    SaveForReview(about, "about.png");
}

void AppearanceTest::openDialogShowsTheFilterNames() {
    AppFixture fixture;
    // The scripted cancel lets the open command end without a file while its request is recorded.
    // That request then sets up a real QFileDialog, so the test sees the caption and filters the
    // program really asks for.
    fixture.questions().answerOpen(std::nullopt);
    fixture.run(cmd::kFileOpen);
    FileRequest request = fixture.questions().openRequests.at(0);
    const std::vector<std::string> demo = WriteDemoFolder(fixture.dir().file("demo"));
    request.directory = QFileInfo(QString::fromStdString(demo.front())).absolutePath();
    QFileDialog dialog(&fixture.frame(), request.caption, request.directory);
    PrepareFileDialog(dialog, request);
    // Shown without exec(), which would block the test in a modal loop.
    dialog.show();
    AppFixture::settle();
    // The "*.h5" of the name field decides what the list shows: the granules, not filter.dat.
    auto* files = dialog.findChild<QListView*>("listView");
    QVERIFY(files);
    // The file system model lists a directory in the background, so the row count is polled until
    // it reaches 3.
    QTRY_COMPARE(files->model()->rowCount(files->rootIndex()), 3);
    QStringList names;
    for (int row = 0; row < 3; ++row) names << files->model()->index(row, 0, files->rootIndex()).data().toString();
    // Sorted because the order of the list is not under test; the file types below are compared in
    // their order.
    names.sort();
    QCOMPARE(names, (QStringList{"kwq_l1b_granule.h5", "kwq_l1bplus_granule.h5", "sample_granule.h5"}));
    auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
    QVERIFY(types);
    QStringList shown;
    for (int i = 0; i < types->count(); ++i) shown << types->itemText(i);
    QCOMPARE(shown, (QStringList{"HDF5 *.h5 *.he5 *.hdf5 *.hdf *.nc", "pr*.dat(HDFファイル)", "pg-PR*(HDFファイル)",
                                 "*.tnx(Tarnixファイル)", "All Files (*.*)"}));
    QCOMPARE(types->currentIndex(), 0);  // the first type, HDF5, is selected
    // The size column is not cut.
    QVERIFY(dialog.width() >= 820);
    SaveForReview(dialog, "open-dialog.png");
}

void AppearanceTest::productWindowsOfTheDemo_data() {
    // The column names and types must match the QFETCH calls of the test, which look them up by
    // name.
    QTest::addColumn<QString>("granule");
    QTest::addColumn<QString>("screenshot");
    QTest::newRow("L1B") << "kwq_l1b_granule.h5" << "product-l1b.png";
    QTest::newRow("L1B+") << "kwq_l1bplus_granule.h5" << "product-l1bplus.png";
}

// The demo's imager granules in their product windows, the mouse over the coast: the status bar
// tells where it is.
void AppearanceTest::productWindowsOfTheDemo() {
    QFETCH(QString, granule);
    QFETCH(QString, screenshot);
    AppFixture fixture;
    CMainFrame& frame = fixture.frame();
    frame.resize(1000, 720);
    WriteDemoFolder(fixture.dir().file("demo"));
    QVERIFY(fixture.openFile(QString::fromStdString(fixture.dir().file("demo")) + "/" + granule));
    QVERIFY(fixture.run(cmd::kImagerProduct));
    AppFixture::settle();
    View* view = frame.activeView();
    QVERIFY(view && frame.activeChildFrame()->windowTitle().startsWith("Color Image : ("));
    // A fixed size makes the scroll positions and the mouse points below mean the same place on
    // every run.
    frame.activeChildFrame()->setGeometry(30, 20, 760, 540);
    auto* scroll = dynamic_cast<QAbstractScrollArea*>(view);
    QVERIFY(scroll);
    scroll->horizontalScrollBar()->setValue(120);  // the coast, lake Kasumigaura and the sea
    scroll->verticalScrollBar()->setValue(300);
    AppFixture::settle();
    QWidget* top = scroll->window();
    for (QPoint at : {QPoint(10, 10), QPoint(300, 220)}) {  // a move, whatever the last position was
        // The event goes to the top-level window, so the viewport point has to be translated into
        // that window's coordinates.
        QTest::mouseMove(top->windowHandle(), scroll->viewport()->mapTo(top, at));
        AppFixture::settle();
    }
    // The expected pixel is the scroll offset plus the mouse point. With the offsets set above it
    // is 120 + 300 = 420 and 300 + 220 = 520. The bars are read back because setValue clamps to
    // their range.
    const QString position = QStringLiteral(" (%1,%2)")
                                 .arg(scroll->horizontalScrollBar()->value() + 300)
                                 .arg(scroll->verticalScrollBar()->value() + 220);
    QVERIFY2(frame.paneText(0).startsWith("Lat=36.") && frame.paneText(0).endsWith(position),
             qPrintable(frame.paneText(0) + " at" + position));
    auto* status = frame.statusBar()->findChild<QLabel*>("pane0");
    // The text can be right and still be cut on screen, so the label's width is checked as well.
    QVERIFY(status && status->width() >= status->fontMetrics().horizontalAdvance(frame.paneText(0)));
    SaveForReview(frame, screenshot);
}

QTEST_MAIN(AppearanceTest)
#include "tst_appearance.moc"
