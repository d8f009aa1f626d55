#include "panels/LedDlg.h"

CLedDlg::CLedDlg(QWidget* pParent, const char* pszName, QSize szPanel)
    : CPanelBase(pParent, pszName, szPanel) {}

void CLedDlg::SendPreview(const CPreviewBlock& block) {
    if (m_fnPreview)
        m_fnPreview(block);
}
