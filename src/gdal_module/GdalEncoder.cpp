// The GDAL side of PNG and GeoTIFF pictures, built as a module of its own and loaded on first use
// (core/geo/GdalModule.h): GDAL brings libraries whose symbols clash with those of HDF5 filter
// plugins (cfitsio's stream_open against ZFP's), so it must never join the process's global
// symbols, where a plugin loaded later would bind to them.
#include "core/geo/GdalEncoder.h"

#include <gdal.h>
#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <ogr_srs_api.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace kovis {
namespace {

// MemoryPicture calls this before anything else, and both encoders start with MemoryPicture, so
// the drivers exist by the time Encode looks one up. Concurrent first calls wait until the
// registration has finished.
void RegisterGdal() {
    static std::once_flag once;
    std::call_once(once, [] {
        GDALAllRegister();
        CPLSetErrorHandler(CPLQuietErrorHandler);  // failures are reported through our own results
    });
}

// GDALDatasetH is a plain void pointer, hence a unique_ptr to void with its own deleter. Closing
// also writes out what the dataset still buffers, which Encode relies on.
struct DatasetCloser {
    void operator()(void* dataset) const {
        if (dataset) GDALClose(static_cast<GDALDatasetH>(dataset));
    }
};
using Dataset = std::unique_ptr<void, DatasetCloser>;

// Builds "what: reason" from GDAL's last error, which is still recorded although the quiet handler
// prints nothing. The error pointer may be null when the caller wants no text.
bool Fail(std::string* error, const std::string& what) {
    if (error) {
        const char* reason = CPLGetLastErrorMsg();
        *error = what + (reason && *reason ? std::string(": ") + reason : std::string());
    }
    return false;
}

// An in-memory dataset holding the picture as red, green and blue bands, rows top to bottom.
Dataset MemoryPicture(const ConstPixelPlane& picture, std::string* error) {
    RegisterGdal();
    if (picture.width < 1 || picture.height < 1 || !picture.bits) {
        Fail(error, "the picture is empty");
        return nullptr;
    }
    GDALDriverH memory = GDALGetDriverByName("MEM");
    Dataset dataset(GDALCreate(memory, "", picture.width, picture.height, 3, GDT_Byte, nullptr));
    if (!dataset) {
        Fail(error, "cannot hold the picture");
        return nullptr;
    }
    const std::size_t width = static_cast<std::size_t>(picture.width);
    // One row is converted at a time, so the extra memory is three bytes per column whatever the
    // height.
    std::vector<std::uint8_t> rgb(3 * width);
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* row = picture.line(y);
        for (std::size_t x = 0; x < width; ++x) {
            // Picture rows hold blue, green, red, while bands 1 to 3 are red, green, blue: the
            // bytes 120, 0, 160 are written as 160, 0, 120.
            rgb[3 * x] = row[3 * x + 2];
            rgb[3 * x + 1] = row[3 * x + 1];
            rgb[3 * x + 2] = row[3 * x];
        }
        int bands[3] = {1, 2, 3};
        // The last three numbers are the byte distances between pixels (3), lines (3 * width) and
        // bands (1). Band b of pixel x is therefore read at 3 * x + b - 1, for example the green
        // of pixel 2 at byte 7.
        if (GDALDatasetRasterIO(dataset.get(), GF_Write, 0, y, picture.width, 1, rgb.data(), picture.width, 1,
                                GDT_Byte, 3, bands, 3, static_cast<int>(3 * width), 1) != CE_None) {
            Fail(error, "cannot hold the picture");
            return nullptr;
        }
    }
    return dataset;
}

// An empty projection means geographic WGS 84 (EPSG 4326). The result is empty when the definition
// cannot be imported or exported.
std::string Wkt(const std::string& proj) {
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    OGRErr imported = proj.empty() ? OSRImportFromEPSG(srs, 4326) : OSRImportFromProj4(srs, proj.c_str());
    std::string text;
    if (imported == OGRERR_NONE) {
        char* wkt = nullptr;
        if (OSRExportToWkt(srs, &wkt) == OGRERR_NONE && wkt) text = wkt;
        // The exported text belongs to the caller and must be freed with CPLFree, which accepts
        // the null left by a failed export.
        CPLFree(wkt);
    }
    OSRDestroySpatialReference(srs);
    return text;
}

