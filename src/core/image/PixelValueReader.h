#pragma once
// The stored value of the dataset element a picture pixel shows, for the value pane of an image
// window. Values are read in tiles of 64 x 64 picture pixels and the last few tiles are kept, so
// moving the mouse reads the file only when it enters a tile not seen lately.
#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "core/dataset/PlaneSelection.h"
#include "core/hdf/HdfFile.h"

namespace kovis {

class PixelValueReader {
public:
    static constexpr int kTileSize = 64;   // picture pixels per tile side
    static constexpr std::size_t kTiles = 16;

    // `region`: the plane and region the picture was read from (counts computed, its scale the
    // picture's 1/n). `shownType`: the element type the values are shown as (after `_Unsigned`).
    PixelValueReader(std::string filePath, std::string datasetPath, const hdf::DatasetInfo& info,
                     const PlaneSelection& region, ElementType shownType);

    // The value at picture position (x, y) in the table's number formats ("%8d", "%8.3f", no
    // padding); nothing outside the picture or when the file can no longer be read.
    std::optional<std::string> ValueText(int x, int y);
    // Number of tile reads so far.
    int reads() const { return m_reads; }

private:
    struct Tile {
        std::uint64_t column = 0, line = 0;  // first picture pixel of the tile
        std::uint64_t columns = 0, lines = 0;
        std::vector<std::byte> bytes;
    };
    const Tile* TileAt(std::uint64_t column, std::uint64_t line);

    std::string m_filePath, m_datasetPath;
    hdf::DatasetInfo m_info;
    PlaneSelection m_plane;
    ElementType m_shownType;
    std::size_t m_elementSize = 0;
    std::uint64_t m_width = 0, m_height = 0;  // the picture's size
    std::list<Tile> m_tiles;                  // most recently used first
    bool m_failed = false;
    int m_reads = 0;
};

}  // namespace kovis
