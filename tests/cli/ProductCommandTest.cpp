// kovis product: the bitmap the imager product window saves, the status texts at picture
// positions, and the refusals.
#include <gtest/gtest.h>

#include <filesystem>

#include "CliRunner.h"
#include "core/product/ImagerProduct.h"
#include "fixtures/ProductFiles.h"
#include "fixtures/TempDir.h"

namespace kovis {
namespace {

using testing::RunKovis;

// Each test writes its granule to File() before the command or WindowPicture() reads it; a later
// WriteGranule() in the same test replaces the earlier one.
class ProductCommand : public ::testing::Test {
protected:
    std::string File() const { return m_dir.file("granule.h5"); }
    std::string Out() const { return m_dir.file("out.bmp"); }
    // The bytes of the product's picture as the window builds it.
    std::string WindowPicture() const {
        ImagerProduct product;
        BandImage picture;
        // The expected picture is read from the same file by the core reader, so the tests hold no
        // pixel values of their own. A failed read is reported here without ending the test, since
        // this function returns a value.
        EXPECT_EQ(ReadImagerProductFile(File(), product, picture).status, ProductStatus::Read);
        return picture.BmpBytes();
    }
    // GoogleTest builds a new fixture object for each test, so the output file does not exist when
    // a test begins.
    fixtures::TempDir m_dir;
};

TEST_F(ProductCommand, L1BPictureAndStatusTexts) {
    fixtures::L1BGranule granule = fixtures::MakeL1BGranule(9, 6);
    // Values are stored row by row, 9 to a row: column 3 of row 2 is element 3 + 2 * 9 = 21. Both
    // values are exact in a float, so the six printed decimals are exact too.
    granule.latitude[3 + 2 * 9] = 35.5f;
    granule.longitude[3 + 2 * 9] = 139.25f;
    fixtures::WriteGranule(File(), granule);
    // Columns run from 0 to 8 and rows from 0 to 5, so -1 and 9 lie just outside on either side.
    // The equals sign keeps the negative position in one argument with its option.
    auto result = RunKovis({"product", File(), "-o", Out(), "--at", "3,2", "--at=-1,5", "--at", "9,0"});
    ASSERT_EQ(result.status, 0) << result.err;
    // Positions outside the picture give dashes and do not fail the command; the lines come in the
    // order of the options.
    EXPECT_EQ(result.out, "Lat=35.500000,Lon=139.250000 (3,2)\nLat= - ,Lon= -  (-1,5)\nLat= - ,Lon= -  (9,0)\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(fixtures::ReadFileBytes(Out()), WindowPicture());
}

// Without positions or a GeoTIFF the grids are left unread: the same picture.
TEST_F(ProductCommand, L1BPictureAlone) {
    fixtures::WriteGranule(File(), fixtures::MakeL1BGranule(9, 6));
    auto result = RunKovis({"product", File(), "-o", Out()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(fixtures::ReadFileBytes(Out()), WindowPicture());
}

TEST_F(ProductCommand, L1BPlusPicture) {
    fixtures::WriteGranule(File(), fixtures::MakeL1BPlusGranule(10, 7));
    // Row 6 is the last of the 7 rows.
    auto result = RunKovis({"product", File(), "-o", Out(), "--at", "0,6"});
    ASSERT_EQ(result.status, 0) << result.err;
    // Only the label of the latitude is checked, while the longitude is compared with all its
    // digits.
    EXPECT_EQ(result.out.substr(0, 4), "Lat=");
    EXPECT_NE(result.out.find(",Lon=139.000000 (0,6)\n"), std::string::npos) << result.out;
    EXPECT_EQ(fixtures::ReadFileBytes(Out()), WindowPicture());
}

// Granules of no rows or no columns: the bitmap keeps the picture's other side, as the window's.
TEST_F(ProductCommand, PicturesWithoutPixelsKeepTheirSize) {
    const struct {
        int width, height;
    } sizes[] = {{10, 0}, {0, 7}};
    for (const auto& size : sizes)
        for (int level = 0; level < 2; ++level) {
            if (level == 0) fixtures::WriteGranule(File(), fixtures::MakeL1BGranule(size.width, size.height));
            else fixtures::WriteGranule(File(), fixtures::MakeL1BPlusGranule(size.width, size.height));
            auto result = RunKovis({"product", File(), "-o", Out()});
            ASSERT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(fixtures::ReadFileBytes(Out()), WindowPicture())
                << size.width << " x " << size.height << ", level " << level;
        }
}

TEST_F(ProductCommand, RefusalsExitWithStatusTwo) {
    fixtures::L1BGranule noName = fixtures::MakeL1BGranule();
    noName.name.path.clear();
    fixtures::WriteGranule(File(), noName);
    auto result = RunKovis({"product", File(), "-o", Out()});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("no product name"), std::string::npos) << result.err;

    // Each refusal says below the message what failed: the file, the object and why.
    fixtures::L1BGranule blank = fixtures::MakeL1BGranule();
    // The trailing space alone makes the name differ: it is compared exactly, not trimmed.
    blank.name.text = "KWQ L1B data ";
    fixtures::WriteGranule(File(), blank);
    result = RunKovis({"product", File(), "-o", Out()});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "HDFファイルオープンエラー\n" + File() +
                              ": /Global/metadata/ProductName: the product name is neither \"KWQ L1B data\" nor "
                              "\"KWQ L1B+ data\"\n");

    fixtures::L1BGranule narrow = fixtures::MakeL1BGranule();
    // Only band 3 gets another width, so the message has to name that band's dataset and not the
    // file alone.
    narrow.band3Columns = 3;
    fixtures::WriteGranule(File(), narrow);
    result = RunKovis({"product", File(), "-o", Out()});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err,
              "HDFファイルオープンエラー\n" + File() + ": /Data/radiance/band3Radiance: its size differs from band 1's\n");

    fixtures::L1BPlusGranule noScale = fixtures::MakeL1BPlusGranule();
    noScale.mapScaleY = 0.0;
    fixtures::WriteGranule(File(), noScale);
    result = RunKovis({"product", File(), "-o", Out()});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "HDFファイルオープンエラー\n" + File() +
                              ": /frameAttribute/mapProjection/mapScale/mapScaleY: the map scale is 0 or not a number\n");

    result = RunKovis({"product", m_dir.file("missing.h5"), "-o", Out()});
    EXPECT_EQ(result.status, 2);
    // rfind() with position 0 tests whether the text starts this way. The detail inside the
    // parenthesis is left open.
    EXPECT_EQ(result.err.rfind("HDFファイルオープンエラー\n" + m_dir.file("missing.h5") + ": cannot open the file (", 0), 0u)
        << result.err;

    // File() still holds the granule with the zero map scale, which is refused with status 2 as
    // well. The usage text is what shows that the arguments were at fault.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"product", File()},
             {"product", File(), "-o", Out(), "--at", "3"},
             {"product", File(), "-o", Out(), "--at", "x,1"},
             {"product", File(), "-o", Out(), "--at"},
             {"product", "-o", Out()}}) {
        result = RunKovis(args);
        EXPECT_EQ(result.status, 2) << args.back();
        EXPECT_NE(result.err.find("usage: kovis product"), std::string::npos) << result.err;
    }
    // Not one of the refused runs above may leave an output behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(Out()));
}

}  // namespace
}  // namespace kovis
