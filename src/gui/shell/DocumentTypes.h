#pragma once
#include <vector>

namespace kovis::gui {

class DocTemplate;

// The seven document types in registration order (the new-document dialog lists them so).
std::vector<DocTemplate*> CreateDocumentTypes();

}  // namespace kovis::gui
