/*
 * Works out which picture pixel each window pixel shows, then paints the window. PlanDraw turns
 * the zoom, origin and sizes into a plan, BuildDrawMaps spreads the plan into one table for
 * columns and one for lines, and RenderDraw copies pixels through those tables. Scaling and
 * clipping are settled in the tables, so the painting loops trust each entry to be -1 or a valid
 * index into the picture.
 */
#include "core/image/DrawGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/parallel/Lanes.h"

namespace kovis {
namespace {

// Clamps before the cast, because converting a double outside the int range is undefined: 3e9
// becomes 2147483647, and -2.7 becomes -2.
int Trunc(double v) { return static_cast<int>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0)); }

// Nearest neighbour: window cell i of n shows source cell first + floor((i + 1/2) * size / n).
void FillStretched(std::vector<int>& map, int n, int first, int size, int limit) {
    map.assign(static_cast<std::size_t>(std::max(n, 0)), -1);
    if (size <= 0) return;
    for (int i = 0; i < n; ++i) {
        // Doubling both sides keeps the half in integers, and 64 bits hold the product. Two source
        // cells over four window cells give 0, 0, 1, 1; six over two give 1 and 4.
        long long s = first + (2LL * i + 1) * size / (2LL * n);
        map[static_cast<std::size_t>(i)] = s >= 0 && s < limit ? static_cast<int>(s) : -1;
    }
}

void FillShifted(std::vector<int>& map, int n, int origin, int limit) {
    map.assign(static_cast<std::size_t>(std::max(n, 0)), -1);
    for (int i = 0; i < n; ++i) {
        // A positive origin leaves a margin: with 3, cells 0 to 2 stay -1 and cell 3 shows 0. A
        // negative one is a scroll: with -10, cell 0 shows 10.
        long long s = static_cast<long long>(i) - origin;
        map[static_cast<std::size_t>(i)] = s >= 0 && s < limit ? static_cast<int>(s) : -1;
    }
}

// Pixels [0, count) of a 24-bit row as opaque 32-bit pixels, four at a time: one 16-byte load
// covers four source pixels and four bytes beyond, so the last five pixels go one by one.
KOVIS_INLINE int ExpandRunVector(const std::uint8_t* src, int count, std::uint32_t* dest) {
    using U8 = simd::Lanes<16>::U8;
    typedef std::uint32_t U32 __attribute__((vector_size(16)));
    const U8 zero = {};
    const U32 alpha = U32{} + 0xff000000u;
    int i = 0;
    // The load ends on the first byte of pixel i + 5, so that pixel must exist. A count of 9 takes
    // one step and leaves five pixels; 10 takes two and leaves two.
    for (; i + 6 <= count; i += 4) {
        U8 bytes = simd::Load<U8>(src + 3 * i);
        // Index 16 picks a byte of the zero vector, which opens an empty fourth byte after each
        // blue, green, red triple for the alpha to fill.
        U8 pixels = __builtin_shufflevector(bytes, zero, 0, 1, 2, 16, 3, 4, 5, 16, 6, 7, 8, 16, 9, 10, 11, 16);
        U32 opaque = __builtin_bit_cast(U32, pixels) | alpha;
        std::memcpy(dest + i, &opaque, sizeof opaque);
    }
    return i;
}

using ExpandRun = int (*)(const std::uint8_t* src, int count, std::uint32_t* dest);

#if defined(KOVIS_X86_VECTORS)
KOVIS_TARGET("avx512bw") int ExpandRunAvx512(const std::uint8_t* src, int count, std::uint32_t* dest) {
    return ExpandRunVector(src, count, dest);
}
KOVIS_TARGET("avx2") int ExpandRunAvx2(const std::uint8_t* src, int count, std::uint32_t* dest) {
    return ExpandRunVector(src, count, dest);
}
#endif
#if defined(KOVIS_VECTOR_PATHS)
int ExpandRunBase(const std::uint8_t* src, int count, std::uint32_t* dest) { return ExpandRunVector(src, count, dest); }
#endif

// Null: the plain loop does every pixel.
ExpandRun PickExpandRun(const KernelPolicy& policy) {
    // A width whose case is not compiled in falls to the default, and so to the plain loop.
    switch (simd::PickVectorBytes(policy.vectorBytes)) {
#if defined(KOVIS_X86_VECTORS)
        case 64: return ExpandRunAvx512;
        case 32: return ExpandRunAvx2;
#endif
#if defined(KOVIS_VECTOR_PATHS)
        case 16: return ExpandRunBase;
#endif
        default: return nullptr;
    }
}

