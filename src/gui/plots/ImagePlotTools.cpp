/*
 * Connects an image view's commands and mouse to the plot windows. Picture positions are checked
 * against the image size, converted to positions in the dataset's plane and passed to OpenProfile
 * or ReadProfile. imageDoc() is the common gate: it yields null while the document is still being
 * read, and the plot commands then do nothing. A followed spectrum is held by a guarded pointer,
 * so destroying its document ends the following by itself.
 */
#include "gui/plots/ImagePlotTools.h"

#include "core/stats/Series.h"
#include "gui/framework/CommandIds.h"
#include "gui/image/CImageDoc.h"
#include "gui/image/CImageView.h"
#include "gui/plots/CPlotDoc.h"
#include "gui/plots/PlotWindows.h"

namespace kovis::gui {

// The view is also the QObject parent, which ties the lifetime of this object, and of the
// reference it keeps, to the view.
ImagePlotTools::ImagePlotTools(CImageView& view) : QObject(&view), m_view(view) {
    auto ready = [this] { return imageDoc() != nullptr; };
    // Keyboard and menu commands carry no position, so they use the last hovered one; the initial
    // -1 fails the check and keeps them disabled.
    auto underMouse = [this, ready] { return ready() && hasPicturePosition(m_x, m_y); };
    view.commands().on(cmd::kLineProfile, [this] { openAt(Kind::Line, m_x, m_y); }, underMouse);
    view.commands().on(cmd::kColumnProfile, [this] { openAt(Kind::Column, m_x, m_y); }, underMouse);
    view.commands().on(cmd::kSpectrum, [this] { openAt(Kind::Spectrum, m_x, m_y); },
                       [this, underMouse] { return underMouse() && canSpectrum(); });
    view.commands().on(cmd::kFollowSpectrum, [this] { toggleFollowing(); },
                       [this, ready] { return ready() && canSpectrum(); });
    view.commands().on(cmd::kStatistics, [this] { openStatistics(); }, ready);
}

CImageDoc* ImagePlotTools::imageDoc() const {
    auto* doc = qobject_cast<CImageDoc*>(m_view.GetDocument());
    return doc && !doc->isReading() ? doc : nullptr;
}

bool ImagePlotTools::hasPicturePosition(int x, int y) const {
    return x >= 0 && y >= 0 && x < m_view.m_image.GetSize().width && y < m_view.m_image.GetSize().height;
}

bool ImagePlotTools::canSpectrum() const {
    CImageDoc* doc = imageDoc();
    return doc && FirstCutDimension(doc->m_plane) >= 0;
}

void ImagePlotTools::setHovered(int x, int y) {
    m_x = x;
    m_y = y;
    // Mouse moves within one picture pixel are dropped, since each call to follow() reads the
    // file.
    if (m_follow && hasPicturePosition(x, y) && (x != m_followX || y != m_followY)) follow(x, y);
}

bool ImagePlotTools::click(int x, int y, Qt::KeyboardModifiers modifiers) {
    const bool shift = modifiers & Qt::ShiftModifier, control = modifiers & Qt::ControlModifier;
    if (!imageDoc() || !hasPicturePosition(x, y) || (!shift && !control)) return false;
    // Both modifiers have to be tested first, otherwise Shift+Ctrl would be taken for Shift alone
    // and open a line.
    if (shift && control) return canSpectrum() && openAt(Kind::Spectrum, x, y);
    return openAt(shift ? Kind::Line : Kind::Column, x, y);
}

namespace {

// The plane position a picture pixel shows: the picture keeps every scale-th sample of the
// region, which keeps every stride-th element from its start.
std::uint64_t PlanePixel(const PlaneSelection& plane, int x) {
    // With scale 4, picture column 10 is region sample 40; if the region starts at element 100
    // with a stride of 2, that is plane pixel 180.
    return plane.region.pixelOf(static_cast<std::uint64_t>(x) * plane.region.scale);
}
std::uint64_t PlaneLine(const PlaneSelection& plane, int y) {
    return plane.region.lineOf(static_cast<std::uint64_t>(y) * plane.region.scale);
}

ProfileKind ToProfile(ImagePlotTools::Kind kind) {
    switch (kind) {
        case ImagePlotTools::Kind::Line: return ProfileKind::Line;
        case ImagePlotTools::Kind::Column: return ProfileKind::Column;
        default: return ProfileKind::Spectrum;
    }
}

}  // namespace

bool ImagePlotTools::openAt(Kind kind, int x, int y) {
    CImageDoc* doc = imageDoc();
    if (!doc || !hasPicturePosition(x, y)) return false;
    const PlaneSelection& plane = doc->m_plane;
    return OpenProfile(doc->filePath(), doc->m_strObjectPath, plane, ToProfile(kind), PlanePixel(plane, x),
                       PlaneLine(plane, y)) != nullptr;
}

void ImagePlotTools::openStatistics() {
    if (CImageDoc* doc = imageDoc()) OpenRegionStatistics(doc->filePath(), doc->m_strObjectPath, doc->m_plane);
}

void ImagePlotTools::toggleFollowing() {
    // Ending only lets go of the document; its window stays open with the last spectrum.
    if (m_follow) {
        m_follow = nullptr;
        return;
    }
    // With the mouse outside the picture the spectrum starts at its top left pixel.
    const int x = hasPicturePosition(m_x, m_y) ? m_x : 0, y = hasPicturePosition(m_x, m_y) ? m_y : 0;
    CImageDoc* doc = imageDoc();
    if (!doc) return;
    m_follow = OpenProfile(doc->filePath(), doc->m_strObjectPath, doc->m_plane, ProfileKind::Spectrum,
                           PlanePixel(doc->m_plane, x), PlaneLine(doc->m_plane, y));
    // Remembered so that the next mouse event at this position does not read the same spectrum
    // again.
    m_followX = x;
    m_followY = y;
}

void ImagePlotTools::follow(int x, int y) {
    CImageDoc* doc = imageDoc();
    if (!doc) return;
    m_followX = x;
    m_followY = y;
    // A failed read (the file went away) ends the following quietly; the window keeps its last spectrum.
    try {
        std::optional<PlotData> data = ReadProfile(doc->filePath().toStdString(), doc->m_strObjectPath, doc->m_plane,
                                                   ProfileKind::Spectrum, PlanePixel(doc->m_plane, x),
                                                   PlaneLine(doc->m_plane, y));
        // An empty result, as after a cancelled read, leaves the shown spectrum alone and the
        // following goes on.
        if (data) m_follow->replaceData(std::move(*data));
    } catch (const std::exception&) {
        m_follow = nullptr;
    }
}

}  // namespace kovis::gui