// Copies `source` through `driverName` into memory and returns the file's bytes.
std::optional<std::string> Encode(GDALDatasetH source, const char* driverName, const char* suffix,
                                  char** options, std::string* error) {
    // Files under /vsimem are shared by the whole process, so each call needs a name of its own;
    // the atomic counter keeps simultaneous encodings apart. The first PNG is
    // /vsimem/kovis_picture_0.png.
    static std::atomic<unsigned> counter{0};
    const std::string name = "/vsimem/kovis_picture_" + std::to_string(counter++) + suffix;
    GDALDriverH driver = GDALGetDriverByName(driverName);
    if (!driver) {
        Fail(error, std::string("GDAL has no ") + driverName + " driver");
        return std::nullopt;
    }
    // FALSE asks for a non-strict copy: the driver may go on when it cannot represent everything
    // in the source exactly.
    Dataset copy(GDALCreateCopy(driver, name.c_str(), source, FALSE, options, nullptr, nullptr));
    if (!copy) {
        Fail(error, "cannot encode the picture");
        // A failed copy can leave a partial file, which would occupy memory until the process
        // ends.
        VSIUnlink(name.c_str());
        return std::nullopt;
    }
    // The dataset must be closed before the buffer is taken, or the bytes could lack parts that
    // the driver writes only on closing.
    copy.reset();  // flushes
    vsi_l_offset length = 0;
    // TRUE hands the buffer over and removes the file from /vsimem, so the name needs no unlink on
    // this path. The bytes are copied into the string and then released with CPLFree.
    GByte* bytes = VSIGetMemFileBuffer(name.c_str(), &length, TRUE);
    std::optional<std::string> file;
    if (bytes) file.emplace(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
    else Fail(error, "cannot encode the picture");
    CPLFree(bytes);
    // A driver may put metadata it cannot store in the picture into this side file. When there is
    // none the unlink fails, and its result is ignored.
    VSIUnlink((name + ".aux.xml").c_str());
    return file;
}

std::optional<std::string> GdalEncodePng(const ConstPixelPlane& picture, std::string* error) {
    Dataset dataset = MemoryPicture(picture, error);
    if (!dataset) return std::nullopt;
    return Encode(dataset.get(), "PNG", ".png", nullptr, error);
}

std::optional<std::string> GdalEncodeGeoTiff(const ConstPixelPlane& picture, const GeoReference& where,
                                             std::string* error) {
    Dataset dataset = MemoryPicture(picture, error);
    if (!dataset) return std::nullopt;
    // The position is set on the in-memory dataset, from which GDALCreateCopy carries it into the
    // TIFF. Any kind other than the two handled here gives a TIFF without a position.
    if (where.kind == GeoReference::Kind::Transform) {
        const std::string wkt = Wkt(where.projection);
        std::array<double, 6> transform = where.transform;
        if (wkt.empty() || GDALSetProjection(dataset.get(), wkt.c_str()) != CE_None ||
            GDALSetGeoTransform(dataset.get(), transform.data()) != CE_None) {
            Fail(error, "cannot set the picture's projection");
            return std::nullopt;
        }
    } else if (where.kind == GeoReference::Kind::ControlPoints) {
        std::vector<GDAL_GCP> points(where.points.size());
        std::vector<std::string> ids(where.points.size());
        // Gives every point allocated, empty id and info strings. That is why the loop frees the
        // id before replacing it, and why the replacement must come from CPLStrdup: GDALDeinitGCPs
        // frees it later.
        GDALInitGCPs(static_cast<int>(points.size()), points.data());
        for (std::size_t i = 0; i < points.size(); ++i) {
            const ControlPoint& p = where.points[i];
            CPLFree(points[i].pszId);
            points[i].pszId = CPLStrdup(std::to_string(i + 1).c_str());
            points[i].dfGCPPixel = p.pixel;
            points[i].dfGCPLine = p.line;
            points[i].dfGCPX = p.longitude;
            points[i].dfGCPY = p.latitude;
            points[i].dfGCPZ = 0.0;
        }
        // The points are given as longitude and latitude, so the empty projection, geographic WGS
        // 84, describes them.
        const std::string wkt = Wkt({});
        const CPLErr set = GDALSetGCPs(dataset.get(), static_cast<int>(points.size()), points.data(), wkt.c_str());
        // GDALSetGCPs has made its own copy of the points, so they are released before the result
        // is checked and the failure path leaks nothing.
        GDALDeinitGCPs(static_cast<int>(points.size()), points.data());
        if (set != CE_None) {
            Fail(error, "cannot set the picture's control points");
            return std::nullopt;
        }
    }
    char** options = nullptr;
    // CSLSetNameValue may move the list, so its result has to replace the pointer each time. The
    // list stays ours and is destroyed once Encode has returned.
    options = CSLSetNameValue(options, "PHOTOMETRIC", "RGB");
    options = CSLSetNameValue(options, "COMPRESS", "DEFLATE");
    options = CSLSetNameValue(options, "INTERLEAVE", "PIXEL");
    std::optional<std::string> bytes = Encode(dataset.get(), "GTiff", ".tif", options, error);
    CSLDestroy(options);
    return bytes;
}

}  // namespace
}  // namespace kovis

// C linkage keeps the symbol's name unmangled and default visibility exports it, so it can be
// looked up by name in the loaded module. The table is static and its function pointers lead into
// this module, so both are valid only while the module stays loaded.
extern "C" __attribute__((visibility("default"))) const kovis::GdalEncoder* kovis_gdal_encoder() {
    static const kovis::GdalEncoder encoder{kovis::kGdalEncoderVersion, &kovis::GdalEncodePng,
                                            &kovis::GdalEncodeGeoTiff};
    return &encoder;
}
