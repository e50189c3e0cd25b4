#pragma once
// Writing pictures as PNG and GeoTIFF files (through GDAL; BMP stays with BandImage). Both hold
// the picture's exact pixels as 8-bit red, green, blue. Files are written through a temporary
// file and renamed (core/io/SafeFileWriter.h), as every other output.
#include <optional>
#include <string>

#include "core/geo/GeoReference.h"
#include "core/image/PixelPlane.h"

namespace kovis {

enum class PictureFormat { Bmp, Png, GeoTiff };

// The format a path asks for by its extension (case-insensitive): ".png" PNG, ".tif" or ".tiff"
// GeoTIFF, anything else (and "-") BMP.
PictureFormat PictureFormatOf(const std::string& path);

// The file's bytes, or nothing with the reason in `error`.
std::optional<std::string> EncodePng(const ConstPixelPlane& picture, std::string* error = nullptr);
std::optional<std::string> EncodeGeoTiff(const ConstPixelPlane& picture, const GeoReference& where,
                                         std::string* error = nullptr);

// Encodes and writes `path` safely; false with the reason in `error`.
bool SavePng(const ConstPixelPlane& picture, const std::string& path, std::string* error = nullptr);
bool SaveGeoTiff(const ConstPixelPlane& picture, const GeoReference& where, const std::string& path,
                 std::string* error = nullptr);

}  // namespace kovis
