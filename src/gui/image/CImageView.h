#pragma once
// The scrolling picture window of every image document: the display picture and its undo copy,
// a power-of-two zoom from 1/16 to 64 kept around the window centre, the position under the
// mouse through the document, one level of undo and the bitmap save.
#include <QAbstractScrollArea>
#include <QImage>

#include "gui/framework/View.h"
#include <optional>

#include "core/colour/ColourBar.h"
#include "core/colour/ColourMap.h"
#include "core/image/BandImage.h"
#include "core/image/ImageReading.h"
#include "core/image/PictureRenderer.h"
#include "core/image/ZoomGeometry.h"
#include "core/processing/FilterSettings.h"
#include "core/processing/StretchRanges.h"
#include "core/processing/StretchTables.h"

namespace kovis::gui {

class CFColorDoc;
class ColourBarWidget;
class ImagePlotTools;

class CImageView : public QAbstractScrollArea, public View {
    Q_OBJECT
public:
    CImageView();

    void onInitialUpdate() override;
    // The picture at the current zoom with the window's frame.
    QSize contentSize() const override;
    CFColorDoc* GetDocument() const;

    // Before a processing command changes the picture: the picture and the stretch ranges as
    // they are become what Undo gives back. False when the copy cannot be allocated.
    bool SaveUndo();

    // The current scroll position and the zoom, in device pixels.
    IntPoint scrollPosition() const;
    float zoom() const { return m_zoom; }
    // The scroll range of the picture at the current zoom.
    IntPoint scrollRange() const { return m_range; }

    // Commands, also reachable through the command chain (32782, 32783, 57643, 32795 and 57603,
    // which saves the picture too); the
    // processing commands 32791, 32792, 32801 and 32793 are in processing/ProcessingCommands.h.
    void ZoomUp();
    void ZoomDown();
    void Undo();
    // False when cancelled or failed (the failure is reported).
    bool SaveBitmap();
    // A processing command changed the picture since it was shown or last saved.
    bool hasUnsavedProcessing() const { return m_unsaved; }
    // Closing a picture that was processed and not saved (its window, its document or the
    // program) asks first: Yes saves the bitmap (a cancelled or failed save keeps the window),
    // No discards the work, Cancel keeps the window.
    bool canCloseWindow() override;
    // Beside the toolbar's zoom: one step in or out keeping the picture point under window point
    // `anchor` where it is (Ctrl+wheel), and the largest zoom showing the whole picture (Ctrl+0).
    void ZoomAround(bool in, QPoint anchor);
    void ZoomToFit();

    // While a large picture is read: a preview of it in its place (every step-th line and pixel,
    // painted step times larger) until ShowPicture. Saving and processing wait for the picture.
    void ShowPreview(BandImage& preview, int step, int pictureWidth, int pictureHeight);
    void ShowPicture(BandImage& picture);
    // While a picture is read in pieces: `partial` (picture-sized, its lines filled as they come)
    // is shown in place of the preview until TakeBackPartial hands it back to the reader.
    void LendPartial(BandImage& partial);
    void TakeBackPartial(BandImage& partial);
    bool isReading() const { return m_previewStep > 0; }
    const BandImage& preview() const { return m_preview; }
    int previewStep() const { return m_previewStep; }

    // The colour of a picture of one dataset: its display values, the map they are shown
    // through, and what they mean (for the colour bar). Pictures without (composites, products)
    // have no colour map to change.
    // No-data pixels (levels.noData) keep `noDataColour` under every map.
    void SetColourSource(PictureLevels levels, const ColourMapChoice& map, const ValueTransform& transform,
                         const std::string& units, const values::NoDataColour& noDataColour);
    bool hasColourSource() const { return !m_levels.levels.empty(); }
    const PictureLevels& levels() const { return m_levels; }
    ColourMapChoice colourMap() const { return m_colourMap; }
    // Shows the display values through another map (no read): the picture is rebuilt from them,
    // so processing done since is set aside (Undo gives it back).
    void ChangeColourMap(const ColourMapChoice& map);
    // A picture read again with other display values (a new range): the old one becomes what
    // Undo gives back.
    void ReplacePicture(BandImage& picture, PictureLevels levels, const ColourMapChoice& map);
    // After a processing command changed the picture: a stretch's tables (the bar follows them),
    // or nothing for operations that mix pixels or channels (the bar says so).
    void PictureProcessed(const StretchLut* lut);
    // The colour bar of the picture as it is now; nothing without a colour source.
    std::optional<ColourBar> colourBar() const;
    void SetColourBarVisible(bool visible);
    bool colourBarVisible() const { return m_barVisible; }
    // Where the picture's colour bar is painted (for tests and grabs); null while hidden.
    ColourBarWidget* colourBarWidget() const { return m_barVisible ? m_bar : nullptr; }

    BandImage m_image;      // the display picture; the documents fill it, processing changes it
    BandImage m_undoImage;  // the picture before the last processing command
    float m_zoom = 1.0f;
    int m_productKind = 2;  // imager product kind: 0 L1B, 1 L1B+, 2 none
    ImagePlotTools* plotTools() const { return m_plotTools; }
    FilterSettings m_filter;
    StretchState m_stretch;

private:
    bool m_unsaved = false;             // see hasUnsavedProcessing()
    bool m_unsavedBeforeStep = false;   // what Undo brings back
public:

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void ZoomBy(bool in);
    void SetZoom(float zoom, IntPoint scroll);
    void SetScrollRange(IntPoint range);
    void UpdateScrollBars();
    void ScrollTo(IntPoint position);

    void UpdateColourBar();
    struct ColourState {
        ColourMapChoice map;
        StretchLut lut;      // stretches applied since the picture was made from its levels
        bool mixed = false;  // a filter, median or band ratio since
    };
    PictureLevels m_levels;
    ColourMapChoice m_colourMap;
    ValueTransform m_transform;
    std::string m_units;
    values::NoDataColour m_noDataColour = values::kDefaultNoDataColour;
    ColourState m_colour, m_undoColour;
    bool m_barVisible = false;
    ColourBarWidget* m_bar = nullptr;

    IntPoint PictureSize() const;  // of the picture, or of the one the preview stands for
    IntPoint m_range;            // scroll range: the zoomed picture's size
    BandImage m_preview;
    int m_previewStep = 0;       // 0: no preview
    IntPoint m_previewFor;       // the size of the picture being read
    PictureRenderer m_renderer;  // paints the visible part of the picture
    QImage m_window;             // the client area's pixels, reused between paints
    int m_wheelRemainder = 0;    // Ctrl+wheel delta not yet worth a zoom step (120 per step)
    bool m_panning = false;      // the middle button drags the picture
    ImagePlotTools* m_plotTools; // profiles, spectra and statistics of the picture's dataset
    QPoint m_panStart;           // where the drag began, window coordinates
    IntPoint m_panScroll;        // the scroll position when it began
};

}  // namespace kovis::gui
