#pragma once
// Watches the installation's devices without the program: devices arriving and leaving,
// the mouse's notifications (its own mode and resolution-level buttons) and the receiver's
// key-set switch reports. velkinctl watch prints what it reports.
//
// Arrivals and removals are found by enumerating the back-end again whenever something may
// have changed: on every udev event of the hidraw subsystem (the udev monitor, when the
// back-end is hidraw) and every kRescanMs besides, so the order in which udev reports a
// node's events (and whether a simulated back-end reports any) does not matter. A mouse or
// receiver that arrives is opened and listened to as the program does; one that leaves
// fails its reads and is opened again when it comes back.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "config/GlobalVar.h"
#include "device/hid/HidLib.h"

struct CWatchEvent {
    enum class EKind { Present, Arrived, Left, MouseNotify, KeySet };
    EKind eKind = EKind::Present;
    std::string strFamily; // "8948", "816", "901", "pad", "receiver"
    std::string strNode;   // back-end's node
    std::string strProduct;
    uint16_t wVid = 0, wPid = 0;
    int nMode = 0;        // MouseNotify: 1..3
    int nLevel = 0;       // MouseNotify: the n-th switched-on resolution level (1-based)
    int nRate = 0;        // MouseNotify: report-rate code, 0 when none
    int nKeySet = 0;      // KeySet: 0..2
};

// The family of a device with these USB ids in the installation, or empty.
std::string WatchFamilyOf(const CGlobalVar& var, uint16_t wVid, uint16_t wPid);

class CDeviceWatch {
public:
    using Sink = std::function<void(const CWatchEvent&)>;
    // Events go to sink on the thread that calls Poll (never from the reading threads).
    CDeviceWatch(CGlobalVar& var, Sink sink);
    ~CDeviceWatch();
    CDeviceWatch(const CDeviceWatch&) = delete;
    CDeviceWatch& operator=(const CDeviceWatch&) = delete;

    // Reports the devices present now and starts listening. Returns the udev monitor's
    // descriptor to wait on (readable when a hidraw node changes), or -1 without one.
    int Start();
    // Looks again: takes the udev events waiting, enumerates when one came or kRescanMs
    // passed, and hands every queued event to the sink. Does nothing once stopped.
    void Poll();
    void Stop();

    static constexpr int kRescanMs = 250;

private:
    struct CImpl;
    std::unique_ptr<CImpl> m_p;
};
