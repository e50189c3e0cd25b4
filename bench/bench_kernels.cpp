// The processing kernels against OpenCV's best routine for the same result, on a 1000 x 800 and an
// 8000 x 8000 24-bit picture in one run: median vs cv::medianBlur(3); each convolution against
// what OpenCV offers for that kernel (cv::blur for a mean, cv::GaussianBlur(5 x 5, sigma 0) for
// the binomial, which OpenCV computes with the same [1 4 6 4 1] weights on 8-bit data,
// cv::sepFilter2D for other separable kernels, cv::filter2D only for the rest); the stretch's LUT
// apply vs cv::LUT; the histogram vs cv::calcHist. Both sides use every core and run in turn, so
// that both meet the same load of the machine; the figures are medians. Results are compared as
// well: exactly where both compute the same integers, within 1 where OpenCV rounds to the nearest
// and we truncate toward zero.
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/image/BandImage.h"
#include "core/processing/Convolution.h"
#include "core/processing/Histogram.h"
#include "core/processing/MedianFilter.h"
#include "core/processing/StretchTables.h"

namespace {

struct Size {
    int width, height;
    int repeats;  // pairs of runs; small pictures need more to give a steady median
};
constexpr Size kSizes[] = {{1000, 800, 61}, {8000, 8000, 9}};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Seconds(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Median times of `ours` and `theirs`, run in turn (after one warm-up each).
std::pair<double, double> MedianOfEach(int repeats, const std::function<void()>& ours,
                                       const std::function<void()>& theirs) {
    ours();
    theirs();
    std::vector<double> a, b;
    for (int i = 0; i < repeats; ++i) {
        a.push_back(Seconds(ours));
        b.push_back(Seconds(theirs));
    }
    return {Median(a), Median(b)};
}

void Report(const std::string& name, std::pair<double, double> times, const char* baseline, double aim) {
    std::printf("%-34s ours %9.3f ms  %-24s %9.3f ms  ratio %.3f (aim <= %.1f)\n", name.c_str(), times.first * 1e3,
                baseline, times.second * 1e3, times.first / times.second, aim);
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

// The largest difference between the pictures away from a frame of `frame` pixels (OpenCV also
// filters the frame, which we copy).
double InteriorDifference(const cv::Mat& a, const cv::Mat& b, int frame) {
    cv::Rect inner(frame, frame, a.cols - 2 * frame, a.rows - 2 * frame);
    return cv::norm(a(inner), b(inner), cv::NORM_INF);
}

void PrintAgreement(double difference, double allowed) {
    std::printf("  %s (largest difference %g, allowed %g)\n", difference <= allowed ? "agree" : "DIFFER", difference,
                allowed);
}

// A convolution and the OpenCV routine that gives the same picture (within `allowed`). A
// separable kernel is given by its factors: weight (i, a) = column[i] x row[a].
struct ConvolutionCase {
    const char* name;
    int size;  // 3 or 5
    std::vector<std::int32_t> weights;  // row by row, top row first; empty when given by factors
    std::vector<std::int32_t> column, row;
    std::int32_t scale, offset;
    const char* baseline;
    double allowed;
};

std::vector<ConvolutionCase> ConvolutionCases() {
    return {
        {"mean 3x3 / 9", 3, {}, {1, 1, 1}, {1, 1, 1}, 9, 0, "cv::blur(3x3)", 1},
        {"binomial 5x5 / 256", 5, {}, {1, 4, 6, 4, 1}, {1, 4, 6, 4, 1}, 256, 0, "cv::GaussianBlur(5x5,0)", 1},
        {"pyramid 5x5 / 81", 5, {}, {1, 2, 3, 2, 1}, {1, 2, 3, 2, 1}, 81, 0, "cv::sepFilter2D", 1},
        {"Sobel-like 3x3 / 4, + 128", 3, {}, {1, 2, 1}, {-1, 0, 1}, 4, 128, "cv::sepFilter2D", 1},
        {"sharpen 3x3", 3, {0, -1, 0, -1, 5, -1, 0, -1, 0}, {}, {}, 1, 0, "cv::filter2D", 0},
        {"Laplacian 3x3, + 128", 3, {0, 1, 0, 1, -4, 1, 0, 1, 0}, {}, {}, 1, 128, "cv::filter2D", 0},
    };
}

// Runs OpenCV's best routine for the case.
void RunOpenCv(const ConvolutionCase& c, const cv::Mat& src, cv::Mat& dst, const cv::Mat& kernel,
               const cv::Mat& column, const cv::Mat& row) {
    const std::string baseline = c.baseline;
    if (baseline == "cv::blur(3x3)")
        cv::blur(src, dst, {3, 3});
    else if (baseline == "cv::GaussianBlur(5x5,0)")
        cv::GaussianBlur(src, dst, {5, 5}, 0);
    else if (baseline == "cv::sepFilter2D")
        cv::sepFilter2D(src, dst, -1, row, column, {-1, -1}, c.offset);
    else
        cv::filter2D(src, dst, -1, kernel, {-1, -1}, c.offset);
}

void Convolutions(int repeats, kovis::BandImage& source, kovis::BandImage& destination, cv::Mat& reference) {
    for (const ConvolutionCase& c : ConvolutionCases()) {
        const auto n = static_cast<std::size_t>(c.size);
        std::array<std::int32_t, 25> weights{};
        for (std::size_t i = 0; i < n * n; ++i)
            weights[i] = c.weights.empty() ? c.column[i / n] * c.row[i % n] : c.weights[i];
        kovis::FilterSettings settings;
        if (c.size == 3)
            kovis::SetThreeByThree(settings, {weights[0], weights[1], weights[2], weights[3], weights[4], weights[5],
                                              weights[6], weights[7], weights[8]},
                                   c.offset, c.scale);
        else
            kovis::SetFiveByFive(settings, weights, c.offset, c.scale);
        // Kernel row 0 weights the line below; OpenCV's first kernel row weights the line above in
        // picture order, which is the buffer row below in our bottom-up layout: the same sum.
        cv::Mat kernel(c.size, c.size, CV_32F), column(c.size, 1, CV_32F), row(1, c.size, CV_32F);
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t a = 0; a < n; ++a)
                kernel.at<float>(static_cast<int>(i), static_cast<int>(a)) =
                    static_cast<float>(settings.kernel[i][a]) / static_cast<float>(c.scale);
            if (!c.column.empty()) {
                column.at<float>(static_cast<int>(i)) = static_cast<float>(c.column[i]);
                row.at<float>(static_cast<int>(i)) = static_cast<float>(c.row[i]) / static_cast<float>(c.scale);
            }
        }
        cv::Mat src = Wrap(source), dst = Wrap(destination);
        auto times = MedianOfEach(
            repeats, [&] { kovis::Convolve(source.plane(), destination.plane(), settings); },
            [&] { RunOpenCv(c, src, reference, kernel, column, row); });
        Report(c.name, times, c.baseline, 0.5);
        PrintAgreement(InteriorDifference(dst, reference, c.size / 2), c.allowed);
    }
}

void OtherKernels(int repeats, kovis::BandImage& source, kovis::BandImage& destination, cv::Mat& reference) {
    cv::Mat src = Wrap(source), dst = Wrap(destination);
    auto times = MedianOfEach(
        repeats, [&] { kovis::MedianFilter(source.plane(), destination.plane()); },
        [&] { cv::medianBlur(src, reference, 3); });
    Report("median 3x3", times, "cv::medianBlur(3)", 1.0);
    PrintAgreement(InteriorDifference(dst, reference, 1), 0);

    kovis::StretchLut lut;
    cv::Mat cvLut(1, 256, CV_8UC3);
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i)
            cvLut.at<cv::Vec3b>(0, i)[c] = lut[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>((i * (7 + 2 * c) + 13) & 255);
    times = MedianOfEach(
        repeats, [&] { kovis::ApplyLut(source.plane(), destination.plane(), lut); },
        [&] { cv::LUT(src, cvLut, reference); });
    Report("LUT apply", times, "cv::LUT", 1.0);
    PrintAgreement(InteriorDifference(dst, reference, 0), 0);

    kovis::ChannelHistogram histogram;
    cv::Mat cvHistogram;
    const int channels[] = {0};
    const int bins[] = {256};
    const float range[] = {0, 256};
    const float* ranges[] = {range};
    times = MedianOfEach(
        repeats, [&] { histogram = kovis::CountHistogram(source.plane(), 0, false); },
        [&] { cv::calcHist(&src, 1, channels, cv::Mat(), cvHistogram, 1, bins, ranges); });
    Report("histogram (one channel)", times, "cv::calcHist", 1.0);
    bool same = true;
    for (int i = 0; i < 256; ++i)
        same = same && histogram.counts[static_cast<std::size_t>(i)] == static_cast<std::int64_t>(cvHistogram.at<float>(i));
    std::printf("  %s\n", same ? "agree" : "DIFFER");
}

}  // namespace

int main() {
    std::printf("OpenCV %s with %d threads; medians of alternating runs\n", CV_VERSION, cv::getNumThreads());
    for (const Size& size : kSizes) {
        std::printf("\npicture %d x %d, 24-bit, %d runs each\n", size.width, size.height, size.repeats);
        kovis::BandImage source, destination;
        if (!source.Create(size.width, size.height) || !destination.Create(size.width, size.height)) {
            std::fprintf(stderr, "cannot allocate the pictures\n");
            return 1;
        }
        FillPseudoRandom(source);
        cv::Mat reference(size.height, size.width, CV_8UC3);
        Convolutions(size.repeats, source, destination, reference);
        OtherKernels(size.repeats, source, destination, reference);
    }
    return 0;
}
