/*
 * Paints one level tile: the panel's background piece, the normal or selected image, then a
 * heading line and one or two value lines, each shrunk to fit, and keeps the accessible name and
 * description in step with those texts and the selection. A left-button release inside the tile
 * posts WM_LEVEL_TILE_CLICK with the tile's index to the parent panel.
 */
#include "panels/DpiGridDlg.h"

#include <QMouseEvent>
#include <QPainter>

#include "config/TextCatalogue.h"
#include "platform/WndMessageIds.h"
#include "widgets/AccessibleRole.h"
#include "widgets/UiFont.h"
#include "widgets/WndMessage.h"

namespace {
// The boxes behind the values, so a light tile image never swallows the digits.
const QColor kValueBox(0x09, 0x09, 0x09);
} // namespace

CDpiGridDlg::CDpiGridDlg(QWidget* pParent, int nIndex) : QWidget(pParent), m_nIndex(nIndex) {
    resize(kSize, kSize);
    setCursor(Qt::PointingHandCursor);
    SetAccessible(this, QAccessible::Button, QString());
}

void CDpiGridDlg::SetImages(const QImage& imgNr, const QImage& imgDn) {
    m_imgNr = imgNr;
    m_imgDn = imgDn;
    update();
}

void CDpiGridDlg::SetBackground(const QImage& imgPiece) {
    m_imgBkg = imgPiece;
    update();
}

void CDpiGridDlg::SetTextColour(const QColor& clr) {
    m_clrText = clr;
    update();
}

void CDpiGridDlg::SetTexts(const QString& strHeading, const QString& strValue,
                           const QString& strValue2) {
    // Unchanged texts return early, sparing the accessible update and repaint that slider drags
    // would otherwise cause on every move.
    if (strHeading == m_strHeading && strValue == m_strValue && strValue2 == m_strValue2)
        return;
    m_strHeading = strHeading;
    m_strValue = strValue;
    m_strValue2 = strValue2;
    UpdateAccessible();
    update();
}

void CDpiGridDlg::SetSelected(bool bSelected) {
    if (bSelected == m_bSelected)
        return;
    m_bSelected = bSelected;
    UpdateAccessible();
    update();
}

void CDpiGridDlg::UpdateAccessible() {
    // Reads, for example, "DPI 2: 800" for linked axes, or "2: 800 / 1600" when a second value is
    // set.
    QString str = m_strHeading + QStringLiteral(": ") + m_strValue;
    if (!m_strValue2.isEmpty())
        str += QStringLiteral(" / ") + m_strValue2;
    setAccessibleName(str);
    setAccessibleDescription(m_bSelected ? QString::fromStdString(Txt("tc_lx_editing"))
                                         : QString());
}

void CDpiGridDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!m_imgBkg.isNull())
        p.drawImage(0, 0, m_imgBkg);
    const QImage& img = m_bSelected ? m_imgDn : m_imgNr;
    if (!img.isNull())
        p.drawImage(rect(), img);
    p.setPen(m_bSelected ? QColor(Qt::white) : m_clrText);
    // One line for the heading and one per value, spread over the tile's height.
    const int nLines = m_strValue2.isEmpty() ? 2 : 3;
    const int nLineH = height() / nLines;
    DrawFitted(p, QRect(0, 0, width(), nLineH), m_strHeading);
    const QString* apValues[2] = {&m_strValue, &m_strValue2};
    for (int i = 1; i < nLines; ++i) {
        // Value boxes are inset 2 pixels at each side and stop a pixel short of the next line,
        // leaving a gap between them.
        const QRect rc(2, i * nLineH, width() - 4, nLineH - 1);
        p.fillRect(rc, kValueBox);
        DrawFitted(p, rc, *apValues[i - 1]);
    }
}

void CDpiGridDlg::DrawFitted(QPainter& p, const QRect& rc, const QString& str) const {
    // Five digits do not fit a tile at the tile's font: the text shrinks until it does.
    QFont font = UiFontOr(ShellDlgFont(kFontPx, 400));
    // Tries 14 down to 8 pixels and keeps the first size whose text fits within two pixels of the
    // rect's width; text that never fits is drawn at 8 pixels.
    for (int nPx = kFontPx; nPx >= 8; --nPx) {
        font.setPixelSize(nPx);
        if (QFontMetrics(font).horizontalAdvance(str) <= rc.width() - 2)
            break;
    }
    p.setFont(font);
    p.drawText(rc, Qt::AlignCenter, str);
}

void CDpiGridDlg::mouseReleaseEvent(QMouseEvent* pEvent) {
    // The release has to land inside the tile, so pressing and then dragging off cancels the
    // click.
    if (pEvent->button() == Qt::LeftButton && rect().contains(pEvent->position().toPoint()))
        PostWndMessage(parentWidget(), WM_LEVEL_TILE_CLICK, 0, m_nIndex);
}
