#pragma once
#include "panels/PanelBase.h"

class CLedPadDlg_Std : public CPanelBase {
public:
    explicit CLedPadDlg_Std(QWidget* pParent)
        : CPanelBase(pParent, "CLedPadDlg_Std", QSize(245, 220)) {}
};
