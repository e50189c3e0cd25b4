#pragma once
#include <istream>
#include <stdexcept>
#include <string>

#include "core/image/BandImage.h"

namespace kovis {

// A BMP file that cannot be read as a picture; what() is a message for the user.
class BmpReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a 24-bit uncompressed BMP file (bottom-up or top-down rows) into `image`, replacing what it
// held. Any other kind of file, a damaged one, or one that does not fit in memory (then with
// message 60449) is refused with BmpReadError.
void ReadBmp(const std::string& path, BandImage& image);
// The same from a seekable stream; `path` names it in the messages.
void ReadBmp(std::istream& in, const std::string& path, BandImage& image);

}  // namespace kovis
