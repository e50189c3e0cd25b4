// The main frame: menus 128/129/140, toolbar 128 and their enabled states per active window,
// the right-click menu rule, captions, the status bar panes and the accelerators.
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolBar>
#include <QToolTip>
#include <QTreeWidget>
#include <QtTest>
#include <map>

#include "gui/catalogue/ColourBandDialogs.h"
#include "fixtures/CatalogueFiles.h"
#include "gui/framework/ChildFrame.h"
#include "gui/framework/CommandIds.h"
#include "gui/framework/MainFrame.h"
#include "gui/framework/View.h"
#include "gui/shell/CPlivexApp.h"
#include "support/AppFixture.h"

using namespace kovis;
using namespace kovis::gui;
using kovis::testing::AppFixture;

namespace {

// Opens the new-document type at `row` (2 metadata text, 5 list).
View* OpenNewType(AppFixture& fixture, int row) {
    // Queue the answer first: the dialog opens and is answered while the command below is still
    // running.
    fixture.questions().answerDialog("30721", [row](QDialog& dialog) {
        dialog.findChild<QListWidget*>("100")->setCurrentRow(row);
        return int(QDialog::Accepted);
    });
    fixture.run(cmd::kFileNew);
    AppFixture::settle();
    return fixture.frame().activeView();
}

// Writes the sample file into the fixture's directory and opens it. The path is returned because
// the tree window's caption contains it. Calling this twice in one test opens a second window on
// the same path, which captions() relies on.
QString OpenSampleTree(AppFixture& fixture) {
    const QString path = QString::fromStdString(fixture.dir().file("sample.h5"));
    fixtures::WriteDataGlobalFile(path.toStdString());
    fixture.openFile(path);
    return path;
}

// A right click as the window system delivers it: the press, then the context-menu request to
// the widget under the pointer, which passes it up to its parents while nobody takes it.
void RightClick(QWidget* widget, QPoint pos) {
    // The order matters: the press is what makes the tree select the item under the pointer, and
    // the menu request has to find that selection already made.
    QTest::mousePress(widget, Qt::RightButton, {}, pos);
    // The event lives on the stack, which is fine because sendEvent delivers it before returning.
    // It needs the position twice, in widget and in screen coordinates.
    QContextMenuEvent request(QContextMenuEvent::Mouse, pos, widget->mapToGlobal(pos));
    QCoreApplication::sendEvent(widget, &request);
    QTest::mouseRelease(widget, Qt::RightButton, {}, pos);
}

QStringList MenuBarTitles(CMainFrame& frame) {
    QStringList titles;
    for (QAction* a : frame.menuBar()->actions()) titles << a->text();
    return titles;
}

// Lists what a user would see in the menu: hidden entries are skipped and separators appear as
// "-", so a comparison covers grouping as well as wording. A tab in a text divides the label from
// its shortcut.
QStringList PopupTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* a : menu->actions())
        if (a->isVisible()) texts << (a->isSeparator() ? QString("-") : a->text());
    return texts;
}

// Commands of the menus and toolbar and whether each is enabled.
std::map<int, bool> EnabledStates(CMainFrame& frame) {
    // Without this refresh the actions would still show the states of whichever window was active
    // at the last update.
    frame.updateCommandStates();
    std::map<int, bool> states;
    // Only the ids listed here take part in the comparisons, so a new command has to be added
    // before the tests below can notice its state. Each id needs an existing action, since the
    // pointer is used without a check.
    for (int id : {cmd::kFileOpen, cmd::kFileOpenUrl, cmd::kFileClose, cmd::kSaveFile, cmd::kSaveBmp, cmd::kFileSave, cmd::kFilePrint,
                   cmd::kAppExit, cmd::kEditUndo, cmd::kEditCut, cmd::kEditCopy, cmd::kEditPaste, cmd::kViewToolbar,
                   cmd::kViewStatusBar, cmd::kTable, cmd::kImage, cmd::kColour, cmd::kZoomUp, cmd::kZoomDown,
                   cmd::kImagerProduct, cmd::kObjectInfo, cmd::kRefresh, cmd::kStretch, cmd::kFiltering, cmd::kMedian, cmd::kBandRatio, cmd::kWindowNew,
                   cmd::kWindowCascade, cmd::kWindowTile, cmd::kWindowArrange, cmd::kAbout, cmd::kFileNew,
                   cmd::kNextPane, cmd::kPrevPane})
        states[id] = frame.action(id)->isEnabled();
    return states;
}

