#pragma once
// The value of the dataset element a picture pixel shows, for the value pane of an image window:
// physical (scale_factor / add_offset) unless stored values are asked for, "no data" for
// declared no-data, with the units beside a physical value. Values are read in tiles of 64 x 64 picture pixels and the last few tiles are kept, so
// moving the mouse reads the file only when it enters a tile not seen lately.
#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "core/dataset/PlaneSelection.h"
#include "core/hdf/HdfFile.h"
#include "core/values/ValueModel.h"

namespace kovis {

class PixelValueReader {
public:
    static constexpr int kTileSize = 64;   // picture pixels per tile side
    static constexpr std::size_t kTiles = 16;

    // `region`: the plane and region the picture was read from (counts computed, its scale the
    // picture's 1/n). `model`: the dataset's value model (its storedType follows `_Unsigned`).
    PixelValueReader(std::string filePath, std::string datasetPath, const hdf::DatasetInfo& info,
                     const PlaneSelection& region, values::ValueModel model);

    // The value at picture position (x, y); nothing outside the picture or when the file can no
    // longer be read. Plain values as the table shows them ("%d", "%.3f" without padding) while
    // that text keeps the value's meaning, else the shortest text that reads back; physical values
    // (scaled, not `raw`) always in their shortest text. "no data" for declared no-data (`raw`
    // shows the stored value of every element). With
    // `withUnits`, the units follow a value that is not stored-only (" degree_C").
    std::optional<std::string> ValueText(int x, int y, bool raw = false, bool withUnits = true);
    const values::ValueModel& model() const { return m_model; }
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
    values::ValueModel m_model;
    std::size_t m_elementSize = 0;
    std::uint64_t m_width = 0, m_height = 0;  // the picture's size
    std::list<Tile> m_tiles;                  // most recently used first
    bool m_failed = false;
    int m_reads = 0;
};

}  // namespace kovis
