/*
 * These functions build dialog and icon images for skins, each returning a freshly painted QImage
 * and sharing no state except the colours from CurrentPalette(). Dialog backgrounds start from the
 * MessageBox base image and buttons from the Button base image, then add bars, rules or marks at
 * fixed pixel positions. Icons start from a transparent premultiplied ARGB image, while the
 * notification tile is opaque RGB32. Only ProgressWindow takes a fill flag; the others vary by
 * state, kind or size.
 */
#include "DialogPainters.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>

#include "SkinPainters.h"
#include "SkinPalette.h"

namespace SkinPainters {
QImage ProgressWindow(QSize sz, bool bFilled) {
    QImage img = MessageBox(sz);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The bar the window fills: (45, 101) to (486, 123).
    const QRectF rcBar(45, 101, 441, 22);
    p.setPen(QPen(CurrentPalette().kEdge, 1.0));
    if (bFilled) {
        // The gradient runs left to right from a lightened deep accent to the accent. The empty
        // bar uses the flat track colour.
        QLinearGradient grad(rcBar.topLeft(), rcBar.topRight());
        grad.setColorAt(0.0, CurrentPalette().kAccentDeep.lighter(130));
        grad.setColorAt(1.0, CurrentPalette().kAccent);
        p.setBrush(grad);
    } else {
        p.setBrush(CurrentPalette().kTrack);
    }
    p.drawRoundedRect(rcBar.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    return img;
}

QImage OptionsDialog(QSize sz) {
    QImage img = MessageBox(sz);
    QPainter p(&img);
    // Rules between the sound, language and skin groups.
    p.fillRect(QRectF(40, 128, sz.width() - 80, 1), CurrentPalette().kEdge);
    p.fillRect(QRectF(40, 203, sz.width() - 80, 1), CurrentPalette().kEdge);
    return img;
}

QImage Dots(int nSize, int nState) {
    QImage img = Button(QSize(nSize, 20), nState);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    // State 1 draws the dots in the accent colour; every other state uses the text colour.
    p.setBrush(nState == 1 ? CurrentPalette().kAccent : CurrentPalette().kText);
    for (int i = -1; i <= 1; ++i)
        p.drawEllipse(QPointF(nSize / 2.0 + i * 6, 10), 1.6, 1.6);
    return img;
}
QImage Notification(QSize sz) {
    // A dark opaque tile (the pop-up is laid semi-transparent over anything) with an accent
    // ring; the texts come in the pop-up's own colour.
    QImage img(sz, QImage::Format_RGB32);
    img.fill(QColor(12, 14, 18));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF rc(0.5, 0.5, sz.width() - 1.0, sz.height() - 1.0);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(CurrentPalette().kAccent, 2.0));
    // The 2-pixel ring sits 3 pixels further inside a rectangle already inset by 0.5, so its
    // stroke stays within the tile.
    p.drawRoundedRect(rc.adjusted(3, 3, -3, -3), 15, 15);
    return img;
}

QImage MacroEditor(QSize sz) {
    QImage img = MessageBox(sz);
    QPainter p(&img);
    // A narrow title strip: the list titles sit right above the lists.
    p.fillRect(QRectF(1, 22, sz.width() - 2, 24), CurrentPalette().kPanel);
    p.fillRect(QRectF(1, 22, sz.width() - 2, 1), CurrentPalette().kAccent);
    // Column rule between the lists and the options.
    p.fillRect(QRectF(470, 60, 1, sz.height() - 130), CurrentPalette().kEdge);
    return img;
}

QImage RecordButton(QSize sz, bool bDown) {
    // A down button uses Button state 2, an up button state 0, and the dot turns brighter red when
    // down.
    QImage img = Button(sz, bDown ? 2 : 0);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(bDown ? QColor(255, 80, 80) : QColor(200, 40, 40));
    p.drawEllipse(QPointF(16, sz.height() / 2.0), 5.5, 5.5);
    return img;
}

QImage FireIcon(int nSize) {
    QImage img(nSize, nSize, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // With nSize 20, c = 10 and r = 8. Each tick runs from the image edge to 0.4 * r (3.2) short
    // of the centre, and the filled centre dot has radius 2.
    const double c = nSize / 2.0, r = nSize / 2.0 - 2;
    QPen pen(CurrentPalette().kAccent, 1.6);
    p.setPen(pen);
    p.drawEllipse(QPointF(c, c), r, r);
    p.drawLine(QPointF(c, 0.5), QPointF(c, c - r * 0.4));
    p.drawLine(QPointF(c, nSize - 0.5), QPointF(c, c + r * 0.4));
    p.drawLine(QPointF(0.5, c), QPointF(c - r * 0.4, c));
    p.drawLine(QPointF(nSize - 0.5, c), QPointF(c + r * 0.4, c));
    // The brush is set only after the ring, so the ring stays hollow while the centre dot is
    // filled.
    p.setBrush(CurrentPalette().kAccent);
    p.drawEllipse(QPointF(c, c), r * 0.25, r * 0.25);
    return img;
}

QImage MacroStepIcon(int nSize, int nKind) {
    QImage img(nSize, nSize, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const double c = nSize / 2.0, r = nSize / 2.0 - 2;
    QPen pen(nKind == 1 ? CurrentPalette().kAccent : CurrentPalette().kText, 1.8);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    switch (nKind) {
    case 0:   // release: an arrow up
    case 1: { // press: an arrow down
        // s flips the arrow. Kind 0 (s = -1) draws from c + r up to c - r, with the head at the
        // top. Kind 1 mirrors it downward.
        const double s = nKind == 0 ? -1 : 1;
        p.drawLine(QPointF(c, c - s * r), QPointF(c, c + s * r));
        const QPointF pts[3] = {
            {c - r * 0.6, c + s * r * 0.2}, {c, c + s * r}, {c + r * 0.6, c + s * r * 0.2}};
        p.drawPolyline(pts, 3);
        break;
    }
    case 2: // pause: a clock
        p.drawEllipse(QPointF(c, c), r, r);
        p.drawLine(QPointF(c, c), QPointF(c, c - r * 0.6));
        p.drawLine(QPointF(c, c), QPointF(c + r * 0.45, c));
        break;
    case 3: // movement: a cross of arrows
        p.drawLine(QPointF(c - r, c), QPointF(c + r, c));
        p.drawLine(QPointF(c, c - r), QPointF(c, c + r));
        // Arrowheads only on the top and right ends, each 2.5 pixels deep.
        p.drawPolyline(QPolygonF({{c - 2.5, c - r + 2.5}, {c, c - r}, {c + 2.5, c - r + 2.5}}));
        p.drawPolyline(QPolygonF({{c + r - 2.5, c - 2.5}, {c + r, c}, {c + r - 2.5, c + 2.5}}));
        break;
    // Any kind other than 0 to 3, negatives included, draws the wheel.
    default: // wheel: a rounded mouse wheel
        p.drawRoundedRect(QRectF(c - r * 0.5, c - r, r, 2 * r), r * 0.5, r * 0.5);
        p.drawLine(QPointF(c, c - r * 0.45), QPointF(c, c + r * 0.1));
        break;
    }
    return img;
}

} // namespace SkinPainters
