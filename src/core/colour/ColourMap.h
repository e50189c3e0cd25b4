#pragma once
// Colour maps: what colour a display value 0..255 shows as. A picture of one dataset is first
// made of display values (the stretch); its colour map is applied to them as the last step, so
// the same values can be shown through another map without reading the data again.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/image/PixelPlane.h"

namespace kovis {

enum class ColourMapId : int {
    Grey = 0,
    Rainbow,   // the black-blue-cyan-green-yellow-red palette pictures have always had
    Viridis,
    Cividis,
    Magma,
    Inferno,
    Plasma,
    Turbo,
    Coolwarm,  // diverging (blue - white - red), for anomalies around a middle value
};

struct ColourMapChoice {
    ColourMapId id = ColourMapId::Grey;
    bool reversed = false;  // display value v shows the colour of 255 - v
    bool operator==(const ColourMapChoice&) const = default;
};

// Every map, in the order the menus list them.
const std::vector<ColourMapId>& AllColourMaps();
// "grey", "rainbow", "viridis", ... (the CLI's and the menus' names).
std::string ColourMapName(ColourMapId id);
// The map of a name (case-insensitive; "gray" is grey too), or nothing.
std::optional<ColourMapId> ColourMapByName(std::string_view name);
// "viridis", or "viridis (reversed)".
std::string DescribeColourMap(const ColourMapChoice& choice);

// A map ready to apply: entry v is the colour of display value v (reversal included).
class ColourMap {
public:
    using Rgb = std::array<std::uint8_t, 3>;  // red, green, blue
    explicit ColourMap(ColourMapChoice choice = {});
    const Rgb& operator[](std::uint8_t value) const { return m_entries[value]; }
    const std::array<Rgb, 256>& entries() const { return m_entries; }
    ColourMapChoice choice() const { return m_choice; }
    bool isGrey() const { return m_choice.id == ColourMapId::Grey && !m_choice.reversed; }

private:
    ColourMapChoice m_choice;
    std::array<Rgb, 256> m_entries{};
};

// The display values of a picture whose three bytes hold the same value (a grey conversion):
// its blue byte, one per pixel, rows top to bottom.
std::vector<std::uint8_t> DisplayLevels(const ConstPixelPlane& picture);
// Writes the colour of each display value into the picture's pixels (levels as DisplayLevels
// gives them; the picture's size). Row padding is left alone.
void PaintLevels(const std::uint8_t* levels, const PixelPlane& picture, const ColourMap& map);
// The same for a grey picture coloured where it lies: each pixel's blue byte is its display value.
void PaintGreyInPlace(const PixelPlane& picture, const ColourMap& map);

}  // namespace kovis