// Ids come out in ascending order because std::map keeps its keys sorted. Expected lists must
// therefore be in numeric order too, whatever the order of the menus.
QList<int> EnabledOf(const std::map<int, bool>& states) {
    QList<int> enabled;
    for (auto [id, on] : states)
        if (on) enabled << id;
    return enabled;
}

}  // namespace

// Most tests follow one pattern: open a window through the fixture, refresh the command states,
// then compare the actions with a fixed list. Each slot has its own AppFixture, so toggled bars
// and running numbers start afresh. The expected texts mix half-width and full-width katakana and
// must be kept exactly so.
class MainFrameTest : public QObject {
    Q_OBJECT
private slots:
    void menu128WithoutDocumentWindow();
    void menu129TextsAndNumbers();
    void enabledCommandsPerActiveWindow();
    void textWindowEnablesEditingByState();
    void colourCommandNeedsItsDialog();
    void toolbarButtonsInOrder();
    void toolbarAndStatusBarToggle();
    void contextMenuInTreeOffersTreeCommands();
    void contextMenuElsewhereIsAllDisabled();
    void keyboardContextMenuShowsNothing();
    void captions();
    void statusBarPanes();
    void accelerators_data();
    void accelerators();
};

void MainFrameTest::menu128WithoutDocumentWindow() {
    AppFixture fixture;
    CMainFrame& frame = fixture.frame();
    QCOMPARE(MenuBarTitles(frame), (QStringList{"ﾌｧｲﾙ(&F)", "表示(&V)", "ﾍﾙﾌﾟ(&H)"}));
    QCOMPARE(PopupTexts(frame.menuBar()->actions()[0]->menu()),
             (QStringList{"開く(&O)...\tCtrl+O", "URLを開く(&U)...", "-", "最近使ったﾌｧｲﾙ", "-", "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)"}));
    QCOMPARE(PopupTexts(frame.menuBar()->actions()[1]->menu()), (QStringList{"ﾂｰﾙ ﾊﾞｰ(&T)", "ｽﾃｰﾀｽ ﾊﾞｰ(&S)"}));
    QCOMPARE(PopupTexts(frame.menuBar()->actions()[2]->menu()), QStringList{"ﾊﾞｰｼﾞｮﾝ情報(KOVIS HDF Viewer)(&A)..."});
    // The ids are listed by ascending number, as EnabledOf returns them. Of the commands looked
    // at, just these seven work with no document open.
    QCOMPARE(EnabledOf(EnabledStates(frame)), (QList<int>{cmd::kFileOpenUrl, cmd::kFileNew, cmd::kFileOpen, cmd::kAbout,
                                                          cmd::kAppExit, cmd::kViewToolbar, cmd::kViewStatusBar}));
    // Closing the last document window brings menu 128 back.
    OpenSampleTree(fixture);
    // Seven menus show that the bar for document windows is in place, so the return to three below
    // is a real change.
    QCOMPARE(frame.menuBar()->actions().size(), 7);
    frame.activeChildFrame()->close();
    AppFixture::settle();
    QCOMPARE(MenuBarTitles(frame).size(), 3);
}

