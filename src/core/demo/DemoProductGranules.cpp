/*
 * Writes two product granules from one DemoScene, each with its own geometry. The L1B writer
 * places every pixel on a tilted swath, looks up the reflectance there and converts it to radiance
 * with the solar zenith; the L1B+ writer goes from Mercator rows back to latitude and stores
 * scaled reflectance. Both finish the lookups before they open the file, and both lay planes out
 * row after row.
 */
#include "core/demo/DemoProductGranules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "core/demo/DemoScene.h"
#include "core/hdf/H5Writer.h"
#include "core/product/ImagerProduct.h"
#include "core/product/Reflectance.h"

namespace kovis::demo {
namespace {

constexpr int kW = kGranuleWidth, kH = kGranuleHeight;
// Indexed by band from 0, in the same order as the elements of Reflectance.
constexpr double kIrradiance[4] = {kIrradianceBand1, kIrradianceBand2, kIrradianceBand3, 651.4};

std::size_t Index(int x, int y) { return static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x); }

// The L1B swath: 1000 x 800 pixels of about 130 m, centred on 36.5 N 140.65 E, turned 10
// degrees as a sun-synchronous orbit crosses Japan.
void SwathPosition(int x, int y, double& latitude, double& longitude) {
    // The angle is in radians, about 9.7 degrees. Offsets count from the middle, so pixel (500,
    // 400) falls exactly on 36.5 N 140.65 E, and v grows downwards, hence the minus sign for
    // latitude.
    const double angle = 0.17, u = x - kW / 2.0, v = y - kH / 2.0;
    latitude = 36.5 - 0.0012 * (v * std::cos(angle) - u * std::sin(angle));
    longitude = 140.65 + 0.00135 * (u * std::cos(angle) + v * std::sin(angle));
}

// Morning sun: the zenith angle grows to the west and to the north across the scene.
float SolarZenith(int x, int y) { return static_cast<float>(44.0 + 7.0 * y / kH - 6.0 * x / kW); }

// The fixed-length form needs one byte more than the name for its terminating zero.
void WriteName(hdf::H5Writer& w, const std::string& path, const std::string& name, bool variable) {
    if (variable) w.variableStrings(path, {}, {name});
    else w.fixedStrings(path, {}, name.size() + 1, StringPad::NullTerm, {name});
}

void WriteFloatPlane(hdf::H5Writer& w, const std::string& path, const std::vector<float>& values) {
    // Rows come first in the dimensions because Index makes x the fastest-running coordinate.
    w.dataset(path, hdf::StoredType::Float32, {kH, kW}, values);
}

void WriteReal(hdf::H5Writer& w, const std::string& path, double value) {
    w.dataset(path, hdf::StoredType::Float64, {}, std::vector<double>{value});
}

// Northing on a sphere of radius 1: ln tan(45 degrees + half the latitude). Dividing by 360 rather
// than 180 does the halving. It is 0 at the equator and grows without bound towards the poles.
double Mercator(double latitudeDegrees) {
    return std::log(std::tan(std::numbers::pi / 4 + latitudeDegrees * std::numbers::pi / 360));
}

}  // namespace

// One cell for each pixel of the L1B+ frame; the tilted L1B swath lies inside it.
DemoScene MakeDemoScene() { return DemoScene(kW, kH, SceneFrame{37.1, 35.9, 139.9, 141.4}); }

