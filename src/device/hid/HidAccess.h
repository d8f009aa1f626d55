#pragma once
// Devices that are attached but whose hidraw node this user may not open. Without the
// udev rule that tags the nodes for the logged-in user, a device looks absent to the
// drivers; the back-end notes each refusal so that the program and velkinctl can say what
// is wrong and how to fix it instead of "no device".
#include <cstdint>
#include <string>
#include <vector>

struct CHidAccessDenial {
    std::string strNode; // /dev/hidrawN
    uint16_t wVid = 0;
    uint16_t wPid = 0;
    std::string strProduct;
};

// Notes a node that refused to open with EACCES; a node already noted is kept once.
// Any thread.
void NoteHidAccessDenied(const CHidAccessDenial& denial);
// A node that opened after all (the rule arrived) is taken off the list.
void ForgetHidAccessDenied(const std::string& strNode);
// The refusals noted since the last clear, in the order they happened.
std::vector<CHidAccessDenial> HidAccessDenials();
void ClearHidAccessDenials();

// Where `velkinctl udev-rules --install` puts the rule; a file of the same name in
// /etc/udev/rules.d replaces the one the package installs.
inline constexpr const char* kUdevRuleFile = "/etc/udev/rules.d/70-velkin.rules";

// The explanation for the user: which devices cannot be opened, that the access rule is
// missing or not applied yet, and the three steps that fix it (install the rule, reload
// udev, replug). Empty when there is nothing to explain.
std::string HidAccessAdvice(const std::vector<CHidAccessDenial>& vDenials);