void MainFrameTest::menu129TextsAndNumbers() {
    AppFixture fixture;
    OpenSampleTree(fixture);
    CMainFrame& frame = fixture.frame();
    QCOMPARE(MenuBarTitles(frame),
             (QStringList{"ﾌｧｲﾙ(&F)", "編集(&E)", "表示(&V)", "画面", "グラフ", "ｳｨﾝﾄﾞｳ(&W)", "ﾍﾙﾌﾟ(&H)"}));
    // An action's object name holds its command number as text. toInt() gives 0 for a name that is
    // not a number, which is how an entry without a command number appears in these lists.
    auto numbers = [&](int index) {
        QList<int> ids;
        for (QAction* a : frame.menuBar()->actions()[index]->menu()->actions())
            if (!a->isSeparator() && a->isVisible()) ids << a->objectName().toInt();
        return ids;
    };
    using namespace cmd;
    // The recent files count as a single entry here, kRecentFile1, because the list is still empty
    // of further ones to show.
    QCOMPARE(numbers(0), (QList<int>{kFileOpen, kFileOpenUrl, kFileClose, kSaveFile, kSaveBmp, kRecentFile1, kAppExit}));
    QCOMPARE(numbers(1), (QList<int>{kEditUndo, kEditCut, kEditCopy, kEditPaste}));
    // The last entry, numbered 0, is the attribute panel's show/hide toggle.
    QCOMPARE(numbers(2), (QList<int>{kViewToolbar, kViewStatusBar, kTable, kImage, kColour, kZoomUp, kZoomDown,
                                     kImagerProduct, kObjectInfo, kRefresh, 0}));
    QCOMPARE(numbers(3), (QList<int>{kStretch, kFiltering, kMedian, kBandRatio, kColourMap, kColourBar}));
    QCOMPARE(numbers(4), (QList<int>{kLineProfile, kColumnProfile, kSpectrum, kFollowSpectrum, kStatistics}));
    // Only the first four entries are compared, so whatever follows them in the window menu is
    // left open.
    QCOMPARE(numbers(5).mid(0, 4), (QList<int>{kWindowNew, kWindowCascade, kWindowTile, kWindowArrange}));
    QCOMPARE(numbers(6), QList<int>{kAbout});
    QStringList view = PopupTexts(frame.menuBar()->actions()[2]->menu());
    // Separators are dropped because this check is about wording and order only. The next menu
    // keeps its separator in the comparison.
    view.removeAll("-");
    QCOMPARE(view, (QStringList{"ﾂｰﾙ ﾊﾞｰ(&T)", "ｽﾃｰﾀｽ ﾊﾞｰ(&S)", "表作成", "イメージ", "BGRカラー表示", "ZOOM UP",
                                "ZOOM DOWN", "KWQデータ表示", "属性情報", "最新の情報に更新(&R)\tF5", "属性パネル"}));
    QStringList screen = PopupTexts(frame.menuBar()->actions()[3]->menu());
    QCOMPARE(screen, (QStringList{"Stretch", "Filtering", "メディアン", "バンド間演算", "-", "カラーマップ...", "カラーバー"}));
    QCOMPARE(frame.action(kSaveFile)->text(), QString("ファイル保存(&S)..."));
    QCOMPARE(frame.action(kSaveBmp)->text(), QString("BMPファイル保存..."));
}

