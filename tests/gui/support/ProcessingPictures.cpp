/*
 * Supplies repeatable input for the image processing tests: a structured picture, a flat one and a
 * filter list as text. Both pictures are created at the requested size first and throw when that
 * fails, so a test does not go on with an empty image.
 */
#include "support/ProcessingPictures.h"

#include <random>
#include <stdexcept>

namespace kovis::testing {

void MakeStructuredPicture(BandImage& picture, int width, int height, unsigned seed) {
    if (!picture.Create(width, height)) throw std::runtime_error("cannot create test picture");
    std::mt19937 random(seed);
    PixelPlane plane = picture.plane();
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = plane.line(y);
        for (int x = 0; x < width; ++x, p += 3) {
            // Noise of -4..4, drawn once per pixel in row order, so the same seed and size give
            // the same picture. Channel 0 then spans 100 - 29 - 4 = 67 to 100 + 36 + 4 = 140,
            // which can't wrap in a byte.
            const int noise = static_cast<int>(random() % 9) - 4;
            p[0] = static_cast<std::uint8_t>(100 + (x * 37 / width) - (y * 30 / height) + noise);
            p[1] = static_cast<std::uint8_t>(20 + 30 * ((x + y) / 40 % 8));
            const bool patch = x > width / 3 && x < width / 2 && y > height / 4 && y < height / 2;
            p[2] = static_cast<std::uint8_t>(patch ? 200 + noise : (x * y) % 23);
        }
    }
}

void MakeFlatPicture(BandImage& picture, int width, int height, std::uint8_t value) {
    if (!picture.Create(width, height)) throw std::runtime_error("cannot create test picture");
    PixelPlane plane = picture.plane();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 3 * width; ++x) plane.line(y)[x] = value;
}

// The lines mix LF and CRLF endings and a non-ASCII name. After the name come scale, offset,
// coefficient count and coefficients. The Edge coefficients sum to 0, so its offset puts flat
// areas at 128.
const char* const kFilterListText =
    "# filters for the tests\n"
    "平均,9,0,9,1,1,1,1,1,1,1,1,1\n"
    "Edge,1,128,9,0,-1,0,-1,4,-1,0,-1,0\r\n"
    "Gauss5,256,0,25,1,4,6,4,1,4,16,24,16,4,6,24,36,24,6,4,16,24,16,4,1,4,6,4,1\n";

}  // namespace kovis::testing
