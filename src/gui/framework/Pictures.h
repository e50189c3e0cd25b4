#pragma once
#include <QIcon>

// The program's pictures, drawn in code: toolbar 128, the tree's three icons, the application
// and document icons.
namespace kovis::gui {

// The 16 x 15 toolbar picture of a command; a null icon for a command without one.
QIcon ToolbarPicture(int command);
// Icons 133, 134, 135 of the file tree (16 x 16): "VG" on green, "VD" on blue, "SD" on yellow.
// The tree's icons: 0 group, 1 (unused), 2 dataset, kLinkIcon a soft or external link,
// kBrokenLinkIcon one that leads nowhere.
inline constexpr int kLinkIcon = 3;
inline constexpr int kBrokenLinkIcon = 4;
QIcon TreeIcon(int index);
// Icon 128.
QIcon AppIcon();
QIcon DocumentIcon();

}  // namespace kovis::gui
