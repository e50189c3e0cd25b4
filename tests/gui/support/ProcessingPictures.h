#pragma once
// Pictures and filter lists for the tests of the processing dialogs and commands.
#include <string>

#include "core/image/BandImage.h"

namespace kovis::testing {

// A picture with a different narrow range in each channel (blue about 60..140, green 20..230 in
// steps, red mostly dark with a bright patch), some noise, and an odd width so rows are padded.
void MakeStructuredPicture(BandImage& picture, int width = 203, int height = 157, unsigned seed = 7);

// Every byte of every pixel set to `value`.
void MakeFlatPicture(BandImage& picture, int width, int height, std::uint8_t value);

// A filter list: a comment, "平均" (3 x 3 mean, scale 9), "Edge" (3 x 3, offset 128) and "Gauss5"
// (5 x 5, scale 256).
extern const char* const kFilterListText;

}  // namespace kovis::testing
