/*
 * Reads numbers typed into dialog fields and words the range prompt. Both parsers trim blanks,
 * convert the whole text in 64 bits through ParseWhole, then apply the 32-bit limits.
 */
#include "core/dataset/NumberField.h"

#include <charconv>

#include "core/strings/Messages.h"
#include "core/strings/StringTable.h"

namespace kovis {
namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Succeeds only when the entire text is one number: empty text, trailing characters and a value
// too large for T all give nothing.
template <typename T>
std::optional<T> ParseWhole(std::string_view text) {
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::uint64_t> ParseUnsignedField(std::string_view text) {
    text = Trim(text);
    // Requiring a digit first turns away signs and empty text.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    auto value = ParseWhole<std::uint64_t>(text);
    // The wider type lets 4294967296 convert, and this test then refuses it.
    if (!value || *value > kMaxUnsignedField) return std::nullopt;
    return value;
}

std::optional<std::int64_t> ParseSignedField(std::string_view text) {
    text = Trim(text);
    // from_chars does not accept a plus sign, so one is taken off first and "+5" gives 5.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    auto value = ParseWhole<std::int64_t>(text);
    if (!value || *value < INT32_MIN || *value > INT32_MAX) return std::nullopt;
    return value;
}

std::string RangePrompt(std::uint64_t low, std::uint64_t high) {
    return FormatString(msg::kPromptRange, {std::to_string(low), std::to_string(high)});
}

}  // namespace kovis
