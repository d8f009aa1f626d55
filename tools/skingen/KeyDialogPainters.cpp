#include "KeyDialogPainters.h"

#include <QPainter>
#include <QPainterPath>

#include "SkinPainters.h"
#include "SkinPalette.h"

namespace {
QImage Blank(QSize sz) {
    QImage img(sz, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// What tells the seven guns apart in their side views.
struct GunShape {
    double dBarrel;   // barrel length, share of the width
    double dBody;     // receiver length, share of the width
    bool bFullStock;  // a solid stock, else a skeleton stock
    bool bCurvedMag;  // a curved magazine, else a straight one
    double dMagDepth; // magazine depth, share of the height
    bool bForeGrip;   // a grip under the barrel
};
// In the order of the gun pictures: m4, akm, m16, p9, scar-l, UZI, TOMPSON.
const GunShape kShapes[7] = {
    {0.30, 0.34, false, false, 0.40, false}, {0.28, 0.36, true, true, 0.48, false},
    {0.36, 0.34, true, false, 0.40, false},  {0.16, 0.30, false, false, 0.30, false},
    {0.30, 0.38, false, false, 0.42, true},  {0.10, 0.30, false, false, 0.52, false},
    {0.26, 0.36, true, false, 0.34, true},
};
} // namespace

namespace SkinPainters {
QImage FireKeyLogo(int nSize) {
    QImage img = Blank(QSize(nSize, nSize));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const double s = nSize, c = s / 2.0;
    // A sight: ring, cross and three shots flying off to the right.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(CurrentPalette().kAccent, s * 0.06));
    p.drawEllipse(QPointF(c * 0.8, c), s * 0.28, s * 0.28);
    p.setPen(QPen(CurrentPalette().kText, s * 0.04, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(c * 0.8, c - s * 0.38), QPointF(c * 0.8, c - s * 0.12));
    p.drawLine(QPointF(c * 0.8, c + s * 0.12), QPointF(c * 0.8, c + s * 0.38));
    p.drawLine(QPointF(c * 0.8 - s * 0.38, c), QPointF(c * 0.8 - s * 0.12, c));
    p.setPen(Qt::NoPen);
    p.setBrush(CurrentPalette().kAccent.lighter(130));
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(
            QRectF(c * 0.8 + s * 0.16 + i * s * 0.11, c - s * 0.035, s * 0.08, s * 0.07), s * 0.03,
            s * 0.03);
    return img;
}

QImage GunDialog(QSize sz) {
    QImage img = MessageBox(sz);
    QPainter p(&img);
    // The rule between the gun list and the gun's settings.
    p.fillRect(QRectF(305, 88, 1, sz.height() - 88 - 66), CurrentPalette().kEdge);
    return img;
}

QImage GunPicture(QSize sz, int nGun, bool bHover) {
    QImage img = Blank(sz);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const GunShape& g = kShapes[nGun < 0 || nGun > 6 ? 0 : nGun];
    const double w = sz.width(), h = sz.height();
    const QColor clrBody = bHover ? CurrentPalette().kAccent : CurrentPalette().kText;
    const QColor clrDark =
        bHover ? CurrentPalette().kAccentDeep : CurrentPalette().kEdge.lighter(150);
    p.setPen(Qt::NoPen);
    const double yTop = h * 0.28, dBodyH = h * 0.26;
    const double xStockEnd = w * 0.04, xBody = w * 0.22;
    const double xBarrel = xBody + w * g.dBody, xEnd = std::min(w * 0.98, xBarrel + w * g.dBarrel);
    // Stock.
    p.setBrush(clrDark);
    if (g.bFullStock) {
        QPainterPath stock;
        stock.moveTo(xStockEnd, yTop + dBodyH * 0.1);
        stock.lineTo(xBody, yTop);
        stock.lineTo(xBody, yTop + dBodyH);
        stock.lineTo(xStockEnd, yTop + dBodyH * 1.6);
        stock.closeSubpath();
        p.drawPath(stock);
    } else {
        p.drawRect(QRectF(xStockEnd, yTop + dBodyH * 0.1, h * 0.08, dBodyH * 1.4));
        p.drawRect(QRectF(xStockEnd, yTop + dBodyH * 0.15, xBody - xStockEnd, h * 0.06));
        p.drawRect(QRectF(xStockEnd, yTop + dBodyH * 1.3, xBody - xStockEnd, h * 0.06));
    }
    // Receiver, barrel and sight rail.
    p.setBrush(clrBody);
    p.drawRoundedRect(QRectF(xBody, yTop, xBarrel - xBody, dBodyH), 2, 2);
    p.drawRect(QRectF(xBarrel, yTop + dBodyH * 0.3, xEnd - xBarrel, dBodyH * 0.35));
    p.drawRect(QRectF(xBody + w * 0.04, yTop - h * 0.08, (xBarrel - xBody) * 0.6, h * 0.08));
    // Grip and magazine.
    p.setBrush(clrDark);
    QPainterPath grip;
    grip.moveTo(xBody + w * 0.03, yTop + dBodyH);
    grip.lineTo(xBody + w * 0.08, yTop + dBodyH);
    grip.lineTo(xBody + w * 0.06, h * 0.95);
    grip.lineTo(xBody + w * 0.01, h * 0.95);
    grip.closeSubpath();
    p.drawPath(grip);
    const double xMag = xBody + (xBarrel - xBody) * 0.55, dMagW = w * 0.05;
    QPainterPath mag;
    mag.moveTo(xMag, yTop + dBodyH);
    mag.lineTo(xMag + dMagW, yTop + dBodyH);
    const double yMagEnd = std::min(h * 0.98, yTop + dBodyH + h * g.dMagDepth);
    if (g.bCurvedMag) {
        mag.quadTo(xMag + dMagW + w * 0.04, (yTop + dBodyH + yMagEnd) / 2, xMag + dMagW + w * 0.05,
                   yMagEnd);
        mag.lineTo(xMag + w * 0.05, yMagEnd);
        mag.quadTo(xMag + w * 0.03, (yTop + dBodyH + yMagEnd) / 2, xMag, yTop + dBodyH);
    } else {
        mag.lineTo(xMag + dMagW, yMagEnd);
        mag.lineTo(xMag, yMagEnd);
    }
    mag.closeSubpath();
    p.drawPath(mag);
    if (g.bForeGrip)
        p.drawRect(QRectF(xBarrel - w * 0.06, yTop + dBodyH, w * 0.025, h * 0.28));
    return img;
}

QImage ColourPanel(QSize sz) {
    return MessageBox(sz);
}
} // namespace SkinPainters
