#pragma once
// Presents simulated devices to the kernel through /dev/uhid, so that the hidraw back-end,
// udev and hot-plug can be tried on a real kernel without hardware. The firmware models of
// src/device/sim answer every feature request; the bridge only translates between the
// kernel's transport and the models, as a USB interface would:
//   - a feature request names a report id; the model's collection owning it answers, and
//     its reply starts with the report id (0 for a collection without ids, as usbhid puts
//     it in front of the data of an unnumbered report);
//   - input reports the models emit go to the kernel as the device would send them: a
//     collection without ids sends no id byte.
// Tests and demonstrations steer it with text commands (UhidBridge::Command).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/GlobalVar.h"
#include "device/sim/SimBackend.h"

class CUhidBridge {
public:
    CUhidBridge(const CGlobalVar& var, CSimBackend& backend);
    ~CUhidBridge();
    CUhidBridge(const CUhidBridge&) = delete;
    CUhidBridge& operator=(const CUhidBridge&) = delete;

    // Creates a kernel device for every present simulated device. False with strError.
    bool Start(std::string& strError);
    // The descriptors of open uhid devices, for the caller's poll.
    std::vector<int> Fds() const;
    // Handles every kernel event waiting on fd.
    void OnReadable(int fd);
    // One command line; returns the answer line: "ok", "ok <json>" or "error: ...".
    // Besides the simulation's own commands (plug, unplug, dpi-button, mode, keyset,
    // state):
    //   fail <device> <n> [<after>]   the next n transfers fail, after <after> that succeed
    //   delay <device> <ms>           every answer of the device waits that long
    //   unplug-after <device> <n>     the device is unplugged once n more transfers passed
    //   trace <device> <file>         the model's trace as JSON lines; clears it
    //   state-file <file>             the models' state as JSON
    bool Quit() const { return m_bQuit; }
    std::string Command(const std::string& strLine);

private:
    struct CNode {
        SimDevicePtr pDev;
        int fd = -1;
        std::vector<std::shared_ptr<CSimDevice::CReader>> vReaders;
        int nDelayMs = 0;
        int nUnplugAfter = -1;
    };
    bool Create(CNode& node, std::string& strError);
    void Destroy(CNode& node);
    void SendInputs(CNode& node);
    void SendAllInputs();
    CNode* Find(const std::string& strName);
    CNode* FindByFd(int fd);
    CNode* FindByPath(const std::string& strPath);
    // A request the kernel forwarded: the collection that owns the report id, or -1.
    int CollectionOf(const CNode& node, uint8_t byId) const;
    void AnswerGet(CNode& node, uint32_t dwReq, uint8_t byId, uint8_t byType);
    void AnswerSet(CNode& node, uint32_t dwReq, uint8_t byId, uint8_t byType, const uint8_t* p,
                   size_t n);
    void CountTransfer(CNode& node);
    bool Write(int fd, const void* p, size_t n);

    const CGlobalVar& m_var;
    CSimBackend& m_backend;
    std::vector<std::unique_ptr<CNode>> m_vNodes;
    bool m_bQuit = false;
};
