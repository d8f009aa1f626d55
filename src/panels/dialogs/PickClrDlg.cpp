/*
 * Shows up to PICK_COLOR_MAX preset colours as a row of swatch buttons placed by PickSwatchLefts.
 * It keeps the index of the one selected swatch in m_nSelected and updates it from the swatches'
 * click messages. Colour reads the selected swatch back; with no colours nothing is ever selected
 * and PICK_COLOUR_NONE is returned.
 */
#include "panels/dialogs/PickClrDlg.h"

#include <QPainter>

#include "config/MouseDesc.h"
#include "panels/dialogs/ColorBtnDlg.h"
#include "session/PickColourRules.h"
#include "widgets/WndMessage.h"

CPickClrDlg::CPickClrDlg(QWidget* pParent, std::vector<uint32_t> vColours, std::string strTitle)
    : CSkinDlg(pParent, kBackground), m_vColours(std::move(vColours)),
      m_strTitle(strTitle.empty() ? PICK_DEFAULT_TITLE : std::move(strTitle)) {
    // Extra colours are dropped from the end, so only the first PICK_COLOR_MAX get swatches.
    if (m_vColours.size() > size_t(PICK_COLOR_MAX))
        m_vColours.resize(size_t(PICK_COLOR_MAX));
}

CColorBtnDlg* CPickClrDlg::Swatch(int i) const {
    // Bounds-checked: -1, the value before any selection, and indices past the end give null.
    return i >= 0 && i < SwatchCount() ? m_vSwatches[size_t(i)] : nullptr;
}

uint32_t CPickClrDlg::Colour() const {
    if (CColorBtnDlg* p = Swatch(m_nSelected))
        return p->Colour();
    return PICK_COLOUR_NONE;
}

void CPickClrDlg::BuildControls() {
    // The window's title is the registry's; screen readers read the heading.
    setAccessibleName(QString::fromStdString(m_strTitle));
    MakeCloseButton(QPoint(width() - 36, 10));
    MakeOkButton(QPoint(width() - 142, height() - 42), "button3_nr.png", "button3_ov.png");
    // One x position per colour, computed from the count and the dialog's width.
    const std::vector<int> vLefts = PickSwatchLefts(int(m_vColours.size()), width());
    for (size_t i = 0; i < m_vColours.size(); ++i) {
        auto* p = new CColorBtnDlg(this, int(i));
        p->setGeometry(vLefts[i], PICK_SWATCH_TOP, PICK_SWATCH_SIZE, PICK_SWATCH_SIZE);
        p->SetColour(m_vColours[i]);
        p->SetOpenMode(CColorBtnDlg::OPEN_NEVER);
        m_vSwatches.push_back(p);
    }
    // Selects the first swatch; with no colours this does nothing and m_nSelected stays -1.
    Select(0);
}

void CPickClrDlg::Select(int nIndex) {
    // An out-of-range index, such as an unknown one in a click message, leaves the selection
    // unchanged.
    if (!Swatch(nIndex))
        return;
    m_nSelected = nIndex;
    for (int i = 0; i < SwatchCount(); ++i)
        m_vSwatches[size_t(i)]->SetSelected(i == nIndex);
}

bool CPickClrDlg::event(QEvent* pEvent) {
    if (pEvent->type() == CWndMessageEvent::EventType()) {
        auto* pMsg = static_cast<CWndMessageEvent*>(pEvent);
        if (pMsg->m_nMsg == WM_SWATCH_CLICKED) {
            // Selecting, never deselecting: a click on the selected swatch keeps it.
            Select(int(pMsg->m_lParam));
            return true;
        }
    }
    return CSkinDlg::event(pEvent);
}

void CPickClrDlg::OnOk() {
    // Always accepts; Colour tells the caller what, if anything, was chosen.
    done(QDialog::Accepted);
}

void CPickClrDlg::PaintOver(QPainter& p) {
    DrawLine(p, TitleRect(), m_strTitle);
}