void RenderRows(const ConstPixelPlane& picture, const DrawMaps& maps, std::uint32_t* window, std::size_t windowStride,
                std::uint32_t background, ExpandRun expandRun, int firstRow, int endRow) {
    const int width = static_cast<int>(maps.columns.size());
    // The mapped columns form one ascending run; the window shows background on either side.
    int first = 0;
    while (first < width && maps.columns[static_cast<std::size_t>(first)] < 0) ++first;
    // With no mapped column, first and end both equal the width, and each row is filled with
    // background.
    int end = first;
    while (end < width && maps.columns[static_cast<std::size_t>(end)] >= 0) ++end;
    std::vector<std::size_t> offsets(static_cast<std::size_t>(std::max(end - first, 0)));
    bool consecutive = true;
    for (int x = first; x < end; ++x) {
        offsets[static_cast<std::size_t>(x - first)] = 3 * static_cast<std::size_t>(maps.columns[static_cast<std::size_t>(x)]);
        if (x > first && maps.columns[static_cast<std::size_t>(x)] != maps.columns[static_cast<std::size_t>(x - 1)] + 1)
            consecutive = false;
    }
    // The vector run reads neighbouring source pixels, so it fits only columns that rise by one.
    // Enlarged columns such as 0, 0, 1, 1 need the offset table.
    if (!consecutive) expandRun = nullptr;

    for (int y = firstRow; y < endRow; ++y) {
        std::uint32_t* out = window + windowStride * static_cast<std::size_t>(y);
        int line = maps.lines[static_cast<std::size_t>(y)];
        if (line < 0 || first == end) {
            std::fill(out, out + width, background);
            continue;
        }
        std::fill(out, out + first, background);
        const std::uint8_t* row = picture.line(line);
        const std::size_t* offset = offsets.data();
        std::uint32_t* dest = out + first;
        const int n = end - first;
        // Returns how many pixels it has written; the loop below carries on from there. offset[0]
        // exists because an empty run was handled above.
        int i = expandRun ? expandRun(row + offset[0], n, dest) : 0;
        for (; i < n; ++i) {
            std::uint32_t bgr;
            // The fourth byte belongs to the next pixel and is covered by the alpha. For the last
            // pixel of the last row it is the spare byte the buffer must have.
            std::memcpy(&bgr, row + offset[i], 4);  // blue, green, red, next byte
            dest[i] = bgr | 0xff000000u;
        }
        std::fill(out + end, out + width, background);
    }
}

}  // namespace

DrawPlan PlanDraw(int pictureWidth, int pictureHeight, float zoom, int originX, int originY, int clientWidth,
                  int clientHeight) {
    DrawPlan plan;
    plan.clientWidth = clientWidth;
    plan.clientHeight = clientHeight;
    // The 1.5 rounds and adds a pixel of slack: 100 pixels at zoom 0.5 count as 51, so a 51-pixel
    // window keeps its origin and a 52-pixel one has it set to 0.
    const int zoomedWidth = Trunc(static_cast<float>(pictureWidth) * zoom + 1.5);
    const int zoomedHeight = Trunc(static_cast<float>(pictureHeight) * zoom + 1.5);
    if (clientWidth > zoomedWidth) originX = 0;
    if (clientHeight > zoomedHeight) originY = 0;
    plan.originX = originX;
    plan.originY = originY;
    plan.oneToOne = std::fabs(zoom - 1.0f) < 1e-6f;
    // The source rectangle stays zero here; BuildDrawMaps uses only the origin and client size at
    // 1:1.
    if (plan.oneToOne) return plan;
    const float ox = static_cast<float>(originX), oy = static_cast<float>(originY);
    const float cw = static_cast<float>(clientWidth), ch = static_cast<float>(clientHeight);
    plan.sourceX = Trunc(-ox / zoom + 0.5);
    // Measured up from the bottom row. Height 400, zoom 2, client height 300 and origin -100 give
    // 400 - (150 + 50) = 200. The zoom must be above zero, as these lines divide by it.
    plan.sourceY = pictureHeight - Trunc(ch / zoom - oy / zoom + 0.5);
    plan.sourceWidth = Trunc(cw / zoom + 0.5);
    plan.sourceHeight = Trunc(ch / zoom + 0.5);
    return plan;
}

DrawMaps BuildDrawMaps(const DrawPlan& plan, int pictureWidth, int pictureHeight) {
    DrawMaps maps;
    if (plan.oneToOne) {
        FillShifted(maps.columns, plan.clientWidth, plan.originX, pictureWidth);
        FillShifted(maps.lines, plan.clientHeight, plan.originY, pictureHeight);
    } else {
        // Turns the bottom-based position back into a line from the top: the numbers in PlanDraw
        // give 400 - 200 - 150 = 50, the 100 scrolled window pixels at zoom 2.
        const int topLine = pictureHeight - plan.sourceY - plan.sourceHeight;
        FillStretched(maps.columns, plan.clientWidth, plan.sourceX, plan.sourceWidth, pictureWidth);
        FillStretched(maps.lines, plan.clientHeight, topLine, plan.sourceHeight, pictureHeight);
    }
    return maps;
}

void RenderDraw(const ConstPixelPlane& picture, const DrawMaps& maps, std::uint32_t* window, std::size_t windowStride,
                std::uint32_t background, const KernelPolicy& policy) {
    const int height = static_cast<int>(maps.lines.size());
    // Without picture memory there is no row to read, so the whole client area becomes background
    // whatever the maps say.
    if (!picture.bits) {
        for (int y = 0; y < height; ++y)
            std::fill(window + windowStride * static_cast<std::size_t>(y),
                      window + windowStride * static_cast<std::size_t>(y) + maps.columns.size(), background);
        return;
    }
    const ExpandRun expandRun = PickExpandRun(policy);
    // Each block writes its own window rows and only reads the maps and the picture, so blocks do
    // not depend on each other's order.
    ForEachRowBlock(height, 4 * maps.columns.size(), policy, [&](int begin, int end) {
        RenderRows(picture, maps, window, windowStride, background, expandRun, begin, end);
    });
}

}  // namespace kovis
