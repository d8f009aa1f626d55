// The device watch on simulated devices: what is present at the start, the mouse's buttons
// and the receiver's key-set switch as events, a device leaving and coming back (and being
// listened to again), and which ids belong to which family.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "DrvFixture.h"
#include "device/hid/DeviceWatch.h"
#include "device/hid/HidBackend.h"
#include "device/hid/KbMonitorDevice.h"
#include "device/sim/SimMouse8948.h"
#include "device/sim/SimSmallDevices.h"

namespace {

using K = CWatchEvent::EKind;

class CDeviceWatchTest : public CDrvTest {
protected:
    void SetUp() override {
        const uint8_t byCode[4] = {0, 0, 0, 0};
        m_pMouse = std::make_shared<CSimMouse8948>("mouse", 0x258A, 0x1234, byCode, 6);
        m_pReceiver = std::make_shared<CSimReceiver>("receiver", KBMON_VID, KBMON_PID);
        m_backend.Attach(m_pMouse);
        m_backend.Attach(m_pReceiver);
        m_pVar->Dev.Ms.KeySwVk[0] = 0x70;
        m_pVar->Dev.Ms.KeySwVk[1] = 0x71;
        m_pVar->Dev.Ms.KeySwVk[2] = 0x72;
        SetHidBackend(&m_backend);
    }
    void TearDown() override { SetHidBackend(nullptr); }

    // Polls (bounded, real time) until an event matches; fnAct runs before each poll, so a
    // report is sent again until the listener that must read it is reading.
    bool PollUntil(CDeviceWatch& w, const std::function<bool(const CWatchEvent&)>& fnMatch,
                   const std::function<void()>& fnAct = {}) {
        for (int i = 0; i < 300; ++i) {
            if (fnAct)
                fnAct();
            w.Poll();
            for (size_t j = m_nSeen; j < m_vEvents.size(); ++j) {
                if (fnMatch(m_vEvents[j])) {
                    m_nSeen = j + 1;
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    static std::function<bool(const CWatchEvent&)> Is(K eKind, const std::string& strFamily) {
        return [=](const CWatchEvent& e) { return e.eKind == eKind && e.strFamily == strFamily; };
    }

    std::shared_ptr<CSimMouse8948> m_pMouse;
    std::shared_ptr<CSimReceiver> m_pReceiver;
    std::vector<CWatchEvent> m_vEvents;
    size_t m_nSeen = 0;
};

TEST_F(CDeviceWatchTest, ButtonsKeySetsAndHotPlugBecomeEvents) {
    CDeviceWatch w(*m_pVar, [this](const CWatchEvent& e) { m_vEvents.push_back(e); });
    w.Start();
    ASSERT_EQ(m_vEvents.size(), 2u);
    EXPECT_EQ(m_vEvents[0].eKind, K::Present);
    EXPECT_EQ(m_vEvents[0].strFamily, "8948");
    EXPECT_EQ(m_vEvents[0].strNode, "sim/mouse");
    EXPECT_EQ(m_vEvents[1].strFamily, "receiver");
    m_nSeen = 2;

    ASSERT_TRUE(PollUntil(
        w, [](const CWatchEvent& e) { return e.eKind == K::MouseNotify && e.nMode == 2; },
        [&] { m_pMouse->PressModeButton(2); }));
    ASSERT_TRUE(PollUntil(
        w, [](const CWatchEvent& e) { return e.eKind == K::KeySet && e.nKeySet == 1; },
        [&] { m_pReceiver->PressKeySwitch(0x71); }));

    m_pMouse->Vanish();
    ASSERT_TRUE(PollUntil(w, Is(K::Left, "8948")));
    m_pMouse->Return();
    ASSERT_TRUE(PollUntil(w, Is(K::Arrived, "8948")));
    // The mouse that came back is listened to again.
    ASSERT_TRUE(PollUntil(
        w, [](const CWatchEvent& e) { return e.eKind == K::MouseNotify && e.nMode == 3; },
        [&] { m_pMouse->PressModeButton(3); }));
    w.Stop();
    // Nothing arrives after Stop: the readers are joined.
    const size_t nCount = m_vEvents.size();
    m_pMouse->PressModeButton(1);
    w.Poll();
    EXPECT_EQ(m_vEvents.size(), nCount);
}

TEST_F(CDeviceWatchTest, ANotificationWithoutALevelIsNoEvent) {
    CDeviceWatch w(*m_pVar, [this](const CWatchEvent& e) { m_vEvents.push_back(e); });
    w.Start();
    m_nSeen = m_vEvents.size();
    // Level 0 (a rate report only) first, then a real change: only the change is an event.
    ASSERT_TRUE(PollUntil(
        w, [](const CWatchEvent& e) { return e.eKind == K::MouseNotify; },
        [&] {
            m_pMouse->Notify(1, 0, 0, 3);
            m_pMouse->Notify(2, 1, 0, 0);
        }));
    EXPECT_EQ(m_vEvents.back().nMode, 2);
    EXPECT_EQ(m_vEvents.back().nLevel, 1);
    for (const CWatchEvent& e : m_vEvents)
        EXPECT_FALSE(e.eKind == K::MouseNotify && e.nLevel == 0);
}

TEST(WatchFamily, IdsBelongToTheFamiliesTheInstallationConfigures) {
    auto pVar = std::make_unique<CGlobalVar>();
    CGlobalVar& v = *pVar;
    v.MsFw = 0x10;
    v.Dev.Ms.VID = 0x258A;
    v.Dev.Ms.PID = 0x1011;
    v.Dev.Kb.VID = 0x258A;
    v.Dev.Kb.PID = 0x0090;
    v.Dev.Pad.VID = 0x258A;
    v.Dev.Pad.PID = 0x00A0;
    struct {
        uint16_t wPid;
        const char* pszFamily;
    } const kCases[] = {{0x1011, "8948"}, {0x1007, "8948"}, {0x0028, "8948"},
                        {0x0090, ""},     {0x00A0, ""},     {KBMON_PID, ""}};
    for (const auto& c : kCases)
        EXPECT_EQ(WatchFamilyOf(v, 0x258A, c.wPid), c.pszFamily) << std::hex << c.wPid;
    v.KbFw = 20;
    v.PadFw = 40;
    EXPECT_EQ(WatchFamilyOf(v, 0x258A, 0x0090), "816");
    EXPECT_EQ(WatchFamilyOf(v, 0x258A, 0x00A0), "pad");
    EXPECT_EQ(WatchFamilyOf(v, 0x1234, 0x00A0), ""); // another vendor
    // A companion keyboard of the 901 controller and its receiver.
    v.KbFw = 0;
    v.Dev.Ms.KeySwVk[0] = 0x70;
    v.Dev.Ms.KbIC = 2305;
    EXPECT_EQ(WatchFamilyOf(v, 0x258A, 0x0090), "901");
    EXPECT_EQ(WatchFamilyOf(v, KBMON_VID, KBMON_PID), "receiver");
    EXPECT_EQ(WatchFamilyOf(v, KBMON_VID, KBMON_PID_ALT), "receiver");
}

} // namespace
