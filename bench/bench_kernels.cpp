// The processing kernels against their OpenCV counterparts, on the same 8192 x 8192 24-bit picture
// in one run: median vs cv::medianBlur(3), 3 x 3 and 5 x 5 integer convolution vs cv::filter2D
// with the same kernel, the stretch's LUT apply vs cv::LUT, the histogram vs cv::calcHist.
// Both sides use every core. Where the results must agree they are compared as well.
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <cstring>
#include <tuple>
#include <utility>

#include "BenchSupport.h"
#include "core/image/BandImage.h"
#include "core/processing/Convolution.h"
#include "core/processing/Histogram.h"
#include "core/processing/MedianFilter.h"
#include "core/processing/StretchTables.h"

namespace {

constexpr int kSide = 8192;
constexpr int kRepeats = 7;

// Best times of `ours` and `theirs`, run in turn so that both meet the same load of the machine.
template <typename A, typename B>
std::pair<double, double> BestOfEach(A&& ours, B&& theirs) {
    double best[2] = {1e30, 1e30};
    for (int i = 0; i < kRepeats; ++i) {
        best[0] = std::min(best[0], kovis::bench::BestSeconds(1, ours));
        best[1] = std::min(best[1], kovis::bench::BestSeconds(1, theirs));
    }
    return {best[0], best[1]};
}

void FillPseudoRandom(kovis::BandImage& image) {
    std::uint64_t state = 0x9e3779b97f4a7c15ull;
    std::uint8_t* bits = image.bits();
    for (std::size_t i = 0; i < image.imageSize(); ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        bits[i] = static_cast<std::uint8_t>(state >> 24);
    }
}

cv::Mat Wrap(kovis::BandImage& image) {
    return cv::Mat(image.height(), image.width(), CV_8UC3, image.bits(), image.stride());
}

// True when the pictures agree away from a frame of `frame` pixels (OpenCV also filters the frame).
bool InteriorsAgree(const cv::Mat& a, const cv::Mat& b, int frame) {
    cv::Rect inner(frame, frame, a.cols - 2 * frame, a.rows - 2 * frame);
    return cv::norm(a(inner), b(inner), cv::NORM_INF) == 0;
}

void Convolution(const char* name, const kovis::FilterSettings& settings, kovis::BandImage& source,
                 kovis::BandImage& destination) {
    int n = 2 * settings.halfSize() + 1;
    cv::Mat kernel(n, n, CV_32F);
    // Kernel row 0 weights the line below; OpenCV's first kernel row weights the line above in
    // picture order, which is the buffer row below in our bottom-up layout: the same sum.
    for (int i = 0; i < n; ++i)
        for (int a = 0; a < n; ++a) kernel.at<float>(i, a) = static_cast<float>(settings.kernel[i][a]) / settings.scale;
    cv::Mat src = Wrap(source), dst = Wrap(destination);
    auto [ours, opencv] = BestOfEach([&] { kovis::Convolve(source.plane(), destination.plane(), settings); },
                                     [&] { cv::filter2D(src, dst, -1, kernel, {-1, -1}, settings.offset); });
    kovis::bench::PrintRatio(name, ours, opencv, "cv::filter2D", 1.0);
}

}  // namespace

int main() {
    std::printf("picture %d x %d, 24-bit; OpenCV %s with %d threads\n", kSide, kSide, CV_VERSION, cv::getNumThreads());
    kovis::BandImage source, destination;
    if (!source.Create(kSide, kSide) || !destination.Create(kSide, kSide)) {
        std::fprintf(stderr, "cannot allocate the pictures\n");
        return 1;
    }
    FillPseudoRandom(source);
    cv::Mat src = Wrap(source), dst = Wrap(destination);
    cv::Mat reference(kSide, kSide, CV_8UC3);

    auto [ours, opencv] = BestOfEach([&] { kovis::MedianFilter(source.plane(), destination.plane()); },
                                     [&] { cv::medianBlur(src, reference, 3); });
    kovis::bench::PrintRatio("median 3x3", ours, opencv, "cv::medianBlur(3)", 1.0);
    std::printf("  interiors agree: %s\n", InteriorsAgree(dst, reference, 1) ? "yes" : "NO");

    kovis::FilterSettings mean3;
    kovis::SetThreeByThree(mean3, {1, 1, 1, 1, 1, 1, 1, 1, 1}, 0, 9);
    Convolution("convolution 3x3 (mean, scale 9)", mean3, source, destination);
    kovis::FilterSettings binomial5;
    std::array<std::int32_t, 25> binomial{};
    const int row[5] = {1, 4, 6, 4, 1};
    for (int i = 0; i < 25; ++i) binomial[i] = row[i / 5] * row[i % 5];
    kovis::SetFiveByFive(binomial5, binomial, 0, 256);
    Convolution("convolution 5x5 (binomial, scale 256)", binomial5, source, destination);

    kovis::StretchLut lut;
    cv::Mat cvLut(1, 256, CV_8UC3);
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i) cvLut.at<cv::Vec3b>(0, i)[c] = lut[c][i] = static_cast<std::uint8_t>((i * (7 + 2 * c) + 13) & 255);
    std::tie(ours, opencv) = BestOfEach([&] { kovis::ApplyLut(source.plane(), destination.plane(), lut); },
                                        [&] { cv::LUT(src, cvLut, reference); });
    kovis::bench::PrintRatio("LUT apply", ours, opencv, "cv::LUT", 1.0);
    std::printf("  pictures agree: %s\n", InteriorsAgree(dst, reference, 0) ? "yes" : "NO");

    kovis::ChannelHistogram histogram;
    cv::Mat cvHistogram;
    const int channels[] = {0};
    const int bins[] = {256};
    const float range[] = {0, 256};
    const float* ranges[] = {range};
    std::tie(ours, opencv) =
        BestOfEach([&] { histogram = kovis::CountHistogram(source.plane(), 0, false); },
                   [&] { cv::calcHist(&src, 1, channels, cv::Mat(), cvHistogram, 1, bins, ranges); });
    kovis::bench::PrintRatio("histogram (one channel)", ours, opencv, "cv::calcHist", 1.0);
    bool same = true;
    for (int i = 0; i < 256; ++i) same = same && histogram.counts[i] == static_cast<std::int64_t>(cvHistogram.at<float>(i));
    std::printf("  histograms agree: %s\n", same ? "yes" : "NO");
    return 0;
}
