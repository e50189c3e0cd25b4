#include "cli/PictureOutput.h"

#include <ostream>
#include <utility>

#include "cli/PictureOptions.h"
#include "core/geo/PictureWriter.h"
#include "core/strings/Messages.h"
#include "core/strings/StringTable.h"

namespace kovis::cli {

PictureOutput::PictureOutput(CommandContext& context, std::string output)
    : m_context(context),
      m_output(std::move(output)),
      m_takesLines(m_output != "-" && PictureFormatOf(m_output) == PictureFormat::Bmp) {}

bool PictureOutput::saveFailed() {
    m_context.err << FormatString(msg::kSaveFailed, {m_output, m_writer->error()}) << "\n";
    return false;
}

bool PictureOutput::open(int width, int height) {
    if (!m_takesLines) return true;
    m_writer.emplace(m_output, width, height);
    return m_writer->ok() || saveFailed();
}

bool PictureOutput::writeLines(ConstPixelPlane lines, int firstLine) {
    return m_writer && m_writer->writeLines(lines, firstLine);
}

bool PictureOutput::failedDuringRead() {
    if (!m_writer || m_writer->ok()) return false;
    saveFailed();
    return true;
}

bool PictureOutput::finish(const BandImage& picture, const GeoReference* where) {
    if (!m_takesLines) return SavePicture(m_context, picture, m_output, where);
    const auto [width, height] = picture.GetSize();
    if (!m_writer && !open(width, height)) return false;
    if (height > 0) m_writer->writeLines(picture.plane(), 0);
    return m_writer->commit() || saveFailed();
}

}  // namespace kovis::cli