void MainFrameTest::enabledCommandsPerActiveWindow() {
    AppFixture fixture;
    using namespace cmd;
    // The commands enabled whatever kind of document window is active. Compared with the empty
    // frame, closing and the three arranging commands have joined.
    const QList<int> always = {kFileNew, kFileOpen, kFileOpenUrl, kAbout, kAppExit, kViewToolbar, kViewStatusBar,
                               kWindowCascade, kWindowTile, kWindowArrange, kFileClose};
    // Adds the commands of one kind of window to the common ones. The sort is needed because
    // EnabledOf delivers ids in ascending order and QCOMPARE compares lists position by position.
    auto expect = [&](QList<int> extra) {
        QList<int> all = always + extra;
        std::sort(all.begin(), all.end());
        return all;
    };
    OpenSampleTree(fixture);
    // The tree offers its data commands but neither save nor print.
    QCOMPARE(EnabledOf(EnabledStates(fixture.frame())),
             expect({kTable, kImage, kColour, kImagerProduct, kObjectInfo, kRefresh, kWindowNew}));

    // (A file tree stores nothing: save, the disk button and Ctrl+S, is disabled there.)
    OpenNewType(fixture, 5);  // list window
    // A list window can be saved, but not printed, and the tree's commands are gone.
    QCOMPARE(EnabledOf(EnabledStates(fixture.frame())), expect({kSaveFile, kFileSave, kWindowNew}));

    OpenNewType(fixture, 2);  // metadata text window, empty: print, but nothing to copy or undo
    QList<int> text = EnabledOf(EnabledStates(fixture.frame()));
    text.removeAll(kEditPaste);  // depends on the clipboard
    QCOMPARE(text, expect({kSaveFile, kFileSave, kFilePrint, kWindowNew}));

    // Activating the tree again brings its commands back.
    fixture.frame().mdiArea()->setActiveSubWindow(fixture.frame().childFrames().front());
    // No window was closed or opened since the last check, so this shows that the states follow
    // the active window and not the newest one.
    QVERIFY(EnabledStates(fixture.frame())[kTable]);
    QVERIFY(!EnabledStates(fixture.frame())[kFilePrint]);
}

void MainFrameTest::textWindowEnablesEditingByState() {
    AppFixture fixture;
    // The view class derives from both View and QTextEdit. dynamic_cast crosses from one base to
    // the other and gives null if another kind of window was opened.
    auto* editor = dynamic_cast<QTextEdit*>(OpenNewType(fixture, 2));
    QVERIFY(editor);
    auto states = EnabledStates(fixture.frame());
    // Paste is left out here because its state depends on what the clipboard holds.
    QVERIFY(!states[cmd::kEditCopy] && !states[cmd::kEditCut] && !states[cmd::kEditUndo]);
    editor->insertPlainText("abc");
    editor->selectAll();
    // The map is a snapshot, so it has to be taken again after the edit. The insertion makes undo
    // possible, and the selection makes cut and copy possible.
    states = EnabledStates(fixture.frame());
    QVERIFY(states[cmd::kEditCopy] && states[cmd::kEditCut] && states[cmd::kEditUndo]);
    // Cut also fills the clipboard, so the paste does not depend on what was there before. The
    // text goes from "abc" to empty, back to "abc" by the paste, and to empty again, since undo
    // takes back only the last step.
    QVERIFY(fixture.run(cmd::kEditCut));
    QCOMPARE(editor->toPlainText(), QString());
    QVERIFY(fixture.run(cmd::kEditPaste));
    QCOMPARE(editor->toPlainText(), QString("abc"));
    QVERIFY(fixture.run(cmd::kEditUndo));
    QCOMPARE(editor->toPlainText(), QString());
}

void MainFrameTest::colourCommandNeedsItsDialog() {
    AppFixture fixture;
    OpenSampleTree(fixture);
    QVERIFY(EnabledStates(fixture.frame())[cmd::kColour]);  // the real dialogs, assigned at start-up
    // The command's state depends on this set of dialogs, which is reached through a free function
    // and not through the fixture. Emptying it disables the command at the next refresh, though
    // the same tree is still active.
    ColourDialogs() = {};
    QVERIFY(!EnabledStates(fixture.frame())[cmd::kColour]);
}

