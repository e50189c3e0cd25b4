/*
 * Draws the viewer's icons with QPainter instead of loading image files. A lookup by command or
 * index picks a drawing and hands it to Render, which runs it once for each scale on a transparent
 * pixmap and collects the results in one QIcon. The drawings work in logical pixels and know
 * nothing of the scale. They set the pens and brushes they need themselves, because a helper such
 * as DrawPage leaves its own behind. A number without a picture gives a null icon.
 */
#include "gui/framework/Pictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

#include "gui/framework/CommandIds.h"

namespace kovis::gui {
namespace {

using Drawing = std::function<void(QPainter&)>;

// Renders a drawing made in logical pixels at 1x and 2x, so it stays sharp on high-density screens.
QIcon Render(QSize size, const Drawing& draw) {
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pixmap(size * scale);
        // Has to come before the painter is made: the painter then scales by the ratio, so a
        // drawing for 16 x 15 fills the 32 x 30 pixels of the 2x pixmap. Without it the drawing
        // would cover only the upper left quarter.
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter);
        // Ends the painting, so the pixmap is finished and no longer in use when the icon takes
        // it.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

const QColor kOutline(60, 60, 60);

void DrawFolder(QPainter& p) {
    p.setPen(QPen(QColor(150, 110, 20), 1));
    p.setBrush(QColor(250, 210, 90));
    QPainterPath back;
    // Coordinates ending in .5 lay a line one pixel wide on the middle of a pixel row or column at
    // 1x; on whole numbers, antialiasing would spread it over two.
    back.moveTo(1.5, 3.5);
    back.lineTo(6.5, 3.5);
    back.lineTo(7.5, 5.0);
    back.lineTo(13.5, 5.0);
    back.lineTo(13.5, 12.5);
    back.lineTo(1.5, 12.5);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(QColor(255, 230, 140));
    // The front is painted second to cover the lower part of the back; the two share the corners
    // (1.5, 12.5) and (13.5, 12.5).
    QPainterPath front;
    front.moveTo(1.5, 12.5);
    front.lineTo(4.0, 7.5);
    front.lineTo(15.5, 7.5);
    front.lineTo(13.5, 12.5);
    front.closeSubpath();
    p.drawPath(front);
}

void DrawFloppy(QPainter& p) {
    p.setPen(QPen(QColor(30, 40, 90), 1));
    p.setBrush(QColor(60, 90, 170));
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 12), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 240, 240));
    p.drawRect(QRectF(4, 2, 8, 5));
    p.setBrush(QColor(200, 200, 210));
    p.drawRect(QRectF(4, 9, 8, 4.5));
    p.setBrush(QColor(60, 90, 170));
    p.drawRect(QRectF(9.5, 10, 1.5, 2.5));
}

void DrawScissors(QPainter& p) {
    p.setPen(QPen(QColor(90, 90, 100), 1.3));
    // The two lines mirror each other about x = 8 and cross there at about y = 6.5; the rings
    // below are centred 3.5 to each side of the same axis.
    p.drawLine(QPointF(4.5, 1.5), QPointF(10.5, 10));
    p.drawLine(QPointF(11.5, 1.5), QPointF(5.5, 10));
    p.setPen(QPen(QColor(180, 30, 30), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(4.5, 11.5), 2.3, 2.3);
    p.drawEllipse(QPointF(11.5, 11.5), 2.3, 2.3);
}

void DrawPage(QPainter& p, QRectF r) {
    p.setPen(QPen(kOutline, 1));
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setPen(QPen(QColor(130, 150, 190), 1));
    // The ruled lines start 2.5 below the top edge, lie 2 apart and stop more than 1 above the
    // bottom. A page from 0.5 to 10.5 gets lines at 3, 5, 7 and 9.
    for (qreal y = r.top() + 2.5; y < r.bottom() - 1; y += 2)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

void DrawCopy(QPainter& p) {
    DrawPage(p, QRectF(1.5, 0.5, 8, 10));
    // The second page overlaps the first, and its white fill hides what lies beneath, so the order
    // decides which one is in front.
    DrawPage(p, QRectF(6.5, 4.5, 8, 10));
}

void DrawPaste(QPainter& p) {
    p.setPen(QPen(QColor(110, 70, 30), 1));
    p.setBrush(QColor(190, 140, 80));
    p.drawRoundedRect(QRectF(1.5, 2.0, 10, 12.5), 1, 1);
    p.setBrush(QColor(200, 200, 200));
    p.setPen(QPen(kOutline, 1));
    p.drawRect(QRectF(4.5, 0.5, 4, 3));
    DrawPage(p, QRectF(7.5, 5.5, 7.5, 9));
}

void DrawPrinter(QPainter& p) {
    DrawPage(p, QRectF(4.5, 0.5, 7, 6));
    // DrawPage left its line pen and white brush set, so the body needs its own. It starts at 5.5
    // and covers the lower end of the sheet, which reaches 6.5.
    p.setPen(QPen(kOutline, 1));
    p.setBrush(QColor(190, 190, 195));
    p.drawRoundedRect(QRectF(0.5, 5.5, 15, 6), 1, 1);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3.5, 9.5, 9, 5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 170, 60));
    p.drawRect(QRectF(12, 7, 2, 1.5));
}

