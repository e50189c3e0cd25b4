#pragma once
// No data in pictures: the pixels whose element is declared no data take one colour that no
// colour map uses, so fill never looks like the brightest or darkest data.
#include <array>
#include <cstdint>
#include <vector>

#include "core/image/PixelPlane.h"
#include "core/values/ValueModel.h"

namespace kovis::values {

using NoDataColour = std::array<std::uint8_t, 3>;  // red, green, blue
// Dark magenta: neither a grey nor an entry of the rainbow palette.
inline constexpr NoDataColour kDefaultNoDataColour = {160, 0, 120};

// Parses "R,G,B" (0-255 each); false when the text is not three such numbers.
bool ParseNoDataColour(const char* text, NoDataColour& colour);

// Paints every pixel of `target` whose element is no data in `model`: picture pixel (r, c) shows
// element (step r, step c) of `data` (dataWidth elements a row, native bytes of model.storedType).
// Nothing happens for a model without no data.
void PaintNoData(const PixelPlane& target, const void* data, int step, int dataWidth, const ValueModel& model,
                 const NoDataColour& colour);

// The same in two steps, for pictures made of several datasets (composites): marks in `mask`
// (width x height of the picture, top line first; sized here when empty) the pixels whose
// element is no data; then paints the marked pixels.
void MarkNoData(std::vector<std::uint8_t>& mask, int width, int height, const void* data, int step, int dataWidth,
                const ValueModel& model);
void PaintMarked(const PixelPlane& target, const std::vector<std::uint8_t>& mask, const NoDataColour& colour);

}  // namespace kovis::values