void MainFrameTest::toolbarButtonsInOrder() {
    AppFixture fixture;
    QToolBar* toolbar = fixture.frame().toolBar();
    QCOMPARE(toolbar->objectName(), QString("59392"));
    QCOMPARE(toolbar->iconSize(), QSize(16, 15));
    QList<int> buttons;
    QStringList tips;
    for (QAction* a : toolbar->actions()) {
        // A separator is recorded as 0, so the list below checks the grouping of the buttons along
        // with their order.
        buttons << (a->isSeparator() ? 0 : a->objectName().toInt());
        if (!a->isSeparator()) {
            QVERIFY2(!a->icon().isNull(), qPrintable(a->objectName()));
            tips << a->toolTip();
        }
    }
    using namespace cmd;
    QCOMPARE(buttons, (QList<int>{kFileOpen, kFileSave, 0, kEditCut, kEditCopy, kEditPaste, 0, kFilePrint, kAbout, 0,
                                  kZoomUp, kZoomDown}));
    // Tips are collected for the buttons only, without separators. The first seven belong to the
    // buttons from open to about, and the two zoom buttons that follow are checked separately.
    QCOMPARE(tips.mid(0, 7), (QStringList{"開く", "BMP保存", "切り取り", "ｺﾋﾟ-", "貼り付け", "印刷", "ﾊﾞｰｼﾞｮﾝ情報"}));
    // The zoom buttons have no tip: their strings are status prompts only.
    QCOMPARE(fixture.frame().action(kZoomUp)->statusTip(), QString("画像を拡大する"));
    // Asks for the tip as the mouse would, by sending a help event to the button. The old tip is
    // hidden first so that it cannot be mistaken for a new one. An empty result means that nothing
    // was shown.
    auto shownTip = [&](int id) {
        QToolTip::hideText();
        QWidget* button = toolbar->widgetForAction(fixture.frame().action(id));
        QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), button->mapToGlobal(QPoint(4, 4)));
        QCoreApplication::sendEvent(button, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // toolTip() cannot answer this question: for an action without a tip of its own Qt returns a
    // text derived from the action's label. The open button checked next proves that the probe
    // does see a tip when there is one.
    QCOMPARE(shownTip(kZoomUp), QString());
    QCOMPARE(shownTip(kFileOpen), QString("開く"));
    QCOMPARE(fixture.frame().action(kFileOpen)->statusTip(), QString("既存のファイルを開きます"));
}

void MainFrameTest::toolbarAndStatusBarToggle() {
    AppFixture fixture;
    CMainFrame& frame = fixture.frame();
    frame.updateCommandStates();
    QVERIFY(frame.action(cmd::kViewToolbar)->isChecked());
    QVERIFY(fixture.run(cmd::kViewToolbar));
    // The check mark follows the toolbar only at a refresh, so this must come between running the
    // command and looking at the action.
    frame.updateCommandStates();
    // isHidden() tells whether the bar itself was hidden. isVisible() would also be false whenever
    // the window around it is not shown.
    QVERIFY(frame.toolBar()->isHidden());
    QVERIFY(!frame.action(cmd::kViewToolbar)->isChecked());
    QVERIFY(fixture.run(cmd::kViewStatusBar));
    QVERIFY(frame.statusBar()->isHidden());
    // The same command brings the bar back, so both directions of the toggle are covered.
    QVERIFY(fixture.run(cmd::kViewStatusBar));
    QVERIFY(!frame.statusBar()->isHidden());
}

void MainFrameTest::contextMenuInTreeOffersTreeCommands() {
    AppFixture fixture;
    OpenSampleTree(fixture);
    auto* tree = dynamic_cast<QTreeWidget*>(fixture.frame().activeView());
    QVERIFY(tree);
    QTreeWidgetItem* file = tree->topLevelItem(0);
    // Another item is made current first. Otherwise the check at the end, that the click moved to
    // the first child, would prove nothing.
    tree->setCurrentItem(file->child(1));
    // visualItemRect() gives viewport coordinates, so the click has to go to the viewport and not
    // to the tree widget.
    const QPoint onFirst = tree->visualItemRect(file->child(0)).center();
    RightClick(tree->viewport(), onFirst);
    QMenu* menu = fixture.frame().contextMenu();
    QVERIFY(menu && menu->isVisible());
    QCOMPARE(PopupTexts(menu), (QStringList{"表作成", "イメージ", "BGRカラー表示", "-", "KWQデータ表示", "-", "属性情報"}));
    QList<bool> enabled;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) enabled << a->isEnabled();
    // Five entries remain once the two separators are left out, and all of them apply to the item
    // that was clicked.
    QCOMPARE(enabled, (QList<bool>{true, true, true, true, true}));
    // The right click made the item under the mouse current, as trees do.
    QCOMPARE(tree->currentItem(), file->child(0));
    menu->close();
}

