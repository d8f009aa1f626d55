/*
 * Tracks which of the installation's devices are attached and turns each change into an event for
 * a sink. WatchFamilyOf sorts a USB id pair into a family. CImpl::Scan enumerates the back-end,
 * compares the result with the previous scan by node, opens the mouse driver and the receiver
 * listener when their families appear, and then emits Present, Arrived and Left events. Start must
 * come first: it creates the driver and listener, sets up a udev monitor for the hidraw back-end,
 * scans once and starts listening. Poll rescans when udev reported something or kRescanMs has
 * passed, then forwards what the reading threads queued in CQueueTarget; Stop tears it all down.
 */
#include "device/hid/DeviceWatch.h"

#include <libudev.h>

#include <chrono>
#include <map>
#include <set>

#include "config/Log.h"
#include "device/hid/Drv8948.h"
#include "device/hid/HidBackend.h"
#include "device/hid/KbMonitorDevice.h"
#include "device/hid/KbMonitorThread.h"
#include "platform/WndTarget.h"

// Checks run in a fixed order and the first match wins. Mouse ids (the configured PID or the two
// fixed PIDs) count only when MsFw is non-zero, and the keyboard and receiver are tried there only
// when the mouse has a key-switch entry. After that come the keyboard when KbFw is 20 and the pad
// when PadFw is 40. Because `is` rejects a PID of 0, an unconfigured id pair never matches.
// Example: MsFw non-zero, device ms.VID:0x1007 gives "8948" even when ms.PID is something else.
std::string WatchFamilyOf(const CGlobalVar& var, uint16_t wVid, uint16_t wPid) {
    const MouseDesc& ms = var.Dev.Ms;
    auto is = [&](int nVid, int nPid) { return nPid != 0 && wVid == nVid && wPid == nPid; };
    if (var.MsFw != 0) {
        if (is(ms.VID, ms.PID) || is(ms.VID, 0x1007) || is(ms.VID, 0x0028))
            return "8948";
        if (ms.KeySwVk[0] != 0) {
            if (is(var.Dev.Kb.VID, var.Dev.Kb.PID))
                return ms.KbIC == 2305 ? "901" : "816";
            if (is(KBMON_VID, KBMON_PID) || is(KBMON_VID, KBMON_PID_ALT))
                return "receiver";
        }
    }
    if (var.KbFw == 20 && is(var.Dev.Kb.VID, var.Dev.Kb.PID))
        return "816";
    if (var.PadFw == 40 && is(var.Dev.Pad.VID, var.Dev.Pad.PID))
        return "pad";
    return "";
}

namespace {

// The listeners post as they would to the window; the watch queues what they post.
class CQueueTarget : public CWndTarget {
public:
    // Runs on the listener threads. It only decodes and queues, so the sink is only ever called
    // from Poll. The mode is bits 0-7 of wParam, the level bits 8-11 and the rate bits 24-31.
    // Example: 0x05000302 gives mode 2, level 3, rate 5.
    void PostMessage(uint32_t nMsg, uintptr_t wParam, intptr_t) override {
        CWatchEvent e;
        if (nMsg == WM_MOUSE_NOTIFY) {
            e.eKind = CWatchEvent::EKind::MouseNotify;
            e.strFamily = "8948";
            e.nMode = int(wParam & 0xFF);
            e.nLevel = int((wParam >> 8) & 0x0F);
            e.nRate = int((wParam >> 24) & 0xFF);
            // Modes other than 1..3 and reports without a level carry no change to show.
            if (e.nMode < 1 || e.nMode > 3 || e.nLevel == 0)
                return;
        } else if (nMsg == WM_KEYSET_SWITCH) {
            e.eKind = CWatchEvent::EKind::KeySet;
            e.strFamily = "receiver";
            e.nKeySet = int(wParam);
        } else {
            // Any other message is dropped without queuing.
            return;
        }
        std::lock_guard<std::mutex> lock(m_mtx);
        // The queue is capped at 1000 entries. While Poll is not draining it, further
        // notifications are dropped rather than growing memory.
        if (m_vQueue.size() < 1000)
            m_vQueue.push_back(e);
    }
    // Swaps the whole queue out under the lock and leaves it empty, so events come back in posting
    // order and the sink runs outside m_mtx.
    std::vector<CWatchEvent> Take() {
        std::lock_guard<std::mutex> lock(m_mtx);
        std::vector<CWatchEvent> v;
        v.swap(m_vQueue);
        return v;
    }

private:
    std::mutex m_mtx;
    std::vector<CWatchEvent> m_vQueue;
};

} // namespace

