#pragma once
// The mouse's panels as the main window holds them: the mouse picture (CKeyMarkDlg) and the
// key panel (CKeyMsDlg) are built; the others still show only their names, and the panels
// themselves come later and take these places.
#include "panels/KeyMarkDlg.h"
#include "panels/KeyMsDlg.h"
#include "panels/PanelBase.h"

// Resolution levels (tab 0).
class CDpiDlg : public CPanelBase {
public:
    explicit CDpiDlg(QWidget* pParent) : CPanelBase(pParent, "CDpiDlg", QSize(245, 190)) {}
    void SelectLevel(int nLevel) { m_nLevel = nLevel; }
    int SelectedLevel() const { return m_nLevel; }

private:
    int m_nLevel = -1;
};

// Mouse lighting (tab 1), one of three layouts chosen by the mouse description.
class CLedMsDlg_8948Std : public CPanelBase {
public:
    explicit CLedMsDlg_8948Std(QWidget* pParent)
        : CPanelBase(pParent, "CLedMsDlg_8948Std", QSize(245, 220)) {}
};
class CLedMsDlg_8948Sig : public CPanelBase {
public:
    explicit CLedMsDlg_8948Sig(QWidget* pParent)
        : CPanelBase(pParent, "CLedMsDlg_8948Sig", QSize(245, 260)) {}
};
class CLedMsDlg_2Light : public CPanelBase {
public:
    explicit CLedMsDlg_2Light(QWidget* pParent)
        : CPanelBase(pParent, "CLedMsDlg_2Light", QSize(245, 300)) {}
};

// The system's pointer settings (tab 2).
class CSysDlg : public CPanelBase {
public:
    explicit CSysDlg(QWidget* pParent) : CPanelBase(pParent, "CSysDlg", QSize(245, 170)) {}
};

// Report rate (tab 3).
class CRateDlg : public CPanelBase {
public:
    explicit CRateDlg(QWidget* pParent) : CPanelBase(pParent, "CRateDlg", QSize(245, 80)) {}
    // The device's rate code 1..4 after its own button changed it.
    void SetRateCode(int nCode) { m_nCode = nCode; }
    int RateCode() const { return m_nCode; }

private:
    int m_nCode = 0;
};

// Lift-off distance (tab 4).
class CLODDlg : public CPanelBase {
public:
    explicit CLODDlg(QWidget* pParent) : CPanelBase(pParent, "CLODDlg", QSize(245, 80)) {}
};

// The light panel variant of a mouse: [OPT] MsFw below 256 the standard one, MsFw >> 8 of 3
// the two-light one, any other the single-light one with its extra list.
CPanelBase* CreateMouseLightPanel(QWidget* pParent, int nMsFw);
