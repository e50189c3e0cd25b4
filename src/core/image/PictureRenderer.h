#pragma once
// Paints a picture into a window buffer at a zoom: the arithmetic of DrawGeometry.h, carried out
// with nearest-neighbour sampling. Far zoomed out, sampling a large picture touches a different
// cache line for nearly every window pixel; the renderer then keeps a copy of just the sampled
// grid (a 1/16 or less of the picture) and paints from it, with the same result.
#include <cstddef>
#include <cstdint>

#include "core/image/BandImage.h"
#include "core/image/DrawGeometry.h"

namespace kovis {

class PictureRenderer {
public:
    // `originX`, `originY`: the window's viewport origin (minus its scroll position).
    // `window`: clientWidth x clientHeight pixels of 0xAARRGGBB, `windowStride` pixels a row.
    void Paint(const BandImage& picture, float zoom, int originX, int originY, int clientWidth, int clientHeight,
               std::uint32_t* window, std::size_t windowStride, std::uint32_t background,
               const KernelPolicy& policy = {});

    // Drops the sampled copy (it is rebuilt on demand).
    void Clear();

private:
    bool UseSampledCopy(const BandImage& picture, DrawMaps& maps, const KernelPolicy& policy);

    BandImage m_sampled;
    std::uint64_t m_sampledVersion = 0;  // version of the picture the copy was taken from
    int m_factor = 0, m_phaseX = 0, m_phaseY = 0;
};

}  // namespace kovis
