#pragma once
// Resolution levels (tab 0): a placeholder until the panel is built.
#include "panels/PanelBase.h"

class CDpiDlg : public CPanelBase {
public:
    explicit CDpiDlg(QWidget* pParent) : CPanelBase(pParent, "CDpiDlg", QSize(245, 190)) {}
    void SelectLevel(int nLevel) { m_nLevel = nLevel; }
    int SelectedLevel() const { return m_nLevel; }

private:
    int m_nLevel = -1;
};