void MainFrameTest::contextMenuElsewhereIsAllDisabled() {
    AppFixture fixture;
    // A menu that is absent or not visible counts as a failure, not as "all disabled". On success
    // the menu is closed, so the next call cannot pass on the one left from the previous click.
    auto allDisabled = [&] {
        QMenu* menu = fixture.frame().contextMenu();
        if (!menu || !menu->isVisible()) return false;
        for (QAction* a : menu->actions())
            if (a->isEnabled() && !a->isSeparator()) return false;
        menu->close();
        return true;
    };
    // The empty frame.
    QMdiArea* area = fixture.frame().mdiArea();
    // The click goes to the viewport because that is the widget under the pointer. The request
    // reaches the frame by passing up through the parents.
    RightClick(area->viewport(), area->viewport()->rect().center());
    QVERIFY(allDisabled());
    // Inside a text window.
    View* text = OpenNewType(fixture, 2);
    // QTextEdit has a context menu of its own. The check asks for the frame's menu, so the request
    // must get past the editor.
    RightClick(static_cast<QTextEdit*>(text->widget())->viewport(), QPoint(5, 5));
    QVERIFY(allDisabled());
}

void MainFrameTest::keyboardContextMenuShowsNothing() {
    AppFixture fixture;
    // The keyboard reason is what sets this request apart from a right click. The fixture is new
    // and no menu has been opened in it, so contextMenu() must still be null.
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(-1, -1), QPoint(-1, -1));
    QCoreApplication::sendEvent(&fixture.frame(), &event);
    QVERIFY(!fixture.frame().contextMenu());
}

void MainFrameTest::captions() {
    AppFixture fixture;
    const QString path = OpenSampleTree(fixture);
    CMainFrame& frame = fixture.frame();
    // The document window's caption carries the full path, while the main window's title uses the
    // running name of the document.
    QCOMPARE(frame.activeChildFrame()->windowTitle(), "VGroup : " + path);
    QCOMPARE(frame.windowTitle(), QString("KOVIS HDF Viewer  - KOVIS HDF View1"));
    OpenSampleTree(fixture);  // the running number counts per document type
    QCOMPARE(frame.windowTitle(), QString("KOVIS HDF Viewer  - KOVIS HDF View2"));
    OpenNewType(fixture, 2);
    QCOMPARE(frame.activeChildFrame()->windowTitle(), QString());
    // Numbering starts at 1 again for the first text document, although two trees are already
    // open.
    QCOMPARE(frame.windowTitle(), QString("KOVIS HDF Viewer  - KOVIS HDF View1"));
    // A maximised document window adds its caption in brackets; restored, it goes again.
    frame.mdiArea()->setActiveSubWindow(frame.childFrames().front());
    // childFrames() keeps the order of opening: the front is the first tree and the back is the
    // text window, whichever of them is active.
    frame.activeChildFrame()->showMaximized();
    AppFixture::settle();
    QCOMPARE(frame.windowTitle(), "KOVIS HDF Viewer  - KOVIS HDF View1 - [VGroup : " + path + "]");
    // The maximised state passes to the window that becomes active, so the text window is checked
    // maximised without being asked to be.
    frame.mdiArea()->setActiveSubWindow(frame.childFrames().back());
    AppFixture::settle();
    QVERIFY(frame.activeChildFrame()->isMaximized());
    QCOMPARE(frame.windowTitle(), QString("KOVIS HDF Viewer  - KOVIS HDF View1"));  // no caption of its own
    // The title stays the same on restoring, because the text window had added no brackets.
    frame.activeChildFrame()->showNormal();
    AppFixture::settle();
    QCOMPARE(frame.windowTitle(), QString("KOVIS HDF Viewer  - KOVIS HDF View1"));
}

