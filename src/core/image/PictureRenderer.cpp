/*
 * Painting turns the draw plan into one source index per window column and line, then either reads
 * the full picture through them or rewrites them in place to read the sampled copy. That copy
 * outlives the call and is reused while the picture's version, the factor and both phases stay the
 * same. A scroll that shifts a phase therefore rebuilds it.
 */
#include "core/image/PictureRenderer.h"

#include <utility>

namespace kovis {
namespace {

// From this sampling factor on (zoom 1/4 and below) painting goes through the sampled copy.
constexpr int kSampledFactor = 4;

// When every mapped entry lies on one grid of spacing `factor`, its offset on that grid; else -1.
int GridPhase(const std::vector<int>& map, int factor) {
    int phase = -1;
    for (int v : map) {
        if (v < 0) continue;
        if (phase < 0) phase = v % factor;
        else if (v % factor != phase) return -1;
    }
    // Still -1 when no entry is a picture index, which sends the caller to the full picture.
    return phase;
}

// The division is exact because GridPhase has already accepted the map: with factor 4 and phase 2,
// entries 2, 6, 10 become 0, 1, 2. Negative entries keep their value.
void ToGridIndex(std::vector<int>& map, int factor, int phase) {
    for (int& v : map)
        if (v >= 0) v = (v - phase) / factor;
}

// Pixel (i, j) of the copy is picture pixel (phaseX + i * factor, phaseY + j * factor), three
// bytes each. Line endLine is excluded, so adjoining row blocks write separate lines.
void CopyGrid(const ConstPixelPlane& from, const PixelPlane& to, int factor, int phaseX, int phaseY, int firstLine,
              int endLine) {
    for (int j = firstLine; j < endLine; ++j) {
        const std::uint8_t* src = from.line(phaseY + j * factor) + 3 * static_cast<std::size_t>(phaseX);
        std::uint8_t* dest = to.line(j);
        const std::size_t step = 3 * static_cast<std::size_t>(factor);
        for (int i = 0; i < to.width; ++i, src += step, dest += 3) {
            dest[0] = src[0];
            dest[1] = src[1];
            dest[2] = src[2];
        }
    }
}

}  // namespace

void PictureRenderer::Clear() {
    m_sampled.Create(0, 0);
    m_sampledVersion = 0;
}

bool PictureRenderer::UseSampledCopy(const BandImage& picture, DrawMaps& maps, const KernelPolicy& policy) {
    int factor = 0;
    // The zoomed-out plans sample every factor-th pixel; find that spacing from the map.
    for (std::size_t i = 1; i < maps.columns.size(); ++i)
        if (maps.columns[i - 1] >= 0 && maps.columns[i] >= 0) {
            factor = maps.columns[i] - maps.columns[i - 1];
            break;
        }
    // This also stops a factor left at 0, when no two neighbouring columns show the picture,
    // before GridPhase divides by it.
    if (factor < kSampledFactor) return false;
    const int phaseX = GridPhase(maps.columns, factor), phaseY = GridPhase(maps.lines, factor);
    if (phaseX < 0 || phaseY < 0) return false;
    if (m_sampledVersion != picture.version() || m_factor != factor || m_phaseX != phaseX || m_phaseY != phaseY) {
        // Rounded up to count every grid column from the phase on: width 10, phase 2, factor 4
        // gives 11 / 4 = 2, columns 2 and 6.
        const int width = (picture.width() - phaseX + factor - 1) / factor;
        const int height = (picture.height() - phaseY + factor - 1) / factor;
        if (width < 1 || height < 1 || !m_sampled.Create(width, height)) {
            Clear();
            return false;
        }
        PixelPlane to = m_sampled.plane();
        ConstPixelPlane from = picture.plane();
        // Every copied pixel costs a cache line of the picture: weigh a row by the lines it reads.
        ForEachRowBlock(height, to.stride * static_cast<std::size_t>(factor), policy, [&](int begin, int end) {
            CopyGrid(from, to, factor, phaseX, phaseY, begin, end);
        });
        m_sampledVersion = picture.version();
        m_factor = factor;
        m_phaseX = phaseX;
        m_phaseY = phaseY;
    }
    // The maps change only once the copy is ready, so after a false return they still index the
    // full picture.
    ToGridIndex(maps.columns, factor, phaseX);
    ToGridIndex(maps.lines, factor, phaseY);
    return true;
}

void PictureRenderer::Paint(const BandImage& picture, float zoom, int originX, int originY, int clientWidth,
                            int clientHeight, std::uint32_t* window, std::size_t windowStride,
                            std::uint32_t background, const KernelPolicy& policy) {
    DrawPlan plan = PlanDraw(picture.width(), picture.height(), zoom, originX, originY, clientWidth, clientHeight);
    DrawMaps maps = BuildDrawMaps(plan, picture.width(), picture.height());
    if (!picture.empty() && UseSampledCopy(picture, maps, policy)) {
        RenderDraw(std::as_const(m_sampled).plane(), maps, window, windowStride, background, policy);
        return;
    }
    RenderDraw(picture.plane(), maps, window, windowStride, background, policy);
}

}  // namespace kovis
