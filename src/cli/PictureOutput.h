#pragma once
// The -o of a picture command. A BMP file is written from the lines as they are made (see
// core/image/BmpLineWriter.h), so the whole picture is never held: it is opened before the read
// (a refused output is said before any decoding), takes the lines as they come, and at the end
// takes a picture that was made whole instead. Any other output is saved whole (SavePicture).
#include <optional>
#include <string>

#include "cli/Command.h"
#include "core/geo/GeoReference.h"
#include "core/image/BandImage.h"
#include "core/image/BmpLineWriter.h"

namespace kovis::cli {

class PictureOutput {
public:
    PictureOutput(CommandContext& context, std::string output);

    // The output is a BMP file, which takes the lines as they are made.
    bool takesLines() const { return m_takesLines; }
    // Opens that file for a picture of width x height; false, with the reason said, when it
    // cannot be written.
    bool open(int width, int height);
    bool isOpen() const { return m_writer.has_value(); }
    // Lines [firstLine, ...) of the picture, into the open file; false once the file failed.
    bool writeLines(ConstPixelPlane lines, int firstLine);
    // After a read that stopped: whether the file was the reason (then said).
    bool failedDuringRead();
    // Writes `picture` where the lines did not come one by one, and completes the output; false,
    // with the reason said, when it cannot be written.
    bool finish(const BandImage& picture, const GeoReference* where = nullptr);

private:
    bool saveFailed();

    CommandContext& m_context;
    std::string m_output;
    bool m_takesLines;
    std::optional<BmpLineWriter> m_writer;
};

}  // namespace kovis::cli
