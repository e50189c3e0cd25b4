/*
 * Computes a reflectance raster once and then answers lookups from it. For each cell centre,
 * Surface picks water, beach, lake or a land mixture from the distance to the coast and from
 * noise, and CloudCover decides how far cloud replaces it. All variation comes from hashed lattice
 * noise with fixed seeds, so the same size and frame give the same scene on each run.
 */
#include "core/demo/DemoScene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kovis::demo {
namespace {

// Smooth value noise in 0 .. 1: a hashed lattice, blended with a smoothstep.
float Lattice(int x, int y, std::uint32_t seed) {
    // Unsigned arithmetic wraps by definition, so large products and negative coordinates are fine
    // here; signed overflow would be undefined.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // The low 16 bits divided by 65535, so both 0 and 1 can occur.
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

float ValueNoise(float x, float y, std::uint32_t seed) {
    // Floor, not a plain cast: a cast rounds towards zero and would break the cells at negative
    // coordinates.
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = x - fx, ty = y - fy;
    // The smoothstep has zero slope at 0 and 1, which hides creases along cell borders; 0.25
    // becomes about 0.156.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const float top = Lattice(ix, iy, seed) + (Lattice(ix + 1, iy, seed) - Lattice(ix, iy, seed)) * tx;
    const float bottom = Lattice(ix, iy + 1, seed) + (Lattice(ix + 1, iy + 1, seed) - Lattice(ix, iy + 1, seed)) * tx;
    return top + (bottom - top) * ty;
}

// Fractal noise of a few octaves, 0 .. 1.
float Fractal(float x, float y, std::uint32_t seed, int octaves = 3) {
    float sum = 0, amplitude = 0.5f, norm = 0;
    for (int octave = 0; octave < octaves; ++octave) {
        // Octaves take consecutive seeds, so callers space theirs: the coast uses 7 to 10 and the
        // lake starts at 11. Overlapping ranges would correlate the patterns.
        sum += amplitude * ValueNoise(x, y, seed + static_cast<std::uint32_t>(octave));
        norm += amplitude;
        // Slightly more than 2, so the lattice lines of successive octaves do not coincide.
        x *= 2.03f;
        y *= 2.03f;
        amplitude *= 0.5f;
    }
    // Three octaves weigh 0.5 + 0.25 + 0.125 = 0.875; dividing by that brings the sum back to 0 ..
    // 1.
    return sum / norm;
}

// Longitude of the coast at a latitude, through Kashima, Oarai, Hitachi, Kitaibaraki and Iwaki.
double CoastLongitude(double latitude) {
    // Latitudes must ascend, since the search takes the first point at or above the one asked for.
    // Beyond either end the coast keeps the end point's longitude.
    static constexpr double kPoints[][2] = {{35.7, 140.86}, {35.95, 140.70}, {36.3, 140.58}, {36.6, 140.67},
                                            {36.8, 140.78}, {37.0, 140.95}, {37.3, 141.03}};
    constexpr int kCount = sizeof kPoints / sizeof kPoints[0];
    if (latitude <= kPoints[0][0]) return kPoints[0][1];
    for (int i = 1; i < kCount; ++i)
        if (latitude <= kPoints[i][0]) {
            // For 36.45, halfway between 36.3 and 36.6, t is 0.5 and the coast lies at 140.625.
            const double t = (latitude - kPoints[i - 1][0]) / (kPoints[i][0] - kPoints[i - 1][0]);
            return kPoints[i - 1][1] + t * (kPoints[i][1] - kPoints[i - 1][1]);
        }
    return kPoints[kCount - 1][1];
}

// Gives `a` at t = 0 and `b` at t = 1. It does not clamp t, so callers pass values already limited
// to 0 .. 1.
Reflectance Mix(const Reflectance& a, const Reflectance& b, float t) {
    Reflectance r;
    for (std::size_t i = 0; i < r.size(); ++i) r[i] = a[i] + (b[i] - a[i]) * t;
    return r;
}

// Reflectance of bands 1 to 4 of the surface kinds.
constexpr Reflectance kSea{0.062f, 0.034f, 0.016f, 0.010f};
constexpr Reflectance kCoastalWater{0.085f, 0.070f, 0.030f, 0.018f};
constexpr Reflectance kLake{0.075f, 0.058f, 0.040f, 0.020f};
constexpr Reflectance kForest{0.045f, 0.035f, 0.330f, 0.170f};
constexpr Reflectance kFarmland{0.095f, 0.130f, 0.230f, 0.220f};
constexpr Reflectance kPaddy{0.070f, 0.060f, 0.180f, 0.120f};
constexpr Reflectance kTown{0.150f, 0.170f, 0.210f, 0.230f};
constexpr Reflectance kBeach{0.210f, 0.260f, 0.300f, 0.330f};
constexpr Reflectance kCloud{0.780f, 0.770f, 0.740f, 0.600f};

Reflectance Surface(double latitude, double longitude) {
    const float x = static_cast<float>(longitude * 40), y = static_cast<float>(latitude * 40);
    // The coast wanders a few kilometres around its line.
    const double coast = CoastLongitude(latitude) + 0.05 * (Fractal(x * 0.6f, y * 0.6f, 7, 4) - 0.5);
    const double offshore = longitude - coast;  // degrees east of the coast
    if (offshore > 0.004) {
        // Rivers and surf keep the water near the shore turbid.
        const float turbid = static_cast<float>(std::clamp(1.0 - (offshore - 0.004) / 0.05, 0.0, 1.0));
        // Squaring makes the turbidity fade faster: 0.029 degrees offshore it is 0.5, so a quarter
        // of the coastal colour is mixed in.
        return Mix(kSea, kCoastalWater, turbid * turbid);
    }
    // Water has already returned, so this is the strip of 0.004 degrees between sea and land.
    if (offshore > 0) return kBeach;
    // An ellipse with half-axes of 0.13 and 0.07 degrees; the noise shifts the threshold by up to
    // 0.2 either way and makes the shore irregular.
    const double lakeX = (longitude - 140.36) / 0.13, lakeY = (latitude - 36.06) / 0.07;
    if (lakeX * lakeX + lakeY * lakeY + 0.4 * (Fractal(x * 2, y * 2, 11) - 0.5) < 1.0) return kLake;
    // Forested hills inland; on the coastal plain fields and paddies, and towns near the coast.
    const float hills = static_cast<float>(std::clamp((-offshore - 0.15) / 0.3, 0.0, 1.0));
    // One noise drives both covers in opposite directions: high values favour forest, low ones
    // towns. On the plain (hills = 0), 0.5 gives no forest and a town share of 0.96.
    const float cover = Fractal(x * 3, y * 3, 23);
    const float fields = Fractal(x * 9, y * 9, 29, 2);
    Reflectance plain = Mix(kPaddy, kFarmland, std::clamp((fields - 0.35f) * 4.0f, 0.0f, 1.0f));
    Reflectance land = Mix(plain, kForest, std::clamp(hills * 1.6f + (cover - 0.55f) * 2.5f, 0.0f, 1.0f));
    // The hills term outweighs the largest possible first term (4.96) once hills passes about
    // 0.83, so no towns appear deep inland.
    const float town = std::clamp((0.62f - cover) * 8.0f - hills * 6.0f, 0.0f, 1.0f);
    return Mix(land, kTown, town);
}

// Cumulus fields: thick in their cores, thin at the edges, none over most of the scene.
float CloudCover(double latitude, double longitude) {
    const float x = static_cast<float>(longitude * 25), y = static_cast<float>(latitude * 25);
    const float field = Fractal(x * 0.4f, y * 0.4f, 41, 2);  // where cloud fields are
    // This cut shapes the picture and is more than a shortcut: at a field of 0.49, strong cells
    // could still lift the sum below to 0.72.
    if (field < 0.5f) return 0.0f;
    const float cells = Fractal(x * 2.5f, y * 2.5f, 53);     // the cumulus cells in them
    return std::clamp((field - 0.62f) * 6.0f + (cells - 0.5f) * 3.0f, 0.0f, 1.0f);
}

}  // namespace

// Sizes below 1 become 1, so there is at least one cell to return. m_cells is sized from m_columns
// and m_rows and must stay declared after them.
DemoScene::DemoScene(int columns, int rows, const SceneFrame& frame)
    : m_columns(std::max(columns, 1)), m_rows(std::max(rows, 1)), m_frame(frame),
      m_cells(static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows)) {
    for (int r = 0; r < m_rows; ++r) {
        const double latitude = frame.northLatitude + (frame.southLatitude - frame.northLatitude) * (r + 0.5) / m_rows;
        for (int c = 0; c < m_columns; ++c) {
            const double longitude =
                frame.westLongitude + (frame.eastLongitude - frame.westLongitude) * (c + 0.5) / m_columns;
            m_cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(m_columns) + static_cast<std::size_t>(c)] =
                Mix(Surface(latitude, longitude), kCloud, CloudCover(latitude, longitude));
        }
    }
}

const Reflectance& DemoScene::at(double latitude, double longitude) const {
    // Fractions of the frame from its north-west corner; the frame needs a non-zero extent both
    // ways, because both lines divide by it.
    const double u = (longitude - m_frame.westLongitude) / (m_frame.eastLongitude - m_frame.westLongitude);
    const double v = (latitude - m_frame.northLatitude) / (m_frame.southLatitude - m_frame.northLatitude);
    // Clamped before the cast, because converting a double outside the int range is undefined. The
    // eastern edge (u = 1) falls in the last column.
    const int c = static_cast<int>(std::clamp(u * m_columns, 0.0, m_columns - 1.0));
    const int r = static_cast<int>(std::clamp(v * m_rows, 0.0, m_rows - 1.0));
    return m_cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(m_columns) + static_cast<std::size_t>(c)];
}

}  // namespace kovis::demo
