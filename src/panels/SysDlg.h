#pragma once
// The system's pointer settings (tab 2): a placeholder until the panel is built.
#include "panels/PanelBase.h"

class CSysDlg : public CPanelBase {
public:
    explicit CSysDlg(QWidget* pParent) : CPanelBase(pParent, "CSysDlg", QSize(245, 170)) {}
};
