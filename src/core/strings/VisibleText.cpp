/*
 * Each byte is tested once, left to right, and either copied or replaced by a printable escape;
 * only the two-byte C1 case looks ahead.
 */
#include "core/strings/VisibleText.h"

namespace kovis {
namespace {

// Two hex digits come from the high and low nibble, so 0x1B becomes "\x1b". The unsigned type
// keeps the index within 0..15.
void AppendHex(std::string& out, unsigned char byte) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xF];
}

}  // namespace

std::string VisibleText(std::string_view text, bool escapeBackslash) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Past the end this is 0, outside 0x80..0x9F, so a final 0xC2 is copied as it is.
        const auto next = static_cast<unsigned char>(i + 1 < text.size() ? text[i + 1] : '\0');
        if (byte == '\n') out += "\\n";
        else if (byte == '\r') out += "\\r";
        else if (byte == '\t') out += "\\t";
        else if (byte == '\\' && escapeBackslash) out += "\\\\";
        else if (byte < 0x20 || byte == 0x7F) AppendHex(out, byte);
        else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
            // U+0085, stored as C2 85, becomes "\xc2\x85"; the extra step of `i` keeps the second
            // byte from being handled twice.
            AppendHex(out, byte);
            AppendHex(out, next);
            ++i;
        } else out += static_cast<char>(byte);
    }
    return out;
}

}  // namespace kovis
