#include "gui/image/CImageView.h"

#include <QKeyEvent>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <utility>

#include "core/strings/Messages.h"
#include "gui/framework/ChildFrame.h"
#include "gui/framework/CommandIds.h"
#include "gui/framework/Document.h"
#include "gui/framework/MainFrame.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ModalQuestions.h"
#include "core/colour/ColourBarPicture.h"
#include "core/geo/PictureWriter.h"
#include "gui/colour/ColourBarWidget.h"
#include "gui/image/CFColorDoc.h"
#include "gui/plots/ImagePlotTools.h"
#include "gui/processing/ProcessingCommands.h"

namespace kovis::gui {
namespace {

constexpr int kZoomPane = 1;

}  // namespace

CImageView::CImageView() : View(this) {
    setObjectName(QStringLiteral("CImageView"));
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    m_plotTools = new ImagePlotTools(*this);
    commands().on(cmd::kZoomUp, [this] { ZoomUp(); });
    commands().on(cmd::kZoomDown, [this] { ZoomDown(); });
    commands().on(cmd::kEditUndo, [this] { Undo(); }, [this] { return !m_undoImage.empty(); });
    // Saving and processing wait for the picture while its preview is shown.
    const auto hasPicture = [this] { return !isReading(); };
    commands().on(cmd::kSaveBmp, [this] { SaveBitmap(); }, hasPicture);
    // The toolbar's "BMP保存" and Ctrl+S: a picture is saved as a bitmap, never as an empty CSV.
    commands().on(cmd::kFileSave, [this] { SaveBitmap(); }, hasPicture);
    commands().on(cmd::kStretch, [this] { RunStretchCommand(*this); }, hasPicture);
    commands().on(cmd::kFiltering, [this] { RunFilteringCommand(*this); }, hasPicture);
    commands().on(cmd::kMedian, [this] { RunMedianCommand(*this); }, hasPicture);
    commands().on(cmd::kBandRatio, [this] { RunBandRatioCommand(*this); }, hasPicture);
    commands().on(cmd::kColourBar, [this] { SetColourBarVisible(!m_barVisible); },
                  [this] { return hasColourSource() && !isReading(); });
}

void CImageView::SetColourSource(PictureLevels levels, const ColourMapChoice& map, const ValueTransform& transform,
                                 const std::string& units, const values::NoDataColour& noDataColour) {
    m_levels = std::move(levels);
    m_transform = transform;
    m_units = units;
    m_noDataColour = noDataColour;
    m_colour = {map, IdentityTables(), false};
    m_undoColour = m_colour;
    m_colourMap = map;
    UpdateColourBar();
}

void CImageView::ChangeColourMap(const ColourMapChoice& map) {
    if (!hasColourSource() || isReading()) return;
    if (!SaveUndo()) {
        ShowMessage(msg::kImageTooLarge);
        return;
    }
    PaintLevels(m_levels.levels.data(), m_image.plane(), ColourMap(map));
    values::PaintMarked(m_image.plane(), m_levels.noData, m_noDataColour);
    m_colour = {map, IdentityTables(), false};
    m_colourMap = map;
    m_stretch.current = StretchRanges::Identity();
    UpdateColourBar();
    viewport()->update();
}

void CImageView::ReplacePicture(BandImage& picture, PictureLevels levels, const ColourMapChoice& map) {
    if (m_image.width() == picture.width() && m_image.height() == picture.height() && SaveUndo()) {
        m_image.Swap(picture);
    } else {
        m_image.Swap(picture);
        BandImage none;  // an undo picture of another size cannot come back
        m_undoImage.Swap(none);
    }
    m_levels = std::move(levels);
    m_colour = {map, IdentityTables(), false};
    m_colourMap = map;
    m_stretch.current = StretchRanges::Identity();
    m_renderer.Clear();
    UpdateColourBar();
    viewport()->update();
    RefreshCommands();
}

void CImageView::PictureProcessed(const StretchLut* lut) {
    if (!hasColourSource()) return;
    if (lut) {
        StretchLut composed;
        for (std::size_t c = 0; c < 3; ++c)
            for (std::size_t v = 0; v < 256; ++v) composed[c][v] = (*lut)[c][m_colour.lut[c][v]];
        m_colour.lut = composed;
    } else {
        m_colour.mixed = true;
    }
    UpdateColourBar();
}

std::optional<ColourBar> CImageView::colourBar() const {
    if (!hasColourSource()) return std::nullopt;
    ColourBar bar = ColourBar::Of(ColourMap(m_colour.map), LevelScaleOf(m_levels.bounds, m_transform), &m_colour.lut);
    bar.units = m_units;
    if (!m_levels.noData.empty()) bar.noData = m_noDataColour;
    bar.mixed = m_colour.mixed;
    return bar;
}

void CImageView::SetColourBarVisible(bool visible) {
    m_barVisible = visible && hasColourSource();
    UpdateColourBar();
}

void CImageView::UpdateColourBar() {
    std::optional<ColourBar> bar = colourBar();
    if (!m_barVisible || !bar) {
        if (m_bar) m_bar->hide();
        setViewportMargins(0, 0, 0, 0);
        return;
    }
    if (!m_bar) m_bar = new ColourBarWidget(this);
    m_bar->setBar(*bar);
    const int width = m_bar->preferredWidth();
    setViewportMargins(0, 0, width, 0);
    const QRect area = contentsRect();
    m_bar->setGeometry(area.right() + 1 - width, area.top(), width, area.height());
    m_bar->show();
}

CFColorDoc* CImageView::GetDocument() const { return qobject_cast<CFColorDoc*>(document()); }

void CImageView::onInitialUpdate() {
    // Another window of the same picture (57648): the documents keep no pixels, a view does.
    if (m_image.empty() && document())
        for (View* other : document()->views())
            if (auto* shown = dynamic_cast<CImageView*>(other); shown && shown != this && !shown->m_image.empty()) {
                m_image.CopyFrom(shown->m_image);
                m_productKind = shown->m_productKind;
                if (shown->frame() && frame()) setCaption(shown->frame()->windowTitle());
                break;
            }
    // Documents that name no caption of their own show their title, as the platform's frames do.
    if (frame() && frame()->windowTitle().isEmpty() && document()) setCaption(document()->title());
    SetScrollRange(PictureSize());
    m_zoom = 1.0f;
    if (CMainFrame* frame = MainFrame()) frame->setPaneText(kZoomPane, QString::fromStdString(ZoomText(m_zoom)));
    m_stretch.current = StretchRanges::Identity();
    m_filter = FilterSettings();
}

bool CImageView::SaveUndo() {
    const bool copied = m_undoImage.CopyFrom(m_image);
    if (copied) {
        m_stretch.SaveUndo();
        m_unsavedBeforeStep = m_unsaved;
        m_unsaved = true;
        m_undoColour = m_colour;
    }
    RefreshCommands();
    return copied;
}

IntPoint CImageView::scrollPosition() const { return {horizontalScrollBar()->value(), verticalScrollBar()->value()}; }

void CImageView::ZoomUp() { ZoomBy(true); }
void CImageView::ZoomDown() { ZoomBy(false); }

void CImageView::ZoomBy(bool in) {
    const float zoomed = in ? ZoomIn(m_zoom) : ZoomOut(m_zoom);
    if (zoomed == m_zoom) return;  // beyond 64 or 1/16
    const int cw = viewport()->width(), ch = viewport()->height();
    const IntPoint centre = PictureCentre(scrollPosition(), cw, ch, m_zoom);
    m_zoom = zoomed;
    if (CMainFrame* frame = MainFrame()) frame->setPaneText(kZoomPane, QString::fromStdString(ZoomText(m_zoom)));
    const IntPoint size = PictureSize();
    SetScrollRange(ScrollRange(size.x, size.y, m_zoom));
    viewport()->update();
    ScrollTo(ScrollToCentre(centre, cw, ch, m_zoom));
}

void CImageView::SetZoom(float zoom, IntPoint scroll) {
    m_zoom = zoom;
    if (CMainFrame* frame = MainFrame()) frame->setPaneText(kZoomPane, QString::fromStdString(ZoomText(m_zoom)));
    const IntPoint size = PictureSize();
    SetScrollRange(ScrollRange(size.x, size.y, m_zoom));
    viewport()->update();
    ScrollTo(scroll);
}

void CImageView::ZoomAround(bool in, QPoint anchor) {
    const float zoomed = in ? ZoomIn(m_zoom) : ZoomOut(m_zoom);
    if (zoomed == m_zoom) return;
    SetZoom(zoomed, ScrollKeepingPoint(scrollPosition(), {anchor.x(), anchor.y()}, m_zoom, zoomed));
}

void CImageView::ZoomToFit() {
    // The client area without scroll bars: at the fitting zoom none is needed.
    const QSize client = maximumViewportSize();
    const IntPoint size = PictureSize();
    SetZoom(FitZoom(size.x, size.y, client.width(), client.height()), {0, 0});
}

IntPoint CImageView::PictureSize() const {
    return isReading() ? m_previewFor : IntPoint{m_image.width(), m_image.height()};
}

void CImageView::ShowPreview(BandImage& preview, int step, int pictureWidth, int pictureHeight) {
    m_preview.Swap(preview);
    m_previewStep = step;
    m_previewFor = {pictureWidth, pictureHeight};
    SetScrollRange(ScrollRange(pictureWidth, pictureHeight, m_zoom));
    viewport()->update();
    RefreshCommands();
}

void CImageView::LendPartial(BandImage& partial) {
    m_preview.Swap(partial);
    m_previewStep = 1;
    m_renderer.Clear();
    viewport()->repaint();
}

void CImageView::TakeBackPartial(BandImage& partial) { m_preview.Swap(partial); }

void CImageView::ShowPicture(BandImage& picture) {
    m_image.Swap(picture);
    m_previewStep = 0;
    BandImage none;
    m_preview.Swap(none);  // its memory goes now
    m_renderer.Clear();
    // The scroll range already stands for a picture of this size (the preview's).
    if (m_image.width() != m_previewFor.x || m_image.height() != m_previewFor.y)
        SetScrollRange(ScrollRange(m_image.width(), m_image.height(), m_zoom));
    viewport()->update();
    RefreshCommands();
}

QSize CImageView::contentSize() const {
    if (m_image.empty() && !isReading()) return {};
    const IntPoint size = PictureSize();
    const IntPoint zoomed = ScrollRange(size.x, size.y, m_zoom);
    const int frame = 2 * frameWidth();
    const int bar = m_barVisible && m_bar ? m_bar->preferredWidth() : 0;
    return {zoomed.x + frame + bar, zoomed.y + frame};  // the whole scroll range: no scroll bar needed
}

void CImageView::Undo() {
    if (m_undoImage.empty()) return;  // no processing command has taken a snapshot yet
    m_image.CopyFrom(m_undoImage);
    m_stretch.Undo();
    m_unsaved = m_unsavedBeforeStep;
    m_colour = m_undoColour;
    m_colourMap = m_colour.map;
    UpdateColourBar();
    viewport()->update();
}

bool CImageView::canCloseWindow() {
    if (!m_unsaved) return true;
    // The question names the window and shows it in front, so the user sees what is at stake.
    CChildFrame* own = frame();
    if (own && MainFrame()) MainFrame()->mdiArea()->setActiveSubWindow(own);
    const QString name = own && !own->windowTitle().isEmpty() ? own->windowTitle()
                         : document()                         ? document()->title()
                                                              : QString();
    switch (ShowMessage(msg::kAskToSave, {name}, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                        QMessageBox::Warning)) {
        case QMessageBox::Yes: return SaveBitmap();
        case QMessageBox::No: return true;
        default: return false;
    }
}

bool CImageView::SaveBitmap() {
    FileRequest request;
    request.owner = this;
    request.filters = {QStringLiteral("Bitmap Files (*.bmp)"), QStringLiteral("All Files (*.*)"),
                       QStringLiteral("PNG Files (*.png)"), QStringLiteral("GeoTIFF Files (*.tif *.tiff)")};
    request.defaultSuffix = QStringLiteral("bmp");
    // The dataset's name (and slice) when the document knows it, else the pattern.
    const QString name = document() ? document()->saveName() : QString();
    request.initialName = name.isEmpty() ? QStringLiteral("*.bmp") : name + QStringLiteral(".bmp");
    std::optional<QString> path = Questions().saveFileName(request);
    if (!path) return false;
    const std::string target = path->toStdString();
    std::string error;
    bool saved = false;
    switch (PictureFormatOf(target)) {
        case PictureFormat::Bmp: saved = m_image.SaveBmp(target, &error); break;
        case PictureFormat::Png: {
            // The colour bar goes with the picture when the window shows it.
            std::optional<ColourBar> bar = m_barVisible ? colourBar() : std::nullopt;
            BandImage withBar;
            if (bar && !ComposeWithColourBar(m_image.plane(), *bar, withBar)) {
                ShowMessage(msg::kImageTooLarge);
                return false;
            }
            saved = SavePng(bar ? std::as_const(withBar).plane() : m_image.plane(), target, &error);
            break;
        }
        case PictureFormat::GeoTiff: {
            const CFColorDoc* doc = GetDocument();
            const PictureGeolocation* geo = doc ? doc->geolocation() : nullptr;
            if (!geo || geo->empty() || geo->width() != m_image.width() || geo->height() != m_image.height()) {
                ShowMessage(msg::kNotGeoreferenced);
                return false;
            }
            saved = SaveGeoTiff(m_image.plane(), geo->reference(), target, &error);
            break;
        }
    }
    if (!saved) {
        ShowMessage(msg::kSaveFailed, {*path, QString::fromStdString(error)});
        return false;
    }
    m_unsaved = false;
    m_unsavedBeforeStep = true;  // the picture before the last step is not what was saved
    return true;
}

void CImageView::SetScrollRange(IntPoint range) {
    m_range = range;
    UpdateScrollBars();
}

// The scroll position runs over the part of the range the client area does not show.
void CImageView::UpdateScrollBars() {
    QSize client = viewport()->size();
    // When the whole range fits the area without scroll bars none is needed; a bar that was
    // shown while the window was smaller would otherwise keep itself.
    const QSize whole = maximumViewportSize();
    if (m_range.x <= whole.width() && m_range.y <= whole.height()) client = whole;
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    h->setRange(0, std::max(0, m_range.x - client.width()));
    v->setRange(0, std::max(0, m_range.y - client.height()));
    h->setPageStep(std::max(1, client.width()));
    v->setPageStep(std::max(1, client.height()));
    h->setSingleStep(std::max(1, m_range.x / 100));
    v->setSingleStep(std::max(1, m_range.y / 100));
}

void CImageView::ScrollTo(IntPoint position) {
    horizontalScrollBar()->setValue(position.x);  // the scroll bars clamp into the range
    verticalScrollBar()->setValue(position.y);
}

void CImageView::paintEvent(QPaintEvent*) {
    const QSize client = viewport()->size();
    if (client.isEmpty()) return;
    if (m_window.size() != client) m_window = QImage(client, QImage::Format_RGB32);
    const IntPoint scroll = scrollPosition();
    const QRgb background = palette().color(QPalette::Base).rgb();
    // The preview is painted `step` times larger, so it covers what the picture will.
    const bool preview = isReading();
    m_renderer.Paint(preview ? m_preview : std::as_const(m_image),
                     preview ? m_zoom * static_cast<float>(m_previewStep) : m_zoom, -scroll.x, -scroll.y,
                     client.width(), client.height(),
                     reinterpret_cast<std::uint32_t*>(m_window.bits()),
                     static_cast<std::size_t>(m_window.bytesPerLine()) / 4, background);
    QPainter painter(viewport());
    painter.drawImage(0, 0, m_window);
}

void CImageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (m_barVisible) UpdateColourBar();
    UpdateScrollBars();
}

