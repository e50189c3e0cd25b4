/*
 * Turns a choice of colour map into a 256-entry lookup table and applies it to pixels. One table
 * of names serves listing, naming and parsing, so the three agree. Colours are resolved once, when
 * the map is built, and painting is then a plain lookup per pixel. Display values can be taken out
 * of a grey picture first and painted later through different maps, or the picture can be coloured
 * directly, which overwrites them.
 */
#include "core/colour/ColourMap.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

#include "core/colour/ColourTables.h"
#include "core/image/BandImage.h"
#include "core/memory/HugePages.h"

namespace kovis {
namespace {

struct NamedMap {
    ColourMapId id;
    const char* name;
};

// The order here is the order AllColourMaps returns. Names must be lower case, since
// ColourMapByName lowers its input before comparing.
constexpr NamedMap kNames[] = {
    {ColourMapId::Grey, "grey"},       {ColourMapId::Rainbow, "rainbow"}, {ColourMapId::Viridis, "viridis"},
    {ColourMapId::Cividis, "cividis"}, {ColourMapId::Magma, "magma"},     {ColourMapId::Inferno, "inferno"},
    {ColourMapId::Plasma, "plasma"},   {ColourMapId::Turbo, "turbo"},     {ColourMapId::Coolwarm, "coolwarm"},
};

// Null for grey and rainbow, which have no table here; the ColourMap constructor fills those
// itself.
const colour::RgbTable* PublishedTable(ColourMapId id) {
    switch (id) {
        case ColourMapId::Viridis: return &colour::kViridisTable;
        case ColourMapId::Cividis: return &colour::kCividisTable;
        case ColourMapId::Magma: return &colour::kMagmaTable;
        case ColourMapId::Inferno: return &colour::kInfernoTable;
        case ColourMapId::Plasma: return &colour::kPlasmaTable;
        case ColourMapId::Turbo: return &colour::kTurboTable;
        case ColourMapId::Coolwarm: return &colour::kCoolwarmTable;
        default: return nullptr;
    }
}

}  // namespace

const std::vector<ColourMapId>& AllColourMaps() {
    // Built once on first use, so the returned reference stays valid for later callers.
    static const std::vector<ColourMapId> all = [] {
        std::vector<ColourMapId> ids;
        for (const NamedMap& named : kNames) ids.push_back(named.id);
        return ids;
    }();
    return all;
}

std::string ColourMapName(ColourMapId id) {
    for (const NamedMap& named : kNames)
        if (named.id == id) return named.name;
    return "grey";
}

std::optional<ColourMapId> ColourMapByName(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "gray") lower = "grey";
    for (const NamedMap& named : kNames)
        if (lower == named.name) return named.id;
    return std::nullopt;
}

std::string DescribeColourMap(const ColourMapChoice& choice) {
    return ColourMapName(choice.id) + (choice.reversed ? " (reversed)" : "");
}

ColourMap::ColourMap(ColourMapChoice choice) : m_choice(choice) {
    for (std::size_t i = 0; i < 256; ++i) {
        // Reversal is settled here: entry 0 takes source colour 255, and so on. Code that looks
        // colours up must not reverse again.
        const std::size_t v = choice.reversed ? 255 - i : i;
        if (const colour::RgbTable* table = PublishedTable(choice.id)) m_entries[i] = (*table)[v];
        else if (choice.id == ColourMapId::Rainbow) m_entries[i] = BandImage::RainbowPalette()[v];
        else m_entries[i] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v)};
    }
}

std::vector<std::uint8_t> DisplayLevels(const ConstPixelPlane& picture) {
    // Negative sizes count as zero, giving an empty result instead of a huge unsigned size.
    const std::size_t width = static_cast<std::size_t>(std::max(picture.width, 0));
    std::vector<std::uint8_t> levels =
        MakeLargeVector<std::uint8_t>(width * static_cast<std::size_t>(std::max(picture.height, 0)));
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* row = picture.line(y);
        // Levels are packed without row padding, so row y starts at width * y, while picture rows
        // are reached through line(). PaintLevels relies on the same layout.
        std::uint8_t* out = levels.data() + width * static_cast<std::size_t>(y);
        for (std::size_t x = 0; x < width; ++x) out[x] = row[3 * x];
    }
    return levels;
}

// levels must hold width * height bytes. They are only read, so the same levels can be painted
// again with another map.
void PaintLevels(const std::uint8_t* levels, const PixelPlane& picture, const ColourMap& map) {
    const std::size_t width = static_cast<std::size_t>(std::max(picture.width, 0));
    for (int y = 0; y < picture.height; ++y) {
        std::uint8_t* row = picture.line(y);
        const std::uint8_t* in = levels + width * static_cast<std::size_t>(y);
        for (std::size_t x = 0; x < width; ++x) {
            const ColourMap::Rgb& rgb = map[in[x]];
            row[3 * x] = rgb[2];
            row[3 * x + 1] = rgb[1];
            row[3 * x + 2] = rgb[0];
        }
    }
}

void PaintGreyInPlace(const PixelPlane& picture, const ColourMap& map) {
    const std::size_t width = static_cast<std::size_t>(std::max(picture.width, 0));
    for (int y = 0; y < picture.height; ++y) {
        std::uint8_t* row = picture.line(y);
        for (std::size_t x = 0; x < width; ++x) {
            // The level is read before the pixel is overwritten, and rgb refers to the map's
            // entry, not to the pixel. A second call on the same picture would take the new blue
            // bytes for display values.
            const ColourMap::Rgb& rgb = map[row[3 * x]];
            row[3 * x] = rgb[2];
            row[3 * x + 1] = rgb[1];
            row[3 * x + 2] = rgb[0];
        }
    }
}

}  // namespace kovis
