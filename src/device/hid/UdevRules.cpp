/*
 * Builds udev rules that let the user at the seat open the hidraw nodes of the configured devices.
 * ConfiguredUsbIds picks the vendor and product pairs from the firmware settings in the global
 * configuration, and MakeUdevRules writes one rule line per pair under a fixed header.
 */
#include "device/hid/UdevRules.h"

#include <algorithm>
#include <cstdio>

#include "device/hid/KbMonitorDevice.h"

std::vector<UsbId> ConfiguredUsbIds(const CGlobalVar& var) {
    std::vector<UsbId> v;
    auto add = [&](int nVid, int nPid) {
        UsbId id{uint16_t(nVid), uint16_t(nPid)};
        // A pair whose product id is 0 is skipped, and a repeated pair is kept once, at its first
        // position.
        if (id.second != 0 && std::find(v.begin(), v.end(), id) == v.end())
            v.push_back(id);
    };
    const MouseDesc& ms = var.Dev.Ms;
    if (var.MsFw != 0) {
        add(ms.VID, ms.PID);
        add(ms.VID, 0x1007);
        add(ms.VID, 0x0028);
        // The keyboard and monitor pairs are added only when the mouse firmware is set and its
        // first key-switch entry is non-zero.
        if (ms.KeySwVk[0] != 0) {
            add(var.Dev.Kb.VID, var.Dev.Kb.PID);
            add(KBMON_VID, KBMON_PID);
            add(KBMON_VID, KBMON_PID_ALT);
        }
    }
    if (var.KbFw == 20)
        add(var.Dev.Kb.VID, var.Dev.Kb.PID);
    if (var.PadFw == 40)
        add(var.Dev.Pad.VID, var.Dev.Pad.PID);
    return v;
}

std::string MakeUdevRules(const std::vector<UsbId>& vIds) {
    std::string s = "# Lets the user at the seat open the HID interfaces of these devices.\n"
                    "# The file must sort before 73-seat-late.rules, which applies uaccess.\n"
                    "# The HID device above each node is named BUS:VID:PID.N (bus 0003 is USB):\n"
                    "# matching that name, not the USB device's attributes, also covers devices\n"
                    "# whose HID transport has no USB device in sysfs (uhid).\n";
    for (const UsbId& id : vIds) {
        char sz[160];
        // %04X gives four uppercase hex digits, so vendor 0x1a2b with product 0x0028 yields
        // KERNELS=="0003:1A2B:0028.*".
        std::snprintf(sz, sizeof sz,
                      "ACTION==\"add|change\", SUBSYSTEM==\"hidraw\", KERNELS==\"0003:%04X:%04X.*\", "
                      "TAG+=\"uaccess\"\n",
                      id.first, id.second);
        s += sz;
    }
    return s;
}
