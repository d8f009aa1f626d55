/*
 * Paints the main window's own images. GlyphButton and ArrowButton draw over Button's state plate:
 * state 0 normal, 1 hover, 2 pressed. DeviceIcon and PadPicture draw outline shapes on transparent
 * images. PadLightMask repeats PadPicture's sheet geometry so that its lit band lines up with the
 * picture. Shapes scale with the requested size; some insets and radii are fixed pixel values.
 */
#include "ShellPainters.h"

#include <QPainter>
#include <QPainterPath>

#include "SkinPainters.h"
#include "SkinPalette.h"

namespace SkinPainters {
QImage GlyphButton(QSize sz, int nState, char cGlyph) {
    QImage img = Button(sz, nState);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(CurrentPalette().kText, 1.8);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    const QPointF c(sz.width() / 2.0, sz.height() / 2.0);
    // The bar's half-length is a quarter of the height; a 46 x 20 button gets a 10-pixel bar
    // centred at (23, 10).
    const double r = sz.height() * 0.25;
    p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
    // Any glyph other than '+' gets only the horizontal bar.
    if (cGlyph == '+')
        p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
    return img;
}

QImage ArrowButton(QSize sz, int nState, bool bUp) {
    QImage img = Button(sz, nState);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    // The pressed state draws the arrow in the accent colour, and the other states in the text
    // colour.
    p.setBrush(nState == 2 ? CurrentPalette().kAccent : CurrentPalette().kText);
    const double cx = sz.width() / 2.0, cy = sz.height() / 2.0;
    const double r = sz.height() * 0.28;
    // d flips the triangle. The apex sits at cy + d*r and the base 0.7 r on the other side, so a
    // 20-high up arrow (r = 5.6) has its apex at y 4.4 and its base at y 13.92.
    const double d = bUp ? -1 : 1;
    const QPointF apt[3] = {QPointF(cx, cy + d * r), QPointF(cx - r, cy - d * r * 0.7),
                            QPointF(cx + r, cy - d * r * 0.7)};
    p.drawPolygon(apt, 3);
    return img;
}

QImage DeviceIcon(int nSize, char cKind) {
    QImage img(nSize, nSize, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(CurrentPalette().kAccent, 1.5));
    p.setBrush(Qt::NoBrush);
    // All coordinates below are fractions of the icon's size.
    const double s = nSize;
    switch (cKind) {
    case 'm': // a mouse seen from above: body and the wheel line
        p.drawRoundedRect(QRectF(s * 0.3, s * 0.1, s * 0.4, s * 0.8), s * 0.2, s * 0.2);
        p.drawLine(QPointF(s * 0.5, s * 0.18), QPointF(s * 0.5, s * 0.4));
        break;
    case 'k': // a keyboard: frame and two rows of keys
        p.drawRoundedRect(QRectF(s * 0.08, s * 0.28, s * 0.84, s * 0.44), 2, 2);
        // Four columns at 22, 41, 60 and 79 % of the width, in two rows, drawn as 1.5-pixel
        // points.
        for (int i = 0; i < 4; ++i) {
            p.drawPoint(QPointF(s * (0.22 + 0.19 * i), s * 0.42));
            p.drawPoint(QPointF(s * (0.22 + 0.19 * i), s * 0.58));
        }
        break;
    // Any kind other than 'm' or 'k' gets the pad sheet.
    default: // a pad: a flat rounded sheet
        p.drawRoundedRect(QRectF(s * 0.1, s * 0.3, s * 0.8, s * 0.4), 4, 4);
        break;
    }
    return img;
}

QImage PadPicture(QSize sz) {
    QImage img(sz, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // 10 pixels in from each side, from 20 % down, 60 % tall; a 360 x 260 picture gives (10, 52)
    // and 340 x 156.
    const QRectF rc(10, sz.height() * 0.2, sz.width() - 20, sz.height() * 0.6);
    p.setPen(QPen(CurrentPalette().kAccent, 2.0));
    p.setBrush(CurrentPalette().kPanel);
    p.drawRoundedRect(rc, 18, 18);
    p.setPen(QPen(CurrentPalette().kEdge, 1.0));
    // A second outline 8 pixels inside the first.
    p.drawRoundedRect(rc.adjusted(8, 8, -8, -8), 12, 12);
    return img;
}

QImage PadLightMask(QSize sz) {
    // Only the alpha channel counts. The sheet of PadPicture spans (10, 20 %) to (w - 10, 80 %);
    // its edge band is 16 pixels wide, as the strips of the ring.
    QImage img(sz, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF rcOuter(10, sz.height() * 0.2, sz.width() - 20, sz.height() * 0.6);
    // The 16-pixel inset sets the band's width; for 360 x 260 the inner rectangle is (26, 68), 308
    // x 124.
    const QRectF rcInner = rcOuter.adjusted(16, 16, -16, -16);
    QPainterPath path;
    path.addRoundedRect(rcOuter, 18, 18);
    QPainterPath inner;
    inner.addRoundedRect(rcInner, 4, 4);
    // Subtracting the inner rectangle leaves only the ring to fill, at alpha 220; the middle stays
    // transparent.
    p.fillPath(path.subtracted(inner), QColor(255, 255, 255, 220));
    return img;
}
} // namespace SkinPainters
