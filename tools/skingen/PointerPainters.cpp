/*
 * Paints the two small slider images of the pointer panel in the current palette's colours. Each
 * call makes a new transparent image of the given size.
 */
#include "PointerPainters.h"

#include <QLinearGradient>
#include <QPainter>

#include "SkinPalette.h"

namespace SkinPainters {
QImage PillThumb(QSize sz) {
    QImage img(sz, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF rc(1.0, 1.0, sz.width() - 2.0, sz.height() - 2.0);
    QLinearGradient grad(rc.topLeft(), rc.bottomLeft());
    grad.setColorAt(0.0, QColor(0xF4, 0xF6, 0xF9));
    grad.setColorAt(1.0, QColor(0xD2, 0xD8, 0xE0));
    p.setBrush(grad);
    p.setPen(QPen(CurrentPalette().kAccent, 1.5));
    // A radius of half the width rounds the ends fully; a 12 x 20 thumb has rc 10 wide, so the
    // radius is 5.
    const double r = rc.width() / 2.0;
    p.drawRoundedRect(rc, r, r);
    // A grip line in the middle shows where the value is read.
    p.setPen(QPen(CurrentPalette().kAccentDeep, 1.0));
    const double x = sz.width() / 2.0;
    p.drawLine(QPointF(x, sz.height() * 0.3), QPointF(x, sz.height() * 0.7));
    return img;
}

QImage ScaleDot(int nSize) {
    QImage img(nSize, nSize, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(CurrentPalette().kEdge.lighter(170));
    // The 0.5 inset keeps the antialiased edge inside, so a 4-pixel dot spans 0.5 to 3.5.
    p.drawEllipse(QRectF(0.5, 0.5, nSize - 1.0, nSize - 1.0));
    return img;
}
} // namespace SkinPainters
