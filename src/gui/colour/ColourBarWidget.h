#pragma once
// The colour bar beside a picture: the colours of the display values from bottom (0) to top
// (255), ticks labelled with the physical values, the units above, the no-data colour below, and
// a note when processing has mixed pixels since.
#include <QWidget>

#include "core/colour/ColourBar.h"

namespace kovis::gui {

class ColourBarWidget : public QWidget {
    Q_OBJECT
public:
    explicit ColourBarWidget(QWidget* parent = nullptr);
    void setBar(const ColourBar& bar);
    const ColourBar& bar() const { return m_bar; }
    // The width the bar needs for its labels.
    int preferredWidth() const;
    // Paints the bar into `painter` over `area` (also used for exports with the bar).
    static void PaintBar(QPainter& painter, const QRect& area, const ColourBar& bar);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColourBar m_bar;
};

}  // namespace kovis::gui
