#pragma once
// Report rate (tab 3): a placeholder until the panel is built.
#include "panels/PanelBase.h"

class CRateDlg : public CPanelBase {
public:
    explicit CRateDlg(QWidget* pParent) : CPanelBase(pParent, "CRateDlg", QSize(245, 80)) {}
    // The device's rate code 1..4 after its own button changed it.
    void SetRateCode(int nCode) { m_nCode = nCode; }
    int RateCode() const { return m_nCode; }

private:
    int m_nCode = 0;
};
