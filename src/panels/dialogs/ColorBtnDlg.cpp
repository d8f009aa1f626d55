/*
 * Shows one colour as a clickable swatch with its selection and index, and forwards what the user
 * does with it as posted window messages to the parent. A left release after a plain press reports
 * a selection request, while a press or double click, depending on the open mode, runs either the
 * colour panel or the preset picker through OpenDialog and RunDialog. RunDialog returns the colour
 * only when the dialog was accepted. Every setter goes through UpdateAccessible, so the name
 * screen readers announce follows the colour, index and caption.
 */
#include "panels/dialogs/ColorBtnDlg.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>

#include "config/GlobalVar.h"
#include "config/TextCatalogue.h"
#include "panels/dialogs/ColorPanelDlg.h"
#include "panels/dialogs/PickClrDlg.h"
#include "session/PickColourRules.h"
#include "widgets/AccessibleRole.h"
#include "widgets/FocusMark.h"
#include "widgets/SkinImage.h"
#include "widgets/UiFont.h"
#include "widgets/WndMessage.h"

namespace {
// "#RRGGBB" of a 0x00BBGGRR colour, as colour pickers everywhere write it.
QString HexName(uint32_t dwColour) {
    // Red is the low byte, so it is printed first: 0x00336699 gives red 0x99, green 0x66 and blue
    // 0x33, so "#996633".
    return QStringLiteral("#%1%2%3")
        .arg(dwColour & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((dwColour >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((dwColour >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}
} // namespace

CColorBtnDlg::CColorBtnDlg(QWidget* pParent, int nIndex) : QWidget(pParent), m_nIndex(nIndex) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    SetAccessible(this, QAccessible::Button, QString());
    SetAccessibleCheckable(this, true);
    UpdateAccessible();
}

void CColorBtnDlg::SetColour(uint32_t dwColour) {
    // The top byte is dropped, so Colour() and the messages always carry a plain 0x00BBGGRR value.
    m_dwColour = dwColour & 0xFFFFFF;
    UpdateAccessible();
    update();
}

void CColorBtnDlg::SetIndex(int nIndex) {
    m_nIndex = nIndex;
    UpdateAccessible();
    update();
}

void CColorBtnDlg::SetSelected(bool bSelected) {
    // Returning early when nothing changes avoids a redundant checked-state notification to screen
    // readers and a repaint.
    if (m_bSelected == bSelected)
        return;
    m_bSelected = bSelected;
    SetAccessibleChecked(this, bSelected);
    update();
}

void CColorBtnDlg::SetCaption(const std::string& strCaption) {
    m_strCaption = strCaption;
    UpdateAccessible();
}

// A caption wins and keeps the hex value as the description; without one, a non-negative index
// gives "Colour 3: #RRGGBB" for index 2 (shown one-based), and a negative index leaves the number
// out.
void CColorBtnDlg::UpdateAccessible() {
    const QString strHex = HexName(m_dwColour);
    if (!m_strCaption.empty()) {
        setAccessibleName(QString::fromStdString(m_strCaption));
        setAccessibleDescription(strHex);
    } else if (m_nIndex >= 0) {
        setAccessibleName(QStringLiteral("%1 %2: %3")
                              .arg(QString::fromStdString(Txt("tc_lx_colour")))
                              .arg(m_nIndex + 1)
                              .arg(strHex));
    } else {
        setAccessibleName(
            QStringLiteral("%1: %2").arg(QString::fromStdString(Txt("tc_lx_colour")), strHex));
    }
}

void CColorBtnDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor clr = ColorFromRef(m_dwColour);
    p.fillRect(rect(), clr);
    p.setBrush(Qt::NoBrush);
    if (m_bSelected) {
        // A white ring between two black lines stands out on any colour and any skin.
        p.setPen(Qt::black);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.drawRect(rect().adjusted(3, 3, -4, -4));
        p.setPen(QPen(Qt::white, 2));
        p.drawRect(rect().adjusted(2, 2, -2, -2));
    } else {
        // A light frame, so that black and the background's own colour still show a swatch.
        p.setPen(QColor(200, 200, 200));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (m_nIndex >= 0) {
        // The index in the corner, dark on light colours and light on dark ones.
        const int nLuma = (299 * clr.red() + 587 * clr.green() + 114 * clr.blue()) / 1000;
        const bool bLight = nLuma > 140;
        p.setPen(bLight ? Qt::black : Qt::white);
        // The font follows the swatch height: a 20 pixel swatch gives 9, and anything shorter than
        // 18 pixels stays at 8.
        p.setFont(ShellDlgFont(std::max(8, height() / 2 - 1), 400));
        p.drawText(rect().adjusted(0, 0, -3, -1), Qt::AlignRight | Qt::AlignBottom,
                   QString::number(m_nIndex + 1));
    }
    if (ShowsFocusMark(this))
        DrawFocusMark(p, rect().adjusted(1, 1, -2, -2), ColorFromRef(gVar.Btn_txt_clr_ov));
}

void CColorBtnDlg::focusInEvent(QFocusEvent* pEvent) {
    NoteFocusIn(this, pEvent->reason());
    update();
}

void CColorBtnDlg::focusOutEvent(QFocusEvent*) {
    update();
}

void CColorBtnDlg::mousePressEvent(QMouseEvent* pEvent) {
    if (pEvent->button() != Qt::LeftButton)
        return;
    // In press mode the dialog opens at once, and m_bPressed stays false so the matching release
    // posts no WM_SWATCH_CLICKED.
    if (m_nOpenMode == OPEN_PRESS) {
        // The button goes up over the dialog: this press is no click of the swatch.
        m_bPressed = false;
        OpenDialog();
        return;
    }
    m_bPressed = true;
}

void CColorBtnDlg::mouseDoubleClickEvent(QMouseEvent* pEvent) {
    // Qt delivers press, release, double click, release; the first press and release have already
    // posted a click, and clearing m_bPressed here keeps the second release from posting another
    // one.
    if (pEvent->button() == Qt::LeftButton && m_nOpenMode == OPEN_DOUBLE_CLICK) {
        m_bPressed = false;
        OpenDialog();
        return;
    }
    // In any other mode the double click counts as an ordinary press, so the second release
    // reports a second click.
    mousePressEvent(pEvent);
}

void CColorBtnDlg::mouseReleaseEvent(QMouseEvent* pEvent) {
    if (pEvent->button() != Qt::LeftButton || !m_bPressed)
        return;
    m_bPressed = false;
    PostWndMessage(parentWidget(), WM_SWATCH_CLICKED, m_bSelected ? 0 : 1, m_nIndex);
}

void CColorBtnDlg::OpenDialog() {
    // The busy window and the swatch may both be gone when the dialog returns (the exit
    // command closes the program's dialogs).
    QPointer<QObject> pBusy = m_pBusy;
    // Both guards are checked after RunDialog, because the modal loop can delete this swatch or
    // the busy window while it runs.
    QPointer<CColorBtnDlg> pSelf(this);
    if (pBusy)
        SendWndMessage(pBusy, WM_PICTURE_BUSY, 1, 0);
    const std::optional<uint32_t> dwChosen = RunDialog();
    if (pBusy)
        SendWndMessage(pBusy, WM_PICTURE_BUSY, 0, 0);
    if (!pSelf || !dwChosen)
        return;
    SetColour(*dwChosen);
    // A message set through SetColourMessage replaces the default one and its own lParam replaces
    // the index.
    if (m_nColourMsg != 0)
        PostWndMessage(parentWidget(), m_nColourMsg, m_dwColour, m_lColourParam);
    else
        PostWndMessage(parentWidget(), WM_SWATCH_COLOUR, m_dwColour, m_nIndex);
}

std::optional<uint32_t> CColorBtnDlg::RunDialog() {
    std::optional<uint32_t> dwChosen;
    QPointer<CSkinDlg> pDlg;
    if (m_nDialogKind == DIALOG_PANEL) {
        auto* pPanel = new CColorPanelDlg(this, m_dwColour);
        pDlg = pPanel;
        // The dialog's QPointer is checked before Colour() is read, since the dialog itself can be
        // deleted during Run.
        if (pPanel->Run() == QDialog::Accepted && pDlg)
            dwChosen = pPanel->Colour();
    } else {
        auto* pPicker = new CPickClrDlg(this, PickColours(gVar.Dev.Ms), Txt("tc_ms8"));
        pDlg = pPicker;
        if (pPicker->Run() == QDialog::Accepted && pDlg)
            dwChosen = pPicker->Colour();
    }
    // If the dialog is already gone, data() is null and the delete does nothing; otherwise the
    // swatch frees the dialog it created.
    delete pDlg.data();
    return dwChosen;
}
