#include "panels/LedDlg.h"

#include "widgets/PngSlider.h"

CLedDlg::CLedDlg(QWidget* pParent, const char* pszName, QSize szPanel)
    : CPanelBase(pParent, pszName, szPanel) {}

void CLedDlg::SendPreview(const CPreviewBlock& block) {
    if (m_fnPreview)
        m_fnPreview(block);
}

void CLedDlg::ShowSlider(CPngSliderBar* pBar, bool bShown) {
    if (!pBar)
        return;
    pBar->setVisible(bShown);
    if (CPngSlider* pThumb = pBar->Slider())
        pThumb->setVisible(bShown);
}
