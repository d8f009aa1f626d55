#pragma once
// System calls of a machine without the access rule: one demo mouse node whose report
// descriptor sysfs shows to everyone, but whose node opens only for those the udev rule lets
// in, so every open fails with EACCES.
#include <fcntl.h>

#include <cerrno>
#include <string>
#include <vector>

#include "device/hid/HidrawBackend.h"
#include "device/sim/SimDescriptors.h"

class CNoAccessSysCalls : public ISysCalls {
public:
    std::vector<CHidrawNodeInfo> EnumerateHidraw() override {
        return {{"/dev/hidraw5", "/sys/rd", 0x258A, 0x1011, "Gaming Mouse"}};
    }
    bool ReadFile(const std::string& strPath, std::vector<uint8_t>& vOut) override {
        if (strPath != "/sys/rd")
            return false;
        vOut = SimMouse8948Descriptor(true);
        return true;
    }
    int Open(const char*, int) override {
        ++nOpens;
        errno = EACCES;
        return -1;
    }
    int Close(int) override { return 0; }
    int Ioctl(int, unsigned long, void*) override {
        errno = EBADF;
        return -1;
    }
    ssize_t Read(int, void*, size_t) override {
        errno = EBADF;
        return -1;
    }
    int Poll(struct pollfd*, nfds_t, int) override { return -1; }
    int EventFd() override { return -1; }
    int SignalEventFd(int) override { return -1; }
    int nOpens = 0;
};
