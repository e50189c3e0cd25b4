#pragma once
// Turns the pieces of a region read (ReadRegionPieces) into runs of whole lines: the lines that
// lie whole in a piece are handed on where they lie, in the memory the piece is lent in; a line
// cut between two pieces is put together in a line of its own first.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace kovis {

class LineAssembler {
public:
    // Receives `count` lines, line after line, that are lines firstLine.. of the region.
    using LinesSink = std::function<void(const std::byte* lines, std::uint64_t firstLine, std::uint64_t count)>;

    LineAssembler(std::size_t lineBytes, std::uint64_t lineCount, LinesSink sink);

    // False when the piece reaches beyond the region's last line.
    bool take(const std::byte* piece, std::size_t bytes);
    // Every line of the region was handed on.
    bool complete() const { return m_nextLine == m_lineCount && m_cutBytes == 0; }

private:
    std::size_t m_lineBytes;
    std::uint64_t m_lineCount;
    LinesSink m_sink;
    std::uint64_t m_nextLine = 0;
    std::vector<std::byte> m_cutLine;  // the line being put together, m_cutBytes of it in
    std::size_t m_cutBytes = 0;
};

}  // namespace kovis
