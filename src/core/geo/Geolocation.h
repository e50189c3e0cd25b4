#pragma once
// The latitude and longitude of picture positions: the imager product's grids or Mercator frame,
// or the CF coordinates of a dataset (1-D latitude and longitude along the plane's line and pixel
// axes, or 2-D grids of the plane's shape). One object answers the status text under the mouse
// and the placement of a GeoTIFF, so the two cannot disagree.
#include <optional>
#include <string>
#include <vector>

#include "core/dataset/PlaneSelection.h"
#include "core/geo/GeoReference.h"
#include "core/hdf/HdfFile.h"
#include "core/product/ImagerProduct.h"

namespace kovis {

struct LatLon {
    double latitude = 0.0;
    double longitude = 0.0;
};

class PictureGeolocation {
public:
    PictureGeolocation() = default;
    // The product's geolocation (L1B grids, L1B+ frame); empty for no product.
    static PictureGeolocation OfProduct(const ImagerProduct& product);
    // The CF geolocation of the picture of `datasetPath` read with `plane` (counts computed):
    // the names of its `coordinates` attribute, else variables named lat/latitude and
    // lon/longitude beside it or at the root, whose shapes match the plane's axes. Empty when
    // there is none (or the grids would be larger than a picture can sensibly carry). Throws
    // hdf::HdfError.
    static PictureGeolocation OfDataset(const hdf::HdfFile& file, const std::string& datasetPath,
                                        const PlaneSelection& plane);

    bool empty() const { return m_kind == Kind::None; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Where the dataset's coordinates came from ("/lat, /lon"), for messages.
    const std::string& source() const { return m_source; }

    // Latitude and longitude shown at picture position (x, y); nothing outside the picture.
    std::optional<LatLon> at(int x, int y) const;
    // The status text: "Lat=%f,Lon=%f (x,y)", or "Lat= - ,Lon= -  (x,y)" where nothing is known.
    std::string positionText(int x, int y) const;
    // The GeoTIFF placement: pixel centres at the positions' latitude and longitude.
    GeoReference reference() const;

private:
    enum class Kind { None, Grid, Axes, Mercator };
    Kind m_kind = Kind::None;
    int m_width = 0, m_height = 0;
    std::vector<double> m_latitude, m_longitude;  // Grid: per pixel; Axes: per line and per pixel
    // The L1B+ frame (without grids): the product's own formulas (its status text is the reference).
    ImagerProduct m_frame;
    std::string m_source;
};

}  // namespace kovis
