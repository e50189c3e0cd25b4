#pragma once
#include <string>

class QObject;

namespace kovis::gui {

// Marks the file at `path` as read by `owner` (a document) for the owner's lifetime: no save
// replaces that file meanwhile, whatever name the save is given.
void ProtectInputFile(QObject* owner, const std::string& path);

}  // namespace kovis::gui
