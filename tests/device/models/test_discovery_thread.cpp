// Looking for devices on the discovery thread: the owner's thread goes on while a device is
// slow to answer, what the handshake learnt reaches the shared device state only when the
// owner publishes it, the drivers' boxes come back with the answer, and stopping drops what
// is left. Built into the ThreadSanitizer run with the rest of the core.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "device/hid/CurLevels.h"
#include "device/hid/Drv8948.h"
#include "device/hid/DrvFixture.h"
#include "device/models/DiscoveryThread.h"
#include "device/sim/SimMouse8948.h"

namespace {

constexpr int kSensor3360 = 6;

// The owner's side: completions are queued as a window's event loop would queue them, and
// run when the test pumps.
class COwnerQueue {
public:
    CDiscoveryThread::Poster Poster() {
        return [this](std::function<void()> fn) {
            std::lock_guard<std::mutex> lock(m_mtx);
            m_dq.push_back(std::move(fn));
        };
    }
    // Runs what has been posted; waits up to nMs for at least one.
    int Pump(int nMs = 5000) {
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
        int nRun = 0;
        for (;;) {
            std::deque<std::function<void()>> dq;
            {
                std::lock_guard<std::mutex> lock(m_mtx);
                dq.swap(m_dq);
            }
            for (auto& fn : dq) {
                fn();
                ++nRun;
            }
            if (nRun > 0 || std::chrono::steady_clock::now() > tEnd)
                return nRun;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

private:
    std::mutex m_mtx;
    std::deque<std::function<void()>> m_dq;
};

class CDiscoveryThreadTest : public CDrvTest {
protected:
    std::shared_ptr<CSimMouse8948> AddMouse(const uint8_t byCode[4]) {
        auto p =
            std::make_shared<CSimMouse8948>("mouse", 0x258A, 0x1234, byCode, kSensor3360, true);
        // Mode 2, the third level of mode 1 (ordinal 3, no level switched off: index 2).
        CSimMouse8948::CState st = p->State();
        st.nMode = 2;
        st.byGeneral[0][3] = uint8_t(3 << 4);
        st.byGeneral[0][4] = 0;
        p->SetState(st);
        m_backend.Attach(p);
        return p;
    }
    void SetUp() override {
        g_nCurMode = 0;
        for (int i = 0; i < 3; ++i)
            g_nCurDpiLevel[i] = 0;
    }
    const uint8_t kCode[4] = {0x11, 0x22, 0x33, 0x44};
    COwnerQueue m_owner;
};

TEST_F(CDiscoveryThreadTest, OwnerGoesOnWhileTheMouseIsSlowAndPublishesItsAnswer) {
    auto pMouse = AddMouse(kCode);
    pMouse->HoldAnswers();
    CDrv8948 drv(*m_pVar, &m_lib);
    CDiscoveryThread thread(m_owner.Poster());
    int nResult = -9;
    thread.Run([&drv] { return drv.Probe(); },
               [&](int n, const std::vector<CDiscoveryBox>&) {
                   nResult = n;
                   drv.CommitFound();
               });
    // The mouse has not answered: nothing came back and the shared state is as it was.
    EXPECT_EQ(m_owner.Pump(50), 0);
    EXPECT_EQ(thread.Pending(), 1);
    EXPECT_EQ(nResult, -9);
    EXPECT_EQ(g_nCurMode, 0);

    pMouse->ReleaseAnswers();
    ASSERT_EQ(m_owner.Pump(), 1);
    EXPECT_EQ(thread.Pending(), 0);
    EXPECT_EQ(nResult, 1);
    EXPECT_EQ(g_nCurMode, 2);
    EXPECT_EQ(g_nCurDpiLevel[0], 2);
    EXPECT_TRUE(drv.GetHandle());
}

TEST_F(CDiscoveryThreadTest, ProbeAloneLeavesTheSharedStateToTheOwner) {
    AddMouse(kCode);
    CDrv8948 drv(*m_pVar, &m_lib);
    EXPECT_EQ(drv.Probe(), 1);
    EXPECT_EQ(g_nCurMode, 0);
    EXPECT_EQ(g_nCurDpiLevel[0], 0);
    // The log tells the levels as they will be.
    EXPECT_TRUE(m_log.Has("g_nCurDpiLevel = 2,"));
    drv.CommitFound();
    EXPECT_EQ(g_nCurMode, 2);
    EXPECT_EQ(g_nCurDpiLevel[0], 2);
    // Published once: a second commit without a new probe changes nothing.
    g_nCurMode = 1;
    drv.CommitFound();
    EXPECT_EQ(g_nCurMode, 1);
}

TEST_F(CDiscoveryThreadTest, DriverBoxesComeBackWithTheAnswerInTheirOrder) {
    // A device code that differs from the configured one: the handshake refuses it.
    AddMouse(kCode);
    const uint8_t byOther[4] = {1, 2, 3, 4};
    std::memcpy(m_pVar->Dev.Ms.PSD, byOther, 4);
    CDrv8948 drv(*m_pVar, &m_lib);
    CDiscoveryThread thread(m_owner.Poster());
    std::vector<std::string> vSeen;
    int nResult = 0;
    thread.Run([&drv] { return drv.Probe(); },
               [&](int n, const std::vector<CDiscoveryBox>& vBoxes) {
                   nResult = n;
                   for (const auto& b : vBoxes)
                       vSeen.push_back(b.strTitle + ": " + b.strText);
               });
    ASSERT_EQ(m_owner.Pump(), 1);
    EXPECT_EQ(nResult, -1);
    EXPECT_EQ(vSeen, std::vector<std::string>({"Warning: Psd Unmatch"}));
    EXPECT_TRUE(m_boxes.m_vEntries.empty()) << "a box went past the owner";
}

TEST_F(CDiscoveryThreadTest, JobsRunInTheirOrderAndStopDropsWhatIsLeft) {
    auto pMouse = AddMouse(kCode);
    CDrv8948 drv(*m_pVar, &m_lib);
    std::vector<int> vDone;
    std::atomic<int> nRan{0};
    {
        CDiscoveryThread thread(m_owner.Poster());
        for (int i = 0; i < 3; ++i)
            thread.Run(
                [&nRan, i] {
                    ++nRan;
                    return i;
                },
                [&vDone](int n, const std::vector<CDiscoveryBox>&) { vDone.push_back(n); });
        int nRun = 0;
        while (nRun < 3 && m_owner.Pump() > 0)
            nRun = int(vDone.size());
        EXPECT_EQ(vDone, std::vector<int>({0, 1, 2}));

        // A job held by a slow device, one queued behind it: Stop lets the first end,
        // drops the second, and neither completion runs.
        pMouse->HoldAnswers();
        thread.Run([&drv] { return drv.Probe(); },
                   [&vDone](int n, const std::vector<CDiscoveryBox>&) { vDone.push_back(n); });
        thread.Run(
            [&nRan] {
                ++nRan;
                return 7;
            },
            [&vDone](int n, const std::vector<CDiscoveryBox>&) { vDone.push_back(n); });
        std::thread release([&pMouse] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            pMouse->ReleaseAnswers();
        });
        thread.Stop();
        release.join();
        EXPECT_EQ(thread.Pending(), 0);
        thread.Run(
            [&nRan] {
                ++nRan;
                return 8;
            },
            nullptr); // after Stop: ignored
    }
    m_owner.Pump(20);
    EXPECT_EQ(vDone, std::vector<int>({0, 1, 2}));
    EXPECT_EQ(nRan.load(), 3);
}

} // namespace
