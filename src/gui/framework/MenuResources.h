#pragma once
#include <QKeySequence>
#include <QString>
#include <vector>

// The menu, toolbar and accelerator resources of the main frame, as data. The command registry
// builds one QAction per command number from these tables.
namespace kovis::gui::resources {

inline constexpr int kSeparator = 0;

struct PopupMenu {
    QString title;
    std::vector<int> commands;  // kSeparator between groups
};

// Menu 128 (no document window open), 129 (a document window open) and 140 (the right-click
// pop-up: one popup).
const std::vector<PopupMenu>& Menu(int number);
// Toolbar 128: command numbers left to right, kSeparator for a gap.
const std::vector<int>& Toolbar128();

struct Accelerator {
    QKeySequence key;
    int command;
};
const std::vector<Accelerator>& Accelerators128();

// The menu text of a command ("開く(&O)...\tCtrl+O"); empty for commands that are in no menu.
QString MenuText(int command);
// Every command number the registry makes an action for.
std::vector<int> AllCommands();

}  // namespace kovis::gui::resources