void CImageView::scrollContentsBy(int, int) { viewport()->update(); }

void CImageView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (m_panning) {
        const QPoint moved = point - m_panStart;
        ScrollTo({m_panScroll.x - moved.x(), m_panScroll.y - moved.y()});
    }
    const IntPoint position = PicturePosition(scrollPosition(), {point.x(), point.y()}, m_zoom);
    if (CFColorDoc* doc = GetDocument()) {
        doc->ShowPosition(position.x, position.y);
        doc->ShowValue(position.x, position.y);
    }
    m_plotTools->setHovered(position.x, position.y);
    QAbstractScrollArea::mouseMoveEvent(event);
}

// The middle button drags the picture: the point under it follows the mouse.
void CImageView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        m_panning = true;
        m_panStart = event->position().toPoint();
        m_panScroll = scrollPosition();
        viewport()->setCursor(Qt::ClosedHandCursor);
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton && (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
        const QPoint point = event->position().toPoint();
        const IntPoint position = PicturePosition(scrollPosition(), {point.x(), point.y()}, m_zoom);
        if (m_plotTools->click(position.x, position.y, event->modifiers())) {
            event->accept();
            return;
        }
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void CImageView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton && m_panning) {
        m_panning = false;
        viewport()->unsetCursor();
        event->accept();
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void CImageView::leaveEvent(QEvent* event) {
    if (CMainFrame* frame = MainFrame()) frame->setPaneText(CMainFrame::kValuePane, QString());
    QAbstractScrollArea::leaveEvent(event);
}

// Ctrl++ (or Ctrl+=, the same key unshifted), Ctrl+- and Ctrl+0: zoom in and out around the
// window centre, as the toolbar does, and the largest zoom that shows the whole picture.
void CImageView::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        switch (event->key()) {
            case Qt::Key_Plus:
            case Qt::Key_Equal: ZoomUp(); event->accept(); return;
            case Qt::Key_Minus: ZoomDown(); event->accept(); return;
            case Qt::Key_0: ZoomToFit(); event->accept(); return;
            default: break;
        }
    }
    QAbstractScrollArea::keyPressEvent(event);
}

// Shift + wheel moves the horizontal position by the wheel's delta; the plain wheel scrolls as
// usual; with Shift or Ctrl held the usual scrolling does nothing. Ctrl + wheel zooms.
void CImageView::wheelEvent(QWheelEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & Qt::ShiftModifier) {
        // Some platforms turn a vertical wheel into a horizontal one while Shift is held.
        const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + delta);
        viewport()->update();
        event->accept();
        return;
    }
    if (modifiers & Qt::ControlModifier) {
        // One zoom step per notch (120), around the picture point under the mouse; the finer
        // deltas of touch pads add up to notches.
        m_wheelRemainder += event->angleDelta().y();
        const QPoint anchor = event->position().toPoint();  // viewport coordinates
        for (; m_wheelRemainder >= 120; m_wheelRemainder -= 120) ZoomAround(true, anchor);
        for (; m_wheelRemainder <= -120; m_wheelRemainder += 120) ZoomAround(false, anchor);
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

}  // namespace kovis::gui
