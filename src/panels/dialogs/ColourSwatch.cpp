/*
 * Paints a framed colour and emits clicked for a left press followed by a left release inside it;
 * choosing a new colour is left to whoever connects to the signal.
 */
#include "panels/dialogs/ColourSwatch.h"

#include <QMouseEvent>
#include <QPainter>

#include "widgets/SkinImage.h"

CColourSwatch::CColourSwatch(QWidget* pParent) : QWidget(pParent) {
    setCursor(Qt::PointingHandCursor);
}

void CColourSwatch::SetColour(uint32_t dwColour) {
    m_dwColour = dwColour & 0xFFFFFF;
    update();
}

void CColourSwatch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ColorFromRef(m_dwColour));
    // A light frame, so that black and the background's own colour still show a swatch.
    p.setPen(QColor(200, 200, 200));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CColourSwatch::mousePressEvent(QMouseEvent* pEvent) {
    if (pEvent->button() == Qt::LeftButton)
        m_bPressed = true;
}

void CColourSwatch::mouseReleaseEvent(QMouseEvent* pEvent) {
    if (pEvent->button() != Qt::LeftButton || !m_bPressed)
        return;
    m_bPressed = false;
    // Releasing outside the swatch after pressing inside it cancels the click, so nothing is
    // emitted.
    if (rect().contains(pEvent->position().toPoint()))
        emit clicked();
}
