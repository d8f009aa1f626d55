#pragma once
#include "panels/PanelBase.h"

class CPadMarkDlg : public CPanelBase {
public:
    static constexpr const char* kPicture = "pad_nr.png";
    explicit CPadMarkDlg(QWidget* pParent) : CPanelBase(pParent, "CPadMarkDlg", QSize(380, 300)) {
        SetPicture(kPicture);
    }
};