void DrawAbout(QPainter& p) {
    p.setPen(QPen(QColor(20, 60, 140), 1));
    p.setBrush(QColor(70, 130, 220));
    p.drawEllipse(QRectF(1, 0.5, 14, 14));
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels, not points, ties the letter to the picture's grid whatever the screen's
    // resolution.
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(1, 0.5, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
}

void DrawMagnifier(QPainter& p, bool plus) {
    p.setPen(QPen(QColor(80, 60, 40), 2.5, Qt::SolidLine, Qt::RoundCap));
    // The handle goes first so that the filled lens covers its inner end, which lies just inside
    // the circle of radius 5.
    p.drawLine(QPointF(10, 9.5), QPointF(14, 13.5));
    p.setPen(QPen(kOutline, 1.2));
    p.setBrush(QColor(225, 240, 255));
    p.drawEllipse(QPointF(6.5, 6), 5, 5);
    p.setPen(QPen(QColor(20, 20, 20), 1.5));
    p.drawLine(QPointF(4, 6), QPointF(9, 6));
    // The horizontal bar alone is the minus sign; this stroke through its middle makes it a plus.
    if (plus) p.drawLine(QPointF(6.5, 3.5), QPointF(6.5, 8.5));
}

void DrawBadge(QPainter& p, const QColor& fill, const QColor& ink, const QString& letters) {
    p.setPen(QPen(fill.darker(150), 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 2, 2);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(9);
    font.setBold(true);
    // Pulls the letters half a pixel closer, to leave two bold capitals more room inside the
    // 16-pixel badge.
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, letters);
}

}  // namespace

QIcon ToolbarPicture(int command) {
    const QSize size(16, 15);
    switch (command) {
        case cmd::kFileOpen: return Render(size, DrawFolder);
        case cmd::kFileSave: return Render(size, DrawFloppy);
        case cmd::kEditCut: return Render(size, DrawScissors);
        case cmd::kEditCopy: return Render(size, DrawCopy);
        case cmd::kEditPaste: return Render(size, DrawPaste);
        case cmd::kFilePrint: return Render(size, DrawPrinter);
        case cmd::kAbout: return Render(size, DrawAbout);
        case cmd::kZoomUp: return Render(size, [](QPainter& p) { DrawMagnifier(p, true); });
        case cmd::kZoomDown: return Render(size, [](QPainter& p) { DrawMagnifier(p, false); });
        default: return {};
    }
}

namespace {

// Two chain links on a grey badge; a broken link shows them apart with a red cross between.
void DrawChain(QPainter& p, bool broken) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(broken ? QColor(250, 225, 225) : QColor(225, 230, 240));
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(70, 80, 100), 1.6));
    // Each link moves outwards by the gap. Whole links span -7 to 1 and -1 to 7 and overlap by 2;
    // broken ones span -8.5 to -0.5 and 0.5 to 8.5, which leaves 1 between them.
    const qreal gap = broken ? 1.5 : 0.0;
    p.save();
    // With the origin at the badge's centre and the axes turned, links laid out along x run from
    // lower left to upper right. The cross further down is given in badge coordinates, so the
    // restore has to come before it.
    p.translate(8, 8);
    p.rotate(-45);
    p.drawRoundedRect(QRectF(-7 - gap, -2.5, 8, 5), 2.5, 2.5);
    p.drawRoundedRect(QRectF(-1 + gap, -2.5, 8, 5), 2.5, 2.5);
    p.restore();
    if (!broken) return;
    p.setPen(QPen(QColor(210, 30, 30), 1.8));
    p.drawLine(QPointF(10.5, 10.5), QPointF(15, 15));
    p.drawLine(QPointF(15, 10.5), QPointF(10.5, 15));
}

}  // namespace

QIcon TreeIcon(int index) {
    switch (index) {
        case 0: return Render(QSize(16, 16), [](QPainter& p) { DrawBadge(p, QColor(60, 160, 70), Qt::white, "VG"); });
        case 1: return Render(QSize(16, 16), [](QPainter& p) { DrawBadge(p, QColor(50, 100, 200), Qt::white, "VD"); });
        case 2: return Render(QSize(16, 16), [](QPainter& p) { DrawBadge(p, QColor(240, 205, 40), Qt::black, "SD"); });
        case kLinkIcon: return Render(QSize(16, 16), [](QPainter& p) { DrawChain(p, false); });
        case kBrokenLinkIcon: return Render(QSize(16, 16), [](QPainter& p) { DrawChain(p, true); });
        default: return {};
    }
}

QIcon AppIcon() {
    return Render(QSize(32, 32), [](QPainter& p) {
        p.setPen(QPen(QColor(20, 50, 110), 1.5));
        QLinearGradient sky(0, 0, 0, 32);
        sky.setColorAt(0, QColor(60, 130, 220));
        sky.setColorAt(1, QColor(20, 60, 140));
        p.setBrush(sky);
        p.drawRoundedRect(QRectF(1, 1, 30, 30), 5, 5);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 180, 90));
        p.drawEllipse(QRectF(6, 9, 20, 20));
        p.setBrush(QColor(240, 240, 240));
        p.drawRect(QRectF(4, 4, 9, 4));
        p.drawRect(QRectF(19, 4, 9, 4));
        p.setBrush(QColor(200, 200, 210));
        // Painted last, it fills the space from 13 to 19 between the two rectangles above, which
        // end at 13 and start at 19.
        p.drawRect(QRectF(13, 3, 6, 6));
    });
}

QIcon DocumentIcon() {
    return Render(QSize(16, 16), [](QPainter& p) { DrawPage(p, QRectF(2.5, 0.5, 11, 15)); });
}

}  // namespace kovis::gui
