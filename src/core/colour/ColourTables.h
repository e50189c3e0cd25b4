#pragma once
// The published colour tables, 256 entries each (red, green, blue), as data. Where each comes
// from is said beside it in ColourTables.cpp.
#include <array>
#include <cstdint>

namespace kovis::colour {

using RgbTable = std::array<std::array<std::uint8_t, 3>, 256>;

extern const RgbTable kViridisTable;
extern const RgbTable kMagmaTable;
extern const RgbTable kInfernoTable;
extern const RgbTable kPlasmaTable;
extern const RgbTable kCividisTable;
extern const RgbTable kTurboTable;
extern const RgbTable kCoolwarmTable;

}  // namespace kovis::colour
