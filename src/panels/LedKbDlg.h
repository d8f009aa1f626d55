#pragma once
#include <cstdint>
#include <vector>

#include "panels/PanelBase.h"

// Keyboard lighting; the picture's key choices in colour mode reach it as messages.
class CLedKbDlg_816Std : public CPanelBase {
public:
    explicit CLedKbDlg_816Std(QWidget* pParent)
        : CPanelBase(pParent, "CLedKbDlg_816Std", QSize(245, 300)) {}
    // Messages 1153 and 1154 of the picture, passed on by the window.
    void OnPictureMessage(uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
        m_vMsgs.push_back({nMsg, wParam, lParam});
    }
    struct Msg {
        uint32_t nMsg;
        uintptr_t wParam;
        intptr_t lParam;
    };
    const std::vector<Msg>& PictureMessages() const { return m_vMsgs; }

private:
    std::vector<Msg> m_vMsgs;
};
