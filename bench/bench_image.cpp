// Picture benchmarks. Each figure is a ratio to a baseline timed alternately in the same loop:
//   convert  : 8192 x 8192 float32 plane, min-max, grey   vs memcpy of the same input bytes
//   paint    : 16384 x 16384 picture into a 1600 x 1000 window at zoom 1/16 and 1
//              vs a plain fill of the same window
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "RatioBenchmark.h"
#include "core/image/BandImage.h"
#include "core/image/PictureRenderer.h"

namespace {




void BM_ConvertFloat32MinMaxGrey(benchmark::State& state) {
    const int size = 8192;
    const std::size_t count = static_cast<std::size_t>(size) * size;
    std::vector<float> plane(count);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> value(-5.0f, 300.0f);
    for (std::size_t i = 0; i < count; i += 4093) plane[i] = value(random);
    for (std::size_t i = 1; i < count; ++i) plane[i] = plane[i] + 0.25f * static_cast<float>(i % 97);
    std::unique_ptr<float[]> copy(new float[count]);
    std::memset(copy.get(), 1, count * sizeof(float));
    kovis::BandImage picture;
    if (!picture.Create(size, size)) state.SkipWithError("no memory for the picture");
    kovis::bench::RunRatio(
        state, [&] { picture.SetBandFloat32(kovis::kChannelGrey, plane.data(), kovis::kStretchMinMax, 0); },
        [&] {
            std::memcpy(copy.get(), plane.data(), count * sizeof(float));
            benchmark::DoNotOptimize(copy.get());
        });
}
BENCHMARK(BM_ConvertFloat32MinMaxGrey)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

void BM_PaintLargePicture(benchmark::State& state) {
    const float zoom = state.range(0) == 0 ? 1.0f / 16 : 1.0f;
    static kovis::BandImage picture;  // 16384 x 16384 x 3 bytes, built once for both zooms
    if (picture.empty()) {
        if (!picture.Create(16384, 16384)) state.SkipWithError("no memory for the picture");
        std::uint8_t* bits = picture.bits();
        for (std::size_t i = 0; i < picture.imageSize(); ++i) bits[i] = static_cast<std::uint8_t>(i * 7 >> 3);
    }
    const int cw = 1600, ch = 1000;
    std::vector<std::uint32_t> window(static_cast<std::size_t>(cw) * ch);
    // Scrolled into the middle of the picture, as a user looking around would be.
    const int scroll = zoom < 1.0f ? 0 : 6000;
    // One renderer for the whole run, as the view keeps one: its first paint at 1/16 takes the
    // sampled copy, every later paint reuses it.
    kovis::PictureRenderer renderer;
    kovis::bench::RunRatio(
        state,
        [&] {
            renderer.Paint(std::as_const(picture), zoom, -scroll, -scroll, cw, ch, window.data(), cw, 0xffffffffu);
            benchmark::DoNotOptimize(window.data());
        },
        [&] {
            std::fill(window.begin(), window.end(), 0xff808080u);
            benchmark::DoNotOptimize(window.data());
        });
}
BENCHMARK(BM_PaintLargePicture)->Arg(0)->Arg(1)->ArgNames({"zoom1"})->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
