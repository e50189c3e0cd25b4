// Series, envelopes, histograms and summary figures of physical values, each against a literal
// reference written here: differential on random data with no-data holes and odd sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "core/hdf/H5Writer.h"
#include "core/stats/Coordinates.h"
#include "core/stats/Series.h"
#include "core/stats/SeriesEnvelope.h"
#include "core/stats/SeriesText.h"
#include "core/stats/ValueHistogram.h"
#include "core/stats/ValueStatistics.h"
#include "fixtures/TempDir.h"

namespace kovis {
namespace {

// Stands for no data throughout. NaN is unequal even to itself, so results that may hold it are
// compared with ExpectSame.
const double kNaN = std::nan("");

// The fixed seed makes a failure repeatable. The hole draw lies in [0, 1), so holes = 0 gives no
// NaN at all.
std::vector<double> RandomValues(std::size_t n, unsigned seed, double holes) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(-50, 50), hole(0, 1);
    std::vector<double> v(n);
    for (double& x : v) x = hole(random) < holes ? kNaN : value(random);
    return v;
}

// Smallest and largest non-NaN value of v[first..last], element by element.
std::pair<double, double> ReferenceRange(const std::vector<double>& v, std::size_t first, std::size_t last) {
    // NaN means nothing found yet, so a range without valid values returns NaN for both ends.
    // {NaN, 5, NaN, -2} gives {-2, 5}. Both bounds are inclusive.
    double lo = kNaN, hi = kNaN;
    for (std::size_t i = first; i <= last; ++i) {
        if (std::isnan(v[i])) continue;
        if (std::isnan(lo) || v[i] < lo) lo = v[i];
        if (std::isnan(hi) || v[i] > hi) hi = v[i];
    }
    return {lo, hi};
}

// The second argument is the reference. If it is NaN the result must be NaN too, and if it is a
// number a NaN result fails the equality.
void ExpectSame(double a, double b) {
    if (std::isnan(b)) EXPECT_TRUE(std::isnan(a));
    else EXPECT_EQ(a, b);
}

TEST(SeriesEnvelope, ColumnsHoldTheRangeOfTheirElements) {
    for (std::size_t n : {std::size_t{1}, std::size_t{2}, std::size_t{255}, std::size_t{256}, std::size_t{257},
                          std::size_t{10007}, std::size_t{70000}}) {
        // With 99.9 percent holes, about 70 of the 70000 values are valid, so many columns cover
        // no data only and must report NaN.
        const std::vector<double> v = RandomValues(n, static_cast<unsigned>(n), n == 70000 ? 0.999 : 0.1);
        SeriesEnvelope envelope(v);
        std::mt19937 random(static_cast<unsigned>(n) + 1);
        for (int trial = 0; trial < 20; ++trial) {
            std::uniform_int_distribution<std::size_t> at(0, n - 1);
            std::size_t first = at(random), last = at(random);
            if (first > last) std::swap(first, last);
            const std::size_t columns = std::uniform_int_distribution<std::size_t>(1, 900)(random);
            const std::vector<EnvelopeColumn> cols = envelope.Columns(first, last, columns);
            // A column holds at least one element, so a short range yields fewer columns than
            // asked for: elements 3 to 7 with 900 columns requested give 5.
            ASSERT_EQ(cols.size(), std::min(columns, last - first + 1));
            // Together with the check that neighbouring columns join up, matching both ends proves
            // that the columns cover the range exactly.
            EXPECT_EQ(cols.front().first, first);
            EXPECT_EQ(cols.back().last, last);
            for (std::size_t c = 0; c < cols.size(); ++c) {
                if (c > 0) EXPECT_EQ(cols[c].first, cols[c - 1].last + 1);  // no element lost or drawn twice
                auto [lo, hi] = ReferenceRange(v, cols[c].first, cols[c].last);
                ExpectSame(cols[c].min, lo);
                ExpectSame(cols[c].max, hi);
            }
        }
    }
    const std::vector<double> none;
    EXPECT_TRUE(SeriesEnvelope(none).Columns(0, 10, 5).empty());
}

TEST(SummarizeValues, MatchesTheTextbookFigures) {
    for (std::size_t n : {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{1000}, std::size_t{1001}}) {
        // One or two values get no holes, so these smallest inputs keep a valid value, which
        // front() and the divisions below need.
        const std::vector<double> v = RandomValues(n, 40 + static_cast<unsigned>(n), n > 2 ? 0.2 : 0.0);
        std::vector<double> valid;
        for (double x : v)
            if (!std::isnan(x)) valid.push_back(x);
        const stats::ValueStatistics s = stats::SummarizeValues(v);
        ASSERT_EQ(s.count, valid.size());
        EXPECT_EQ(s.noData, n - valid.size());
        std::sort(valid.begin(), valid.end());
        double sum = 0;
        for (double x : valid) sum += x;
        const double mean = sum / static_cast<double>(valid.size());
        double squares = 0;
        for (double x : valid) squares += (x - mean) * (x - mean);
        const std::size_t m = valid.size();
        // An even count has no middle element, so the two around the middle are averaged: for 4
        // values, those at indices 1 and 2.
        const double median = m % 2 ? valid[m / 2] : (valid[m / 2 - 1] + valid[m / 2]) / 2;
        EXPECT_EQ(s.min, valid.front());
        EXPECT_EQ(s.max, valid.back());
        // The reference adds the values in sorted order, so rounding may differ in the last digits
        // and a small tolerance is needed.
        EXPECT_NEAR(s.mean, mean, 1e-12);
        // The divisor is the count itself, not the count less one: the population figure.
        EXPECT_NEAR(s.std, std::sqrt(squares / static_cast<double>(m)), 1e-12);
        EXPECT_DOUBLE_EQ(s.median, median);
    }
    // Nearly equal large values keep their spread (a one-pass sum of squares loses it).
    const stats::ValueStatistics close = stats::SummarizeValues({1e9 + 1, 1e9 + 2, 1e9 + 3});
    // The deviations are -1, 0 and 1, so the variance is 2/3. The squares of the values are near
    // 1e18, where neighbouring doubles are 128 apart, far more than the spread.
    EXPECT_NEAR(close.std, std::sqrt(2.0 / 3.0), 1e-9);
    const stats::ValueStatistics empty = stats::SummarizeValues({kNaN, kNaN});
    EXPECT_EQ(empty.count, 0u);
    EXPECT_EQ(empty.noData, 2u);
}

TEST(ValueHistogram, EveryValidValueFallsInItsBin) {
    struct Case {
        const char* name;
        std::vector<double> values;
    };
    std::vector<double> integers;
    // 7919 leaves remainder 1 when divided by 37, so the values simply cycle through 0 to 36. The
    // largest product is about 39.6 million and fits an int.
    for (int i = 0; i < 5000; ++i) integers.push_back(static_cast<double>((i * 7919) % 37));
    const std::vector<Case> cases = {
        {"random reals with holes", RandomValues(5000, 3, 0.1)},
        {"integers 0..36", integers},
        {"one value", {4.25, 4.25, 4.25}},
        {"two far values", {0, 1e6}},
        {"tiny magnitudes", {1e-12, 1.5e-12, 2e-12, 1.2e-12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ValueHistogram h = MakeHistogram(c.values);
        // The bin count must not be zero before the loop below indexes the reference counts.
        ASSERT_FALSE(h.counts.empty());
        EXPECT_LE(h.counts.size(), kMaxHistogramBins);
        std::vector<std::uint64_t> reference(h.counts.size(), 0);
        std::uint64_t valid = 0;
        for (double v : c.values) {
            if (std::isnan(v)) continue;
            ++valid;
            ASSERT_GE(v, h.edge(0));
            // The top edge is inclusive. The search below keeps a value equal to it in the last
            // bin, while a value on an inner edge goes to the bin above.
            ASSERT_LE(v, h.edge(h.counts.size()));
            std::size_t bin = 0;
            while (bin + 1 < h.counts.size() && v >= h.edge(bin + 1)) ++bin;
            ++reference[bin];
        }
        EXPECT_EQ(h.counts, reference);
        std::uint64_t total = 0;
        for (std::uint64_t n : h.counts) total += n;
        EXPECT_EQ(total, valid);
    }
    // Integers get bins a whole number of units wide starting half a unit below the lowest value,
    // so no bin edge falls on a value: 0..36 at the Freedman-Diaconis width 2.1 take 3 units, a
    // narrow range takes one bin per value.
    const ValueHistogram h = MakeHistogram(integers);
    EXPECT_EQ(h.width, 3.0);
    EXPECT_EQ(h.low, -0.5);
    // 13 bins of width 3 starting at -0.5 reach 38.5. 12 would end at 35.5 and leave out 36.
    EXPECT_EQ(h.counts.size(), 13u);
    std::vector<double> digits;
    for (int i = 0; i < 5000; ++i) digits.push_back(static_cast<double>(i % 10));
    const ValueHistogram d = MakeHistogram(digits);
    // The quartiles 2 and 7 give a Freedman-Diaconis width of about 0.58, which becomes one whole
    // unit, so each digit has its own bin with 500 entries.
    EXPECT_EQ(d.width, 1.0);
    EXPECT_EQ(d.counts, std::vector<std::uint64_t>(10, 500));
    EXPECT_TRUE(MakeHistogram({kNaN}).counts.empty());
}

TEST(SeriesText, ShortestTextsAndEmptyNoData) {
    EXPECT_EQ(ValueText(45.7, false), "45.7");
    // Widened to double, 0.1f is 0.10000000149..., so the flag is needed to get the shortest text
    // for single precision.
    EXPECT_EQ(ValueText(static_cast<float>(0.1f), true), "0.1");
    EXPECT_EQ(ValueText(1e-12, false), "1e-12");
    EXPECT_EQ(ValueText(4570, false), "4570");
    EXPECT_EQ(ValueText(kNaN, false), "");
    std::string out;
    WriteSeriesText({0, 1, 2}, {1.5, kNaN, -3}, false, [&](std::string_view s) {
        out += s;
        return true;
    });
    // A no-data row keeps its coordinate and comma, so no row goes missing from the text.
    EXPECT_EQ(out, "0,1.5\n1,\n2,-3\n");
}

TEST(Series, SelectionsOfAPlaneAndTheirReads) {
    fixtures::TempDir dir;
    const std::string path = dir.file("cube.h5");
    std::vector<std::int16_t> cube(3 * 4 * 5);
    // Each element stores its own linear index, so a wrong position shows up as a wrong value.
    for (std::size_t i = 0; i < cube.size(); ++i) cube[i] = static_cast<std::int16_t>(i);
    {
        // The writer has its own block so that it is gone before the file is opened for reading.
        hdf::H5Writer writer(path);
        writer.dataset("/cube", hdf::StoredType::Int16, {3, 4, 5}, cube);
        const double scale = 0.5;
        writer.attribute("/cube", "scale_factor", hdf::H5Writer::NativeTypeId<double>(), std::vector<double>{scale});
        // 21 is the element at (1, 0, 1), which lies on the line, the column and the spectrum read
        // below, so each of them must turn it into NaN.
        writer.attribute("/cube", "_FillValue", hdf::H5Writer::NativeTypeId<std::int16_t>(),
                         std::vector<std::int16_t>{21});
        writer.textAttribute("/cube", "units", "K");
        std::vector<double> x{10, 20, 30, 40, 50}, y{1, 2, 3, 4, 5};
        writer.dataset("/x", hdf::StoredType::Float64, {5}, x);
        // Only /x is marked as a dimension scale. /y has the same length but no mark, which the
        // coordinate search at the end depends on.
        writer.textAttribute("/x", "CLASS", "DIMENSION_SCALE");
        writer.dataset("/y", hdf::StoredType::Float64, {5}, y);
    }
    hdf::HdfFile file = hdf::HdfFile::Open(path);
    hdf::DatasetInfo info = file.Inspect("/cube");
    PlaneSelection plane = MakePlaneSelection(info.extent);
    // The plane is fixed at index 1 of the first dimension, with 4 lines and 5 pixels. The last
    // two roles are for dimensions the cube does not have.
    ASSERT_TRUE(ApplyRoles(plane, {1, kRoleLine, kRolePixel, 0, 0}));
    SetDefaultRegion(plane);
    ASSERT_TRUE(ComputeCounts(plane));
    const PhysicalValues values = PhysicalValues::Read(file, "/cube", info, false);
    EXPECT_EQ(values.units(), "K");
    auto read = [&](const std::optional<SeriesSelection>& s) {
        EXPECT_TRUE(s.has_value());
        return *ReadSeries(file, "/cube", info, values, *s);
    };
    auto at = [&](std::size_t b, std::size_t l, std::size_t p) {
        const std::int16_t v = cube[(b * 4 + l) * 5 + p];
        // The fill value is compared in stored units, before scaling. Otherwise 21 would pass as a
        // valid 10.5.
        return v == 21 ? kNaN : v * 0.5;
    };
    auto expectRun = [&](const std::vector<double>& got, const std::vector<double>& want) {
        // A fatal check here leaves only this lambda, which is enough to keep the loop from
        // indexing past the shorter vector.
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) ExpectSame(got[i], want[i]);
    };
    // Stored 20 to 24 become 10, NaN, 11, 11.5 and 12.
    expectRun(read(LineOfPlane(plane, 0)), {at(1, 0, 0), at(1, 0, 1), at(1, 0, 2), at(1, 0, 3), at(1, 0, 4)});
    expectRun(read(ColumnOfPlane(plane, 1)), {at(1, 0, 1), at(1, 1, 1), at(1, 2, 1), at(1, 3, 1)});
    // The spectrum runs along the cut dimension and ignores the plane's own index 1 there. The
    // pixel is given before the line: stored 1, 21 and 41 become 0.5, NaN and 20.5.
    expectRun(read(SpectrumAt(plane, 1, 0, FirstCutDimension(plane))), {at(0, 0, 1), at(1, 0, 1), at(2, 0, 1)});
    // Indices count from zero, so with 4 lines and 5 columns the first ones out of range are 4 and
    // 5.
    EXPECT_FALSE(LineOfPlane(plane, 4).has_value());
    EXPECT_FALSE(ColumnOfPlane(plane, 5).has_value());
    EXPECT_FALSE(SpectrumAt(plane, 0, 0, 1).has_value());  // the line axis is not cut
    // A stopped read gives nothing.
    EXPECT_FALSE(ReadSeries(file, "/cube", info, values, *LineOfPlane(plane, 0), [](std::uint64_t) { return false; }));
    // Raw: stored values, no-data still no data.
    const PhysicalValues raw = PhysicalValues::Read(file, "/cube", info, true);
    expectRun(*ReadSeries(file, "/cube", info, raw, *SpectrumAt(plane, 1, 0, 0)), {1, kNaN, 41});
    // The 1-D coordinate: the dimension scale of the same length, not the plain dataset beside it.
    const hdf::DatasetInfo yInfo = file.Inspect("/y");
    std::optional<CoordinateVariable> coordinate = FindCoordinateVariable(file, "/y", yInfo);
    ASSERT_TRUE(coordinate.has_value());
    EXPECT_EQ(coordinate->path, "/x");
    // A dimension scale is not its own coordinate, and /y does not qualify because it has no mark.
    EXPECT_FALSE(FindCoordinateVariable(file, "/x", file.Inspect("/x")).has_value());
}

}  // namespace
}  // namespace kovis
