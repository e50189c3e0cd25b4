#pragma once
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace kovis::gui {

// The bands chosen for a colour composite, in the order red, green, blue.
struct ColourBandChoice {
    std::array<std::string, 3> texts;        // band texts as chosen (a dataset path, maybe "[...]")
    std::array<int, 3> numbers{-1, -1, -1};  // catalogue numbers (dialog 148 only)
};

// The two dialogs of the colour command. An empty function means the dialog is not available;
// the colour command is then disabled for files that need it.
struct ColourBandDialogs {
    // Dialog 137, for files of other formats: the red, green and blue texts; nullopt on cancel.
    std::function<std::optional<ColourBandChoice>()> chooseFromDefinitionFiles;
    // Dialog 148, for the viewer's own format, owned by `owner`: texts and catalogue numbers.
    std::function<std::optional<ColourBandChoice>(QWidget* owner)> chooseFromBandList;
};

// The dialogs in use. Until dialogs 137 and 148 are built both are empty and the colour command
// is disabled; the code that builds them assigns these members at start-up (next to the document
// types in src/gui/shell/DocumentTypes.cpp). Tests assign scripted ones.
ColourBandDialogs& ColourDialogs();

}  // namespace kovis::gui
