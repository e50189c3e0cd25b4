#include <gtest/gtest.h>

#include <sstream>

#include "core/bands/BandSetDefinition.h"
#include "core/catalogue/BandText.h"
#include "core/catalogue/ObjectCatalogue.h"
#include "core/demo/DemoFolder.h"
#include "core/product/ImagerProduct.h"
#include "fixtures/TempDir.h"
#include "core/processing/FilterList.h"

namespace kovis {
namespace {

// The demo folder is what a new user opens first: its granule must walk cleanly and its filter
// list must read as the filtering dialog reads it.
TEST(DemoFolder, GranuleWalksAndFilterListParses) {
    fixtures::TempDir dir;
    auto files = WriteDemoFolder(dir.file("demo"));
    ASSERT_EQ(files.size(), 6u);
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

namespace kovis {
namespace {

// The imager product granules open as their levels and show a scene a user recognises: sea,
// vegetated land and clouds, placed on the Ibaraki coast.
TEST(DemoFolder, ProductGranulesShowACoastWithSeaLandAndClouds) {
    fixtures::TempDir dir;
    auto files = WriteDemoFolder(dir.file("demo"));
    ASSERT_EQ(files.size(), 6u);
    const int kinds[] = {kProductL1B, kProductL1BPlus};
    for (int level = 0; level < 2; ++level) {
        ImagerProduct product;
        BandImage picture;
        const std::string& file = files[4 + static_cast<std::size_t>(level)];
        ASSERT_EQ(ReadImagerProductFile(file, product, picture).status, ProductStatus::Read) << file;
        EXPECT_EQ(product.kind, kinds[level]);
        EXPECT_EQ(picture.width(), 1000);
        EXPECT_EQ(picture.height(), 800);
        int sea = 0, vegetation = 0, cloud = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const std::uint8_t* bgr = picture.plane().line(y) + 3 * x;
                if (bgr[0] > bgr[1] && bgr[0] < 40) ++sea;
                if (bgr[1] > 2 * bgr[2] && bgr[1] > 40) ++vegetation;
                if (bgr[0] > 150 && bgr[1] > 150 && bgr[2] > 150) ++cloud;
            }
        const int pixels = picture.width() * picture.height();
        EXPECT_GT(sea, pixels / 5) << file;
        EXPECT_GT(vegetation, pixels / 5) << file;
        EXPECT_GT(cloud, pixels / 100) << file;
        EXPECT_LT(cloud, pixels / 3) << file;
        // The middle of the picture lies near 36.5 N 140.65 E.
        const std::string centre = ProductPositionText(product, 500, 400);
        EXPECT_NEAR(std::stod(centre.substr(4)), 36.5, 0.1) << centre;
        EXPECT_NEAR(std::stod(centre.substr(centre.find("Lon=") + 4)), 140.65, 0.1) << centre;
    }
}

}  // namespace
}  // namespace kovis
