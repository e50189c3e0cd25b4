/*
 * Checks which regions are refused before a read and which the read itself refuses. The
 * table-driven test builds a plane for each row and compares the refused field and its allowed
 * range from CheckRegionFields. The fixture then reads a rank-1 dataset from a shared file, where
 * ComputeCounts accepts shapes that ReadRegion and ReadRegionTexts must reject.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/dataset/PlaneSelection.h"
#include "core/dataset/RegionCheck.h"
#include "core/dataset/RegionReader.h"
#include "fixtures/DatasetFiles.h"
#include "fixtures/TempDir.h"

namespace kovis {
namespace {

// A region asked of a plane of the given extents, as a dialog would set it.
struct Asked {
    const char* name;
    std::vector<std::uint64_t> extent;
    // The rows fill this member without inner braces: start, size and stride, each pixel before
    // line, then scale. Reordering the members of Region would silently change what the rows ask.
    Region region;
    // With 0 the scale is not checked, so even scale 0 passes; with 50 it must lie in 1 to 50.
    std::uint64_t scaleLimit;
    std::optional<RegionRefusal> expected;
};

PlaneSelection PlaneOf(const Asked& a) {
    PlaneSelection plane = MakePlaneSelection(a.extent);
    // Only ranks above 2 need roles. These cut dimension 0 at index 0 and take dimension 1 as
    // lines and dimension 2 as pixels.
    if (plane.needsDimensionChoice()) ApplyRoles(plane, {0, -2, -1, -1, -1});
    plane.region = a.region;
    return plane;
}

TEST(RegionCheck, RefusesWhatThePlaneCannotShow) {
    constexpr std::uint64_t kAny = 4294967295u;
    using F = RegionField;
    // In two dimensions start and size may run past the extents, and only strides and scale are
    // limited. One dimension has a single column, so its pixel fields are fixed at start 0, size 1
    // and stride 1. When several fields are wrong, the start is reported before size and stride.
    const Asked rows[] = {
        {"2-D, anything unsigned", {40, 50}, 45, 30, 100, 100, 3, 7, 9, 0, std::nullopt},
        {"2-D stride pixel 0", {40, 50}, 0, 0, 50, 40, 0, 1, 1, 0, RegionRefusal{F::StridePixel, 1, kAny}},
        {"2-D stride line 0", {40, 50}, 0, 0, 50, 40, 1, 0, 1, 0, RegionRefusal{F::StrideLine, 1, kAny}},
        {"image scale 0", {40, 50}, 0, 0, 50, 40, 1, 1, 0, 50, RegionRefusal{F::Scale, 1, 50}},
        {"image scale 51", {40, 50}, 0, 0, 50, 40, 1, 1, 51, 50, RegionRefusal{F::Scale, 1, 50}},
        {"table scale 0", {40, 50}, 0, 0, 50, 40, 1, 1, 0, 0, std::nullopt},
        {"3-D plane", {3, 40, 50}, 10, 5, 20, 20, 2, 2, 1, 0, std::nullopt},
        {"1-D default", {100}, 0, 0, 1, 100, 1, 1, 1, 0, std::nullopt},
        {"1-D lines", {100}, 0, 90, 1, 10, 1, 3, 1, 0, std::nullopt},
        {"1-D pixel size 6", {100}, 0, 0, 6, 4, 1, 1, 1, 0, RegionRefusal{F::SizePixel, 1, 1}},
        {"1-D pixel size 0", {100}, 0, 0, 0, 4, 1, 1, 1, 0, RegionRefusal{F::SizePixel, 1, 1}},
        {"1-D pixel start 4", {100}, 4, 0, 1, 4, 1, 1, 1, 0, RegionRefusal{F::StartPixel, 0, 0}},
        {"1-D pixel stride 2", {100}, 0, 0, 1, 4, 2, 1, 1, 0, RegionRefusal{F::StridePixel, 1, 1}},
        {"1-D pixel start first", {100}, 4, 0, 6, 4, 2, 1, 1, 0, RegionRefusal{F::StartPixel, 0, 0}},
        {"scalar", {}, 0, 0, 1, 1, 1, 1, 1, 0, std::nullopt},
        {"scalar line start 1", {}, 0, 1, 1, 1, 1, 1, 1, 0, RegionRefusal{F::StartLine, 0, 0}},
        {"scalar two lines", {}, 0, 0, 1, 2, 1, 1, 1, 0, RegionRefusal{F::SizeLine, 0, 1}},
    };
    for (const Asked& row : rows) {
        SCOPED_TRACE(row.name);
        std::optional<RegionRefusal> refusal = CheckRegionFields(PlaneOf(row), row.scaleLimit);
        // This must stop the test on a mismatch, as the lines below dereference both optionals.
        ASSERT_EQ(refusal.has_value(), row.expected.has_value());
        if (!refusal) continue;
        EXPECT_EQ(refusal->field, row.expected->field);
        EXPECT_EQ(refusal->low, row.expected->low);
        EXPECT_EQ(refusal->high, row.expected->high);
    }
}

class RegionFill : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the tests share one written file and each
    // opens its own handle.
    static void SetUpTestSuite() {
        s_dir = new fixtures::TempDir;
        fixtures::WritePlaneFile(s_dir->file("planes.h5"));
    }
    static void TearDownTestSuite() { delete s_dir; }
    hdf::HdfFile Open() const { return hdf::HdfFile::Open(s_dir->file("planes.h5")); }
    static fixtures::TempDir* s_dir;
};
fixtures::TempDir* RegionFill::s_dir = nullptr;

// A rank-1 region of more than one column would be shown as countPixel x countLine values of which
// the read fills only countLine: the read refuses it instead of leaving the rest unset.
TEST_F(RegionFill, ARank1ReadNeverLeavesShownValuesUnfilled) {
    hdf::HdfFile file = Open();
    PlaneSelection column = MakePlaneSelection({100});
    SetDefaultRegion(column);
    // Four columns of six lines give 24 shown values, although the dataset can supply only 6.
    column.region.sizePixel = 4;
    column.region.sizeLine = 6;
    ASSERT_TRUE(ComputeCounts(column));
    // The elements are two bytes wide, hence the size * 2 passed as the buffer's byte count.
    std::vector<std::int16_t> values(column.countPixel * column.countLine, 7);
    EXPECT_THROW(ReadRegion(file, "/column", column, values.data(), values.size() * 2), hdf::HdfError);
    EXPECT_THROW(ReadRegionTexts(file, "/textcolumn", column), hdf::HdfError);

    column.region.sizePixel = 1;
    // 1 / 2 rounds down to 0 columns, a different mismatch from the four columns above, and it
    // must be refused too.
    column.region.stridePixel = 2;  // no column at all, but still 6 lines read
    ASSERT_TRUE(ComputeCounts(column));
    EXPECT_THROW(ReadRegion(file, "/column", column, values.data(), values.size() * 2), hdf::HdfError);

    // One column with stride 1 is the shape a rank-1 read accepts, which shows that the refusals
    // came from the pixel fields and not from the file.
    column.region.stridePixel = 1;
    ASSERT_TRUE(ComputeCounts(column));
    EXPECT_EQ(ReadRegionTexts(file, "/textcolumn", column),
              (std::vector<std::string>{"t0", "t1", "t2", "t3", "t4", "t5"}));
}

}  // namespace
}  // namespace kovis
