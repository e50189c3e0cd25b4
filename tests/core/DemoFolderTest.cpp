#include <gtest/gtest.h>

#include <sstream>

#include "core/bands/BandSetDefinition.h"
#include "core/catalogue/BandText.h"
#include "core/catalogue/ObjectCatalogue.h"
#include "core/demo/DemoFolder.h"
#include "fixtures/TempDir.h"
#include "core/processing/FilterList.h"

namespace kovis {
namespace {

// The demo folder is what a new user opens first: its granule must walk cleanly and its filter
// list must read as the filtering dialog reads it.
TEST(DemoFolder, GranuleWalksAndFilterListParses) {
    fixtures::TempDir dir;
    auto files = WriteDemoFolder(dir.file("demo"));
    ASSERT_EQ(files.size(), 4u);
    std::ostringstream errors;
    WalkResult walk = WalkFile(files[0], errors);
    ASSERT_TRUE(walk.opened);
    EXPECT_NE(walk.catalogue.findDataset("/Data/Radiance"), nullptr);
    EXPECT_EQ(errors.str(), "");
    auto filters = ReadFilterList(files[1]);
    ASSERT_TRUE(filters.has_value());
    ASSERT_EQ(filters->size(), 5u);
    EXPECT_EQ((*filters)[0].name, "Smooth 3x3");
    EXPECT_EQ((*filters)[0].scale, 9);
    EXPECT_EQ((*filters)[4].sizeCode, 25);
    EXPECT_EQ((*filters)[4].coefficients.size(), 25u);
}

// Every band the demo definitions name is a dataset of the granule with a plane to show, so the
// colour command works on the demo data as it is.
TEST(DemoFolder, DefinitionFilesNameTheGranulesBands) {
    fixtures::TempDir dir;
    auto files = WriteDemoFolder(dir.file("demo"));
    std::ostringstream errors;
    WalkResult walk = WalkFile(files[0], errors);
    ASSERT_TRUE(walk.opened);
    auto names = ListDefinitionFiles(dir.file("demo"));
    ASSERT_EQ(names.size(), 2u);
    for (const std::string& name : names) {
        auto definition = ReadBandSetDefinition(dir.file("demo") + "/" + name);
        ASSERT_TRUE(definition.has_value()) << name;
        ASSERT_FALSE(definition->groups.empty()) << name;
        for (const DisplayGroup& group : definition->groups) {
            EXPECT_GE(group.entries.size(), 3u) << group.name;
            for (const std::string& entry : group.entries) {
                EXPECT_GT(FindBandNumber(walk.catalogue, entry), 0) << entry;
                BandRoles roles{};
                EXPECT_EQ(ParseBandRoles(entry, roles), 0) << entry;
            }
        }
    }
}

}  // namespace
}  // namespace kovis
