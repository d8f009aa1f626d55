/*
 * Connects the window's profile actions to the session. The constructor registers this object as a
 * session listener and the destructor removes it; OnSessionChange turns session changes into view
 * updates. Selection, mode and key-set requests are forwarded to the session, and the current
 * profile's sound is looped on show and stopped on close.
 */
#include "app/profiles/ProfileOps.h"

#include <cstdio>
#include <memory>

#include "app/dialogs/SoundPlayer.h"
#include "app/profiles/ProfileOpsInternal.h"
#include "config/Log.h"
#include "device/hid/Drv8948.h"
#include "platform/FileLookup.h"

namespace {
// The mouse's sensor is read only when its driver is a CDrv8948, otherwise 0; it is used only for
// the log line.
int ConnectedSensor(const CSession& session) {
    auto* pDrv = session.pMs ? dynamic_cast<CDrv8948*>(session.pMs->Drv()) : nullptr;
    return pDrv ? pDrv->ConnectedSensor() : 0;
}
} // namespace

CProfileOps::CProfileOps(CSession& session, IProfileView& view)
    : m_session(session), m_view(view), m_pUi(std::make_unique<CViewUi>(view)) {
    m_session.AddListener(this);
}

CProfileOps::~CProfileOps() {
    m_session.RemoveListener(this);
}

void CProfileOps::SetFileChooser(IFileChooser* pChooser) {
    m_pChooser = pChooser;
}

// A current-profile change with no current profile leaves the view as it is.
void CProfileOps::OnSessionChange(const CSessionChange& change) {
    const Profile* p = m_session.Current();
    switch (change.eWhat) {
    case ESessionChange::CurrentProfile:
        if (!p)
            return;
        m_view.SetSelector(ProfileName(*p), p->dwId);
        RefreshWindow();
        break;
    case ESessionChange::ProfileName:
        if (p)
            m_view.SetSelector(ProfileName(*p), p->dwId);
        break;
    case ESessionChange::Mode:
        RefreshModes();
        m_view.ReloadPanels(RELOAD_ALL);
        break;
    case ESessionChange::KeySet:
        m_view.ShowKeySet(change.nValue);
        break;
    case ESessionChange::KeyboardKeys:
        m_view.RefreshKeyboardMarks();
        break;
    case ESessionChange::ProfileList:
    case ESessionChange::DeviceState:
    case ESessionChange::ApplyDone:
    case ESessionChange::MouseKeys: // the key panel follows them itself
    case ESessionChange::Sensor:    // and the sensor panels theirs
    case ESessionChange::Lighting:  // and the lighting panels theirs
        break;
    }
}

void CProfileOps::LoadProfiles() {
    m_session.LoadProfiles();
}

// Profiles load when none are loaded or the list is empty. Current is read again after selecting.
// A missing sound file is reported with its path, cut to fit the 600-byte buffer.
void CProfileOps::OnShow() {
    if (!m_session.Loaded() || m_session.proList.Count() == 0)
        LoadProfiles();
    Profile* p = m_session.Current();
    if (!p)
        return;
    SelectProfile(p->dwId);
    p = m_session.Current();
    const std::string strSound = p ? ProfileSound(*p) : std::string();
    if (!m_session.var.nPlaySound || strSound.empty())
        return;
    if (FileLookup::Exists(strSound)) {
        m_view.Sound().PlayLooping(strSound);
    } else {
        char sz[600];
        std::snprintf(sz, sizeof sz, "Open file failed, %s", strSound.c_str());
        m_view.Message(sz);
    }
}

// A cancelled options dialog changes nothing; with sound off the loop stops, otherwise it restarts
// with the current profile's file.
void CProfileOps::OnOptionsClosed(bool bOk) {
    if (!bOk)
        return;
    if (!m_session.var.nPlaySound) {
        m_view.Sound().Stop();
        return;
    }
    Profile* p = m_session.Current();
    const std::string strSound = p ? ProfileSound(*p) : std::string();
    if (!strSound.empty() && FileLookup::Exists(strSound))
        m_view.Sound().PlayLooping(strSound);
}

void CProfileOps::OnCloseButton() {
    Profile* p = m_session.Current();
    if (p && !ProfileSound(*p).empty() && m_session.var.nPlaySound)
        m_view.Sound().Stop();
}

bool CProfileOps::SelectProfile(uint32_t dwId) {
    return m_session.Select(dwId);
}

void CProfileOps::RefreshWindow() {
    LogPrint("Init UI Layout for 0x%x", unsigned(ConnectedSensor(m_session)));
    RefreshModes();
    m_view.ReloadPanels(RELOAD_ALL);
    const int nFamily = m_view.SelectedFamily();
    if (nFamily != FAMILY_NONE)
        m_view.SwitchFamily(nFamily);
}

// The mode buttons are always set, the rate tabs only with GunFw. With nShowUsbRateForPUBGNum
// above 0 and mode 1, the alternative rate shows and the tab layout is left alone. An open tab 1
// or 3 falls back to 0.
void CProfileOps::RefreshModes() {
    m_view.RefreshKeyboardMarks();
    Profile* p = m_session.Current();
    if (!p)
        return;
    const int nMode = p->Ms.nMode;
    m_view.SetModeButtons(nMode);
    if (!m_session.GunFw())
        return;
    const MouseDesc& ms = m_session.var.Dev.Ms;
    if (ms.nShowUsbRateForPUBGNum > 0 && nMode == 1) {
        m_view.SetRateAlternative(true);
        return;
    }
    m_view.SetRateAlternative(false);
    m_view.ShowRateTab(nMode == 0 && ms.ShowUsbRate != 0 && ms.AlwaysHideUsbRate == 0);
    int nOpen = m_view.OpenTab();
    if (nOpen == 1 || nOpen == 3)
        nOpen = 0;
    m_view.LayoutTabs(nOpen);
}

// Buttons count from 1: button 1 selects mode 0. Numbers outside 1..MS_MODE_NUM are ignored.
void CProfileOps::OnModeButton(int nButton) {
    if (m_session.var.Dev.Ms.ShowOnlyModeString)
        return;
    if (nButton >= 1 && nButton <= MS_MODE_NUM)
        SwitchMode(nButton - 1, true);
}

void CProfileOps::SwitchMode(int nMode, bool bWrite) {
    m_session.SwitchMode(nMode, bWrite);
}

void CProfileOps::SyncMode() {
    m_session.SyncMode();
}

// wParam 0..2 picks that key set; any larger value passes -1.
void CProfileOps::OnKeySetSwitch(uintptr_t wParam) {
    m_session.SwitchKeySet(wParam <= 2 ? int(wParam) : -1);
}
