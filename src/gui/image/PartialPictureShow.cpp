#include "gui/image/PartialPictureShow.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include "core/image/BandImage.h"
#include "core/strings/Messages.h"
#include "gui/framework/MainFrame.h"
#include "gui/framework/MessageBox.h"
#include "gui/image/CImageView.h"

namespace kovis::gui {
namespace {

constexpr qint64 kProgressAfterMs = 500;

}  // namespace

PartialPictureShow::PartialPictureShow(CImageView* view) : m_view(view) { m_clock.start(); }

PartialPictureShow::~PartialPictureShow() { delete m_dialog.data(); }

bool PartialPictureShow::operator()(BandImage& partial, int linesIn) {
    if (!m_dialog && m_clock.elapsed() >= kProgressAfterMs && linesIn < partial.height()) {
        m_dialog = new QProgressDialog(StringText(msg::kReadingFile), StringText(msg::kCancel), 0, partial.height(),
                                       MainFrame());
        m_dialog->setObjectName(QStringLiteral("pictureProgress"));
        m_dialog->setWindowTitle(MessageBoxCaption());
        // Modal: while the read goes on, the windows it draws into cannot be closed under it.
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setMinimumDuration(0);
        m_dialog->show();
    }
    if (m_view) m_view->LendPartial(partial);
    if (m_dialog) {
        m_dialog->setValue(linesIn);
        QCoreApplication::processEvents();
    } else {
        // With no modal dialog up, clicks and keys could reach the windows in mid-read, so those
        // events stay queued.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (m_view) m_view->TakeBackPartial(partial);
    // A view destroyed during the events ends the read just as Cancel does.
    return !(m_dialog && m_dialog->wasCanceled()) && m_view;
}

void PartialPictureShow::draw(BandImage& partial) {
    if (!m_view) return;
    m_view->LendPartial(partial);  // painted at once
    m_view->TakeBackPartial(partial);
}

}  // namespace kovis::gui
