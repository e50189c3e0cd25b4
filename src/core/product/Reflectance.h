#pragma once
// Top-of-atmosphere reflectance of the imager's L1B radiance, as the display shows it: one byte
// per pixel, 0 .. 255 for reflectance 0 .. 1.
#include <cstdint>

namespace kovis {

// Mean solar irradiance of the three displayed bands (radiance units per unit of reflectance).
inline constexpr double kIrradianceBand1 = 1093.76;
inline constexpr double kIrradianceBand2 = 1497.66;
inline constexpr double kIrradianceBand3 = 952.575;

// The display value of one pixel with radiance L, solar zenith angle theta (degrees) and band
// irradiance E: trunc(255 * pi * L / E / cos(theta) + 0.5), held to 0 .. 255. A radiance or
// zenith that is not a finite number shows 0; no input leads to an undefined conversion.
// This is the definition; the row functions below give exactly its bytes, faster.
std::uint8_t ReflectanceDisplayValue(float radiance, float zenithDegrees, double irradiance);

// cos(theta * pi / 180), as the library computes it. Not a number when theta is not finite.
double ZenithCosine(float zenithDegrees);

// Cosines for ReflectanceRow, computed once per pixel for the three bands: within
// kZenithCosineError of ZenithCosine for angles 0 .. 80 degrees (a short series, many at once),
// ZenithCosine itself for every other angle. `vectorBytes` is the widest vector the work may use
// (32: 256-bit vectors where the processor has them; less: the build's own); every width gives
// the same values.
inline constexpr double kZenithCosineError = 1e-15;
void ZenithCosines(const float* zenithDegrees, int count, double* cosines, int vectorBytes = 32);

// ReflectanceDisplayValue of `count` pixels from cosines known to within `cosineError` of
// ZenithCosine: a pixel whose value could fall on the other side of a rounding boundary with the
// exact cosine is computed again with it, so the bytes are exactly those of the definition.
// Writes out[0], out[step], out[2 step] ... (step 3 writes one byte of each picture pixel).
void ReflectanceRow(const float* radiance, const float* zenithDegrees, const double* cosines, double cosineError,
                    int count, double irradiance, std::uint8_t* out, int step, int vectorBytes = 32);

}  // namespace kovis
