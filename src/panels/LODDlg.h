#pragma once
// Lift-off distance (tab 4): a placeholder until the panel is built.
#include "panels/PanelBase.h"

class CLODDlg : public CPanelBase {
public:
    explicit CLODDlg(QWidget* pParent) : CPanelBase(pParent, "CLODDlg", QSize(245, 80)) {}
};
