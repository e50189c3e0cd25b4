/*
 * Holds the main frame's menus, toolbar and keyboard shortcuts as constant tables of command
 * numbers, with menu wording kept apart in a map keyed by the same numbers. Each table is a
 * function-local static, built on first use and returned by reference, so callers share one copy
 * that lives until the program ends. AllCommands gathers its list from those tables, so a command
 * added to a menu, the toolbar or the shortcuts is picked up there without further work. Its
 * wording is not: that needs its own entry in the text map.
 */
#include "gui/framework/MenuResources.h"

#include <algorithm>
#include <map>
#include <set>

#include "gui/framework/CommandIds.h"

namespace kovis::gui::resources {
namespace {

// In each text, & marks the mnemonic letter and the part after \t is the shortcut hint. The hint
// is only wording here: the keys themselves are in Accelerators128, so a changed key must be
// edited in both places. Hints that name a mouse click have no entry in that table.
const std::map<int, QString>& MenuTexts() {
    static const std::map<int, QString> texts = {
        {cmd::kFileOpen, QStringLiteral("開く(&O)...\tCtrl+O")},
        {cmd::kFileOpenUrl, QStringLiteral("URLを開く(&U)...")},
        {cmd::kFileClose, QStringLiteral("閉じる(&C)")},
        {cmd::kSaveFile, QStringLiteral("ファイル保存(&S)...")},
        {cmd::kSaveBmp, QStringLiteral("BMPファイル保存...")},
        {cmd::kRecentFile1, QStringLiteral("最近使ったﾌｧｲﾙ")},
        {cmd::kAppExit, QStringLiteral("ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)")},
        {cmd::kEditUndo, QStringLiteral("元に戻す(&U)\tCtrl+Z")},
        {cmd::kEditCut, QStringLiteral("切り取り(&T)\tCtrl+X")},
        {cmd::kEditCopy, QStringLiteral("ｺﾋﾟｰ(&C)\tCtrl+C")},
        {cmd::kEditPaste, QStringLiteral("貼り付け(&P)\tCtrl+V")},
        {cmd::kViewToolbar, QStringLiteral("ﾂｰﾙ ﾊﾞｰ(&T)")},
        {cmd::kViewStatusBar, QStringLiteral("ｽﾃｰﾀｽ ﾊﾞｰ(&S)")},
        {cmd::kTable, QStringLiteral("表作成")},
        {cmd::kImage, QStringLiteral("イメージ")},
        {cmd::kColour, QStringLiteral("BGRカラー表示")},
        {cmd::kZoomUp, QStringLiteral("ZOOM UP")},
        {cmd::kZoomDown, QStringLiteral("ZOOM DOWN")},
        {cmd::kImagerProduct, QStringLiteral("KWQデータ表示")},
        {cmd::kObjectInfo, QStringLiteral("属性情報")},
        {cmd::kRefresh, QStringLiteral("最新の情報に更新(&R)\tF5")},
        {cmd::kStretch, QStringLiteral("Stretch")},
        {cmd::kFiltering, QStringLiteral("Filtering")},
        {cmd::kMedian, QStringLiteral("メディアン")},
        {cmd::kBandRatio, QStringLiteral("バンド間演算")},
        {cmd::kColourMap, QStringLiteral("カラーマップ...")},
        {cmd::kColourBar, QStringLiteral("カラーバー")},
        {cmd::kLineProfile, QStringLiteral("ラインプロファイル\tShift+クリック")},
        {cmd::kColumnProfile, QStringLiteral("カラムプロファイル\tCtrl+クリック")},
        {cmd::kSpectrum, QStringLiteral("スペクトル\tShift+Ctrl+クリック")},
        {cmd::kFollowSpectrum, QStringLiteral("スペクトル (マウス追従)")},
        {cmd::kStatistics, QStringLiteral("統計・ヒストグラム")},
        {cmd::kWindowNew, QStringLiteral("新しいｳｨﾝﾄﾞｳを開く(&N)")},
        {cmd::kWindowCascade, QStringLiteral("重ねて表示(&C)")},
        {cmd::kWindowTile, QStringLiteral("並べて表示(&T)")},
        {cmd::kWindowArrange, QStringLiteral("ｱｲｺﾝの整列(&A)")},
        {cmd::kAbout, QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(KOVIS HDF Viewer)(&A)...")},
    };
    return texts;
}

// Titles used by both menu 128 and menu 129. Menu copies them into its tables on its first call,
// so that call must not come from another file's static initialiser, which could run before these
// strings are set.
const QString kFileTitle = QStringLiteral("ﾌｧｲﾙ(&F)");
const QString kViewTitle = QStringLiteral("表示(&V)");
const QString kHelpTitle = QStringLiteral("ﾍﾙﾌﾟ(&H)");

}  // namespace

const std::vector<PopupMenu>& Menu(int number) {
    using namespace cmd;
    static const std::vector<PopupMenu> menu128 = {
        {kFileTitle, {kFileOpen, kFileOpenUrl, kSeparator, kRecentFile1, kSeparator, kAppExit}},
        {kViewTitle, {kViewToolbar, kViewStatusBar}},
        {kHelpTitle, {kAbout}},
    };
    // Only the first recent-file number is listed, as the place where the recent entries go;
    // AllCommands adds the numbers that follow it.
    static const std::vector<PopupMenu> menu129 = {
        {kFileTitle, {kFileOpen, kFileOpenUrl, kFileClose, kSeparator, kSaveFile, kSaveBmp, kSeparator, kRecentFile1, kSeparator,
                      kAppExit}},
        {QStringLiteral("編集(&E)"), {kEditUndo, kSeparator, kEditCut, kEditCopy, kEditPaste}},
        {kViewTitle, {kViewToolbar, kViewStatusBar, kSeparator, kTable, kImage, kColour, kSeparator, kZoomUp,
                      kZoomDown, kSeparator, kImagerProduct, kSeparator, kObjectInfo, kSeparator, kRefresh}},
        {QStringLiteral("画面"), {kStretch, kFiltering, kMedian, kBandRatio, kSeparator, kColourMap, kColourBar}},
        {QStringLiteral("グラフ"), {kLineProfile, kColumnProfile, kSpectrum, kFollowSpectrum, kSeparator, kStatistics}},
        {QStringLiteral("ｳｨﾝﾄﾞｳ(&W)"), {kWindowNew, kWindowCascade, kWindowTile, kWindowArrange}},
        {kHelpTitle, {kAbout}},
    };
    // The title is empty because a pop-up has no menu bar heading. Its commands also appear in
    // menu 129, so they share that menu's texts.
    static const std::vector<PopupMenu> menu140 = {
        {QString(), {kTable, kImage, kColour, kSeparator, kImagerProduct, kSeparator, kObjectInfo}},
    };
    // Returned for an unknown number. The result is a reference, so the empty list has to outlive
    // the call.
    static const std::vector<PopupMenu> none;
    switch (number) {
        case 128: return menu128;
        case 129: return menu129;
        case 140: return menu140;
        default: return none;
    }
}

const std::vector<int>& Toolbar128() {
    using namespace cmd;
    // kFileSave here is a separate constant from the kSaveFile of menu 129. It has no entry in
    // MenuTexts, and neither has kFilePrint, so MenuText gives an empty string for both.
    static const std::vector<int> buttons = {kFileOpen, kFileSave, kSeparator, kEditCut, kEditCopy, kEditPaste,
                                             kSeparator, kFilePrint, kAbout, kSeparator, kZoomUp, kZoomDown};
    return buttons;
}

const std::vector<Accelerator>& Accelerators128() {
    using namespace cmd;
    // A command may have several keys: undo, cut, copy and paste have two rows each. Code that
    // reads the table must collect all rows of a command rather than stop at the first.
    static const std::vector<Accelerator> table = {
        {QKeySequence(Qt::CTRL | Qt::Key_N), kFileNew},
        {QKeySequence(Qt::CTRL | Qt::Key_O), kFileOpen},
        {QKeySequence(Qt::CTRL | Qt::Key_S), kFileSave},
        {QKeySequence(Qt::CTRL | Qt::Key_P), kFilePrint},
        {QKeySequence(Qt::CTRL | Qt::Key_Z), kEditUndo},
        {QKeySequence(Qt::ALT | Qt::Key_Backspace), kEditUndo},
        {QKeySequence(Qt::CTRL | Qt::Key_X), kEditCut},
        {QKeySequence(Qt::SHIFT | Qt::Key_Delete), kEditCut},
        {QKeySequence(Qt::CTRL | Qt::Key_C), kEditCopy},
        {QKeySequence(Qt::CTRL | Qt::Key_Insert), kEditCopy},
        {QKeySequence(Qt::CTRL | Qt::Key_V), kEditPaste},
        {QKeySequence(Qt::SHIFT | Qt::Key_Insert), kEditPaste},
        {QKeySequence(Qt::Key_F5), kRefresh},
        {QKeySequence(Qt::Key_F6), kNextPane},
        {QKeySequence(Qt::SHIFT | Qt::Key_F6), kPrevPane},
    };
    return table;
}

QString MenuText(int command) {
    auto it = MenuTexts().find(command);
    return it == MenuTexts().end() ? QString() : it->second;
}

// The set drops duplicates, such as kAbout from two menus and the toolbar, and returns the numbers
// in ascending order, not in menu order.
std::vector<int> AllCommands() {
    std::set<int> ids;
    for (int number : {128, 129, 140})
        for (const PopupMenu& popup : Menu(number)) ids.insert(popup.commands.begin(), popup.commands.end());
    for (int id : Toolbar128()) ids.insert(id);
    for (const Accelerator& a : Accelerators128()) ids.insert(a.command);
    // Starts at 1 because the menus have already supplied kRecentFile1. With a count of 4 this
    // adds kRecentFile1 + 1 to + 3, so those numbers must stay consecutive and free of other
    // commands.
    for (int i = 1; i < cmd::kRecentFileCount; ++i) ids.insert(cmd::kRecentFile1 + i);
    // Reached only by posting or by documents' own windows.
    ids.insert({cmd::kFileSaveAs, cmd::kFilePrintDirect, cmd::kFilePrintPreview});
    // The menus and the toolbar put their separators into the set as well, so this has to follow
    // the inserts. It also means that no real command can have the number 0.
    ids.erase(kSeparator);
    return {ids.begin(), ids.end()};
}

}  // namespace kovis::gui::resources
