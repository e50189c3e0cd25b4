// PNG and GeoTIFF pictures: PNG pixels are the BMP's, and a GeoTIFF read back by GDAL puts each
// pixel centre where the window's Lat/Lon text says, for product granules and for CF files that
// netCDF4-python writes.
#include <gtest/gtest.h>

#include <gdal.h>
#include <gdal_alg.h>
#include <ogr_srs_api.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CliRunner.h"
#include "fixtures/ImageFiles.h"
#include "fixtures/ProductFiles.h"
#include "fixtures/TempDir.h"

namespace kovis {
namespace {

using testing::RunKovis;

// One parsed record. x and y are whole pixel indices, so code that maps them to a position adds
// 0.5 to reach the pixel centre.
struct LatLonText {
    double latitude = 0, longitude = 0;
    int x = 0, y = 0;
};

// "Lat=35.500000,Lon=139.250000 (3,2)" per line.
std::vector<LatLonText> ParseTexts(const std::string& out) {
    std::vector<LatLonText> texts;
    std::size_t begin = 0;
    while (begin < out.size()) {
        const std::size_t end = out.find('\n', begin);
        // A pixel without a position prints dashes instead of numbers. Such a line converts
        // nothing, fails the expectation and is still added as zeros, so callers pass only output
        // whose pixels all have positions.
        LatLonText t;
        EXPECT_EQ(std::sscanf(out.substr(begin, end - begin).c_str(), "Lat=%lf,Lon=%lf (%d,%d)", &t.latitude,
                              &t.longitude, &t.x, &t.y),
                  4)
            << out.substr(begin, end - begin);
        texts.push_back(t);
        // Without a final newline, end is npos. substr has already clamped the oversized count to
        // the rest of the text, and jumping to out.size() ends the loop, whereas npos + 1 would
        // wrap to 0 and start over.
        begin = end == std::string::npos ? out.size() : end + 1;
    }
    return texts;
}

// Holds a GDAL handle for the length of a scope. A failed open leaves dataset null, which the
// destructor accepts but GDAL's accessors need checked first, hence the ASSERT_NE after
// construction.
struct Opened {
    GDALDatasetH dataset = nullptr;
    explicit Opened(const std::string& path) {
        GDALAllRegister();
        dataset = GDALOpen(path.c_str(), GA_ReadOnly);
    }
    ~Opened() {
        if (dataset) GDALClose(dataset);
    }
};

// Longitude and latitude of pixel coordinate (px, py) through the file's transform and projection.
void TransformToLatLon(GDALDatasetH dataset, double px, double py, double& lat, double& lon) {
    // An ASSERT in this helper returns only from the helper, so on failure lat and lon keep
    // whatever the caller put in them.
    double t[6];
    ASSERT_EQ(GDALGetGeoTransform(dataset, t), CE_None);
    // GDAL's transform takes whole coordinates as pixel corners. For a grid with its first centre
    // at 130 and a step of 0.5, t[0] is 129.75, and px = 4.5 gives 129.75 + 2.25 = 132, the
    // longitude of pixel 4.
    double x = t[0] + px * t[1] + py * t[2], y = t[3] + px * t[4] + py * t[5];
    OGRSpatialReferenceH source = OSRNewSpatialReference(GDALGetProjectionRef(dataset));
    OGRSpatialReferenceH wgs84 = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(wgs84, 4326);
    // EPSG:4326 is defined with latitude first. Asking for the traditional order on both systems
    // keeps x as easting or longitude and y as northing or latitude; without it the two results
    // could come back swapped.
    OSRSetAxisMappingStrategy(wgs84, OAMS_TRADITIONAL_GIS_ORDER);
    OSRSetAxisMappingStrategy(source, OAMS_TRADITIONAL_GIS_ORDER);
    OGRCoordinateTransformationH to = OCTNewCoordinateTransformation(source, wgs84);
    ASSERT_NE(to, nullptr);
    ASSERT_TRUE(OCTTransform(to, 1, &x, &y, nullptr));
    lon = x;
    lat = y;
    OCTDestroyCoordinateTransformation(to);
    OSRDestroySpatialReference(source);
    OSRDestroySpatialReference(wgs84);
}

// Every text's position lands on its latitude and longitude: through the transform, or as a
// control point at the pixel centre.
void ExpectPlacement(const std::string& tif, const std::vector<LatLonText>& texts, double tolerance) {
    // Closes the file on every way out, including the early returns of the ASSERT macros below.
    Opened file(tif);
    ASSERT_NE(file.dataset, nullptr) << tif;
    EXPECT_EQ(GDALGetRasterCount(file.dataset), 3);
    // Selects the check: with no control points the file must carry an affine transform, otherwise
    // the position comes from the points alone.
    const int points = GDALGetGCPCount(file.dataset);
    for (const LatLonText& t : texts) {
        if (points == 0) {
            double lat = 0, lon = 0;
            TransformToLatLon(file.dataset, t.x + 0.5, t.y + 0.5, lat, lon);
            EXPECT_NEAR(lat, t.latitude, tolerance) << tif << " at " << t.x << "," << t.y;
            EXPECT_NEAR(lon, t.longitude, tolerance) << tif << " at " << t.x << "," << t.y;
            continue;
        }
        // Through GDAL's thin-plate spline of the control points, as a GIS warps the picture.
        void* spline = GDALCreateTPSTransformer(points, GDALGetGCPs(file.dataset), FALSE);
        ASSERT_NE(spline, nullptr);
        // The transformer works in place. With FALSE for the direction it goes from pixel and line
        // to ground coordinates, so after the call x holds the longitude and y the latitude.
        double x = t.x + 0.5, y = t.y + 0.5, z = 0;
        int ok = 0;
        GDALTPSTransform(spline, FALSE, 1, &x, &y, &z, &ok);
        GDALDestroyTPSTransformer(spline);
        EXPECT_TRUE(ok);
        EXPECT_NEAR(y, t.latitude, tolerance) << tif << " at " << t.x << "," << t.y;
        EXPECT_NEAR(x, t.longitude, tolerance) << tif << " at " << t.x << "," << t.y;
        // Control points have a projection of their own, separate from the one TransformToLatLon
        // reads. It must name 4326, because the comparisons above take the spline's results as
        // degrees without any reprojection.
        EXPECT_NE(std::string(GDALGetGCPProjection(file.dataset)).find("4326"), std::string::npos);
    }
}

// The input files are built once and shared by all tests of the suite. Outputs go into the same
// directory, so each output needs a name that no other check relies on.
class GeoExport : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new fixtures::TempDir;
        fixtures::WriteImageFile(s_dir->file("image.h5"));
        fixtures::WriteGranule(s_dir->file("l1b.h5"), fixtures::MakeL1BGranule(31, 17));
        fixtures::WriteGranule(s_dir->file("l1bplus.h5"), fixtures::MakeL1BPlusGranule(40, 25));
        // CF files as netCDF4-python writes them: 1-D coordinate variables, and 2-D ones named
        // by a coordinates attribute.
        const std::string script = s_dir->file("write_cf.py");
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the interpreter starts. In the first file latitude depends on the line alone
        // and longitude on the pixel alone. In the second both change along both axes: at x = 4, y
        // = 3 the latitude is 40 + 0.3 - 0.08 = 40.22.
        std::ofstream(script) << R"(import sys, numpy as np, netCDF4
d = netCDF4.Dataset(sys.argv[1], "w")
d.createDimension("time", 2); d.createDimension("lat", 30); d.createDimension("lon", 40)
lat = d.createVariable("lat", "f8", ("lat",)); lat.units = "degrees_north"; lat[:] = 30.0 + 0.25 * np.arange(30)
lon = d.createVariable("lon", "f4", ("lon",)); lon.units = "degrees_east"; lon[:] = 130.0 + 0.5 * np.arange(40)
v = d.createVariable("sst", "f4", ("time", "lat", "lon"), zlib=True); v.units = "K"
v[:] = 270 + np.arange(2 * 30 * 40).reshape(2, 30, 40) % 37
d.close()
d = netCDF4.Dataset(sys.argv[2], "w")
d.createDimension("y", 20); d.createDimension("x", 25)
yy, xx = np.mgrid[0:20, 0:25]
la = d.createVariable("latitude", "f4", ("y", "x")); la.units = "degrees_north"; la[:] = 40 + 0.1 * yy - 0.02 * xx
lo = d.createVariable("longitude", "f4", ("y", "x")); lo.units = "degrees_east"; lo[:] = 140 + 0.15 * xx + 0.01 * yy
t = d.createVariable("t", "i2", ("y", "x")); t.coordinates = "latitude longitude"; t[:] = xx * yy
d.close()
)";
        const std::string command = "/usr/bin/python3 " + script + " " + s_dir->file("cf1d.nc") + " " + s_dir->file("cf2d.nc");
        // Any non-zero result, be it a missing interpreter, a missing module or an error in the
        // script, leaves this false, and the CF test is then skipped instead of failing.
        s_haveCf = std::system(command.c_str()) == 0;
    }
    static void TearDownTestSuite() { delete s_dir; }
    static std::string Path(const std::string& name) { return s_dir->file(name); }
    // Valid from SetUpTestSuite to TearDownTestSuite; Path dereferences it, so it cannot be called
    // outside that span.
    static fixtures::TempDir* s_dir;
    static bool s_haveCf;
};
fixtures::TempDir* GeoExport::s_dir = nullptr;
bool GeoExport::s_haveCf = false;

