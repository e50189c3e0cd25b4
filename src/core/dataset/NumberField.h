#pragma once
// How the dialogs' number edits (and the matching command-line options) read their text, with the
// prompt shown when the text is not a number of that kind.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kovis {

inline constexpr std::uint64_t kMaxUnsignedField = 4294967295u;

// An unsigned decimal integer of 32 bits; blanks around it are allowed, signs are not.
std::optional<std::uint64_t> ParseUnsignedField(std::string_view text);
// A signed decimal integer of 32 bits, optionally with a leading "-" or "+".
std::optional<std::int64_t> ParseSignedField(std::string_view text);

// The range prompt with its bounds filled in.
std::string RangePrompt(std::uint64_t low, std::uint64_t high);

}  // namespace kovis
