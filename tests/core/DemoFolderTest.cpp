#include <gtest/gtest.h>

#include <sstream>

#include "catalogue/ObjectCatalogue.h"
#include "demo/DemoFolder.h"
#include "fixtures/TempDir.h"
#include "processing/FilterList.h"

namespace kovis {
namespace {

// The demo folder is what a new user opens first: its granule must walk cleanly and its filter
// list must read as the filtering dialog reads it.
TEST(DemoFolder, GranuleWalksAndFilterListParses) {
    fixtures::TempDir dir;
    auto files = WriteDemoFolder(dir.file("demo"));
    ASSERT_EQ(files.size(), 2u);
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

}  // namespace
}  // namespace kovis