void WriteDemoL1BGranule(const std::string& path, const DemoScene& scene) {
    const std::size_t pixels = static_cast<std::size_t>(kW) * kH;
    std::vector<float> zenith(pixels), latitude(pixels), longitude(pixels);
    // Pointers into the scene's cells, kept so that the four band loops need no second lookup;
    // they are valid while `scene` lives.
    std::vector<const Reflectance*> surface(pixels);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const std::size_t i = Index(x, y);
            double lat = 0, lon = 0;
            SwathPosition(x, y, lat, lon);
            latitude[i] = static_cast<float>(lat);
            longitude[i] = static_cast<float>(lon);
            zenith[i] = SolarZenith(x, y);
            surface[i] = &scene.at(lat, lon);
        }
    hdf::H5Writer w(path);
    // HDF5 names are case-sensitive: this granule uses "ProductName" and "/Data", the L1B+ one
    // "productName" and "/data".
    WriteName(w, "/Global/metadata/ProductName", kProductNameL1B, true);
    w.fixedStrings("/Global/metadata/sceneName", {}, 32, StringPad::NullTerm, {"Ibaraki coast, morning pass"});
    WriteFloatPlane(w, "/Data/geolocation/solarZenith", zenith);
    WriteFloatPlane(w, "/Data/geolocation/latitude", latitude);
    WriteFloatPlane(w, "/Data/geolocation/longitude", longitude);
    // L = rho E cos(theta) / pi: the radiance that shows the scene's reflectance. The zenith
    // buffer, written, takes the radiance of each band in turn.
    std::vector<double> sun(pixels);
    // Must run after zenith is written and before the band loop, which overwrites that buffer. The
    // zenith lies between 38 and 51 degrees, so the sun is well above the horizon everywhere.
    for (std::size_t i = 0; i < pixels; ++i) sun[i] = ZenithCosine(zenith[i]) / std::numbers::pi;
    std::vector<float>& radiance = zenith;
    for (std::size_t b = 0; b < 4; ++b) {
        for (std::size_t i = 0; i < pixels; ++i) radiance[i] = static_cast<float>((*surface[i])[b] * kIrradiance[b] * sun[i]);
        WriteFloatPlane(w, "/Data/radiance/band" + std::to_string(b + 1) + "Radiance", radiance);
    }
}

void WriteDemoL1BPlusGranule(const std::string& path, const DemoScene& scene) {
    // The Mercator frame: rows per metre of northing so that the picture spans the corners.
    const double north = 37.1, south = 35.9, west = 139.9, east = 141.4;
    const float scaleY = static_cast<float>(kH / ((Mercator(north) - Mercator(south)) * kMercatorSphereRadius));
    const float scaleX = static_cast<float>(kW / ((east - west) * std::numbers::pi / 180 * kMercatorSphereRadius));
    // Rows between the equator and the southern edge, cut to a whole number.
    const double northing = std::trunc(Mercator(south) * scaleY * kMercatorSphereRadius);
    const std::size_t pixels = static_cast<std::size_t>(kW) * kH;
    std::vector<std::uint16_t> image[4];
    for (auto& band : image) band.resize(pixels);
    for (int y = 0; y < kH; ++y) {
        // Row centres counted from the equator: the top row (y = 0) lies at northing + 799.5, the
        // bottom one at northing + 0.5.
        const double rows = kH - y - 0.5 + northing;
        // The inverse of Mercator(). It uses the float scale that is also stored in the file, so
        // positions worked out from the stored scale agree with the pixels.
        const double lat = (2 * std::atan(std::exp(rows / scaleY / kMercatorSphereRadius)) - std::numbers::pi / 2) *
                           180 / std::numbers::pi;
        for (int x = 0; x < kW; ++x) {
            // Longitude is linear in x, taken at pixel centres; the half keeps the picture from
            // shifting by half a pixel.
            const Reflectance& rho = scene.at(lat, west + (east - west) * (x + 0.5) / kW);
            for (int b = 0; b < 4; ++b)
                image[b][Index(x, y)] = static_cast<std::uint16_t>(std::clamp(rho[b] * 65025.0, 0.0, 65535.0));
        }
    }
    hdf::H5Writer w(path);
    WriteName(w, "/Global/metadata/productName", kProductNameL1BPlus, false);
    for (int b = 0; b < 4; ++b)
        w.dataset("/data/band" + std::to_string(b + 1) + "Image", hdf::StoredType::UInt16, {kH, kW}, image[b]);
    WriteReal(w, "/frameAttribute/frameCorner/upperLeftLatitude", north);
    WriteReal(w, "/frameAttribute/frameCorner/upperLeftLongitude", west);
    WriteReal(w, "/frameAttribute/frameCorner/lowerRightLatitude", south);
    WriteReal(w, "/frameAttribute/frameCorner/lowerRightLongitude", east);
    WriteReal(w, "/frameAttribute/mapProjection/mapScale/mapScaleX", scaleX);
    WriteReal(w, "/frameAttribute/mapProjection/mapScale/mapScaleY", scaleY);
    // Midway between the corners: 140.65.
    WriteReal(w, "/frameAttribute/mapProjection/projectionPoint/projectionCenterLongitude", (west + east) / 2);
}

}  // namespace kovis::demo
