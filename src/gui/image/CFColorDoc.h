#pragma once
// The colour composite document: three datasets of the hand-off state read into the blue,
// green and red bytes of its view's picture. Base of the other image documents, which share its
// status text for a picture position.
#include <memory>
#include <vector>

#include "core/geo/Geolocation.h"
#include "core/image/PixelValueReader.h"
#include "gui/framework/Document.h"

namespace kovis::gui {

class CImageView;

class CFColorDoc : public Document {
    Q_OBJECT
public:
    CFColorDoc();

    bool onNewDocument(const HandOff& handOff) override;
    // Writes the status text of picture position (x, y) into pane 0: " (%d,%d)".
    virtual void ShowPosition(int x, int y);
    // Writes the stored data values shown at picture position (x, y) into the value pane (6):
    // "R=%1 G=%2 B=%3" for the composite; empty outside the picture or without values.
    virtual void ShowValue(int x, int y);
    // The text ShowValue writes.
    virtual QString ValueText(int x, int y);
    // Where the picture lies on the Earth (GeoTIFF saves); null when the document does not know.
    virtual const PictureGeolocation* geolocation() const { return nullptr; }
    // Tile reads the value pane has made so far (its cache keeps the rest).
    int valueReads() const;

protected:
    // Readers of the values under the mouse: red, green, blue for the composite.
    std::vector<std::unique_ptr<PixelValueReader>> m_valueReaders;

    // The view whose picture the document fills (the first one).
    CImageView* FirstView() const;
};

}  // namespace kovis::gui
