#pragma once
// A small fixed-width font for the labels of colour bars in exported pictures (core draws them
// without a window system). Printable ASCII only; other characters draw as '?'.
#include <array>
#include <cstdint>

namespace kovis::colour {

inline constexpr int kGlyphWidth = 7;
inline constexpr int kGlyphHeight = 13;
// Glyphs of characters 32..126.
extern const std::array<std::array<std::uint8_t, kGlyphHeight>, 95> kBarGlyphs;

}  // namespace kovis::colour
