/*
 * Checks how a dataset of a given rank becomes a plane of lines and pixels, and how that plane is
 * then read and named. MakePlaneSelection settles ranks up to 2 by itself, while higher ranks wait
 * for roles, which ChooseRoles builds from slice values and ApplyRoles puts into the plane. With
 * the axes known, SetDefaultRegion fills the region, ComputeCounts derives counts from it, and
 * BuildHyperslab works from both. The information texts and save names use the same roles to mark
 * cut dimensions.
 */
#include <gtest/gtest.h>

#include "core/dataset/DimensionChoice.h"
#include "core/dataset/InfoText.h"
#include "core/dataset/PlaneSelection.h"
#include "core/dataset/SaveName.h"

namespace kovis {
namespace {

PlaneSelection Plane(std::vector<std::uint64_t> extent) { return MakePlaneSelection(extent); }

TEST(PlaneSelection, RankRulesAndMessages) {
    struct Row {
        int rank;
        int table, image;
    };
    // The rows sit at the edges of the accepted ranks: the table result changes between 5 and 6,
    // the image result also between 1 and 2.
    for (Row row : {Row{0, 0, 60447}, Row{1, 0, 60447}, Row{2, 0, 0}, Row{3, 0, 0}, Row{5, 0, 0}, Row{6, 60447, 60447}}) {
        SCOPED_TRACE(row.rank);
        EXPECT_EQ(PlaneRankMessage(row.rank, PlaneUse::Table), row.table);
        EXPECT_EQ(PlaneRankMessage(row.rank, PlaneUse::Image), row.image);
    }
    PlaneSelection column = Plane({100});
    EXPECT_FALSE(column.needsDimensionChoice());
    // A rank-1 dataset runs down the lines. Its pixel axis is 1, one past its only dimension, so
    // the width is 1.
    EXPECT_EQ(column.lineDim, 0);
    EXPECT_EQ(column.pixelDim, 1);
    EXPECT_EQ(column.width, 1u);
    EXPECT_EQ(column.height, 100u);
    PlaneSelection matrix = Plane({7, 9});
    EXPECT_FALSE(matrix.needsDimensionChoice());
    EXPECT_EQ(matrix.width, 9u);
    EXPECT_EQ(matrix.height, 7u);
    // In roles, -2 marks the line axis, -1 the pixel axis or an unused entry, and 0 or more the
    // index at which a dimension is cut. A matrix needs no roles, so its entries stay at -1.
    EXPECT_EQ(matrix.role, (DimensionRoles{-1, -1, -1, -1, -1}));
    EXPECT_TRUE(Plane({3, 1000, 2000}).needsDimensionChoice());
    EXPECT_EQ(Plane({}).width, 1u);  // a scalar: one value
    EXPECT_EQ(Plane({}).height, 1u);
}

TEST(DimensionChoice, EntriesRowsAndRolesOfA3DDataset) {
    PlaneSelection plane = Plane({3, 1000, 2000});
    std::vector<PlaneEntry> entries = PlaneEntries(plane);
    ASSERT_EQ(entries.size(), 3u);
    // The text gives the pixel dimension first, counted from 1, then both extents in that order.
    EXPECT_EQ(entries[0].text, "2 - 1 (1000,3)");
    EXPECT_EQ(entries[1].text, "3 - 1 (2000,3)");
    EXPECT_EQ(entries[2].text, "3 - 2 (2000,1000)");
    // itemData packs the zero-based axes as pixel * 10 + line, so 21 is pixel axis 2 with line
    // axis 1.
    EXPECT_EQ(entries[0].itemData, 10);
    EXPECT_EQ(entries[1].itemData, 20);
    EXPECT_EQ(entries[2].itemData, 21);

    std::vector<SliceRow> rows = SliceRowsFor(plane, 2, 1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].dimension, 0);
    // The dimension is counted from 1 but its indices from 0, so extent 3 gives the range 0 - 2.
    EXPECT_EQ(rows[0].label, "1  (0 - 2)");

    DimensionResult ok = ChooseRoles(plane, 2, 1, {2, 0, 0});
    ASSERT_TRUE(ok.roles);
    EXPECT_EQ(*ok.roles, (DimensionRoles{2, -2, -1, -1, -1}));
    ASSERT_TRUE(ApplyRoles(plane, *ok.roles));
    EXPECT_EQ(plane.pixelDim, 2);
    EXPECT_EQ(plane.lineDim, 1);
    EXPECT_EQ(plane.width, 2000u);
    EXPECT_EQ(plane.height, 1000u);
    EXPECT_FALSE(plane.needsDimensionChoice());

