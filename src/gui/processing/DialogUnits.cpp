#include "gui/processing/DialogUnits.h"

#include <QFontMetrics>
#include <algorithm>

namespace kovis::gui {

// The average width is taken over the 52 Latin letters, rounded, as dialog templates measure it.
DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    m_baseX = std::max(1, (letters / 26 + 1) / 2);
    m_baseY = std::max(1, metrics.height());
}

// Corners are converted, not sizes, so that neighbouring controls meet without gaps.
QRect DialogUnits::rect(int left, int top, int width, int height) const {
    return QRect(QPoint(x(left), y(top)), QPoint(x(left + width) - 1, y(top + height) - 1));
}

}  // namespace kovis::gui
