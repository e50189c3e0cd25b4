/*
 * Checks how a filter list is parsed, how it is read from disk and how its entries and the value
 * dialogs change FilterSettings. A line gives name, scale, offset, size code and coefficients, in
 * that order, and ApplyFilterEntry carries such an entry into the settings. The settings hold one
 * 5 x 5 kernel, of which a 3 x 3 filter uses the top left corner. Cells outside that corner keep
 * earlier values, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include "fixtures/TempDir.h"
#include "core/processing/FilterList.h"

namespace kovis {
namespace {

TEST(FilterList, ReadsNamesNumbersAndCoefficientsSkippingComments) {
    auto entries = ParseFilterList(
        "# smoothing filters\n"
        "mean,9,0,9,1,1,1,1,1,1,1,1,1\n"
        "#edge\n"
        "edge 5x5,,,1,,,-20,25,"
        "0,0,0,0,0,0,0,0,0,0,0,0,24,0,0,0,0,0,0,0,0,0,0,0,-1\n");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "mean");
    EXPECT_EQ(entries[0].scale, 9);
    EXPECT_EQ(entries[0].offset, 0);
    EXPECT_EQ(entries[0].sizeCode, 9);
    EXPECT_EQ(entries[0].coefficients, std::vector<std::int32_t>(9, 1));
    EXPECT_EQ(entries[1].name, "edge 5x5");
    EXPECT_EQ(entries[1].scale, 1);  // runs of commas are one separator
    EXPECT_EQ(entries[1].offset, -20);
    EXPECT_EQ(entries[1].sizeCode, 25);
    ASSERT_EQ(entries[1].coefficients.size(), 25u);
    // Index 12 = 2 * 5 + 2 is the centre of the 5 x 5 and 24 its last cell, so a miscounted
    // separator would shift both.
    EXPECT_EQ(entries[1].coefficients[12], 24);
    EXPECT_EQ(entries[1].coefficients[24], -1);
}

// Leading blanks and a sign are accepted, reading stops at the first other character, no digits
// give 0, and values out of range stop at the 32-bit limits. The lowest is written as -2147483647
// - 1 because 2147483648 does not fit an int.
TEST(FilterList, NumbersAreReadLikeDecimalPrefixes) {
    const std::pair<const char*, std::int32_t> cases[] = {
        {"12", 12},  {"  +12abc", 12}, {"\t-7", -7},          {"x9", 0},          {"", 0},
        {" ", 0},    {"-", 0},         {"3 4", 3},            {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
    };
    for (auto [text, value] : cases) EXPECT_EQ(ReadDecimal(text), value) << '"' << text << '"';
}

TEST(FilterList, LinesAreReadWhole) {
    // CRLF and LF endings are removed; a last line without a line feed keeps its last character.
    auto entries = ParseFilterList("a,2,3,9,1,2,3,4,5,6,7,8,9\r\nb\r\nlast,1,0,9,0,0,0,0,1,0,0,0,7");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].coefficients.back(), 9);
    EXPECT_EQ(entries[1].name, "b");
    EXPECT_EQ(entries[2].coefficients.back(), 7);
    // A line far longer than any buffer is one filter.
    std::string name(700, 'n');
    auto longLine = ParseFilterList(name + ",4,1,9,1,1,1,1,1,1,1,1,1\nnext,1,0,9\n");
    ASSERT_EQ(longLine.size(), 2u);
    EXPECT_EQ(longLine[0].name, name);
    EXPECT_EQ(longLine[0].scale, 4);
    EXPECT_EQ(longLine[1].name, "next");
}

TEST(FilterList, ScaleZeroMissingFieldsAndOtherSizeCodes) {
    auto entries = ParseFilterList("zero,0,5,9,1,2\nfour,3,1,4,8,8,8\nname only\n\n");
    ASSERT_EQ(entries.size(), 4u);
    // Scale 0 becomes 1, as does a missing scale below, and coefficients the line lacks are filled
    // with 0.
    EXPECT_EQ(entries[0].scale, 1);
    EXPECT_EQ(entries[0].coefficients, (std::vector<std::int32_t>{1, 2, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(entries[1].sizeCode, 4);
    // Size code 4 takes no coefficients, although the line lists three.
    EXPECT_TRUE(entries[1].coefficients.empty());
    EXPECT_EQ(entries[2].name, "name only");
    EXPECT_EQ(entries[2].scale, 1);
    EXPECT_EQ(entries[2].sizeCode, 0);
    EXPECT_EQ(entries[3].name, "");  // an empty line is a filter too: it is listed and counted

    FilterSettings settings;
    // Marks a cell outside the 3 x 3 corner, to show that neither entry applied below touches it.
    settings.kernel[4][4] = 6;
    ApplyFilterEntry(entries[1], settings);
    EXPECT_EQ(settings.sizeCode, 4);
    EXPECT_EQ(settings.scale, 3);
    EXPECT_EQ(settings.offset, 1);
    EXPECT_EQ(settings.kernel[1][1], 1);  // the kernel keeps its values
    EXPECT_EQ(settings.kernel[4][4], 6);
    EXPECT_EQ(settings.halfSize(), 2);    // and is filtered as 5 x 5
    ApplyFilterEntry(entries[0], settings);
    // Coefficient 1 lands in kernel[0][1]: the first index is the line, the second the column.
    EXPECT_EQ(settings.kernel[0][1], 2);
    EXPECT_EQ(settings.kernel[1][1], 0);
    EXPECT_EQ(settings.kernel[4][4], 6);  // outside the 3 x 3 corner
}

TEST(FilterList, UnreadableFilesGiveNothing) {
    fixtures::TempDir dir;
    EXPECT_FALSE(ReadFilterList(dir.file("missing.dat")));
    // A folder is no list either, even though the path exists.
    EXPECT_FALSE(ReadFilterList(dir.path().string()));
    fixtures::WriteFileBytes(dir.file("filter.dat"), "#only a comment\n");
    auto empty = ReadFilterList(dir.file("filter.dat"));
    // A file holding only comments was still read: the result is present but empty, unlike the two
    // failures above.
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST(FilterSettingsEditing, ValueDialogsAndTheDisplayGrid) {
    FilterSettings settings;
    std::array<std::int32_t, 25> five{};
    // Each value equals its own index, line * 5 + column, so results show where a cell came from:
    // the centre 3 x 3 starts at 1 * 5 + 1 = 6.
    for (int i = 0; i < 25; ++i) five[i] = i;
    SetFiveByFive(settings, five, 3, 7);
    EXPECT_EQ(settings.sizeCode, 25);
    // "3X3Filter" on a 5 x 5 kernel shows its centre.
    EXPECT_EQ(ThreeByThreeForEditing(settings), (std::array<std::int32_t, 9>{6, 7, 8, 11, 12, 13, 16, 17, 18}));
    std::array<std::int32_t, 25> grid{};
    RefreshDisplayGrid(settings, grid);
    EXPECT_EQ(grid, five);

    SetThreeByThree(settings, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 0, 1);
    EXPECT_EQ(settings.sizeCode, 9);
    EXPECT_EQ(settings.kernel[0][0], 1);
    EXPECT_EQ(settings.kernel[4][4], 24);  // cells outside the 3 x 3 keep their values
    // "5X5Filter" on a 3 x 3 kernel starts from the 5 x 5 identity.
    std::array<std::int32_t, 25> identity{};
    identity[12] = 1;
    EXPECT_EQ(FiveByFiveForEditing(settings), identity);
    // A 3 x 3 kernel is stored in the corner but shown in the middle of the grid: kernel[0][0]
    // goes to index 6 and kernel[2][2] to 18. The cells around it show 0, even where the kernel
    // still holds a value, such as the 24 in kernel[4][4].
    RefreshDisplayGrid(settings, grid);
    EXPECT_EQ(grid[0], 0);
    EXPECT_EQ(grid[6], 1);
    EXPECT_EQ(grid[18], 9);
    EXPECT_EQ(grid[24], 0);

    // With a size code other than 9 or 25, here 4, refreshing leaves the grid as it was.
    settings.sizeCode = 4;
    auto before = grid;
    RefreshDisplayGrid(settings, grid);
    EXPECT_EQ(grid, before);
}

}  // namespace
}  // namespace kovis
