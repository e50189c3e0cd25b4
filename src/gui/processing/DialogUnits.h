#pragma once
// Dialog-template units: x in quarters of the dialog font's average character width, y in
// eighths of its height, so a dialog keeps its proportions with any font.
#include <QRect>
#include <QSize>

class QFont;

namespace kovis::gui {

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    int x(int units) const { return units * m_baseX / 4; }
    int y(int units) const { return units * m_baseY / 8; }
    QRect rect(int left, int top, int width, int height) const;
    QSize size(int width, int height) const { return {x(width), y(height)}; }

private:
    int m_baseX;  // average character width, pixels
    int m_baseY;  // character height, pixels
};

}  // namespace kovis::gui
