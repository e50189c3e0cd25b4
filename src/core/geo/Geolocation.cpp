/*
 * Gives picture positions a latitude and longitude, and turns them into status text or a GeoTIFF
 * placement. OfProduct and OfDataset copy what they need, so the object does not depend on the
 * product or the open file afterwards. The kind they set decides how at() finds a position: one
 * value per pixel, one per line and one per column, or the Mercator formulas without vectors.
 * reference() must place a pixel centre where at() puts that position, so a change to the formulas
 * of one needs the matching change in the other.
 */
#include "core/geo/Geolocation.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>

#include "core/memory/HugePages.h"

namespace kovis {
namespace {

// Grids of more values than this are not kept for the mouse and the GeoTIFF.
constexpr std::uint64_t kMaxGridValues = std::uint64_t{1} << 24;
// A GeoTIFF placed by control points has one at every pixel centre of pictures up to this many
// pixels, and a grid of at most this many across each axis of larger ones (GDAL's thin-plate
// spline then passes through each and bends smoothly between them).
constexpr std::int64_t kEveryPixelUpTo = 10000;
constexpr int kControlPointsPerAxis = 100;

// The unsigned char matters: std::tolower is undefined for a negative char, which a byte above 127
// can be.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// "/a/b" gives "/a"; "/b" and a bare "b" both give the root.
std::string GroupOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

// An absolute name ignores the group. The root is handled apart so that it gives "/lat" and not
// "//lat".
std::string Join(const std::string& group, const std::string& name) {
    if (!name.empty() && name.front() == '/') return name;
    return group == "/" ? "/" + name : group + "/" + name;
}

// An attribute that is absent, not text or without a string gives an empty string, so callers
// treat these cases alike.
std::string TextAttribute(const std::vector<hdf::AttributeInfo>& attributes, const char* name) {
    for (const hdf::AttributeInfo& a : attributes)
        if (a.name == name && a.values.kind == hdf::StoredValues::Kind::Text && !a.values.texts.empty()) return a.values.texts[0];
    return {};
}

enum class Axis { None, Latitude, Longitude };

// What a coordinate variable is, by its units, standard name or name.
Axis AxisOf(const hdf::HdfFile& file, const std::string& path) {
    std::vector<hdf::AttributeInfo> attributes;
    // Unreadable attributes leave the list empty, and the variable's name alone then decides.
    try {
        attributes = file.ReadAttributes(path);
    } catch (const hdf::HdfError&) {
    }
    const std::string units = Lower(TextAttribute(attributes, "units"));
    const std::string standard = Lower(TextAttribute(attributes, "standard_name"));
    // Metadata comes before the name: a variable called "lon" with units "degrees_north" is a
    // latitude.
    if (standard == "latitude" || units.rfind("degrees_north", 0) == 0 || units == "degree_north") return Axis::Latitude;
    if (standard == "longitude" || units.rfind("degrees_east", 0) == 0 || units == "degree_east") return Axis::Longitude;
    // Without a slash, npos + 1 wraps to 0 and the whole path is taken as the name.
    const std::string name = Lower(path.substr(path.find_last_of('/') + 1));
    if (name == "lat" || name == "latitude" || name == "nav_lat") return Axis::Latitude;
    if (name == "lon" || name == "longitude" || name == "nav_lon") return Axis::Longitude;
    return Axis::None;
}

// `info` may be filled even when the answer is false (a text dataset, say), so it counts only
// after true.
bool IsDataset(const hdf::HdfFile& file, const std::string& path, hdf::DatasetInfo& info) {
    try {
        info = file.Inspect(path);
        return info.traits.typeClass == TypeClass::Integer || info.traits.typeClass == TypeClass::Float;
    } catch (const hdf::HdfError&) {
        return false;
    }
}

// The candidates for the dataset's latitude and longitude, best first.
std::vector<std::string> Candidates(const hdf::HdfFile& file, const std::string& datasetPath) {
    std::vector<std::string> names;
    const std::string group = GroupOf(datasetPath);
    std::vector<hdf::AttributeInfo> attributes;
    try {
        attributes = file.ReadAttributes(datasetPath);
    } catch (const hdf::HdfError&) {
    }
    std::istringstream coordinates(TextAttribute(attributes, "coordinates"));
    for (std::string name; coordinates >> name;) {
        // In group "/a" the name "lat" is tried as "/a/lat" and then as "/lat".
        names.push_back(Join(group, name));
        if (name.front() != '/') names.push_back("/" + name);
    }
    // The usual names follow even when the attribute gave some, so they still serve if those do
    // not fit the plane.
    for (const std::string& where : {group, std::string("/")})
        for (const char* name : {"lat", "latitude", "Latitude", "LATITUDE", "nav_lat", "lon", "longitude", "Longitude",
                                 "LONGITUDE", "nav_lon"})
            names.push_back(Join(where, name));
    return names;
}

std::vector<double> ReadValues(const hdf::HdfFile& file, const std::string& path, const hdf::Hyperslab& slab) {
    std::vector<double> values(static_cast<std::size_t>(slab.elementCount()));
    file.ReadRegion(path, slab, values.data(), values.size() * sizeof(double), hdf::MemoryType::Double);
    return values;
}

// The regular step of `values` (equal differences within a part in a million), or nothing.
std::optional<double> RegularStep(const std::vector<double>& values) {
    if (values.size() < 2) return std::nullopt;
    const double step = (values.back() - values.front()) / static_cast<double>(values.size() - 1);
    // The negated comparison refuses a NaN step along with a zero one.
    if (!(std::fabs(step) > 0.0) || !std::isfinite(step)) return std::nullopt;
    // Values are held against their place counted from the first, so small drifts cannot add up:
    // 10, 10.5, 11 has step 0.5 and may stray by 5e-7.
    for (std::size_t i = 0; i < values.size(); ++i)
        if (std::fabs(values.front() + step * static_cast<double>(i) - values[i]) > std::fabs(step) * 1e-6)
            return std::nullopt;
    return step;
}

void AppendFixed(std::string& text, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    text += buffer;
}

}  // namespace

PictureGeolocation PictureGeolocation::OfProduct(const ImagerProduct& product) {
    PictureGeolocation geo;
    geo.m_width = product.width;
    geo.m_height = product.height;
    if (product.kind == kProductL1B) {
        const std::size_t count = static_cast<std::size_t>(product.width) * static_cast<std::size_t>(product.height);
        // at() indexes the grids without checking their size, so grids shorter than the picture
        // must end here.
        if (product.m_latitude.size() < count || product.m_longitude.size() < count) return {};
        geo.m_kind = Kind::Grid;
        // Planes of the picture's size: in huge pages, as the product's own.
        geo.m_latitude = MakeLargeVector<double>(count);
        geo.m_longitude = MakeLargeVector<double>(count);
        std::copy_n(product.m_latitude.begin(), count, geo.m_latitude.begin());
        std::copy_n(product.m_longitude.begin(), count, geo.m_longitude.begin());
        geo.m_source = "Data/geolocation/latitude, Data/geolocation/longitude";
    } else if (product.kind == kProductL1BPlus) {
        geo.m_kind = Kind::Mercator;
        geo.m_frame = product;
        // The Mercator formulas use the frame's corner and scale values, not the grids that came
        // with the copy.
        geo.m_frame.m_latitude.clear();
        geo.m_frame.m_longitude.clear();
        geo.m_source = "the product's Mercator frame";
    }
    // Another kind of product keeps its width and height here but stays Kind::None, so empty() is
    // the test to use.
    return geo;
}

PictureGeolocation PictureGeolocation::OfDataset(const hdf::HdfFile& file, const std::string& datasetPath,
                                                 const PlaneSelection& plane) {
    const std::uint64_t scale = std::max<std::uint64_t>(plane.region.scale, 1);
    // The division drops an incomplete last block: 1001 pixels at scale 2 make a picture 500 wide.
    const std::uint64_t w = plane.countPixel / scale, h = plane.countLine / scale;
    if (w < 1 || h < 1 || plane.rank < 2 || w * h > kMaxGridValues) return {};
    const std::uint64_t lines = plane.extent[static_cast<std::size_t>(plane.lineDim)];
    const std::uint64_t pixels = plane.extent[static_cast<std::size_t>(plane.pixelDim)];
    std::string latitude, longitude;
    hdf::DatasetInfo latInfo, lonInfo;
    for (const std::string& candidate : Candidates(file, datasetPath)) {
        // A dataset that is itself a latitude or longitude must not be taken as its own
        // coordinate.
        if (candidate == datasetPath) continue;
        hdf::DatasetInfo info;
        if (!IsDataset(file, candidate, info)) continue;
        const Axis axis = AxisOf(file, candidate);
        // The axis picks the length to compare with, which also settles a square plane, where both
        // lengths agree.
        const bool fits1D = info.rank == 1 && info.extent[0] == (axis == Axis::Latitude ? lines : pixels);
        const bool fits2D = info.rank == 2 && info.extent[0] == lines && info.extent[1] == pixels;
        if (!fits1D && !fits2D) continue;
        // The first fitting candidate of each axis wins, so the order Candidates() gives is the
        // order of preference.
        if (axis == Axis::Latitude && latitude.empty()) latitude = candidate, latInfo = info;
        if (axis == Axis::Longitude && longitude.empty()) longitude = candidate, lonInfo = info;
    }
    // One axis as a 1-D variable and the other as a 2-D grid cannot be combined; the search does
    // not go back for another pair.
    if (latitude.empty() || longitude.empty() || latInfo.rank != lonInfo.rank) return {};

    PictureGeolocation geo;
    geo.m_width = static_cast<int>(w);
    geo.m_height = static_cast<int>(h);
    geo.m_source = latitude + ", " + longitude;
    const Region& r = plane.region;
    if (latInfo.rank == 1) {
        geo.m_kind = Kind::Axes;
        const std::vector<double> lat = ReadValues(file, latitude, {{0}, {lines}, {1}});
        const std::vector<double> lon = ReadValues(file, longitude, {{0}, {pixels}, {1}});
        for (std::uint64_t y = 0; y < h; ++y) geo.m_latitude.push_back(lat[static_cast<std::size_t>(r.lineOf(scale * y))]);
        for (std::uint64_t x = 0; x < w; ++x) geo.m_longitude.push_back(lon[static_cast<std::size_t>(r.pixelOf(scale * x))]);
        return geo;
    }
    geo.m_kind = Kind::Grid;
    // A picture pixel takes the coordinate of the first element of its block: stride 3 at scale 2
    // steps 6 elements. The slab is lines by pixels, which gives the row order that at() expects.
    const hdf::Hyperslab slab{{r.startLine, r.startPixel}, {h, w}, {r.strideLine * scale, r.stridePixel * scale}};
    geo.m_latitude = ReadValues(file, latitude, slab);
    geo.m_longitude = ReadValues(file, longitude, slab);
    return geo;
}

std::optional<LatLon> PictureGeolocation::at(int x, int y) const {
    if (m_kind == Kind::None || x < 0 || y < 0 || x >= m_width || y >= m_height) return std::nullopt;
    const auto ux = static_cast<std::size_t>(x), uy = static_cast<std::size_t>(y);
    switch (m_kind) {
        case Kind::Grid: {
            // Row by row: in a picture 100 wide, position (3, 2) is value 203.
            const std::size_t i = ux + uy * static_cast<std::size_t>(m_width);
            return LatLon{m_latitude[i], m_longitude[i]};
        }
        case Kind::Axes: return LatLon{m_latitude[uy], m_longitude[ux]};
        case Kind::Mercator: {
            // The frame's formulas as the product's status text computes them.
            const ImagerProduct& p = m_frame;
            // Column 0 lies on the left longitude and the right one belongs to x = width, one step
            // past the last column.
            const float longitude = p.m_upperLeftLongitude + (p.m_lowerRightLongitude - p.m_upperLeftLongitude) *
                                                                 static_cast<float>(x) / static_cast<float>(p.width);
            // Rows count upwards from the bottom: with height 1000 and a lower right northing of
            // 200, y = 0 gives 1200 and y = 999 gives 201. Dividing by the scale then gives the
            // northing on the sphere, and a northing of zero comes out as latitude 0.
            const std::int64_t rows = std::int64_t{p.height} - y + p.m_lowerRightNorthing;
            const float scaled = static_cast<float>(rows) / p.m_mapScaleY;
            const double latitude =
                (2 * std::atan(std::exp(scaled / kMercatorSphereRadius)) - std::numbers::pi / 2) * 180 / std::numbers::pi;
            return LatLon{latitude, longitude};
        }
        default: return std::nullopt;
    }
}

std::string PictureGeolocation::positionText(int x, int y) const {
    std::string text = "Lat= - ,Lon= - ";
    // Grid values are not filtered here, so a NaN in the grid is printed as such, while
    // reference() leaves it out.
    if (std::optional<LatLon> where = at(x, y)) {
        text = "Lat=";
        AppendFixed(text, where->latitude);
        text += ",Lon=";
        AppendFixed(text, where->longitude);
    }
    return text + " (" + std::to_string(x) + "," + std::to_string(y) + ")";
}

GeoReference PictureGeolocation::reference() const {
    GeoReference where;
    if (m_kind == Kind::None) return where;
    if (m_kind == Kind::Mercator) {
        const ImagerProduct& p = m_frame;
        constexpr double kRadian = std::numbers::pi / 180.0;
        // The half step moves the origin from the first pixel's centre to its corner: with left
        // longitude 10 and step 0.1 the origin is 9.95, and pixel 0.5 falls on 10 again. In the
        // same way line y + 0.5 gives (height - y + northing) / scale, as in at(). The radius in
        // the projection text must stay equal to kMercatorSphereRadius, with which the eastings
        // are computed.
        const double step = (static_cast<double>(p.m_lowerRightLongitude) - p.m_upperLeftLongitude) / p.width;
        where.kind = GeoReference::Kind::Transform;
        where.projection = "+proj=merc +R=6367444.5 +lon_0=0 +x_0=0 +y_0=0 +units=m +no_defs";
        // Pixel centre (x + 0.5, y + 0.5) at the status text's position (x, y).
        where.transform = {kMercatorSphereRadius * kRadian * (p.m_upperLeftLongitude - 0.5 * step),
                           kMercatorSphereRadius * kRadian * step,
                           0.0,
                           (static_cast<double>(p.height) + 0.5 + p.m_lowerRightNorthing) / p.m_mapScaleY,
                           0.0,
                           -1.0 / p.m_mapScaleY};
        return where;
    }
    if (m_kind == Kind::Axes) {
        // Both axes must be regular for a transform; an axis of a single value has no step and
        // leads to control points. Longitudes 20, 20.5, 21 give the origin 19.75, and latitudes
        // running southwards give a negative step. The projection stays empty because these are
        // degrees.
        const std::optional<double> dLat = RegularStep(m_latitude), dLon = RegularStep(m_longitude);
        if (dLat && dLon) {
            where.kind = GeoReference::Kind::Transform;
            where.transform = {m_longitude.front() - 0.5 * *dLon, *dLon, 0.0, m_latitude.front() - 0.5 * *dLat, 0.0, *dLat};
            return where;
        }
    }
    // Control points on a grid of positions, the last line and column included.
    where.kind = GeoReference::Kind::ControlPoints;
    // The product is taken in 64 bits so that large pictures cannot overflow int. A picture of 100
    // by 100 still gets a point at each pixel.
    const bool everyPixel = std::int64_t{m_width} * m_height <= kEveryPixelUpTo;
    const auto positions = [everyPixel](int size) {
        std::vector<int> at;
        // Rounding size / 99 up leaves room for the last position added below: size 1000 gives
        // step 11, so 0 to 990 makes 91 positions and 999 the 92nd.
        const int step =
            everyPixel ? 1 : std::max(1, (size + kControlPointsPerAxis - 2) / (kControlPointsPerAxis - 1));
        for (int i = 0; i < size; i += step) at.push_back(i);
        if (at.back() != size - 1) at.push_back(size - 1);
        return at;
    };
    // Positions without finite coordinates are left out, so the list can be shorter than the grid,
    // or empty. A ControlPoint takes longitude before latitude, the reverse of LatLon.
    for (int y : positions(m_height))
        for (int x : positions(m_width))
            if (std::optional<LatLon> p = at(x, y); p && std::isfinite(p->latitude) && std::isfinite(p->longitude))
                where.points.push_back({x + 0.5, y + 0.5, p->longitude, p->latitude});
    return where;
}

}  // namespace kovis
