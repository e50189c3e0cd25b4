#pragma once
// The imager product document: one granule of the mission's imager as a false-colour picture,
// with the latitude and longitude under the mouse in the status bar. The reading and the status
// text are core's (core/product/ImagerProduct.h); the document asks and shows.
#include <optional>

#include "core/product/ImagerProduct.h"
#include "gui/image/CFColorDoc.h"

namespace kovis::gui {

class CFColorKOVISDoc : public CFColorDoc {
    Q_OBJECT
public:
    CFColorKOVISDoc();

    bool onNewDocument(const HandOff& handOff) override;
    // Status pane 0: "Lat=%f,Lon=%f (%d,%d)", or the blanks outside the picture.
    void ShowPosition(int x, int y) override;

    const ImagerProduct& product() const { return m_product; }
    // Made on the first GeoTIFF save: it copies the product's grids (as doubles, three times their
    // size), which a window that is only looked at does not need. Null when it cannot be had.
    const PictureGeolocation* geolocation() const override;

private:
    mutable std::optional<PictureGeolocation> m_geolocation;  // the same positions, for GeoTIFF saves
    ImagerProduct m_product;  // level, geolocation grids or frame; kept for the document's life
};

}  // namespace kovis::gui
