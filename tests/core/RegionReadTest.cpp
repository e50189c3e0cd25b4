/*
 * Reads rectangular regions and single values from one HDF5 file and compares them with values
 * worked out here. Each region test builds a PlaneSelection in a fixed order: roles if needed,
 * then the default region, then edits to the region, then ComputeCounts. The Read helper sizes its
 * buffer from those counts, so they must be current when it runs. The refusal checks pass their
 * own buffer to ReadRegion and expect an HdfError, while ReadScalarValue signals refusal with an
 * empty result.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/dataset/PlaneSelection.h"
#include "core/dataset/RegionReader.h"
#include "core/dataset/ScalarValue.h"
#include "fixtures/DatasetFiles.h"
#include "fixtures/TempDir.h"

namespace kovis {
namespace {

using fixtures::CubeValue;

class RegionRead : public ::testing::Test {
protected:
    // The file is written once for the whole suite and the tests only read it, so their order does
    // not matter.
    static void SetUpTestSuite() {
        s_dir = new fixtures::TempDir;
        fixtures::WritePlaneFile(s_dir->file("planes.h5"));
    }
    static void TearDownTestSuite() { delete s_dir; }
    hdf::HdfFile Open() const { return hdf::HdfFile::Open(s_dir->file("planes.h5")); }

    // Reads the plane's region into a vector of T.
    template <typename T>
    std::vector<T> Read(const std::string& path, const PlaneSelection& plane) {
        hdf::HdfFile file = Open();
        hdf::DatasetInfo info = file.Inspect(path);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. A size mismatch is reported and the read still goes ahead.
        EXPECT_EQ(RegionElementSize(info), sizeof(T));
        std::vector<T> values(plane.countPixel * plane.countLine);
        ReadRegion(file, path, plane, values.data(), values.size() * sizeof(T));
        return values;
    }
    static fixtures::TempDir* s_dir;
};
fixtures::TempDir* RegionRead::s_dir = nullptr;

// A literal reading of the plane rules: element (column, line) of the region.
std::int32_t ExpectedCube(const PlaneSelection& p, std::uint64_t column, std::uint64_t line) {
    // The roles are copied first and the two plane axes overwritten afterwards. Roles {2, -2, -1}
    // become {2, line, column}, so a negative role never reaches CubeValue, while the fixed index
    // 2 stays.
    int index[3];
    for (int d = 0; d < 3; ++d) index[d] = p.role[static_cast<std::size_t>(d)];
    index[p.pixelDim] = static_cast<int>(p.pixelOf(column));
    index[p.lineDim] = static_cast<int>(p.lineOf(line));
    return CubeValue(index[0], index[1], index[2]);
}

TEST_F(RegionRead, EveryPlaneOfACubeWithStartAndStride) {
    struct Row {
        DimensionRoles roles;
        Region region;  // scale 1
    };
    const Row rows[] = {
        {{2, -2, -1, -1, -1}, 0, 0, 50, 40, 1, 1},  // plane 3-2 at index 2 of dimension 1
        {{2, -2, -1, -1, -1}, 5, 3, 20, 10, 3, 2},  // with start and stride; 20/3 keeps 6
        {{-2, 7, -1, -1, -1}, 1, 1, 49, 2, 7, 1},   // plane 3-1 at line 7
        {{-2, -1, 33, -1, -1}, 0, 0, 40, 3, 4, 1},  // plane 2-1 at column 33
    };
    for (const Row& row : rows) {
        PlaneSelection plane = MakePlaneSelection({3, 40, 50});
        ASSERT_TRUE(ApplyRoles(plane, row.roles));
        // The default region has to come before the row's own region, or it would replace it.
        // ComputeCounts comes last because Read takes its buffer size from the counts.
        SetDefaultRegion(plane);
        plane.region = row.region;
        ASSERT_TRUE(ComputeCounts(plane));
        std::vector<std::int32_t> values = Read<std::int32_t>("/cube", plane);
        for (std::uint64_t line = 0; line < plane.countLine; ++line)
            for (std::uint64_t column = 0; column < plane.countPixel; ++column)
                ASSERT_EQ(values[line * plane.countPixel + column], ExpectedCube(plane, column, line))
                    << column << "," << line;
    }
}

TEST_F(RegionRead, FiveDimensionsColumnAndBigEndian) {
    PlaneSelection five = MakePlaneSelection({2, 2, 2, 3, 4});
    ASSERT_TRUE(ApplyRoles(five, {1, 0, 1, -2, -1}));
    SetDefaultRegion(five);
    ASSERT_TRUE(ComputeCounts(five));
    std::vector<std::uint8_t> plane = Read<std::uint8_t>("/five", five);
    ASSERT_EQ(plane.size(), 12u);
    // Elements hold their own linear index. One step in the first dimension skips 2 * 2 * 3 * 4 =
    // 48 elements and one step in the third skips 3 * 4 = 12.
    for (std::size_t i = 0; i < 12; ++i) EXPECT_EQ(plane[i], 48 + 12 + i);  // (1,0,1,*,*) starts at 60

    // A single dimension runs along the line axis, so the start and size are set on lines and the
    // result is one pixel wide.
    PlaneSelection column = MakePlaneSelection({100});
    SetDefaultRegion(column);
    column.region.startLine = 90;
    column.region.sizeLine = 10;
    ASSERT_TRUE(ComputeCounts(column));
    EXPECT_EQ(Read<std::int16_t>("/column", column),
              (std::vector<std::int16_t>{-90, -91, -92, -93, -94, -95, -96, -97, -98, -99}));

    // Values must arrive in host byte order. On a little-endian machine, 1000 (0x03E8) left
    // unswapped would read as 59395 (0xE803).
    PlaneSelection u16 = MakePlaneSelection({2, 3});
    SetDefaultRegion(u16);
    ASSERT_TRUE(ComputeCounts(u16));
    EXPECT_EQ(Read<std::uint16_t>("/u16be", u16), (std::vector<std::uint16_t>{1000, 1001, 1002, 1003, 1004, 1005}));
    PlaneSelection f32 = MakePlaneSelection({2, 2});
    SetDefaultRegion(f32);
    ASSERT_TRUE(ComputeCounts(f32));
    EXPECT_EQ(Read<float>("/f32be", f32), (std::vector<float>{0.5f, 1.5f, 2.5f, 3.5f}));
}

TEST_F(RegionRead, ScalarAndRefusals) {
    hdf::HdfFile file = Open();
    PlaneSelection scalar = MakePlaneSelection(file.Inspect("/scalar").extent);
    SetDefaultRegion(scalar);
    ASSERT_TRUE(ComputeCounts(scalar));
    EXPECT_EQ(Read<std::int32_t>("/scalar", scalar), std::vector<std::int32_t>{42});

    std::int32_t value = 0;
    // The counts are left at one value, so the buffer is still large enough and the start position
    // alone causes the refusal.
    scalar.region.startLine = 1;  // there is nothing after the one value
    EXPECT_THROW(ReadRegion(file, "/scalar", scalar, &value, sizeof value), hdf::HdfError);

    PlaneSelection beyond = MakePlaneSelection({4, 6});
    SetDefaultRegion(beyond);
    beyond.region.startPixel = 3;  // 3 + 6 > 6
    // ComputeCounts accepts a region that runs past the extent. The bounds check belongs to
    // ReadRegion, which knows the dataset.
    ASSERT_TRUE(ComputeCounts(beyond));
    std::vector<double> buffer(24);
    EXPECT_THROW(ReadRegion(file, "/matrix", beyond, buffer.data(), buffer.size() * 8), hdf::HdfError);

    // The start is put back so that the zero stride is the only thing wrong. The counts stay as
    // computed before.
    beyond.region.startPixel = 0;
    beyond.region.stridePixel = 0;
    EXPECT_THROW(ReadRegion(file, "/matrix", beyond, buffer.data(), buffer.size() * 8), hdf::HdfError);

    beyond.region.stridePixel = 1;
    // The selection is valid again and needs 24 doubles, 192 bytes, but only 8 are offered.
    ASSERT_TRUE(ComputeCounts(beyond));
    EXPECT_THROW(ReadRegion(file, "/matrix", beyond, buffer.data(), 8), hdf::HdfError);  // buffer too small

    PlaneSelection compound = MakePlaneSelection({2, 2});
    SetDefaultRegion(compound);
    ASSERT_TRUE(ComputeCounts(compound));
    // Size 0 marks a type that has no plain element to read.
    EXPECT_EQ(RegionElementSize(file.Inspect("/compound")), 0u);
    EXPECT_THROW(ReadRegion(file, "/compound", compound, buffer.data(), buffer.size() * 8), hdf::HdfError);
}

TEST_F(RegionRead, ScalarValuesOfEveryKind) {
    hdf::HdfFile file = Open();
    auto u32 = ReadScalarValue(file, "/u32one");
    ASSERT_TRUE(u32);
    EXPECT_EQ(u32->kind, ScalarValue::Integer);
    // This value is above the 32-bit signed maximum of 2147483647. Taken as signed it would come
    // out as -294967296.
    EXPECT_EQ(u32->integer, 4000000000LL);
    EXPECT_EQ(u32->elementType, element::UInt32);
    auto scalar = ReadScalarValue(file, "/scalar");
    ASSERT_TRUE(scalar);
    EXPECT_EQ(scalar->integer, 42);
    auto real = ReadScalarValue(file, "/f32one");
    ASSERT_TRUE(real);
    EXPECT_EQ(real->kind, ScalarValue::Real);
    EXPECT_EQ(real->real, 0.25);
    auto text = ReadScalarValue(file, "/textone");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->kind, ScalarValue::Text);
    // The trailing blanks are part of the stored text and are kept.
    EXPECT_EQ(text->text, "ABC     ");
    auto longText = ReadScalarValue(file, "/longtext");
    ASSERT_TRUE(longText);
    EXPECT_EQ(longText->text, std::string(511, 'x'));
    EXPECT_FALSE(ReadScalarValue(file, "/pair"));      // two values
    EXPECT_FALSE(ReadScalarValue(file, "/column"));    // a hundred
    EXPECT_FALSE(ReadScalarValue(file, "/missing"));
    EXPECT_FALSE(ReadScalarValue(file, "/compound"));
}

}  // namespace
}  // namespace kovis
