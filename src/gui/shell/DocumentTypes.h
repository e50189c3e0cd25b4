#pragma once
#include <vector>

namespace kovis::gui {

class DocTemplate;

// The seven document types in registration order (the new-document dialog lists them so).
std::vector<DocTemplate*> CreateDocumentTypes();

// Assigns the colour command's band dialogs (137 and 148).
void InstallColourDialogs();

}  // namespace kovis::gui
