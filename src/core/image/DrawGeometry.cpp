#include "core/image/DrawGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <immintrin.h>
#include <thread>

namespace kovis {
namespace {

int Trunc(double v) { return static_cast<int>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0)); }

// Nearest neighbour: window cell i of n shows source cell first + floor((i + 1/2) * size / n).
void FillStretched(std::vector<int>& map, int n, int first, int size, int limit) {
    map.assign(static_cast<std::size_t>(std::max(n, 0)), -1);
    if (size <= 0) return;
    for (int i = 0; i < n; ++i) {
        long long s = first + (2LL * i + 1) * size / (2LL * n);
        map[static_cast<std::size_t>(i)] = s >= 0 && s < limit ? static_cast<int>(s) : -1;
    }
}

void FillShifted(std::vector<int>& map, int n, int origin, int limit) {
    map.assign(static_cast<std::size_t>(std::max(n, 0)), -1);
    for (int i = 0; i < n; ++i) {
        long long s = static_cast<long long>(i) - origin;
        map[static_cast<std::size_t>(i)] = s >= 0 && s < limit ? static_cast<int>(s) : -1;
    }
}

bool HasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

// Pixels [0, count) of a 24-bit row as opaque 32-bit pixels, four at a time: one 16-byte load
// covers four source pixels and four bytes beyond, so the last five pixels go one by one.
__attribute__((target("ssse3"))) int ExpandRunSsse3(const std::uint8_t* src, int count, std::uint32_t* dest) {
    const __m128i order = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xff000000u));
    int i = 0;
    for (; i + 6 <= count; i += 4) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), _mm_or_si128(_mm_shuffle_epi8(bytes, order), alpha));
    }
    return i;
}

// Rows below this many window pixels are painted on the calling thread only.
constexpr std::size_t kParallelWindowPixels = 256 * 1024;

void RenderRows(const ConstPixelPlane& picture, const DrawMaps& maps, std::uint32_t* window, std::size_t windowStride,
                std::uint32_t background, int firstRow, int endRow) {
    const int width = static_cast<int>(maps.columns.size());
    // The mapped columns form one ascending run; the window shows background on either side.
    int first = 0;
    while (first < width && maps.columns[static_cast<std::size_t>(first)] < 0) ++first;
    int end = first;
    while (end < width && maps.columns[static_cast<std::size_t>(end)] >= 0) ++end;
    std::vector<std::size_t> offsets(static_cast<std::size_t>(std::max(end - first, 0)));
    bool consecutive = true;
    for (int x = first; x < end; ++x) {
        offsets[static_cast<std::size_t>(x - first)] = 3 * static_cast<std::size_t>(maps.columns[static_cast<std::size_t>(x)]);
        if (x > first && maps.columns[static_cast<std::size_t>(x)] != maps.columns[static_cast<std::size_t>(x - 1)] + 1)
            consecutive = false;
    }
    const bool expandRuns = consecutive && HasSsse3();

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
        int i = expandRuns ? ExpandRunSsse3(row + offset[0], n, dest) : 0;
        for (; i < n; ++i) {
            std::uint32_t bgr;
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
    const int zoomedWidth = Trunc(static_cast<float>(pictureWidth) * zoom + 1.5);
    const int zoomedHeight = Trunc(static_cast<float>(pictureHeight) * zoom + 1.5);
    if (clientWidth > zoomedWidth) originX = 0;
    if (clientHeight > zoomedHeight) originY = 0;
    plan.originX = originX;
    plan.originY = originY;
    plan.oneToOne = std::fabs(zoom - 1.0f) < 1e-6f;
    if (plan.oneToOne) return plan;
    const float ox = static_cast<float>(originX), oy = static_cast<float>(originY);
    const float cw = static_cast<float>(clientWidth), ch = static_cast<float>(clientHeight);
    plan.sourceX = Trunc(-ox / zoom + 0.5);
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
        const int topLine = pictureHeight - plan.sourceY - plan.sourceHeight;
        FillStretched(maps.columns, plan.clientWidth, plan.sourceX, plan.sourceWidth, pictureWidth);
        FillStretched(maps.lines, plan.clientHeight, topLine, plan.sourceHeight, pictureHeight);
    }
    return maps;
}

void RenderDraw(const ConstPixelPlane& picture, const DrawMaps& maps, std::uint32_t* window, std::size_t windowStride,
                std::uint32_t background) {
    const int height = static_cast<int>(maps.lines.size());
    if (!picture.bits) {
        for (int y = 0; y < height; ++y)
            std::fill(window + windowStride * static_cast<std::size_t>(y),
                      window + windowStride * static_cast<std::size_t>(y) + maps.columns.size(), background);
        return;
    }
    if (maps.columns.size() * static_cast<std::size_t>(height) < kParallelWindowPixels ||
        std::thread::hardware_concurrency() < 2 || height < 2) {
        RenderRows(picture, maps, window, windowStride, background, 0, height);
        return;
    }
    std::thread helper([&] { RenderRows(picture, maps, window, windowStride, background, height / 2, height); });
    RenderRows(picture, maps, window, windowStride, background, 0, height / 2);
    helper.join();
}

}  // namespace kovis
