/*
 * Answers the mouse-key input requests by running one modal dialog per request. Each method writes
 * its outputs only when the dialog was accepted, and returns whether it was.
 */
#include "panels/dialogs/MouseKeyDialogs.h"

#include "config/TextCatalogue.h"
#include "panels/dialogs/ChijiDlg.h"
#include "panels/dialogs/ColorPanelDlg.h"
#include "panels/dialogs/FirekeyDlg.h"
#include "panels/dialogs/PickMacroDlg.h"
#include "session/KeyDialogRules.h"
#include "session/Session.h"
#include "storage/MacroFolders.h"
#include "widgets/MsgDlg.h"

CMouseKeyDialogs::CMouseKeyDialogs(QWidget* pParent, CSession& session)
    : m_pParent(pParent), m_session(session) {}

bool CMouseKeyDialogs::PickMacro(uint32_t& dwMacroId) {
    // The macro picker lists the Mac folder; GunPreset passes the BMac folder instead.
    CPickMacroDlg dlg(m_pParent, GetMacroFolders(m_session.var).strMac);
    if (dlg.Run() != QDialog::Accepted)
        return false;
    dwMacroId = dlg.MacroId();
    return true;
}

bool CMouseKeyDialogs::CaptureCombo(uint8_t& byMod, uint8_t& byVk, uint8_t& byVk2) {
    CMsgDlg dlg(m_pParent, CMsgDlg::MODE_KEY, Txt("tc_msg2"));
    dlg.SetTickBox(m_session.var.ComboRec != 0);
    if (dlg.Run() != MSG_IDOK)
        return false;
    // OK with nothing captured, the modifier and both keys 0, counts as a cancel; the outputs stay
    // untouched.
    if (dlg.m_byMod == 0 && dlg.m_byKey1 == 0 && dlg.m_byKey2 == 0)
        return false;
    byMod = dlg.m_byMod;
    byVk = dlg.m_byKey1;
    byVk2 = dlg.m_byKey2;
    return true;
}

bool CMouseKeyDialogs::FireKey(const KeyAssign& cur, CFireKey& out) {
    CFirekeyDlg dlg(m_pParent, cur);
    if (dlg.Run() != QDialog::Accepted)
        return false;
    out = dlg.Result();
    return true;
}

bool CMouseKeyDialogs::PickColour(uint32_t& dwColour) {
    CColorPanelDlg dlg(m_pParent, COLOUR_PANEL_DEFAULT);
    if (dlg.Run() != QDialog::Accepted)
        return false;
    dwColour = dlg.Colour();
    return true;
}

bool CMouseKeyDialogs::GunPreset(const KeyAssign& cur, CGunPreset& out) {
    CGunPreset start;
    {
        // Only the gun option is read from the profile; the lock is not held while the
        // dialog runs.
        auto lock = m_session.LockProfile();
        // The dialog starts from the profile's gun option combined with the current assignment and
        // the mouse's device settings.
        start = GunPresetFrom(cur, m_session.Current(), m_session.var.Dev.Ms);
    }
    ChijiDlg dlg(m_pParent, start, GetMacroFolders(m_session.var).strBMac);
    if (dlg.Run() != QDialog::Accepted)
        return false;
    out = dlg.Result();
    return true;
}
