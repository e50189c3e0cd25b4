#include "gui/processing/ProcessingCommands.h"

#include <QPointer>

#include <cstring>
#include <exception>
#include <functional>
#include <utility>

#include "core/processing/BandRatio.h"
#include "core/processing/Convolution.h"
#include "core/processing/MedianFilter.h"
#include "core/processing/StretchTables.h"
#include "core/strings/Messages.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ModalQuestions.h"
#include "gui/image/CImageView.h"
#include "gui/image/WaitCursor.h"
#include "gui/processing/CFilterDlg.h"
#include "gui/processing/CRatioDlg.h"
#include "gui/processing/CStretchDlg.h"
#include "gui/framework/Application.h"

namespace kovis::gui {
namespace {

using Operation = std::function<void(ConstPixelPlane undo, PixelPlane display)>;

// Snapshot, operation, repaint. Memory running out for the snapshot or inside the operation is
// reported, and the picture is left as it was before the command.
bool ProcessPicture(CImageView& view, const Operation& operation) {
    WaitCursor wait;
    if (!view.SaveUndo()) {
        ShowMessage(msg::kImageTooLarge);
        return false;
    }
    try {
        operation(std::as_const(view.m_undoImage).plane(), view.m_image.plane());
    } catch (const std::exception&) {
        std::memcpy(view.m_image.bits(), std::as_const(view.m_undoImage).bits(), view.m_image.imageSize());
        view.viewport()->update();
        ShowMessage(msg::kImageTooLarge);
        return false;
    }
    view.viewport()->update();
    return true;
}

// When a command's dialog has closed, the keyboard goes back to the picture, so that Ctrl+Z and
// the zoom keys act on it at once (the main window may not be active again by itself).
class FocusBack {
public:
    explicit FocusBack(CImageView& view) : m_view(&view) {}
    ~FocusBack() {
        if (!m_view) return;
        m_view->window()->activateWindow();
        m_view->setFocus(Qt::OtherFocusReason);
    }
    FocusBack(const FocusBack&) = delete;
    FocusBack& operator=(const FocusBack&) = delete;

private:
    QPointer<CImageView> m_view;
};

}  // namespace

void RunStretchCommand(CImageView& view) {
    FocusBack focus(view);
    CStretchDlg dialog(std::as_const(view.m_image).plane(), view.m_stretch.current, &view);
    if (Questions().exec(dialog) != QDialog::Accepted) return;
    const StretchLut lut = dialog.lut();
    const bool done = ProcessPicture(view, [&](ConstPixelPlane undo, PixelPlane display) { ApplyLut(undo, display, lut); });
    // The picture as displayed now carries the stretch: its ranges are the identity, and Undo
    // brings back the ranges the stretch was made with.
    if (done) {
        view.m_stretch.AfterStretch(dialog.ranges());
        view.PictureProcessed(&lut);
    }
}

void RunFilteringCommand(CImageView& view) {
    FocusBack focus(view);
    CFilterDlg dialog(view.m_filter, &TheApp().filterListPath(), &view);
    if (Questions().exec(dialog) != QDialog::Accepted) return;
    const FilterSettings settings = dialog.settings();
    view.m_filter = settings;
    if (ProcessPicture(view, [&](ConstPixelPlane undo, PixelPlane display) { Convolve(undo, display, settings); }))
        view.PictureProcessed(nullptr);
}

void RunMedianCommand(CImageView& view) {
    if (ProcessPicture(view, [](ConstPixelPlane undo, PixelPlane display) { MedianFilter(undo, display); }))
        view.PictureProcessed(nullptr);
}

// A formula defined at no sample leaves the picture as it was.
void RunBandRatioCommand(CImageView& view) {
    FocusBack focus(view);
    CRatioDlg dialog(&view);
    if (Questions().exec(dialog) != QDialog::Accepted) return;
    const RatioSettings settings = dialog.settings();
    if (ProcessPicture(view, [&](ConstPixelPlane undo, PixelPlane display) { ComputeBandRatio(undo, display, settings); }))
        view.PictureProcessed(nullptr);
}

}  // namespace kovis::gui
