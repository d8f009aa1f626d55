// The udev rule covers exactly the devices the installation may open.
#include <gtest/gtest.h>

#include <memory>

#include "config/GlobalVar.h"
#include "device/hid/UdevRules.h"

namespace {

// Only the mouse firmware field is set, and KbFw and PadFw stay zero. The expected list is
// therefore the mouse's own id followed by 258A:1007 and 258A:0028, and the keyboard and pad ids
// are absent.
TEST(UdevRules, IdsOfEveryConfiguredFamilyOnce) {
    auto pVar = std::make_unique<CGlobalVar>();
    CGlobalVar& v = *pVar;
    v.MsFw = 0x10;
    v.Dev.Ms.VID = 0x258A;
    v.Dev.Ms.PID = 0x1011;
    v.Dev.Kb.VID = 0x258A;
    v.Dev.Kb.PID = 0x0090;
    v.Dev.Pad.VID = 0x1A2C;
    v.Dev.Pad.PID = 0x00A0;
    EXPECT_EQ(ConfiguredUsbIds(v),
              std::vector<UsbId>({{0x258A, 0x1011}, {0x258A, 0x1007}, {0x258A, 0x0028}}));

    // The list below holds 258A:1007 once, so an id equal to a candidate is not repeated. Nonzero
    // KbFw and PadFw then append the keyboard and pad ids after the candidates.
    v.Dev.Ms.PID = 0x1007; // already one of the fixed candidates
    v.KbFw = 20;
    v.PadFw = 40;
    EXPECT_EQ(ConfiguredUsbIds(v),
              std::vector<UsbId>(
                  {{0x258A, 0x1007}, {0x258A, 0x0028}, {0x258A, 0x0090}, {0x1A2C, 0x00A0}}));

    v.MsFw = 0x11;
    v.KbFw = 0;
    v.PadFw = 0;
    v.Dev.Ms.KeySwVk[0] = 0x70; // companion keyboard and its receiver
    EXPECT_EQ(ConfiguredUsbIds(v), std::vector<UsbId>({{0x258A, 0x1007},
                                                       {0x258A, 0x0028},
                                                       {0x258A, 0x0090},
                                                       {0x258A, 0x0016},
                                                       {0x258A, 0x002A}}));
    // With every firmware field zero the list is empty, even though KeySwVk[0] is still set.
    v.MsFw = 0;
    EXPECT_TRUE(ConfiguredUsbIds(v).empty());
}

TEST(UdevRules, OneUaccessLinePerDeviceForAddAndChange) {
    std::string s = MakeUdevRules({{0x258A, 0x1011}, {0x1A2C, 0x00A0}});
    // The kernel names a USB HID device "0003:VVVV:PPPP.NNNN" in upper-case hexadecimal.
    EXPECT_NE(s.find("ACTION==\"add|change\", SUBSYSTEM==\"hidraw\", KERNELS==\"0003:258A:1011.*\", "
                     "TAG+=\"uaccess\"\n"),
              std::string::npos);
    EXPECT_NE(s.find("KERNELS==\"0003:1A2C:00A0.*\""), std::string::npos);
    // Each "TAG+=" marks one rule, and the search resumes one past the last hit. Two ids must
    // therefore give exactly two rules, with no second line for the change action.
    size_t nRules = 0;
    for (size_t i = s.find("TAG+="); i != std::string::npos; i = s.find("TAG+=", i + 1))
        ++nRules;
    EXPECT_EQ(nRules, 2u);
}

} // namespace
