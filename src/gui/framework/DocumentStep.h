#pragma once
// The error trap of the documents, in one place: the template runs each document's new-document
// step through it, so a document only reports the refusals it finds itself.
#include <functional>

namespace kovis::gui {

// Runs `step` and returns its result. A step that an HDF5 request stops shows what stopped it
// (60468 "HDFファイルオープンエラー", or the decoder's reason; nothing when the user cancelled),
// one that runs out of memory shows 60449 "イメージのサイズが大きすぎます"; either has failed.
bool RunDocumentStep(const std::function<bool()>& step);

}  // namespace kovis::gui
