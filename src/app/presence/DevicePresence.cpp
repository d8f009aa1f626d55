// Arrival and removal of the configured devices.
#include "app/presence/DevicePresence.h"

#include <QTimer>

#include "app/presence/UsbMonitor.h"
#include "config/Log.h"
#include "config/TextCatalogue.h"
#include "device/hid/KbMonitorThread.h"
#include "device/models/Dev8948.h"
#include "device/models/DiscoveryThread.h"
#include "platform/MessageBox.h"
#include "widgets/WndMessage.h"

namespace {

// Default scheduler: runs each function once after the delay with a single-shot timer. Because the
// timer's context is this presence object, a timer still waiting when the object is destroyed
// never calls its function.
class CTimerScheduler : public IPresenceScheduler {
public:
    explicit CTimerScheduler(QObject* pContext) : m_pContext(pContext) {}
    void After(uint32_t nMs, std::function<void()> fn) override {
        // The context object cancels the timer when presence goes away first.
        QTimer::singleShot(int(nMs), m_pContext, std::move(fn));
    }

private:
    QObject* m_pContext;
};

// Short family tag for the log lines. Any family other than these three gives an empty tag.
const char* FamilyName(int nFamily) {
    switch (nFamily) {
    case FAMILY_MOUSE:
        return "MS";
    case FAMILY_KEYBOARD:
        return "KB";
    case FAMILY_PAD:
        return "PAD";
    default:
        return "";
    }
}

} // namespace

// The owned timer scheduler is created here and made the active one, so m_pScheduler is set before
// any arrival can call After.
CDevicePresence::CDevicePresence(CSession& state, IPresenceView& view, QObject* pParent)
    : QObject(pParent), m_state(state), m_view(view), m_patterns(state.var),
      m_pTimerScheduler(std::make_unique<CTimerScheduler>(this)),
      m_pTarget(std::make_unique<CQtWndTarget>(this)) {
    m_pScheduler = m_pTimerScheduler.get();
}

CDevicePresence::~CDevicePresence() {
    Shutdown();
}

// Null puts the owned timer scheduler back, so m_pScheduler is never left null.
void CDevicePresence::SetScheduler(IPresenceScheduler* pScheduler) {
    m_pScheduler = pScheduler ? pScheduler : m_pTimerScheduler.get();
}

// The monitor and its two connections are made only on the first call; later calls reuse them.
// True when the monitor already runs or starts now.
bool CDevicePresence::StartUsbMonitor() {
    if (!m_pUsb) {
        m_pUsb = std::make_unique<CUsbMonitor>();
        connect(m_pUsb.get(), &CUsbMonitor::DeviceArrived, this,
                [this](const std::string& s) { OnDeviceArrival(s); });
        connect(m_pUsb.get(), &CUsbMonitor::DeviceRemoved, this,
                [this](const std::string& s) { OnDeviceRemoval(s); });
    }
    return m_pUsb->Running() || m_pUsb->Start();
}

// Raising the generation turns every function already handed to After into a no-op. Clearing the
// pending flags lets a later arrival start its retries afresh.
void CDevicePresence::Shutdown() {
    ++m_nGeneration;
    for (bool& b : m_bPending)
        b = false;
    if (m_pKbMon)
        m_pKbMon->Stop();
    if (m_pUsb)
        m_pUsb->Stop();
}

CWndTarget* CDevicePresence::Target() {
    return m_pTarget.get();
}

// Posted window messages reach this object as CWndMessageEvent and go through the same switch as
// direct calls. Every other event goes to QObject.
bool CDevicePresence::event(QEvent* pEvent) {
    if (pEvent->type() == CWndMessageEvent::EventType()) {
        auto* pMsg = static_cast<CWndMessageEvent*>(pEvent);
        HandleWndMessage(pMsg->m_nMsg, pMsg->m_wParam, pMsg->m_lParam);
        return true;
    }
    return QObject::event(pEvent);
}

bool CDevicePresence::HandleWndMessage(uint32_t nMsg, uintptr_t wParam, intptr_t) {
    switch (nMsg) {
    case WM_MOUSE_NOTIFY:
        OnMouseNotify(wParam);
        return true;
    case WM_MONITOR_NOTIFY:
        OnMonitorNotify(wParam);
        return true;
    case WM_KEYSET_SWITCH:
        OnKeySetMessage(int(wParam));
        return true;
    default:
        return false;
    }
}

