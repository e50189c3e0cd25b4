#include "core/product/Reflectance.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "core/parallel/VectorWidth.h"

// Four values a step with GCC's generic vectors (no instruction-set checks: the compiler maps
// them to whatever vector unit the build targets). They never cross a call.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace kovis {
namespace {

typedef double Real4 __attribute__((vector_size(32)));
typedef std::int64_t Int4 __attribute__((vector_size(32)));
typedef float Float4 __attribute__((vector_size(16)));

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

// cos x for 0 <= x <= 80 degrees in radians: the Taylor series to x^26 by Horner's rule. Its
// truncation error is below 1e-19 there and its rounding error a few units of 1e-16.
__attribute__((always_inline)) inline Real4 CosineSeries(const Real4& x) {
    static constexpr double kCoefficients[] = {
        1.0 / 15511210043330985984000000.0, -1.0 / 620448401733239439360000.0, 1.0 / 1124000727777607680000.0,
        -1.0 / 2432902008176640000.0,       1.0 / 6402373705728000.0,          -1.0 / 20922789888000.0,
        1.0 / 87178291200.0,                -1.0 / 479001600.0,                1.0 / 3628800.0,
        -1.0 / 40320.0,                     1.0 / 720.0,                       -1.0 / 24.0,
        1.0 / 2.0};
    const Real4 x2 = x * x;
    Real4 p = x2 * kCoefficients[0];
    for (std::size_t k = 1; k < sizeof kCoefficients / sizeof kCoefficients[0]; ++k) p = (p + kCoefficients[k]) * x2;
    return 1.0 - p;
}

__attribute__((always_inline)) inline Real4 LoadFloats(const float* p) {
    Float4 f;
    std::memcpy(&f, p, sizeof f);
    return __builtin_convertvector(f, Real4);
}

}  // namespace

double ZenithCosine(float zenithDegrees) { return std::cos(static_cast<double>(zenithDegrees) * kPi / 180.0); }

std::uint8_t ReflectanceDisplayValue(float radiance, float zenithDegrees, double irradiance) {
    return DisplayOf(radiance, ZenithCosine(zenithDegrees), irradiance);
}

namespace {

typedef std::int32_t Int32x4 __attribute__((vector_size(16)));

__attribute__((always_inline)) inline void CosinesBody(const float* zenithDegrees, int count, double* cosines) {
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const Real4 theta = LoadFloats(zenithDegrees + i);
        // The argument exactly as ZenithCosine forms it: (theta * pi) / 180.
        const Real4 c = CosineSeries(theta * kPi / 180.0);
        const Int4 inSeries = (theta >= 0.0) & (theta <= static_cast<double>(kSeriesLimitDegrees));
        if ((inSeries[0] & inSeries[1] & inSeries[2] & inSeries[3]) != 0) {
            std::memcpy(cosines + i, &c, sizeof c);
            continue;
        }
        for (int k = 0; k < 4; ++k) cosines[i + k] = inSeries[k] ? c[k] : ZenithCosine(zenithDegrees[i + k]);
    }
    for (; i < count; ++i) cosines[i] = ZenithCosine(zenithDegrees[i]);
}

