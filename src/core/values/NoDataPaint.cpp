/*
 * Turns the no-data elements of a dataset into pixels of one fixed colour. MarkNoData samples the
 * data at the picture's step and asks the ValueModel about each stored value; PaintMarked then
 * overwrites the marked pixels. The mask is the only state passed between the two, so several
 * datasets can be marked into it before one paint, and painting has to follow the drawing of the
 * picture itself.
 */
#include "core/values/NoDataPaint.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace kovis::values {

// Components are stored as they are read, so after a false return the colour may be partly
// overwritten. "160,0,120" passes; "160, 0,120" fails because from_chars skips no blanks, and
// "1,2,3," fails on the text left over.
bool ParseNoDataColour(const char* text, NoDataColour& colour) {
    std::string_view rest(text);
    for (std::size_t i = 0; i < 3; ++i) {
        unsigned value = 256;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
        if (error != std::errc() || value > 255 || end == rest.data()) return false;
        colour[i] = static_cast<std::uint8_t>(value);
        rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
        if (i < 2) {
            if (rest.empty() || rest.front() != ',') return false;
            rest.remove_prefix(1);
        }
    }
    return rest.empty();
}

void MarkNoData(std::vector<std::uint8_t>& mask, int width, int height, const void* data, int step, int dataWidth,
                const ValueModel& model) {
    if (!model.numeric || !model.HasNoData() || !data || step < 1 || width < 1 || height < 1) return;
    const int size = ElementSize(model.storedType);
    if (size <= 0) return;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Marks are only ever added, so a mask of the right size keeps those of earlier datasets; one
    // of another size starts again from zero.
    if (mask.size() != pixels) mask.assign(pixels, 0);
    const auto* bytes = static_cast<const std::byte*>(data);
    const std::size_t rowBytes = static_cast<std::size_t>(dataWidth) * static_cast<std::size_t>(size);
    // With step 4, dataWidth 1000 and 4-byte elements, rowBytes is 4000 and columnStep 16, so
    // pixel (2, 3) reads at byte 2 * 4 * 4000 + 3 * 16 = 32048.
    const std::size_t columnStep = static_cast<std::size_t>(step) * static_cast<std::size_t>(size);
    for (int r = 0; r < height; ++r) {
        const std::byte* row = bytes + static_cast<std::size_t>(r) * static_cast<std::size_t>(step) * rowBytes;
        std::uint8_t* marks = mask.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(width);
        for (int c = 0; c < width; ++c)
            if (model.IsNoData(model.Load(row + static_cast<std::size_t>(c) * columnStep))) marks[c] = 1;
    }
}

void PaintMarked(const PixelPlane& target, const std::vector<std::uint8_t>& mask, const NoDataColour& colour) {
    const std::size_t width = static_cast<std::size_t>(target.width);
    // Also covers the empty mask that MarkNoData leaves when the model declares no no-data value.
    if (mask.size() != width * static_cast<std::size_t>(target.height)) return;
    for (int r = 0; r < target.height; ++r) {
        const std::uint8_t* marks = mask.data() + static_cast<std::size_t>(r) * width;
        std::uint8_t* out = target.line(r);
        for (std::size_t c = 0; c < width; ++c) {
            if (!marks[c]) continue;
            out[3 * c] = colour[2];  // blue, green, red
            out[3 * c + 1] = colour[1];
            out[3 * c + 2] = colour[0];
        }
    }
}

void PaintNoData(const PixelPlane& target, const void* data, int step, int dataWidth, const ValueModel& model,
                 const NoDataColour& colour) {
    std::vector<std::uint8_t> mask;
    MarkNoData(mask, target.width, target.height, data, step, dataWidth, model);
    PaintMarked(target, mask, colour);
}

}  // namespace kovis::values