// mapPresent holds the previous scan's devices keyed by node. bScanned separates the first scan
// (Present) from later ones (Arrived). bMouseOpen and bMonitorOpen record whether the handles were
// opened for the node now present. pMouse and pKbMon are declared after lib and target, which they
// refer to, so they are destroyed first.
struct CDeviceWatch::CImpl {
    CGlobalVar& var;
    Sink sink;
    udev* pUdev = nullptr;
    udev_monitor* pMon = nullptr;
    std::map<std::string, CWatchEvent> mapPresent; // by node
    bool bScanned = false;
    std::chrono::steady_clock::time_point tLastScan;
    CQueueTarget target;
    CHidLib lib;
    std::unique_ptr<CDrv8948> pMouse;
    std::unique_ptr<CKbMonitorThread> pKbMon;
    bool bMouseOpen = false;
    bool bMonitorOpen = false;

    CImpl(CGlobalVar& v, Sink s) : var(v), sink(std::move(s)) {}

    void Scan() {
        tLastScan = std::chrono::steady_clock::now();
        std::map<std::string, CWatchEvent> mapNow;
        // If the back-end lists one node twice, the later entry overwrites the earlier one.
        for (const CHidDeviceEntry& dev : GetHidBackend().Enumerate()) {
            std::string strFamily = WatchFamilyOf(var, dev.wVid, dev.wPid);
            if (strFamily.empty())
                continue;
            CWatchEvent e;
            e.strFamily = strFamily;
            e.strNode = dev.strNode;
            e.strProduct = dev.strProduct;
            e.wVid = dev.wVid;
            e.wPid = dev.wPid;
            mapNow[dev.strNode] = e;
        }
        // Reported once the listeners are open, so whoever sees a device arrive may use its
        // buttons at once: the kernel keeps what the device sends from then on.
        std::vector<CWatchEvent> vEvents;
        bool bMousePresent = false, bReceiverPresent = false;
        // Only nodes missing from mapPresent, or whose ids changed, produce an event; unchanged
        // nodes stay silent.
        for (auto& [strNode, e] : mapNow) {
            auto it = mapPresent.find(strNode);
            // A node name taken over by another device counts as one leaving, one arriving.
            if (it != mapPresent.end() &&
                (it->second.wVid != e.wVid || it->second.wPid != e.wPid)) {
                CWatchEvent left = it->second;
                left.eKind = CWatchEvent::EKind::Left;
                vEvents.push_back(left);
                mapPresent.erase(it);
                it = mapPresent.end();
            }
            if (it == mapPresent.end()) {
                // The first scan reports everything as Present, so a fresh watch shows no
                // arrivals.
                e.eKind = bScanned ? CWatchEvent::EKind::Arrived : CWatchEvent::EKind::Present;
                vEvents.push_back(e);
                if (e.strFamily == "8948")
                    bMouseOpen = false; // a new node: its collections must be opened again
                if (e.strFamily == "receiver")
                    bMonitorOpen = false;
            }
            // Presence is gathered over every current device, not only new ones, because it
            // decides below whether the handles stay open.
            bMousePresent |= e.strFamily == "8948";
            bReceiverPresent |= e.strFamily == "receiver";
        }
        // Every node of the previous scan that is absent now is reported as Left.
        for (auto& [strNode, e] : mapPresent) {
            if (mapNow.count(strNode))
                continue;
            CWatchEvent left = e;
            left.eKind = CWatchEvent::EKind::Left;
            vEvents.push_back(left);
        }
        mapPresent = std::move(mapNow);
        bScanned = true;
        if (!bMousePresent)
            bMouseOpen = false;
        if (!bReceiverPresent)
            bMonitorOpen = false;
        // Opened here (and again on every scan until it works: a node just made may not
        // yet be open to this user), as the program opens them on arrival.
        if (bMousePresent && !bMouseOpen)
            bMouseOpen = pMouse->FindDev() == 1;
        if (bReceiverPresent && !bMonitorOpen) {
            HidHandle h = OpenKbMonitorDevice(lib);
            bMonitorOpen = h != nullptr;
            // The handle is handed to the listener only when it opened; otherwise the next scan
            // retries.
            if (h)
                pKbMon->SetHandle(std::move(h));
        }
        // Events go out after the open attempts, matching the comment above on arrivals.
        for (const CWatchEvent& e : vEvents)
            sink(e);
    }
};