TEST_F(GeoExport, PngHoldsTheBitmapsPixels) {
    for (std::vector<std::string> options : std::vector<std::vector<std::string>>{
             {"/field", "--colormap", "viridis"}, {"/001", "--size", "333,21", "--rainbow"}}) {
        std::vector<std::string> args{"image", Path("image.h5")};
        args.insert(args.end(), options.begin(), options.end());
        // Each run works on its own copy of args, so the two commands differ in nothing but the
        // output name.
        auto bmp = RunKovis([&] { auto a = args; a.insert(a.end(), {"-o", Path("p.bmp")}); return a; }());
        auto png = RunKovis([&] { auto a = args; a.insert(a.end(), {"-o", Path("p.png")}); return a; }());
        ASSERT_EQ(bmp.status, 0) << bmp.err;
        ASSERT_EQ(png.status, 0) << png.err;
        Opened picture(Path("p.png"));
        ASSERT_NE(picture.dataset, nullptr);
        EXPECT_STREQ(GDALGetDriverShortName(GDALGetDatasetDriver(picture.dataset)), "PNG");
        const int width = GDALGetRasterXSize(picture.dataset), height = GDALGetRasterYSize(picture.dataset);
        std::ifstream in(Path("p.bmp"), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // BMP rows are padded to a multiple of four bytes. A width of 333 needs 999 bytes and gets
        // (999 + 3) / 4 * 4 = 1000, while 400 needs 1200 and gets no padding.
        const std::size_t stride = (3 * static_cast<std::size_t>(width) + 3) / 4 * 4;
        // 54 is the 14-byte file header plus the 40-byte info header. This has to be an ASSERT,
        // since the loop below indexes bytes on the strength of it.
        ASSERT_EQ(bytes.size(), 54 + stride * static_cast<std::size_t>(height));
        std::vector<unsigned char> rgb(3 * static_cast<std::size_t>(width) * height);
        int bands[3] = {1, 2, 3};
        // The spacings 3, 3 * width and 1 make GDAL interleave the bands as red, green, blue per
        // pixel, with the top row first and no padding.
        ASSERT_EQ(GDALDatasetRasterIO(picture.dataset, GF_Read, 0, 0, width, height, rgb.data(), width, height,
                                      GDT_Byte, 3, bands, 3, 3 * width, 1),
                  CE_None);
        // Differences are counted so that a wrong picture gives one failure and not one per byte.
        // The BMP side is bottom-up and stores blue first: with 21 rows, y = 0 is found in stored
        // row 20, and red (c = 0) at byte 2 of its pixel.
        int wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c)
                    wrong += rgb[3 * (static_cast<std::size_t>(y) * width + x) + c] !=
                             static_cast<unsigned char>(bytes[54 + (height - 1 - y) * stride + 3 * x + (2 - c)]);
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(GeoExport, ProductGeoTiffsLandWhereTheWindowSays) {
    // 30,16 is the far corner of a 31 x 17 granule and an inner pixel of a 40 x 25 one, so the
    // same list serves both.
    const std::vector<std::string> at{"--at", "0,0", "--at", "30,16", "--at", "7,3", "--at", "12,9"};
    auto run = [&](const std::string& granule, const std::string& out) {
        std::vector<std::string> args{"product", Path(granule), "-o", Path(out)};
        args.insert(args.end(), at.begin(), at.end());
        auto result = RunKovis(args);
        EXPECT_EQ(result.status, 0) << result.err;
        return ParseTexts(result.out);
    };
    // run is an argument, so the TIFF has been written before ExpectPlacement opens it. Text with
    // six decimals is rounded by at most 5e-7, which fits within 1e-6.
    ExpectPlacement(Path("l1b.tif"), run("l1b.h5", "l1b.tif"), 1e-6);
    // The L1B+ text is computed in single precision from the frame.
    ExpectPlacement(Path("l1bplus.tif"), run("l1bplus.h5", "l1bplus.tif"), 2e-5);
}

TEST_F(GeoExport, CfGeoTiffsLandWhereTheWindowSays) {
    if (!s_haveCf) GTEST_SKIP() << "netCDF4-python is not installed (scripts/setup.sh installs it)";
    // controlPoints states which kind of placement the file must carry: true for control points,
    // false for none.
    struct Case {
        std::vector<std::string> args;
        const char* out;
        bool controlPoints;
    };
    // Plane 3-2 puts dimension 3 (lon) across and dimension 2 (lat) down, and the slice fixes
    // time. In the region case 30 / 2 = 15 by 27 / 3 = 9 elements are halved to 7 x 4 pixels, so
    // the position 4,3 asked for below lies on the last row.
    const Case cases[] = {
        {{"image", Path("cf1d.nc"), "/sst", "--plane", "3-2", "--slice", "1=1"}, "cf1d.tif", false},
        {{"image", Path("cf1d.nc"), "/sst", "--plane", "3-2", "--slice", "1=0", "--start", "3,2", "--stride", "2,3",
          "--size", "30,27", "--scale", "2"},
         "cf1d_region.tif", false},
        {{"image", Path("cf2d.nc"), "/t"}, "cf2d.tif", true},
        {{"image", Path("cf2d.nc"), "/t", "--start", "1,1", "--stride", "2,1", "--size", "24,19"}, "cf2d_region.tif", true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-o", Path(c.out), "--at", "0,0", "--at", "4,3", "--at", "2,1"});
        auto result = RunKovis(args);
        ASSERT_EQ(result.status, 0) << result.err;
        const std::vector<LatLonText> texts = ParseTexts(result.out);
        // ExpectPlacement loops over the texts and would check no position at all with an empty
        // list, so the count is pinned first.
        ASSERT_EQ(texts.size(), 3u);
        ExpectPlacement(Path(c.out), texts, 1e-6);
        Opened file(Path(c.out));
        EXPECT_EQ(GDALGetGCPCount(file.dataset) > 0, c.controlPoints) << c.out;
    }
    // 1-D: latitude 30 + 0.25 line, longitude 130 + 0.5 pixel.
    auto result = RunKovis({"image", Path("cf1d.nc"), "/sst", "--plane", "3-2", "--slice", "1=1", "-o", Path("x.bmp"),
                            "--at", "6,4", "--at", "40,0"});
    EXPECT_EQ(result.out, "Lat=31.000000,Lon=133.000000 (6,4)\nLat= - ,Lon= -  (40,0)\n");
}

TEST_F(GeoExport, GeoTiffNeedsLatitudeAndLongitude) {
    auto result = RunKovis({"image", Path("image.h5"), "/field", "-o", Path("none.tif")});
    EXPECT_EQ(result.status, 2);
    // The expected words mean "latitude and longitude".
    EXPECT_NE(result.err.find("緯度経度"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(Path("none.tif")));
}

}  // namespace
}  // namespace kovis