void MainFrameTest::statusBarPanes() {
    AppFixture fixture;
    CMainFrame& frame = fixture.frame();
    QCOMPARE(frame.paneText(0), QString("ﾚﾃﾞｨ"));
    auto* zoom = frame.statusBar()->findChild<QLabel*>("pane1");
    QVERIFY(zoom);
    // The zoom pane must hold the sample text but stay under twice its width. If the text measures
    // 70 pixels, widths from 70 to 139 pass. Measuring with the frame's own font keeps the check
    // independent of the font in use.
    QVERIFY(zoom->width() >= frame.fontMetrics().horizontalAdvance("Zoom=55.555"));
    QVERIFY(zoom->width() < 2 * frame.fontMetrics().horizontalAdvance("Zoom=55.555"));
    frame.setPaneText(1, "Zoom= x1");
    QCOMPARE(frame.paneText(1), QString("Zoom= x1"));
    // Panes 2 to 5 are looked up by object name, "pane2" to "pane5", so renaming the labels breaks
    // this check.
    for (int pane = 2; pane <= 5; ++pane) QVERIFY(frame.statusBar()->findChild<QLabel*>(QString("pane%1").arg(pane)));
    QCOMPARE(frame.statusBar()->objectName(), QString("59393"));
}

// QtTest calls this first and then runs accelerators() once for each row. The column names must
// match those given to QFETCH. A command with two shortcuts, such as undo or cut, has a row for
// each.
void MainFrameTest::accelerators_data() {
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<int>("command");
    QTest::newRow("Ctrl+N") << QKeySequence("Ctrl+N") << cmd::kFileNew;
    QTest::newRow("Ctrl+O") << QKeySequence("Ctrl+O") << cmd::kFileOpen;
    QTest::newRow("Ctrl+S") << QKeySequence("Ctrl+S") << cmd::kFileSave;
    QTest::newRow("Ctrl+P") << QKeySequence("Ctrl+P") << cmd::kFilePrint;
    QTest::newRow("Ctrl+Z") << QKeySequence("Ctrl+Z") << cmd::kEditUndo;
    QTest::newRow("Alt+Backspace") << QKeySequence("Alt+Backspace") << cmd::kEditUndo;
    QTest::newRow("Ctrl+X") << QKeySequence("Ctrl+X") << cmd::kEditCut;
    QTest::newRow("Shift+Del") << QKeySequence("Shift+Del") << cmd::kEditCut;
    QTest::newRow("Ctrl+C") << QKeySequence("Ctrl+C") << cmd::kEditCopy;
    QTest::newRow("Ctrl+Ins") << QKeySequence("Ctrl+Ins") << cmd::kEditCopy;
    QTest::newRow("Ctrl+V") << QKeySequence("Ctrl+V") << cmd::kEditPaste;
    QTest::newRow("Shift+Ins") << QKeySequence("Shift+Ins") << cmd::kEditPaste;
    QTest::newRow("F5") << QKeySequence("F5") << cmd::kRefresh;
    QTest::newRow("F6") << QKeySequence("F6") << cmd::kNextPane;
    QTest::newRow("Shift+F6") << QKeySequence("Shift+F6") << cmd::kPrevPane;
}

void MainFrameTest::accelerators() {
    QFETCH(QKeySequence, key);
    QFETCH(int, command);
    AppFixture fixture;
    QList<int> owners;
    // Looks through the actions attached to the frame itself, where a shortcut works even if the
    // current menu bar does not show its command. Disabled actions count too, so no document has
    // to be open.
    for (QAction* a : fixture.frame().actions())
        if (a->shortcuts().contains(key)) owners << a->objectName().toInt();
    // Exactly one owner is required. If two enabled actions shared a key, Qt would report the
    // shortcut as ambiguous and trigger neither.
    QCOMPARE(owners, QList<int>{command});
}

// The generated main() builds the application object before the first test. The moc file must be
// included below because MainFrameTest is declared in this source file.
QTEST_MAIN(MainFrameTest)
#include "tst_mainframe.moc"