// Only stores the sink; nothing is opened or listened to until Start.
CDeviceWatch::CDeviceWatch(CGlobalVar& var, Sink sink)
    : m_p(std::make_unique<CImpl>(var, std::move(sink))) {}

// Stop ends the listener threads before CImpl and its handles are destroyed. A second Stop finds
// everything reset and does nothing.
CDeviceWatch::~CDeviceWatch() {
    Stop();
}

// Scan runs before pMouse->Init and pKbMon->Start, so the first scan's FindDev and SetHandle
// happen before the listeners begin.
int CDeviceWatch::Start() {
    CImpl& d = *m_p;
    d.pMouse = std::make_unique<CDrv8948>(d.var, &d.lib);
    d.pKbMon = std::make_unique<CKbMonitorThread>(d.var, d.lib, d.target);
    // The udev monitor exists only for the hidraw back-end. Other back-ends rely on the timed
    // rescans in Poll alone.
    if (std::string(GetHidBackend().Name()) == "hidraw") {
        d.pUdev = udev_new();
        if (d.pUdev)
            d.pMon = udev_monitor_new_from_netlink(d.pUdev, "udev");
        // Any failing step drops the monitor. pUdev stays allocated until Stop releases it.
        if (!d.pMon ||
            udev_monitor_filter_add_match_subsystem_devtype(d.pMon, "hidraw", nullptr) < 0 ||
            udev_monitor_enable_receiving(d.pMon) < 0) {
            LogPrint("watch: libudev gives no device monitor; devices are looked for every %d ms",
                     kRescanMs);
            if (d.pMon)
                udev_monitor_unref(d.pMon);
            d.pMon = nullptr;
        }
    }
    d.Scan();
    d.pMouse->Init(&d.target);
    d.pKbMon->Start();
    return d.pMon ? udev_monitor_get_fd(d.pMon) : -1;
}

void CDeviceWatch::Poll() {
    CImpl& d = *m_p;
    if (!d.pMouse)
        return; // not started, or stopped: nothing is listened to
    bool bChanged = false;
    while (d.pMon) {
        // Drains every waiting udev event. Their contents are ignored, since Scan enumerates
        // everything again.
        udev_device* pDev = udev_monitor_receive_device(d.pMon);
        if (!pDev)
            break;
        udev_device_unref(pDev);
        bChanged = true;
    }
    // Example: with kRescanMs 250, a Poll 300 ms after the last scan rescans even though udev
    // reported nothing.
    if (bChanged || std::chrono::steady_clock::now() - d.tLastScan >=
                        std::chrono::milliseconds(kRescanMs))
        d.Scan();
    // Notifications from the reading threads are forwarded after the scan's own events.
    for (const CWatchEvent& e : d.target.Take())
        d.sink(e);
}

// The listener thread and the driver are stopped before their objects are reset, and the udev
// monitor is released before its context. With pMouse null, Poll returns at once.
void CDeviceWatch::Stop() {
    CImpl& d = *m_p;
    if (d.pKbMon)
        d.pKbMon->Stop();
    if (d.pMouse)
        d.pMouse->Shutdown();
    d.pKbMon.reset();
    d.pMouse.reset();
    if (d.pMon)
        udev_monitor_unref(d.pMon);
    d.pMon = nullptr;
    if (d.pUdev)
        udev_unref(d.pUdev);
    d.pUdev = nullptr;
}
