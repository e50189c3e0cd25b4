#pragma once

// Command numbers of the viewer. They are the numbers of the menu, toolbar and accelerator
// resources and of the string table entries that carry each command's prompt and tool tip.
namespace kovis::gui::cmd {

// Commands of the file tree (menu 129, pop-up menu 140).
inline constexpr int kTable = 32771;         // "表作成"
inline constexpr int kImage = 32772;         // "イメージ"
inline constexpr int kColour = 32776;        // "BGRカラー表示"
inline constexpr int kImagerProduct = 32806; // "KWQデータ表示"
inline constexpr int kObjectInfo = 32810;    // "属性情報": attributes and storage in a metadata window
inline constexpr int kRefresh = 32841;       // "最新の情報に更新": walks the tree's file again (F5)

// Commands of the main window.
inline constexpr int kFileOpenUrl = 32840;   // "URLを開く(&U)...": a remote HDF5 file as a tree

// Commands of the image and table windows.
inline constexpr int kZoomUp = 32782;
inline constexpr int kZoomDown = 32783;
inline constexpr int kSaveFile = 32786;      // "ファイル保存(&S)..."
inline constexpr int kStretch = 32791;
inline constexpr int kFiltering = 32792;
inline constexpr int kBandRatio = 32793;
inline constexpr int kSaveBmp = 32795;       // "BMPファイル保存..."
inline constexpr int kMedian = 32801;
inline constexpr int kColourMap = 32850;     // "カラーマップ...": colour map and range of the picture
inline constexpr int kColourBar = 32851;     // "カラーバー": shows or hides the picture's colour bar
// Plots of a picture's dataset (popup "グラフ").
inline constexpr int kLineProfile = 32860;    // the line under the mouse
inline constexpr int kColumnProfile = 32861;  // the column under the mouse
inline constexpr int kSpectrum = 32862;       // along the cut dimension at the pixel under the mouse
inline constexpr int kFollowSpectrum = 32863; // a spectrum window that follows the mouse
inline constexpr int kStatistics = 32864;     // statistics and histogram of the picture's region

// Document types opened by the application on a posted command.
inline constexpr int kOpenTable = 103;
inline constexpr int kOpenImage = 104;
inline constexpr int kOpenComposite = 105;
inline constexpr int kOpenImagerProduct = 1058;

// Framework commands.
inline constexpr int kFileNew = 57600;
inline constexpr int kFileOpen = 57601;
inline constexpr int kFileClose = 57602;
inline constexpr int kFileSave = 57603;
inline constexpr int kFileSaveAs = 57604;
inline constexpr int kFilePrint = 57607;
inline constexpr int kFilePrintDirect = 57608;
inline constexpr int kFilePrintPreview = 57609;
inline constexpr int kRecentFile1 = 57616;   // 57616..57619: the four recent-file entries
inline constexpr int kRecentFileCount = 4;
inline constexpr int kEditCopy = 57634;
inline constexpr int kEditCut = 57635;
inline constexpr int kEditPaste = 57637;
inline constexpr int kEditUndo = 57643;
inline constexpr int kWindowNew = 57648;
inline constexpr int kWindowArrange = 57649;
inline constexpr int kWindowCascade = 57650;
inline constexpr int kWindowTile = 57651;
inline constexpr int kAbout = 57664;
inline constexpr int kAppExit = 57665;
inline constexpr int kNextPane = 57680;
inline constexpr int kPrevPane = 57681;
inline constexpr int kViewToolbar = 59392;
inline constexpr int kViewStatusBar = 59393;

}  // namespace kovis::gui::cmd