__attribute__((always_inline)) inline void RowBody(const float* radiance, const float* zenithDegrees,
                                                    const double* cosines, double cosineError, int count,
                                                    double irradiance, std::uint8_t* out, int step) {
    const std::size_t stride = static_cast<std::size_t>(step);
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const Real4 L = LoadFloats(radiance + i);
        Real4 c;
        std::memcpy(&c, cosines + i, sizeof c);
        // The same operations in the same order as DisplayOf.
        const Real4 t = kPi * L / irradiance / c * 255.0 + 0.5;
        const Int4 finite = (L - L) == 0.0;  // infinities and NaN give NaN
        Real4 held = t >= 255.0 ? Real4{} + 255.0 : t;
        held = held >= 1.0 ? held : Real4{};
        held = finite ? held : Real4{};
        const Int32x4 value = __builtin_convertvector(held, Int32x4);
        // How far t may lie from its value with the exact cosine: the cosine's relative error
        // and a few roundings. Within that distance of a boundary (an integer from 1 to 255)
        // the pixel is computed again exactly; so is any cosine too small to bound the error by.
        const Real4 magnitude = c < 0.0 ? -c : c;
        const Real4 tolerance = (t < 0.0 ? -t : t) * (cosineError / (magnitude - cosineError) + 1e-15) + 1e-12;
        const Real4 bounded = t >= 0.0 ? (t <= 256.0 ? t : Real4{} + 256.0) : Real4{};
        const Real4 fraction = bounded - __builtin_convertvector(__builtin_convertvector(bounded, Int32x4), Real4);
        const Int4 nearBoundary = (bounded >= 0.5) & (bounded <= 255.5) &
                                  ((fraction <= tolerance) | (fraction >= 1.0 - tolerance));
        // A tolerance of a quarter or more leaves even the bounds 0 and 255 in doubt.
        const Int4 exact = finite & (nearBoundary | (magnitude <= 2 * cosineError) | (tolerance >= 0.25));
        std::uint8_t* o = out + stride * static_cast<std::size_t>(i);
        if ((exact[0] | exact[1] | exact[2] | exact[3]) == 0) {
            o[0] = static_cast<std::uint8_t>(value[0]);
            o[stride] = static_cast<std::uint8_t>(value[1]);
            o[2 * stride] = static_cast<std::uint8_t>(value[2]);
            o[3 * stride] = static_cast<std::uint8_t>(value[3]);
            continue;
        }
        for (int k = 0; k < 4; ++k)
            o[stride * static_cast<std::size_t>(k)] =
                exact[k] ? ReflectanceDisplayValue(radiance[i + k], zenithDegrees[i + k], irradiance)
                         : static_cast<std::uint8_t>(value[k]);
    }
    for (; i < count; ++i)
        out[stride * static_cast<std::size_t>(i)] = ReflectanceDisplayValue(radiance[i], zenithDegrees[i], irradiance);
}

// The same bodies compiled for 256-bit vectors, taken where the kernel layer allows that width.
#if defined(__x86_64__) || defined(__i386__)
#define KOVIS_WIDE __attribute__((target("avx2")))
#else
#define KOVIS_WIDE
#endif

bool UseWide(int vectorBytes) { return simd::kVectorPaths && simd::PickVectorBytes(vectorBytes) >= 32; }

KOVIS_WIDE void CosinesWide(const float* zenithDegrees, int count, double* cosines) {
    CosinesBody(zenithDegrees, count, cosines);
}
void CosinesPlain(const float* zenithDegrees, int count, double* cosines) { CosinesBody(zenithDegrees, count, cosines); }

KOVIS_WIDE void RowWide(const float* radiance, const float* zenithDegrees, const double* cosines, double cosineError,
                        int count, double irradiance, std::uint8_t* out, int step) {
    RowBody(radiance, zenithDegrees, cosines, cosineError, count, irradiance, out, step);
}
void RowPlain(const float* radiance, const float* zenithDegrees, const double* cosines, double cosineError, int count,
              double irradiance, std::uint8_t* out, int step) {
    RowBody(radiance, zenithDegrees, cosines, cosineError, count, irradiance, out, step);
}

}  // namespace

void ZenithCosines(const float* zenithDegrees, int count, double* cosines, int vectorBytes) {
    if (UseWide(vectorBytes)) CosinesWide(zenithDegrees, count, cosines);
    else CosinesPlain(zenithDegrees, count, cosines);
}

void ReflectanceRow(const float* radiance, const float* zenithDegrees, const double* cosines, double cosineError,
                    int count, double irradiance, std::uint8_t* out, int step, int vectorBytes) {
    if (UseWide(vectorBytes))
        RowWide(radiance, zenithDegrees, cosines, cosineError, count, irradiance, out, step);
    else
        RowPlain(radiance, zenithDegrees, cosines, cosineError, count, irradiance, out, step);
}

}  // namespace kovis
