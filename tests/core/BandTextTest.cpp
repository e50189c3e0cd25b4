/*
 * Checks how band text such as "/Data/B05[0,*,*]" is taken apart: the path before the bracket
 * finds a record number in the catalogue, and the items inside the brackets fill up to five roles.
 * Parsing writes into roles the caller already holds and leaves entries without an item alone. The
 * lookup tests each build the same small catalogue anew.
 */
#include <gtest/gtest.h>

#include "core/catalogue/BandText.h"

namespace kovis {
namespace {

struct RolesCase {
    const char* name;
    const char* text;
    BandRoles expected;
    // The number of stars turned down, as ParseBandRoles returns it.
    int refused;
};

class ParseBandRolesTest : public ::testing::TestWithParam<RolesCase> {};

// Every case starts from the roles 7, 7, 7, 7, 7 so untouched entries show.
TEST_P(ParseBandRolesTest, WritesTheRolesTheTextGives) {
    const RolesCase& c = GetParam();
    BandRoles roles{7, 7, 7, 7, 7};
    EXPECT_EQ(ParseBandRoles(c.text, roles), c.refused);
    EXPECT_EQ(roles, c.expected);
}

// The first star becomes -2 and the second -1; a further star becomes 0 and counts as refused
// unless it is the last item. So [*,*,*,3] gives -2, -1, 0, 3 with one refused, and [*,*,*] has
// none. Text without brackets acts like two stars.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseBandRolesTest,
    ::testing::Values(RolesCase{"NoBrackets", "/Data/B01", {-2, -1, 7, 7, 7}, 0},
                      RolesCase{"FixedFirst", "/Data/B01[2,*,*]", {2, -2, -1, 7, 7}, 0},
                      RolesCase{"FixedMiddle", "/Data/B01[*,5,*]", {-2, 5, -1, 7, 7}, 0},
                      RolesCase{"ThirdStarLastTakesZero", "/X[*,*,*]", {-2, -1, 0, 7, 7}, 0},
                      RolesCase{"ThirdStarBeforeLastRefused", "/X[*,*,*,3]", {-2, -1, 0, 3, 7}, 1},
                      RolesCase{"TwoRefused", "/X[*,*,*,*,1]", {-2, -1, 0, 0, 1}, 2},
                      RolesCase{"NothingAfterBracket", "X[", {7, 7, 7, 7, 7}, 0},
                      RolesCase{"LastItemWithoutClosingBracket", "X[4,5", {4, 0, 7, 7, 7}, 0},
                      RolesCase{"BlanksAndSigns", "X[ -3, +4,x9,*]", {-3, 4, 0, -2, 7}, 0},
                      RolesCase{"DigitsThenOther", "X[12ab,*]", {12, -2, 7, 7, 7}, 0},
                      RolesCase{"SixItemsUseFirstFive", "X[1,2,3,4,5,6]", {1, 2, 3, 4, 5}, 0},
                      RolesCase{"HugeIndexSaturates", "X[99999999999,*]", {2147483647, -2, 7, 7, 7}, 0}),
    [](const ::testing::TestParamInfo<RolesCase>& info) { return info.param.name; });

// Datasets sit both inside a group and at the top, so the lookup has to search the whole tree.
// Their labels carry dimensions that the paths lack, so matching on the label would miss them.
ObjectCatalogue SampleCatalogue() {
    ObjectCatalogue catalogue;
    auto data = std::make_unique<ObjectEntry>(1, ObjectEntry::kGroup, 0, "Data", "Data", 0);
    data->m_children.push_back(std::make_unique<ObjectEntry>(2, ObjectEntry::kDataset, 5, "B01 dim( 10 10 )", "/Data/B01", 2));
    data->m_children.push_back(std::make_unique<ObjectEntry>(3, ObjectEntry::kDataset, 5, "B05 dim( 3 10 10 )", "/Data/B05", 2));
    // Children go in before the move, which leaves data null.
    catalogue.m_roots.push_back(std::move(data));
    catalogue.m_roots.push_back(std::make_unique<ObjectEntry>(4, ObjectEntry::kDataset, 3, "Lat dim( 100 )", "/Lat", 2));
    catalogue.m_roots.push_back(std::make_unique<ObjectEntry>(5, ObjectEntry::kGroup, 0, "Global", "Global", 0));
    return catalogue;
}

TEST(FindBandNumber, FindsDatasetRecordsAnywhereByTheirPath) {
    const ObjectCatalogue catalogue = SampleCatalogue();
    EXPECT_EQ(FindBandNumber(catalogue, "/Data/B01"), 2);
    // The part from the bracket on has to be dropped before comparing, because the record holds
    // just /Data/B05.
    EXPECT_EQ(FindBandNumber(catalogue, "/Data/B05[0,*,*]"), 3);
    EXPECT_EQ(FindBandNumber(catalogue, "/Lat"), 4);
}

TEST(FindBandNumber, NamesNoRecordGivesMinusOne) {
    const ObjectCatalogue catalogue = SampleCatalogue();
    EXPECT_EQ(FindBandNumber(catalogue, "/Data/B02"), -1);
    EXPECT_EQ(FindBandNumber(catalogue, "/data/b01"), -1);  // exact, case-sensitive
    EXPECT_EQ(FindBandNumber(catalogue, "Global"), -1);     // groups are not bands
    EXPECT_EQ(FindBandNumber(catalogue, ""), -1);
    EXPECT_EQ(FindBandNumber(ObjectCatalogue{}, "/Data/B01"), -1);
}

TEST(BandDatasetPath, CutsBeforeTheFirstBracket) {
    EXPECT_EQ(BandDatasetPath("/Data/B05[0,*,*]"), "/Data/B05");
    EXPECT_EQ(BandDatasetPath("/Data/B01"), "/Data/B01");
    EXPECT_EQ(BandDatasetPath("[1]"), "");
}

}  // namespace
}  // namespace kovis
