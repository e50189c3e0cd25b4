/*
 * Turns a picture position into the text of the dataset element behind it. ValueText checks the
 * position, gets the tile that holds it from TileAt, and formats the element's bytes through the
 * value model or the table's formatter. TileAt keeps a list of tiles in order of use and reads
 * from the file only on a miss. An HDF error during a read sets a lasting failure flag, after
 * which every request gives nothing.
 */
#include "core/image/PixelValueReader.h"

#include <algorithm>
#include <cmath>

#include "core/dataset/RegionReader.h"
#include "core/table/CellFormat.h"

namespace kovis {

PixelValueReader::PixelValueReader(std::string filePath, std::string datasetPath, const hdf::DatasetInfo& info,
                                   const PlaneSelection& region, values::ValueModel model)
    : m_filePath(std::move(filePath)),
      m_datasetPath(std::move(datasetPath)),
      m_info(info),
      m_plane(region),
      m_model(std::move(model)),
      m_elementSize(RegionElementSize(info)) {
    // A scale of 0 counts as 1, which also keeps the divisions valid. They round down: 1001
    // elements at scale 4 make a picture 250 pixels wide.
    const std::uint64_t scale = std::max<std::uint64_t>(m_plane.region.scale, 1);
    m_width = m_plane.countPixel / scale;
    m_height = m_plane.countLine / scale;
    // Strings and elements without a usable size have no value to show, so the reader starts out
    // failed and ValueText never reaches the file.
    if (m_elementSize == 0 || ClassKindOf(info.traits.typeClass) == ClassKind::String) m_failed = true;
}

// The position must lie inside the picture, or the unsigned subtractions for the tile size would
// wrap. The returned pointer belongs to the list and holds only until a later call drops that
// tile.
const PixelValueReader::Tile* PixelValueReader::TileAt(std::uint64_t column, std::uint64_t line) {
    // Integer division rounds down to the tile's corner: column 130 gives 128.
    const std::uint64_t firstColumn = column / kTileSize * kTileSize, firstLine = line / kTileSize * kTileSize;
    for (auto it = m_tiles.begin(); it != m_tiles.end(); ++it) {
        if (it->column != firstColumn || it->line != firstLine) continue;
        // Splicing relinks the node without copying its bytes, and keeps the least recently used
        // tile at the back for removal.
        m_tiles.splice(m_tiles.begin(), m_tiles, it);
        return &m_tiles.front();
    }
    Tile tile;
    tile.column = firstColumn;
    tile.line = firstLine;
    // Tiles at the right and bottom edges are cut short: in a picture 150 wide, the tile at column
    // 128 has 22 columns.
    tile.columns = std::min<std::uint64_t>(kTileSize, m_width - firstColumn);
    tile.lines = std::min<std::uint64_t>(kTileSize, m_height - firstLine);
    // Picture pixel (c, l) shows buffer element (c * scale, l * scale) of the strided region: one
    // hyperslab with the region's stride times the scale.
    const std::uint64_t scale = std::max<std::uint64_t>(m_plane.region.scale, 1);
    PlaneSelection plane = m_plane;
    const Region& shown = m_plane.region;
    Region& tileRegion = plane.region;
    // With stride 2 and scale 4 the tile's stride is 8, so the tile at column 64 starts 512
    // elements after the region's start. The scale is now part of the stride, hence the 1 set
    // below.
    tileRegion.stridePixel = shown.stridePixel * scale;
    tileRegion.strideLine = shown.strideLine * scale;
    tileRegion.startPixel = shown.startPixel + firstColumn * tileRegion.stridePixel;
    tileRegion.startLine = shown.startLine + firstLine * tileRegion.strideLine;
    tileRegion.sizePixel = tile.columns * tileRegion.stridePixel;
    tileRegion.sizeLine = tile.lines * tileRegion.strideLine;
    tileRegion.scale = 1;
    ComputeCounts(plane);
    tile.bytes.resize(static_cast<std::size_t>(tile.columns * tile.lines) * m_elementSize);
    hdf::HdfFile file = hdf::HdfFile::Open(m_filePath);
    ReadRegion(file, m_datasetPath, plane, tile.bytes.data(), tile.bytes.size());
    ++m_reads;
    // The tile joins the list only after its read succeeded, so an exception leaves no half-filled
    // tile behind.
    m_tiles.push_front(std::move(tile));
    if (m_tiles.size() > kTiles) m_tiles.pop_back();
    return &m_tiles.front();
}

std::optional<std::string> PixelValueReader::ValueText(int x, int y, bool raw, bool withUnits) {
    if (m_failed || x < 0 || y < 0 || static_cast<std::uint64_t>(x) >= m_width || static_cast<std::uint64_t>(y) >= m_height)
        return std::nullopt;
    const Tile* tile = nullptr;
    try {
        tile = TileAt(static_cast<std::uint64_t>(x), static_cast<std::uint64_t>(y));
    } catch (const hdf::HdfError&) {
        m_failed = true;  // the file changed or went away: stop reading it on every move
        return std::nullopt;
    }
    // Rows are packed at the tile's own width, which is less than kTileSize at the right edge.
    const std::uint64_t index =
        (static_cast<std::uint64_t>(y) - tile->line) * tile->columns + (static_cast<std::uint64_t>(x) - tile->column);
    const std::byte* element = tile->bytes.data() + index * m_elementSize;
    const double stored = m_model.Load(element);
    // Only physical values are replaced by "no data"; this early return also leaves out the units.
    if (!raw && m_model.IsNoData(stored)) return std::string("no data");
    std::string text;
    if (m_model.ShowsReal(raw)) {
        text = m_model.ElementText(element, raw);
    } else {
        TableValues one = TableValues::FromBytes(m_model.storedType, ClassKindOf(m_info.traits.typeClass), 1, 1,
                                                 element, m_elementSize);
        // The fixed form is tried first and judged below: 0.0004 would read "0.000", and 12345.678
        // takes 9 characters, so both switch to the shortest text.
        text = CellFormatter(one, NumberFormat{}).text(0, 0);
        text.erase(0, text.find_first_not_of(' '));
        // A real that "%.3f" turns into zero or stretches past the cell prints in its shortest form.
        if (one.kind == ClassKind::Real && std::isfinite(stored) &&
            ((stored != 0 && std::fabs(stored) < 0.0005) || text.size() > 8))
            text = m_model.ElementText(element, true);
    }
    // The units describe the physical value, so the stored number of a scaled dataset goes without
    // them.
    if (withUnits && !m_model.units.empty() && !(m_model.scaled && raw)) text += " " + m_model.units;
    return text;
}

}  // namespace kovis
