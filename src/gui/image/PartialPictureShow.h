#pragma once
// Shows a picture while it is read in pieces: each piece's lines appear at once, and a read that
// takes longer than half a second gets a progress dialog whose Cancel stops it.
#include <QElapsedTimer>
#include <QPointer>

class QProgressDialog;

namespace kovis {
class BandImage;
}

namespace kovis::gui {

class CImageView;

class PartialPictureShow {
public:
    explicit PartialPictureShow(CImageView* view);
    ~PartialPictureShow();
    PartialPictureShow(const PartialPictureShow&) = delete;
    PartialPictureShow& operator=(const PartialPictureShow&) = delete;

    // Shows `partial` (its first `linesIn` lines read) and lets the window live; false once the
    // user cancelled.
    bool operator()(BandImage& partial, int linesIn);
    // Only draws `partial`: for lines that arrive in the middle of a decoder request, when the
    // windows must not live (their work could ask the busy decoder for more).
    void draw(BandImage& partial);

private:
    QPointer<CImageView> m_view;
    QPointer<QProgressDialog> m_dialog;
    QElapsedTimer m_clock;
};

}  // namespace kovis::gui
