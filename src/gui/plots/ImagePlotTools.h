#pragma once
// Plots from a single-dataset picture: the line or the column under the mouse (commands, or a
// Shift-click for the line and a Ctrl-click for the column), the spectrum at the pixel under the
// mouse along the first dimension the plane cuts (Shift+Ctrl-click), a spectrum window that
// follows the mouse, and the statistics and histogram of the region the picture shows.
#include <QObject>
#include <QPointer>

#include "gui/plots/CPlotDoc.h"

namespace kovis::gui {

class CImageView;
class CImageDoc;


class ImagePlotTools : public QObject {
    Q_OBJECT
public:
    // Registers the commands on `view` and listens to its mouse.
    explicit ImagePlotTools(CImageView& view);

    // Picture position the mouse was last over (-1 when none).
    void setHovered(int x, int y);
    // A left click with modifiers at picture position (x, y); true when it opened a plot.
    bool click(int x, int y, Qt::KeyboardModifiers modifiers);

    enum class Kind { Line, Column, Spectrum };
    // Opens the plot of `kind` through picture position (x, y); false when nothing opened.
    bool openAt(Kind kind, int x, int y);
    void openStatistics();
    // Opens (or ends) the spectrum window that follows the mouse.
    void toggleFollowing();
    CPlotDoc* followed() const { return m_follow; }

private:
    CImageDoc* imageDoc() const;
    bool hasPicturePosition(int x, int y) const;
    bool canSpectrum() const;
    void follow(int x, int y);

    CImageView& m_view;
    int m_x = -1, m_y = -1;
    int m_followX = -1, m_followY = -1;
    QPointer<CPlotDoc> m_follow;
};

}  // namespace kovis::gui
