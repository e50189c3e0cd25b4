#pragma once
// Writes a picture as a BMP file while its lines are still being made, so the whole picture is
// never held: blocks of lines arrive top to bottom and each goes to its place in the file (BMP
// stores the bottom line first, so the file's size and every line's place are fixed from the
// start). The file is written as SafeFileWriter writes: an existing file is replaced only once
// every line is in, and a write that stops half way leaves it as it was.
#include <cstdint>
#include <string>

#include "core/image/PixelPlane.h"
#include "core/io/SafeFileWriter.h"
#include "core/memory/LargeBuffer.h"

namespace kovis {

class BmpLineWriter {
public:
    // A picture of width x height pixels to `path`. A device, FIFO or descriptor cannot take lines
    // out of order: for those the lines are gathered and written in order by commit().
    BmpLineWriter(std::string path, int width, int height);

    bool ok() const { return m_ok && m_writer.ok(); }
    // Lines [firstLine, firstLine + lines.height) of the picture, lines.width pixels wide; false
    // when they do not fit the picture or the write failed.
    bool writeLines(ConstPixelPlane lines, int firstLine);
    // Renames the file into place; false (and the temporary file removed) unless lines for the
    // picture's whole height were written (each block once).
    bool commit();
    const std::string& error() const { return m_error.empty() ? m_writer.error() : m_error; }

private:
    bool fail(std::string message);

    SafeFileWriter m_writer;
    LargeBuffer m_gathered;  // the pixels, for an output written as a stream
    int m_width, m_height;
    std::size_t m_stride;
    std::uint64_t m_linesWritten = 0;
    bool m_ok = true;
    std::string m_error;
};

}  // namespace kovis
