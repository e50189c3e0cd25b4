/*
 * Chooses a picture format from a path and passes the encoding to the GDAL module's table. The
 * Save functions encode the whole picture in memory first and write the file only if that gave
 * bytes, so a failed encoding does not touch the path.
 */
#include "core/geo/PictureWriter.h"

#include <algorithm>
#include <cctype>

#include "core/geo/GdalModule.h"
#include "core/io/SafeFileWriter.h"

namespace kovis {
namespace {

// Without bytes the encoder's reason is left in `error` as it is.
bool Save(const std::optional<std::string>& bytes, const std::string& path, std::string* error) {
    return bytes && WriteFileAtomically(path, *bytes, error);
}

// The module is first loaded here, at the first encoding, so programs that write no PNG or GeoTIFF
// do not need it.
const GdalEncoder* Encoder(std::string* error) {
    std::string why;
    const GdalEncoder* encoder = LoadGdalEncoder(&why);
    if (!encoder && error) *error = why;
    return encoder;
}

}  // namespace

PictureFormat PictureFormatOf(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a directory: "/data.v2/picture" has no extension and
    // gives BMP.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return PictureFormat::Bmp;
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "png") return PictureFormat::Png;
    if (extension == "tif" || extension == "tiff") return PictureFormat::GeoTiff;
    return PictureFormat::Bmp;
}

std::optional<std::string> EncodePng(const ConstPixelPlane& picture, std::string* error) {
    const GdalEncoder* encoder = Encoder(error);
    if (!encoder) return std::nullopt;
    return encoder->encodePng(picture, error);
}

std::optional<std::string> EncodeGeoTiff(const ConstPixelPlane& picture, const GeoReference& where,
                                         std::string* error) {
    const GdalEncoder* encoder = Encoder(error);
    if (!encoder) return std::nullopt;
    return encoder->encodeGeoTiff(picture, where, error);
}

bool SavePng(const ConstPixelPlane& picture, const std::string& path, std::string* error) {
    return Save(EncodePng(picture, error), path, error);
}

bool SaveGeoTiff(const ConstPixelPlane& picture, const GeoReference& where, const std::string& path,
                 std::string* error) {
    // The encoding is an argument of Save and so is finished before Save starts.
    return Save(EncodeGeoTiff(picture, where, error), path, error);
}

}  // namespace kovis
