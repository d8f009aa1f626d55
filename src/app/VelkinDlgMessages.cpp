// The main window's message table, the key filter and what the helpers ask of the panels.
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>

#include "app/VelkinDlg.h"
#include "app/presence/DevicePresence.h"
#include "app/profiles/ProfileOps.h"
#include "config/Log.h"
#include "panels/KeyboardPanels.h"
#include "panels/MousePanels.h"
#include "panels/NotifyDlg.h"
#include "panels/PadPanels.h"
#include "panels/PanelUi.h"
#include "panels/dialogs/KeyFunPickDlg.h"
#include "storage/MacroFolders.h"
#include "widgets/PngBtn.h"
#include "widgets/QtKeyToVk.h"
#include "widgets/SwallowedKeys.h"
#include "widgets/TreeCtrlEx.h"
#include "widgets/WndMessage.h"

// Returns true for each message it handles and false for any other, so the caller can pass those
// on. Panels and helpers are checked before use because any of them may be absent. The three
// presence messages return whatever the presence handler returns, or false when it does not exist.
bool CVelkinDlg::OnWndMessage(uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
    switch (nMsg) {
    case WM_COMMAND_MSG:
        OnCommand(static_cast<int>(wParam));
        return true;
    case WM_TRAY_NOTIFY:
        OnTrayNotify(lParam);
        return true;
    case WM_MENUEX_PICK:
        if (m_pProfiles)
            m_pProfiles->OnMenu(wParam, lParam);
        return true;
    case WM_KB_KEY_CLICKED:
        OnKbKeyClicked(wParam, lParam);
        return true;
    case WM_KB_KEYS_SELECTED:
        if (KeyboardLight())
            KeyboardLight()->OnPictureMessage(nMsg, wParam, lParam);
        return true;
    case WM_TREE_LBUTTONDOWN:
        OnDevListClick(wParam, lParam);
        return true;
    // A wParam of 1 selects the colour picture and any other value selects keys. Marks are cleared
    // so that marks from the other mode are not left showing.
    case WM_KB_PICTURE_MODE:
        if (KeyboardPicture()) {
            KeyboardPicture()->SetPictureMode(wParam == 1 ? CKBColorDlg::PICTURE_COLOURS
                                                          : CKBColorDlg::PICTURE_KEYS);
            KeyboardPicture()->ClearKeyMarks();
            KeyboardPicture()->update();
        }
        return true;
    case WM_PICTURE_BUSY:
        SetBusy(wParam == 1);
        return true;
    case WM_KEYSET_SWITCH:
    case WM_MOUSE_NOTIFY:
    case WM_MONITOR_NOTIFY:
        return m_pPresence && m_pPresence->HandleWndMessage(nMsg, wParam, lParam);
    default:
        return false;
    }
}

// A double click or plain click opens the window through the same command as the menu entry. A
// right click shows the menu only once it has been built.
void CVelkinDlg::OnTrayNotify(intptr_t lParam) {
    if (lParam == TRAY_DBLCLK) {
        OnCommand(CMD_CONFIG);
    } else if (lParam == TRAY_RBUTTONUP && m_pTrayMenu) {
        ShowTrayMenu();
    }
}

// Only clicks on the device list with a non-null item count. The item's record carries the family
// number in dwValue, which goes to SwitchFamily.
void CVelkinDlg::OnDevListClick(uintptr_t wParam, intptr_t lParam) {
    if (wParam != static_cast<uintptr_t>(kDevListId) || !m_pDevList || lParam == 0)
        return;
    CTreeItemRecord* pRec = m_pDevList->RecordOf(reinterpret_cast<HTREEITEM>(lParam));
    if (!pRec)
        return;
    SwitchFamily(static_cast<int>(pRec->dwValue));
}

// In colours mode the click belongs to the light panel. Otherwise wParam is a key index checked
// against the current variant: with a KeyCount of 104, indices 0 to 103 open the dialog and 104 is
// dropped.
void CVelkinDlg::OnKbKeyClicked(uintptr_t wParam, intptr_t lParam) {
    if (!m_state.Current())
        return;
    if (KeyboardPicture() && KeyboardPicture()->PictureMode() == CKBColorDlg::PICTURE_COLOURS) {
        if (KeyboardLight())
            KeyboardLight()->OnPictureMessage(WM_KB_KEY_CLICKED, wParam, lParam);
        return;
    }
    if (wParam >= uintptr_t(KeyboardKeys::KeyCount(m_state.var)))
        return;
    const int nKey = static_cast<int>(wParam);
    const Profile* pPro = m_state.Current();
    // The window edits the key alone; the Fn half is velkinctl's (keyboard key --fn).
    CKeyFunPickDlg dlg(this, nKey, pPro->Kb.KbKeys[nKey],
                       KeyboardKeys::DefaultFor(m_state.var, nKey, EKbLayer::Main),
                       m_state.var.ComboRec != 0, GetMacroFolders(m_state.var).strMac);
    // The panels are busy while the modal dialog runs its own loop, and are freed again whatever
    // the result.
    SetBusy(true);
    const int nResult = dlg.Run();
    SetBusy(false);
    // The profile may have gone while the dialog was open.
    if (nResult != QDialog::Accepted || m_state.Current() != pPro)
        return;
    // CPanelUi lets the assignment ask or tell the user through this window.
    CPanelUi ui(this);
    const CKeyEditResult r = m_state.AssignKeyboardKey(nKey, EKbLayer::Main, dlg.Result(), ui);
    // Only a Done result marks the key and applies it; any other result leaves picture and device
    // as they are.
    if (r.eResult != EKeyEdit::Done)
        return;
    if (KeyboardPicture()) {
        // The mark is computed after the edit, so it shows whether the key now differs from its
        // default.
        KeyboardPicture()->SetKeyMark(nKey,
                                      KeyboardKeys::DiffersFromDefault(m_state.var, *pPro, nKey));
        KeyboardPicture()->update();
    }
    m_state.ApplyNow(FAMILY_KEYBOARD, r.nApplyFlag);
}

