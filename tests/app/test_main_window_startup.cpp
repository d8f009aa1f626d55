// The window's start-up with a device slow to answer: the window paints before the mouse
// has answered its handshake, and the device status, the mode and the resolution level
// follow once it does. The log keeps the order of start-up.
#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <chrono>
#include <thread>

#include "MainWindowFixture.h"
#include "device/hid/CurLevels.h"
#include "device/sim/SimMouse8948.h"
#include "panels/DpiDlg.h"
#include "support/QtPump.h"
#include "widgets/PngBtn.h"

namespace {

// Counts the paint events of a window and its child widgets.
class CPaintCounter : public QObject {
public:
    explicit CPaintCounter(QWidget* pWindow) : m_pWindow(pWindow) {
        qApp->installEventFilter(this);
    }
    ~CPaintCounter() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* pObject, QEvent* pEvent) override {
        if (pEvent->type() == QEvent::Paint && pObject->isWidgetType() &&
            static_cast<QWidget*>(pObject)->window() == m_pWindow) {
            if (pObject == m_pWindow)
                ++m_nWindow;
            else
                ++m_nChildren;
        }
        return false;
    }
    int m_nWindow = 0, m_nChildren = 0;

private:
    QWidget* m_pWindow;
};

class CWindowStartupTest : public CMainWindowTest {};

TEST_F(CWindowStartupTest, WindowPaintsBeforeASlowMouseAnswersAndFollowsItsAnswer) {
    // The mouse in the profile's own mode (the demo's first), and in another: the window
    // follows the mode, and shows the mouse's level either way.
    struct Case {
        const char* pszName;
        int nDevMode;
    } kCases[] = {{"first mode", 1}, {"second mode", 2}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pszName);
        ResetCfg();
        Load();
        for (int i = 0; i < 3; ++i)
            g_nCurDpiLevel[i] = 0;
        g_nCurMode = 0;
        auto pMouse = std::dynamic_pointer_cast<CSimMouse8948>(m_pSim->Backend().Find("mouse"));
        ASSERT_TRUE(pMouse);
        // On the second switched-on level of that mode (the demo profile has it on).
        CSimMouse8948::CState st = pMouse->State();
        st.nMode = c.nDevMode;
        st.byGeneral[size_t(c.nDevMode - 1)][3] = uint8_t(2 << 4);
        st.byGeneral[size_t(c.nDevMode - 1)][4] = 0;
        pMouse->SetState(st);
        pMouse->HoldAnswers();

        m_pDlg = std::make_unique<CVelkinDlg>();
        m_pDlg->SetSimSession(m_pSim.get());
        CPaintCounter paints(m_pDlg.get());
        ASSERT_TRUE(m_pDlg->InitDialog());
        // Up and painted, children included, while the mouse still holds its answers.
        ASSERT_TRUE(
            PumpUntil([&] { return paints.m_nWindow > 0 && paints.m_nChildren > 0; }, 10000));
        EXPECT_TRUE(m_pDlg->isVisible());
        EXPECT_TRUE(m_pDlg->DiscoveryPending());
        CPngBtn* pStatus = m_pDlg->Button(CVelkinDlg::ID_DEV_STATUS);
        ASSERT_NE(pStatus, nullptr);
        EXPECT_EQ(pStatus->Caption(), Txt("tc_msg13"));
        EXPECT_TRUE(pStatus->IsTicked());
        ASSERT_NE(m_pDlg->State().Current(), nullptr) << "the profiles are shown meanwhile";
        ASSERT_NE(m_pDlg->DpiPanel(), nullptr);
        EXPECT_EQ(m_pDlg->DpiPanel()->SelectedLevel(), 0);
        const QImage imgBefore = m_pDlg->grab().toImage();

        pMouse->ReleaseAnswers();
        ASSERT_TRUE(WaitForDevices());
        Pump();
        // The mouse's answer: connected, its mode, its level in the resolution panel.
        EXPECT_EQ(pStatus->Caption(), Txt("tc_msg14"));
        EXPECT_FALSE(pStatus->IsTicked());
        EXPECT_EQ(g_nCurMode, c.nDevMode);
        EXPECT_EQ(m_pDlg->State().Current()->Ms.nMode, c.nDevMode - 1);
        EXPECT_EQ(g_nCurDpiLevel[c.nDevMode - 1], 1);
        EXPECT_EQ(m_pDlg->DpiPanel()->SelectedLevel(), 1);
        // And the user sees it: the window's pixels changed with the answer.
        EXPECT_NE(m_pDlg->grab().toImage(), imgBefore);
        EXPECT_TRUE(Boxes().empty()) << Boxes().front();

        // The log reads in the order of start-up: the mouse's handshake first, then the
        // window's showing, then the mode it follows.
        const std::string strLog = Log();
        const size_t nHandshake = strLog.find("FindDev: GetMode= " + std::to_string(c.nDevMode));
        const size_t nShow = strLog.find("OnConfig hWnd=");
        const size_t nSync = strLog.find("SyncMode: g_nCurMode=0x" + std::to_string(c.nDevMode));
        ASSERT_NE(nHandshake, std::string::npos);
        ASSERT_NE(nShow, std::string::npos);
        ASSERT_NE(nSync, std::string::npos);
        EXPECT_LT(nHandshake, nShow);
        EXPECT_LT(nShow, nSync);
        m_pDlg.reset();
        m_pSim.reset();
        m_data.Write("Desktop/Log.txt", "");
    }
}

// Closing the window while the mouse has not answered ends the look for it: nothing of
// its answer reaches a window that is gone.
TEST_F(CWindowStartupTest, ClosingBeforeTheMouseAnswersEndsCleanly) {
    Load();
    auto pMouse = m_pSim->Backend().Find("mouse");
    ASSERT_TRUE(pMouse);
    pMouse->HoldAnswers();
    m_pDlg = std::make_unique<CVelkinDlg>();
    m_pDlg->SetSimSession(m_pSim.get());
    ASSERT_TRUE(m_pDlg->InitDialog());
    Pump();
    EXPECT_TRUE(m_pDlg->DiscoveryPending());
    // The handshake in hand ends when the mouse answers; the window waits for no more.
    std::thread release([pMouse] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        pMouse->ReleaseAnswers();
    });
    m_pDlg.reset();
    release.join();
    Pump();
    const std::string strLog = Log();
    EXPECT_NE(strLog.find("DestroyWindow END"), std::string::npos);
    EXPECT_EQ(strLog.find("SyncMode:"), std::string::npos) << "an answer reached the closed window";
}

} // namespace
