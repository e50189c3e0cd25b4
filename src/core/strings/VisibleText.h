#pragma once
#include <string>
#include <string_view>

namespace kovis {

// Control characters made visible, so one text stays one line and no escape sequence reaches a
// terminal: LF, CR, TAB as "\n", "\r", "\t", the other C0 controls, DEL and the UTF-8-encoded C1
// controls (U+0080..U+009F) as "\xNN" per byte. Every other byte passes unchanged (UTF-8 and
// Shift-JIS text alike). `escapeBackslash` also doubles "\" so that the result can be read back
// without ambiguity (line formats); the tree leaves it, because it is the second byte of some
// Shift-JIS characters.
std::string VisibleText(std::string_view text, bool escapeBackslash);

}  // namespace kovis