// Only key events of child widgets inside this window are filtered; the window's own keys and
// those of other windows go to the base.
bool CVelkinDlg::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pEvent->type() == QEvent::KeyPress || pEvent->type() == QEvent::KeyRelease) {
        auto* pWidget = qobject_cast<QWidget*>(pWatched);
        if (pWidget && pWidget->window() == this && pWidget != this)
            return FilterKey(pWatched, static_cast<QKeyEvent*>(pEvent));
    }
    return QWidget::eventFilter(pWatched, pEvent);
}

// While capturing, presses and releases are both eaten, but only presses reach the picture. In
// reacting mode only presses are taken; releases fall through. Everything else is eaten only when
// IsSwallowedKeyFor says so.
bool CVelkinDlg::FilterKey(QObject* pWatched, QKeyEvent* pEvent) {
    const bool bDown = pEvent->type() == QEvent::KeyPress;
    if (KeyboardPicture() && KeyboardPicture()->IsCapturing()) {
        if (bDown)
            KeyboardPicture()->OnCapturedKey(QtKeyToVk(*pEvent));
        return true;
    }
    if (bDown && KeyboardPicture() && KeyboardPicture()->IsReacting()) {
        KeyboardPicture()->OnPreviewKey(QtKeyToVk(*pEvent));
        return true;
    }
    return IsSwallowedKeyFor(pWatched, pEvent->key());
}

void CVelkinDlg::ReloadKeyPanel() {
    if (KeyPanel() && m_state.Current())
        KeyPanel()->Reload(*m_state.Current());
}

void CVelkinDlg::ReloadDpiPanel() {
    if (DpiPanel() && m_state.Current())
        DpiPanel()->Reload(*m_state.Current());
}

void CVelkinDlg::SelectDpiLevel(int nLevel) {
    if (DpiPanel())
        DpiPanel()->SelectLevel(nLevel);
}

void CVelkinDlg::SetResolutionLevel(int nLevel) {
    SelectDpiLevel(nLevel);
}

bool CVelkinDlg::HasNotifyPopup() const {
    return m_pNotify != nullptr;
}

void CVelkinDlg::ShowNotify(const CNotifyTexts& texts) {
    if (m_pNotify)
        m_pNotify->ShowTexts(texts.strLevel, texts.strValue, texts.strValue2, texts.strMode);
}

void CVelkinDlg::SetRateCode(int nCode) {
    if (RatePanel())
        RatePanel()->SetRateCode(nCode);
}

void CVelkinDlg::SyncMode() {
    if (m_pProfiles)
        m_pProfiles->SyncMode();
}

void CVelkinDlg::SwitchKeySet(int nKeySet) {
    if (m_pProfiles)
        m_pProfiles->OnKeySetSwitch(static_cast<uintptr_t>(nKeySet));
}

void CVelkinDlg::ShowKeySet(int nSet) {
    if (KeyPanel())
        KeyPanel()->ShowKeySet(nSet);
}

void CVelkinDlg::RefreshKeyboardMarks() {
    if (KeyboardPicture())
        KeyboardPicture()->update();
}

void CVelkinDlg::ReloadPanels(int nWhich) {
    if (m_pPanels)
        m_pPanels->Reload(nWhich);
}

void CVelkinDlg::StorePanels(int nFamily) {
    // The caller holds the profile lock (the apply threads snapshot under it).
    if (m_pPanels)
        m_pPanels->Store(nFamily);
}

// Busy state applies to the panels of the family now shown.
void CVelkinDlg::SetBusy(bool bBusy) {
    if (m_pPanels)
        m_pPanels->SetBusy(m_nFamily, bBusy);
}

void CVelkinDlg::SetRateAlternative(bool bOn) {
    if (RatePanel())
        RatePanel()->SetAlternative(bOn);
}

// Nothing happens when the state does not change. Only the mouse family is laid out again. When
// tab 3 is open and the tab is being hidden, LayoutTabs gets -1 instead of 3; in every other case
// it gets the open tab.
void CVelkinDlg::ShowRateTab(bool bShow) {
    if (m_bRateTabShown == bShow)
        return;
    m_bRateTabShown = bShow;
    if (m_nFamily == FAMILY_MOUSE)
        LayoutTabs(m_nOpenTab == 3 && !bShow ? -1 : m_nOpenTab);
}