    // Dimension 0 has extent 3, so 3 is the first index past its end; 1000 would fit only in
    // dimension 2.
    for (std::int64_t bad : {3, -1, 1000}) {
        DimensionResult refused = ChooseRoles(plane, 2, 1, {bad, 0, 0});
        EXPECT_FALSE(refused.roles) << bad;
        EXPECT_EQ(refused.invalidRow, 0) << bad;
    }
}

TEST(DimensionChoice, SliceRowsOfFourAndFiveDimensions) {
    PlaneSelection five = Plane({2, 3, 4, 5, 6});
    // Five dimensions give 5 * 4 / 2 = 10 pairs, because the pixel axis must come after the line
    // axis.
    EXPECT_EQ(PlaneEntries(five).size(), 10u);
    std::vector<SliceRow> rows = SliceRowsFor(five, 3, 1);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].label, "1  (0 - 1)");
    EXPECT_EQ(rows[1].label, "3  (0 - 3)");
    EXPECT_EQ(rows[2].label, "5  (0 - 5)");
    // The third row is checked against dimension 5 (extent 6): 5 passes, 6 is refused.
    EXPECT_EQ(*ChooseRoles(five, 3, 1, {1, 3, 5}).roles, (DimensionRoles{1, -2, 3, -1, 5}));
    EXPECT_EQ(ChooseRoles(five, 3, 1, {1, 3, 6}).invalidRow, 2);
    // The second row cuts dimension 2, of extent 4, so index 4 is refused and the zero-based row 1
    // is reported.
    EXPECT_EQ(ChooseRoles(five, 3, 1, {1, 4, 0}).invalidRow, 1);

    PlaneSelection four = Plane({2, 3, 4, 5});
    // Pixel axis 1 and line axis 0 leave dimensions 2 and 3, of extents 4 and 5, so the 3 and 4
    // used below are the highest indices allowed.
    EXPECT_EQ(SliceRowsFor(four, 1, 0).size(), 2u);
    // Values in rows the rank does not use are ignored.
    EXPECT_TRUE(ChooseRoles(four, 1, 0, {3, 4, -7}).roles);
}

TEST(DimensionChoice, ParsesThePlaneOption) {
    // The option counts from 1 with the pixel dimension first, and the result counts from 0: "3-2"
    // becomes (2, 1).
    EXPECT_EQ(ParsePlanePair("3-2", 3), std::make_pair(2, 1));
    EXPECT_EQ(ParsePlanePair(" 5 - 1 ", 5), std::make_pair(4, 0));
    for (const char* bad : {"2-3", "3-3", "4-1", "3", "3-0", "a-b", "3-2x", ""}) EXPECT_FALSE(ParsePlanePair(bad, 3)) << bad;
}

TEST(PlaneSelection, ApplyRolesRefusesPlanesThatAreNotPlanes) {
    PlaneSelection plane = Plane({3, 4, 5});
    for (DimensionRoles roles : {DimensionRoles{-1, -1, -2, -1, -1},  // line after pixel
                                 DimensionRoles{0, -1, 0, -1, -1},    // no line axis
                                 DimensionRoles{3, -2, -1, -1, -1},   // cut beyond the extent
                                 DimensionRoles{-2, -2, -1, -1, -1}}) {
        // A refusal must leave the plane undecided, which also lets the loop reuse one plane. The
        // last set is refused for naming two line axes.
        EXPECT_FALSE(ApplyRoles(plane, roles));
        EXPECT_TRUE(plane.needsDimensionChoice());
    }
}

