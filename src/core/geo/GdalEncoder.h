#pragma once
// What the GDAL module (src/geo_module) hands to core/geo/PictureWriter: the two encoders, as one
// table of functions found by name in the module. Both sides are built from this header in the
// same build; the version catches a module left over from another one.
#include <optional>
#include <string>

#include "core/geo/GeoReference.h"
#include "core/image/PixelPlane.h"

namespace kovis {

inline constexpr int kGdalEncoderVersion = 1;

struct GdalEncoder {
    int version = kGdalEncoderVersion;
    std::optional<std::string> (*encodePng)(const ConstPixelPlane& picture, std::string* error) = nullptr;
    std::optional<std::string> (*encodeGeoTiff)(const ConstPixelPlane& picture, const GeoReference& where,
                                                std::string* error) = nullptr;
};

// The module's one exported function.
inline constexpr const char* kGdalEncoderEntry = "kovis_gdal_encoder";
using GdalEncoderEntry = const GdalEncoder* (*)();

}  // namespace kovis
