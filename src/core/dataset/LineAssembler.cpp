/*
 * Regroups bytes that arrive in pieces of any size into whole lines and passes them to a sink in
 * ascending order. Pieces must come in region order, because m_nextLine and m_cutBytes carry the
 * position from one take to the next.
 */
#include "core/dataset/LineAssembler.h"

#include <algorithm>
#include <cstring>

namespace kovis {

// A line length of 0 becomes 1, since take divides by it.
LineAssembler::LineAssembler(std::size_t lineBytes, std::uint64_t lineCount, LinesSink sink)
    : m_lineBytes(std::max<std::size_t>(lineBytes, 1)), m_lineCount(lineCount), m_sink(std::move(sink)) {}

bool LineAssembler::take(const std::byte* piece, std::size_t bytes) {
    const std::uint64_t linesLeft = m_lineCount - m_nextLine;
    // Bytes already gathered use up room: with 2 lines of 10 bytes left and 4 gathered, at most 16
    // fit. A refused piece changes nothing.
    if (linesLeft == 0 ? bytes > 0 : bytes > (linesLeft * m_lineBytes - m_cutBytes)) return false;
    while (bytes > 0) {
        if (m_cutBytes > 0 || bytes < m_lineBytes) {
            m_cutLine.resize(m_lineBytes);
            const std::size_t n = std::min(m_lineBytes - m_cutBytes, bytes);
            std::memcpy(m_cutLine.data() + m_cutBytes, piece, n);
            m_cutBytes += n;
            piece += n;
            bytes -= n;
            if (m_cutBytes == m_lineBytes) {
                // m_cutLine is reused for the next cut line, so the sink must finish with the
                // pointer before it returns.
                m_sink(m_cutLine.data(), m_nextLine++, 1);
                m_cutBytes = 0;
            }
            continue;
        }
        const std::uint64_t lines = bytes / m_lineBytes;
        m_sink(piece, m_nextLine, lines);
        m_nextLine += lines;
        piece += lines * m_lineBytes;
        bytes -= static_cast<std::size_t>(lines * m_lineBytes);
    }
    return true;
}

}  // namespace kovis
