#pragma once
// The imager product: one granule shown as a false-colour picture of bands 1, 3 and 2 (blue,
// green, red) with the latitude and longitude of each picture position. The work of the product
// document without its window:
//
//     hdf::HdfFile file = hdf::HdfFile::Open(path);            // HdfError: nothing opens
//     ImagerProduct product;
//     ProductReading r = ReadImagerProduct(file, product, picture);
//     r.status: Read (show it), NoProductName (close, no message), Refused (show r.message)
//     status text under the mouse: ProductPositionText(product, x, y)
//
// Two levels, told apart by the product name: "KWQ L1B data" (radiance, converted to reflectance
// with the solar zenith of each pixel; latitude and longitude grids) and "KWQ L1B+ data"
// (map-projected 16-bit bands; latitude and longitude from the Mercator frame).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/hdf/HdfFile.h"
#include "core/image/BandImage.h"
#include "core/image/ImageReading.h"

namespace kovis {

// The product level, as the image view keeps it.
inline constexpr int kProductL1B = 0;
inline constexpr int kProductL1BPlus = 1;
inline constexpr int kProductNone = 2;

inline constexpr const char* kProductNameL1B = "KWQ L1B data";
inline constexpr const char* kProductNameL1BPlus = "KWQ L1B+ data";
inline constexpr double kMercatorSphereRadius = 6367444.5;  // metres

struct ImagerProduct {
    int kind = kProductNone;
    int width = 0;   // the picture's size
    int height = 0;
    // L1B: latitude and longitude of picture pixel (x, y) at index x + y * width, degrees.
    std::vector<float> m_latitude;
    std::vector<float> m_longitude;
    // L1B+: the Mercator frame.
    float m_upperLeftLatitude = 0.0f;
    float m_upperLeftLongitude = 0.0f;
    float m_lowerRightLatitude = 0.0f;
    float m_lowerRightLongitude = 0.0f;
    float m_projectionCenterLongitude = 0.0f;
    float m_mapScaleX = 0.0f;
    float m_mapScaleY = 0.0f;          // picture rows per metre of Mercator northing
    std::int32_t m_lowerRightNorthing = 0;  // northing of the bottom edge, in rows
};

enum class ProductStatus { Read, NoProductName, Refused };

struct ProductReading {
    ProductStatus status = ProductStatus::Refused;
    ReadingMessage message;  // Refused: 60468 or 60449
    // Refused: what failed, on a line of its own below the message (the file, the object and why:
    // HDF5's reason, or what the product lacks); may be empty.
    std::string detail;
    bool cancelled = false;  // Refused because the user cancelled a wait for the decoder
};

// How the bands travel from the file into the picture: in blocks of rows, so memory holds the
// picture, the kept grids and one block per dataset. 0 rows: a block of about 8 MB per dataset.
// Every block size gives the same picture.
struct ProductReadOptions {
    int blockRows = 0;
    // The latitude and longitude grids of an L1B granule are checked either way; false leaves their
    // values unread (for a caller that only writes the picture): the product then tells no
    // position ("Lat= - ,Lon= - ").
    bool readGrids = true;
    // For a caller that writes the picture as it is made (kovis product to a BMP file): each block
    // of finished lines is handed to this from the top down instead of being kept, and `picture`
    // is left as it was.
    std::function<void(ConstPixelPlane lines, int firstLine)> finishedLines;
};

// Reads the granule into `picture` (created here) and `product`. Any HDF5 failure, a product
// name other than the two levels, a missing or non-real single value, and datasets of another
// type or size than the level expects are refused with 60468 before anything is allocated from
// them; a map scale of 0 or no number, or a lower-right latitude whose northing is no int32, is
// refused with 60468 too. A picture or grid that cannot be allocated: 60449. On refusal the
// product's kind is kProductNone.
ProductReading ReadImagerProduct(const hdf::HdfFile& file, ImagerProduct& product, BandImage& picture,
                                 const ProductReadOptions& options = {});

// The L1B picture alone, without the product name and the geolocation grids: the three radiance
// bands and the zenith checked and converted into a new `picture`. Same refusals.
ProductReading ReadL1BPicture(const hdf::HdfFile& file, BandImage& picture, const ProductReadOptions& options = {});

// Opens the file and reads it; a file that cannot be opened is refused with 60468.
ProductReading ReadImagerProductFile(const std::string& path, ImagerProduct& product, BandImage& picture,
                                     const ProductReadOptions& options = {});

// The status text of picture position (x, y): "Lat=%f,Lon=%f (%d,%d)" inside the picture of a
// read product, "Lat= - ,Lon= -  (%d,%d)" elsewhere.
std::string ProductPositionText(const ImagerProduct& product, int x, int y);

// "Color Image : (" + file path + ")".
std::string ProductCaption(const std::string& filePath);

}  // namespace kovis
