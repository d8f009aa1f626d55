/*
 * Keeps a process-wide list of hidraw nodes that refused to open, behind a single mutex, so any
 * thread may note, forget, copy or clear entries. HidAccessAdvice turns such a list into the text
 * shown to the user.
 */
#include "device/hid/HidAccess.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace {
std::mutex g_mtx;
std::vector<CHidAccessDenial> g_vDenials;
} // namespace

void NoteHidAccessDenied(const CHidAccessDenial& denial) {
    std::lock_guard<std::mutex> lock(g_mtx);
    // Duplicates are matched by node alone, so the first noted ids and product are kept for that
    // node.
    auto it = std::find_if(g_vDenials.begin(), g_vDenials.end(),
                           [&](const CHidAccessDenial& d) { return d.strNode == denial.strNode; });
    if (it == g_vDenials.end())
        g_vDenials.push_back(denial);
}

void ForgetHidAccessDenied(const std::string& strNode) {
    std::lock_guard<std::mutex> lock(g_mtx);
    std::erase_if(g_vDenials, [&](const CHidAccessDenial& d) { return d.strNode == strNode; });
}

std::vector<CHidAccessDenial> HidAccessDenials() {
    std::lock_guard<std::mutex> lock(g_mtx);
    // Returns a copy, so the caller can go through it without holding g_mtx.
    return g_vDenials;
}

void ClearHidAccessDenials() {
    std::lock_guard<std::mutex> lock(g_mtx);
    g_vDenials.clear();
}

std::string HidAccessAdvice(const std::vector<CHidAccessDenial>& vDenials) {
    if (vDenials.empty())
        return {};
    // The heading is singular for exactly one refusal and plural otherwise.
    std::string s = vDenials.size() == 1 ? "A device is attached but cannot be opened:\n"
                                         : "Devices are attached but cannot be opened:\n";
    for (const CHidAccessDenial& d : vDenials) {
        char sz[32];
        std::snprintf(sz, sizeof sz, "%04x:%04x", d.wVid, d.wPid);
        // Example: node /dev/hidraw3, ids 0x1234 and 0x5678, no product gives "  /dev/hidraw3
        // (1234:5678): permission denied". A non-empty product follows the ids after a space.
        s += "  " + d.strNode + " (" + sz;
        if (!d.strProduct.empty())
            s += " " + d.strProduct;
        s += "): permission denied\n";
    }
    s += "The udev rule that lets the logged-in user open these devices is missing or not "
         "applied yet. To fix it:\n"
         "  1. install the rule: velkinctl udev-rules --install\n"
         "     (or: velkinctl udev-rules | sudo tee ";
    s += kUdevRuleFile;
    s += ")\n"
         "  2. reload udev: sudo udevadm control --reload "
         "(velkinctl udev-rules --install does this too)\n"
         "  3. unplug the device and plug it in again\n";
    return s;
}