// The generation is taken at scheduling time. For example, a retry scheduled at generation 0 finds
// 1 after Shutdown and returns without calling fn.
void CDevicePresence::After(uint32_t nMs, std::function<void()> fn) {
    const uint32_t nGen = m_nGeneration;
    m_pScheduler->After(nMs, [this, nGen, fn = std::move(fn)] {
        if (nGen == m_nGeneration)
            fn();
    });
}

// Only families 1..3 index the four pending flags; anything else reports false.
bool CDevicePresence::ArrivalPending(int nFamily) const {
    return nFamily > 0 && nFamily < 4 && m_bPending[nFamily];
}

// The raw path is logged before matching, so unmatched paths also appear in the log. The first try
// waits 100 ms for a pad and 1000 ms otherwise.
void CDevicePresence::OnDeviceArrival(const std::string& strPath) {
    LogPrint("arrive device:  %s", strPath.c_str());
    const int nFamily = m_patterns.Family(strPath);
    if (nFamily == FAMILY_NONE || m_bClosing)
        return;
    LogPrint("Device %s IN", FamilyName(nFamily));
    // One device brings several hidraw nodes, each with its own event; the retries that
    // already run cover them all.
    if (m_bPending[nFamily])
        return;
    m_bPending[nFamily] = true;
    const uint32_t nMs = nFamily == FAMILY_PAD ? kPadRetryMs : kMouseRetryMs;
    After(nMs, [this, nFamily] { ArrivalTry(nFamily, 1); });
}

// The job sets bit i when driver i of ArrivalDrivers answers ProbeDevice with 1. For example, the
// companion found and the own keyboard not gives 1. The job runs on the discovery thread when one
// is set, and synchronously otherwise.
void CDevicePresence::ArrivalTry(int nFamily, int nTry) {
    const std::vector<CHidDrv*> vDrv = ArrivalDrivers(nFamily);
    auto job = [vDrv] {
        int nFound = 0;
        for (size_t i = 0; i < vDrv.size(); ++i)
            if (ProbeDevice(*vDrv[i]) == 1)
                nFound |= 1 << i;
        return nFound;
    };
    // Every driver is committed even when presence has shut down since; only the outcome is
    // dropped then.
    auto done = [this, vDrv, nFamily, nTry, nGen = m_nGeneration](int nFound) {
        for (CHidDrv* p : vDrv)
            CommitDevice(*p);
        // Presence shut down meanwhile: the answer is not wanted any more.
        if (nGen != m_nGeneration)
            return;
        ArrivalTried(nFamily, nTry, ArrivalFound(nFamily, nFound));
    };
    if (!m_pDiscovery) {
        done(job());
        return;
    }
    m_pDiscovery->Run(job, [done](int nFound, const std::vector<CDiscoveryBox>& vBoxes) {
        for (const CDiscoveryBox& box : vBoxes)
            PlatformMessageBox(box.strTitle, box.strText);
        done(nFound);
    });
}

// At most three tries: the first after the arrival delay, each later one after 1000 ms (100 ms for
// a pad). The pending flag stays set until the last try ends.
void CDevicePresence::ArrivalTried(int nFamily, int nTry, bool bFound) {
    if (!bFound && nTry < kArrivalTries) {
        const uint32_t nMs = nFamily == FAMILY_PAD ? kPadRetryMs : kKbRetryMs;
        After(nMs, [this, nFamily, nTry] { ArrivalTry(nFamily, nTry + 1); });
        return;
    }
    m_bPending[nFamily] = false;
    if (bFound && nFamily == FAMILY_MOUSE)
        MouseConnected();
    emit ArrivalDone(nFamily, bFound);
}

