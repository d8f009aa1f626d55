#pragma once
// CMouseKeyDialogs: the window's answers to what completing a mouse button's function asks
// (IMouseKeyInputs): the macro picker, the key-combination capture box, the rapid-fire
// dialog, the free colour panel and the gun preset dialog, each modal over the main window.
// The key panel hands it to CSession::ChooseMouseKey.
#include "session/MouseKeys.h"

class CSession;
class QWidget;

class CMouseKeyDialogs : public IMouseKeyInputs {
public:
    // pParent: a widget of the main window (the dialogs centre on its window). The session
    // gives the settings, the folders and the current profile's gun option.
    CMouseKeyDialogs(QWidget* pParent, CSession& session);

    bool PickMacro(uint32_t& dwMacroId) override;
    // The key-capture box with the prompt tc_msg2, modifier tick boxes when [OPT] ComboRec
    // is set; false when it was cancelled or captured nothing.
    bool CaptureCombo(uint8_t& byMod, uint8_t& byVk, uint8_t& byVk2) override;
    bool FireKey(const KeyAssign& cur, CFireKey& out) override;
    // The free colour panel, starting from red.
    bool PickColour(uint32_t& dwColour) override;
    bool GunPreset(const KeyAssign& cur, CGunPreset& out) override;

private:
    QWidget* m_pParent;
    CSession& m_session;
};
