#include "core/product/Reflectance.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

#include "core/parallel/Lanes.h"

namespace kovis {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr float kSeriesLimitDegrees = 80.0f;  // the series serves 0 .. 80 degrees

// rho = pi * L / E / cos(theta); the display value trunc(255 rho + 0.5) held to 0 .. 255. The
// bounds are applied before the truncation, so huge values, infinities and NaN never reach
// the integer conversion. An infinite radiance shows 0 like any other value that is no number.
inline std::uint8_t DisplayOf(float radiance, double cosine, double irradiance) {
    if (!std::isfinite(radiance)) return 0;
    const double L = static_cast<double>(radiance) * 1.0 + 0.0;
    const double rho = kPi * L / irradiance / cosine;
    const double t = rho * 255.0 + 0.5;
    if (t >= 255.0) return 255;
    if (!(t >= 1.0)) return 0;  // below 1 truncates to 0; NaN as well
    return static_cast<std::uint8_t>(static_cast<int>(t));
}

// How far the single-precision t may lie from the definition's, relative to |t| + 0.5, apart from
// the cosine's own error: six roundings to single precision (the cosine, 255 / cos, pi / E, their
// product, * L, + 0.5) of at most 2^-24 each, 3.6e-7 in all; the definition's double roundings
// add some 1e-15. The bound leaves room for the roundings of the tolerance itself.
constexpr float kSingleRoundingBound = 1e-6f;
// A cosine within this many times its error of zero is too small to bound the error by: such a
// pixel (the sun on the horizon) is computed exactly; so is one whose cosine is below
// kSmallestSingleCosine, where 255 / cos could leave the range of single precision.
constexpr double kSmallCosine = 128.0;
constexpr double kSmallestSingleCosine = 1e-6;

// The rows for each vector width (see ReflectanceRows.inc).
#if defined(KOVIS_X86_VECTORS)
namespace reflectance512 {
KOVIS_TARGET_REGION_BEGIN("avx512f,avx512dq")
constexpr int kLaneBytes = 64;
#include "core/product/ReflectanceRows.inc"
KOVIS_TARGET_REGION_END
}  // namespace reflectance512
namespace reflectance256 {
KOVIS_TARGET_REGION_BEGIN("avx2")
constexpr int kLaneBytes = 32;
#include "core/product/ReflectanceRows.inc"
KOVIS_TARGET_REGION_END
}  // namespace reflectance256
#endif
// The build's own vectors: the plain path, and every path of a build without vector paths.
namespace reflectance128 {
constexpr int kLaneBytes = 16;
#include "core/product/ReflectanceRows.inc"
}  // namespace reflectance128

// The pixels too few for one step of the widest vectors.
void PixelsOneByOne(const float* zenithDegrees, const float* const radiance[3], const double irradiance[3], int count,
                    std::uint8_t* out) {
    for (int i = 0; i < count; ++i)
        for (int b = 0; b < 3; ++b)
            out[3 * i + b] = ReflectanceDisplayValue(radiance[b][i], zenithDegrees[i], irradiance[b]);
}

// Lanes of a step of the cosines and of the pixels, with vectors of `vectorBytes` (as
// PickVectorBytes chose them).
int CosineLanesOf(int vectorBytes) { return vectorBytes >= 64 ? 8 : vectorBytes >= 32 ? 4 : 2; }
int PixelLanesOf(int vectorBytes) { return 2 * CosineLanesOf(vectorBytes); }

}  // namespace

double ZenithCosine(float zenithDegrees) { return std::cos(static_cast<double>(zenithDegrees) * kPi / 180.0); }

std::uint8_t ReflectanceDisplayValue(float radiance, float zenithDegrees, double irradiance) {
    return DisplayOf(radiance, ZenithCosine(zenithDegrees), irradiance);
}

void ZenithCosines(const float* zenithDegrees, int count, double* cosines, int vectorBytes) {
    const int vector = simd::PickVectorBytes(vectorBytes);
    if (count < CosineLanesOf(vector)) {
        for (int i = 0; i < count; ++i) cosines[i] = ZenithCosine(zenithDegrees[i]);
        return;
    }
    switch (vector) {
#if defined(KOVIS_X86_VECTORS)
        case 64: return reflectance512::Cosines(zenithDegrees, count, cosines);
        case 32: return reflectance256::Cosines(zenithDegrees, count, cosines);
#endif
        default: return reflectance128::Cosines(zenithDegrees, count, cosines);
    }
}

void ReflectancePixels(const float* zenithDegrees, const double* cosines, double cosineError,
                       const float* const radiance[3], const double irradiance[3], int count, std::uint8_t* out,
                       int vectorBytes) {
    const int vector = simd::PickVectorBytes(vectorBytes);
    if (count < PixelLanesOf(vector)) return PixelsOneByOne(zenithDegrees, radiance, irradiance, count, out);
    switch (vector) {
#if defined(KOVIS_X86_VECTORS)
        case 64: return reflectance512::Pixels(zenithDegrees, cosines, cosineError, radiance, irradiance, count, out);
        case 32: return reflectance256::Pixels(zenithDegrees, cosines, cosineError, radiance, irradiance, count, out);
#endif
        default: return reflectance128::Pixels(zenithDegrees, cosines, cosineError, radiance, irradiance, count, out);
    }
}

}  // namespace kovis
