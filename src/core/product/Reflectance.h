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

// The cosines ReflectancePixels works with: within kZenithCosineError of ZenithCosine for angles
// 0 .. 80 degrees (a short series, many at once), ZenithCosine itself for every other angle.
// `vectorBytes` is the widest vector the work may use (64: 512-bit vectors where the processor has
// them; 0: the build's own); every width gives the same values.
inline constexpr double kZenithCosineError = 1e-15;
void ZenithCosines(const float* zenithDegrees, int count, double* cosines, int vectorBytes = 64);

// ReflectanceDisplayValue of `count` pixels of three bands: out[3 i + b] is pixel i of
// radiance[b] with irradiance[b] (one line of a picture, three bytes a pixel), from the pixels'
// cosines known to within `cosineError` of ZenithCosine. A band of a pixel whose value could fall
// on the other side of a rounding boundary with the exact cosine is computed again with it, so
// the bytes are exactly those of the definition.
void ReflectancePixels(const float* zenithDegrees, const double* cosines, double cosineError,
                       const float* const radiance[3], const double irradiance[3], int count, std::uint8_t* out,
                       int vectorBytes = 64);

}  // namespace kovis
