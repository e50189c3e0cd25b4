// Window titles name the file, the dataset with its slice, and the colour map.
#include <gtest/gtest.h>

#include "core/image/PictureTitle.h"

namespace kovis {
namespace {

TEST(PictureTitles, NameFileDatasetSliceAndMap) {
    PlaneSelection plane = MakePlaneSelection({4, 300, 400});
    // A plain number fixes a dimension at that index, and a line or pixel role prints as an
    // asterisk. The plane has three dimensions, so the last two roles do not appear in the text.
    ASSERT_TRUE(ApplyRoles(plane, {2, kRoleLine, kRolePixel, kRolePixel, kRolePixel}));
    EXPECT_EQ(SliceText(plane), "[2,*,*]");
    EXPECT_EQ(ImageTitle("/data/run 1/granule.nc", "/Data/Radiance", plane, {ColourMapId::Viridis, false}),
              "granule.nc : /Data/Radiance[2,*,*] (viridis)");
    // With two dimensions nothing is fixed, so the brackets are left out.
    const PlaneSelection flat = MakePlaneSelection({300, 400});
    EXPECT_EQ(SliceText(flat), "");
    EXPECT_EQ(ImageTitle("x.h5", "/sst", flat, {ColourMapId::Grey, true}), "x.h5 : /sst (grey (reversed))");
    PlaneSelection five = MakePlaneSelection({2, 3, 4, 5, 6});
    // Fixed indices may stand before, between and after the shown dimensions, and index 0 is still
    // printed.
    ASSERT_TRUE(ApplyRoles(five, {1, kRoleLine, 0, kRolePixel, 3}));
    EXPECT_EQ(SliceText(five), "[1,*,0,*,3]");
    EXPECT_EQ(FileNameOf("plain"), "plain");
}

}  // namespace
}  // namespace kovis