// The order here fixes the bit order that ArrivalFound reads.
std::vector<CHidDrv*> CDevicePresence::ArrivalDrivers(int nFamily) const {
    std::vector<CHidDrv*> v;
    auto add = [&v](const std::unique_ptr<CHidDev>& p) {
        if (p && p->Drv())
            v.push_back(p->Drv());
    };
    switch (nFamily) {
    case FAMILY_MOUSE:
        add(m_state.pMs);
        break;
    case FAMILY_KEYBOARD:
        // The companion keyboard first, then a keyboard of its own.
        add(m_state.pCompanion);
        add(m_state.pKb);
        break;
    case FAMILY_PAD:
        add(m_state.pPad);
        break;
    default:
        break;
    }
    return v;
}

// With a companion, bit 0 is the companion and the own keyboard moves to bit 1 (mask 2).
// OpenKbMonitor is called only when the companion bit is set. Example: nFound 2 counts as found
// only if pKb has a driver.
bool CDevicePresence::ArrivalFound(int nFamily, int nFound) {
    if (nFamily != FAMILY_KEYBOARD)
        return nFound & 1;
    // The companion keyboard counts once its monitor collection is open too; the drivers'
    // bits follow ArrivalDrivers.
    CHidDev* pComp = m_state.pCompanion.get();
    const bool bComp = pComp && pComp->Drv();
    const int nKbBit = bComp ? 2 : 1;
    if (bComp && (nFound & 1) && OpenKbMonitor() && m_state.var.KbFw == 0)
        return true;
    return m_state.pKb && m_state.pKb->Drv() && (nFound & nKbBit);
}

// nSensor is nonzero only when the mouse is a CDev8948, so pMs is dereferenced only then. The
// profile's sensor defaults are changed under the profile lock before the panels reload from them.
void CDevicePresence::MouseConnected() {
    auto* pMs = dynamic_cast<CDev8948*>(m_state.pMs.get());
    Profile* pCur = m_state.Current();
    const int nSensor = pMs ? pMs->Drv8948().ConnectedSensor() : 0;
    if (m_state.var.Dev.Ms.AutoSw && pCur && nSensor != 0 && nSensor != pCur->Ms.nSensor) {
        LogPrint("Init UI Layout for 0x%x", unsigned(nSensor));
        {
            auto lock = m_state.LockProfile();
            pMs->SetSensorDefault(*pCur, nSensor);
        }
        m_view.ReloadKeyPanel();
        m_view.ReloadDpiPanel();
    }
    m_view.SyncMode();
    m_view.SetDevStatus(Txt("tc_msg14"), false);
}

// A keyboard removal clears both the own and the companion keyboard. An unmatched path still runs
// the last-device check.
void CDevicePresence::OnDeviceRemoval(const std::string& strPath) {
    if (m_bClosing)
        return;
    const int nFamily = m_patterns.Family(strPath);
    if (nFamily != FAMILY_NONE)
        LogPrint("Device %s OUT", FamilyName(nFamily));
    if (nFamily == FAMILY_MOUSE) {
        if (m_state.pMs && m_state.pMs->Drv())
            m_state.pMs->Drv()->ClearHandle();
        m_view.SetDevStatus(Txt("tc_msg13"), true);
    } else if (nFamily == FAMILY_KEYBOARD) {
        if (m_state.pKb && m_state.pKb->Drv())
            m_state.pKb->Drv()->ClearHandle();
        if (m_state.pCompanion && m_state.pCompanion->Drv())
            m_state.pCompanion->Drv()->ClearHandle();
    } else if (nFamily == FAMILY_PAD) {
        if (m_state.pPad && m_state.pPad->Drv())
            m_state.pPad->Drv()->ClearHandle();
    }
    CheckLastDeviceGone();
}

// Returns as soon as any family is connected. m_bClosing also makes later arrivals return early.
void CDevicePresence::CheckLastDeviceGone() {
    for (int nFamily : {FAMILY_MOUSE, FAMILY_KEYBOARD, FAMILY_PAD})
        if (m_state.Connected(nFamily))
            return;
    if (m_state.var.ExitOnPlugOut) {
        // Further removals (the device's other nodes) must not stack more message boxes
        // while this one is open.
        m_bClosing = true;
        m_view.ShowMessage("tc_msg13");
        emit ClosingAfterPlugOut();
        m_view.CloseWindow();
    } else if (m_state.var.TrayIcon == 1) {
        m_view.HideWindow();
    }
}