TEST(PlaneSelection, HyperslabOfARegionWithStartAndStride) {
    PlaneSelection plane = Plane({3, 1000, 2000});
    ASSERT_TRUE(ApplyRoles(plane, {2, -2, -1, -1, -1}));
    SetDefaultRegion(plane);
    EXPECT_EQ(plane.region.sizePixel, 2000u);
    EXPECT_EQ(plane.region.sizeLine, 1000u);
    plane.region.startPixel = 4;
    plane.region.sizePixel = 1000;
    plane.region.stridePixel = 3;
    plane.region.startLine = 10;
    plane.region.sizeLine = 7;
    plane.region.strideLine = 2;
    // The counts are stored in the plane, so ComputeCounts has to run again after a change to the
    // region and before the hyperslab is built.
    ASSERT_TRUE(ComputeCounts(plane));
    EXPECT_EQ(plane.countPixel, 333u);  // start, start+3, ... start+996
    EXPECT_EQ(plane.countLine, 3u);
    hdf::Hyperslab slab = BuildHyperslab(plane);
    // The cut dimension contributes its index 2 as start, with count and stride 1; the other
    // entries follow dataset order, lines before pixels.
    EXPECT_EQ(slab.start, (std::vector<std::uint64_t>{2, 10, 4}));
    EXPECT_EQ(slab.count, (std::vector<std::uint64_t>{1, 3, 333}));
    EXPECT_EQ(slab.stride, (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_EQ(plane.pixelOf(1), 7u);
    EXPECT_EQ(plane.lineOf(2), 14u);
    EXPECT_EQ(RegionBufferBytes(plane, 4), 333u * 3u * 4u);

    PlaneSelection column = Plane({100});
    SetDefaultRegion(column);
    ASSERT_TRUE(ComputeCounts(column));
    hdf::Hyperslab columnSlab = BuildHyperslab(column);
    EXPECT_EQ(columnSlab.count, (std::vector<std::uint64_t>{100}));  // the pixel axis lies beyond the rank

    plane.region.strideLine = 0;
    EXPECT_FALSE(ComputeCounts(plane));
    EXPECT_EQ(plane.countLine, 0u);

    plane.region.strideLine = 1;
    // Each count fits in 64 bits, but their product does not, so RegionBufferBytes must report no
    // size rather than a wrapped one. ComputeCounts accepts sizes far beyond the extents.
    plane.region.sizeLine = plane.region.sizePixel = ~0ULL;
    plane.region.stridePixel = 1;
    ASSERT_TRUE(ComputeCounts(plane));
    EXPECT_FALSE(RegionBufferBytes(plane, 1));
}

TEST(InfoText, DimensionAndRegionTexts) {
    PlaneSelection plane = Plane({3, 1000, 2000});
    EXPECT_EQ(DimensionInfoText("/Data/Radiance", plane), "/Data/Radiance\r\ndim( 3 1000 2000 )\r\n");
    ASSERT_TRUE(ApplyRoles(plane, {2, -2, -1, -1, -1}));
    // A cut dimension shows its index in brackets in place of its extent, so [2] stands where 3
    // was.
    EXPECT_EQ(RegionInfoText("/Data/Radiance", plane, "４バイト実数"),
              "/Data/Radiance\r\ndim( [2] 1000 2000 )\r\ntype:４バイト実数");
    // Extents print in full, beyond 32 bits.
    EXPECT_EQ(DimensionInfoText("/x", Plane({5000000000ULL, 2, 2})), "/x\r\ndim( 5000000000 2 2 )\r\n");
    EXPECT_EQ(RegionInfoText("/c", Plane({100}), "t"), "/c\r\ndim( 100 )\r\ntype:t");
}

}  // namespace
}  // namespace kovis

namespace kovis {

// Save dialogs propose the dataset's name, with the index of each cut dimension of a slice.
TEST(SaveBaseName, NameAndSlice) {
    PlaneSelection cube = MakePlaneSelection({3, 40, 50});
    // The cube has rank 3, so the last two roles are unused and add nothing to the name.
    ASSERT_TRUE(ApplyRoles(cube, {2, kRoleLine, kRolePixel, 0, 0}));
    PlaneSelection five = MakePlaneSelection({2, 3, 4, 40, 50});
    ASSERT_TRUE(ApplyRoles(five, {1, kRoleLine, 0, kRolePixel, 3}));
    const PlaneSelection flat = MakePlaneSelection({40, 50});
    EXPECT_EQ(SaveBaseName("/Data/Radiance"), "Radiance");
    EXPECT_EQ(SaveBaseName("/Data/Radiance", &flat), "Radiance");
    EXPECT_EQ(SaveBaseName("/Data/Radiance", &cube), "Radiance_2");
    // The suffix lists the cut indices in dimension order, skipping the line and pixel axes:
    // dimensions 0, 2 and 4 give 1, 0 and 3.
    EXPECT_EQ(SaveBaseName("/cube", &five), "cube_1_0_3");
    EXPECT_EQ(SaveBaseName("/a:b*c?\"d\x01"), "a_b_c__d_");
    // A name of dots alone cannot serve as a file name, so a fixed one replaces it.
    EXPECT_EQ(SaveBaseName("/.."), "dataset");
    EXPECT_EQ(SaveBaseName("Lat"), "Lat");
}

}  // namespace kovis
