// What the user sees: Japanese texts have a font, the main window with a file tree open and the
// About box lay out completely. With KOVIS_SCREENSHOT_DIR set (run under xvfb-run with
// QT_QPA_PLATFORM=xcb), the windows are also saved there as PNG files for review.
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFileSystemModel>
#include <QListView>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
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
            bool fallback = false;
            for (const QString& family : QFontDatabase::families(QFontDatabase::Japanese))
                fallback = fallback || QFontMetrics(QFont(family)).inFont(c);
            if (!fallback) return false;
        }
    return true;
}

}  // namespace

class AppearanceTest : public QObject {
    Q_OBJECT
private slots:
    void japaneseTextHasAFont();
    void mainWindowWithATree();
    void aboutBox();
    void openDialogShowsTheFilterNames();
};

void AppearanceTest::japaneseTextHasAFont() {
    QVERIFY2(!QFontDatabase::families(QFontDatabase::Japanese).isEmpty(), "no Japanese font installed");
    QVERIFY(Drawable(QApplication::font(), "ﾌｧｲﾙ(&F) 表示 ｳｨﾝﾄﾞｳ フォルダの参照 ﾚﾃﾞｨ"));
}

void AppearanceTest::mainWindowWithATree() {
    AppFixture fixture;
    CMainFrame& frame = fixture.frame();
    frame.resize(900, 600);
    const std::vector<std::string> demo = WriteDemoFolder(fixture.dir().file("demo"));
    QVERIFY(!demo.empty());
    fixture.openFile(QString::fromStdString(demo.front()));
    auto* tree = dynamic_cast<QTreeWidget*>(frame.activeView());
    QVERIFY(tree);
    tree->expandAll();
    tree->setCurrentItem(tree->topLevelItem(0)->child(1));
    frame.activeChildFrame()->resize(560, 380);
    AppFixture::settle();
    // Everything a user needs is on screen and not squeezed.
    QVERIFY(frame.menuBar()->isVisible() && frame.toolBar()->isVisible() && frame.statusBar()->isVisible());
    QVERIFY(frame.activeChildFrame()->geometry().intersects(frame.mdiArea()->viewport()->rect()));
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QRect item = tree->visualItemRect(tree->topLevelItem(i));
        QVERIFY(tree->viewport()->rect().contains(item.topLeft()));
        QVERIFY(item.height() >= tree->fontMetrics().height());
    }
    auto* zoom = frame.statusBar()->findChild<QLabel*>("pane1");
    QVERIFY(zoom->isVisible());
    QVERIFY(zoom->width() >= zoom->fontMetrics().horizontalAdvance("Zoom=55.555"));
    SaveForReview(frame, "main-window.png");
}

void AppearanceTest::aboutBox() {
    AppFixture fixture;
    AboutDialog about(&fixture.frame());
    about.show();
    AppFixture::settle();
    QLabel* line = nullptr;
    for (QLabel* label : about.findChildren<QLabel*>())
        if (label->text().startsWith("KOVIS")) line = label;
    QVERIFY(line);
    // The version line is shown whole.
    QVERIFY(line->width() >= line->fontMetrics().horizontalAdvance(line->text()));
    SaveForReview(about, "about.png");
}

void AppearanceTest::openDialogShowsTheFilterNames() {
    AppFixture fixture;
    fixture.questions().answerOpen(std::nullopt);
    fixture.run(cmd::kFileOpen);
    FileRequest request = fixture.questions().openRequests.at(0);
    const std::vector<std::string> demo = WriteDemoFolder(fixture.dir().file("demo"));
    request.directory = QFileInfo(QString::fromStdString(demo.front())).absolutePath();
    QFileDialog dialog(&fixture.frame(), request.caption, request.directory);
    PrepareFileDialog(dialog, request);
    dialog.show();
    AppFixture::settle();
    // The "*.h5" of the name field decides what the list shows: the granule, not filter.dat.
    auto* files = dialog.findChild<QListView*>("listView");
    QVERIFY(files);
    QTRY_COMPARE(files->model()->rowCount(files->rootIndex()), 1);
    QCOMPARE(files->model()->index(0, 0, files->rootIndex()).data().toString(), QString("sample_granule.h5"));
    auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
    QVERIFY(types);
    QStringList shown;
    for (int i = 0; i < types->count(); ++i) shown << types->itemText(i);
    QCOMPARE(shown, (QStringList{"pr*.dat(HDFファイル)", "pg-PR*(HDFファイル)", "*.tnx(Tarnixファイル)", "All Files (*.*)",
                                 "HDF5"}));
    QCOMPARE(types->currentIndex(), 0);  // the first type stays selected
    SaveForReview(dialog, "open-dialog.png");
}

QTEST_MAIN(AppearanceTest)
#include "tst_appearance.moc"
