// The mouse key panel in the real window with the simulated mouse, worked as a user works
// it: clicking a button opens the key function menu, clicking an entry assigns it (or opens
// what completes it), the key-set buttons, the views and the hover highlight of the mouse
// picture.
#include <QAccessible>
#include <QCursor>
#include <QScreen>

#include "MainWindowFixture.h"
#include "config/FunctionNames.h"
#include "device/hid/Drv8948.h"
#include "device/sim/SimMouse8948.h"
#include "panels/KeyMsDlg.h"
#include "panels/dialogs/FirekeyDlg.h"
#include "panels/dialogs/PickMacroDlg.h"
#include "panels/dialogs/TreeClicks.h"
#include "session/MouseKeys.h"
#include "session/Session.h"
#include "storage/MacroFile.h"
#include "storage/MacroFolders.h"
#include "support/DialogWatch.h"
#include "widgets/menuex/MenuExWnd.h"

namespace {

class CKeyPanelTest : public CMainWindowTest {
protected:
    // Starts the window on the mouse with its key panel shown.
    void StartOnMouse() {
        SetKey("OPT", "TrayIcon", "2");
        Load();
        ASSERT_TRUE(Start());
        m_pDlg->show();
        Pump();
        m_pPanel = m_pDlg->KeyPanel();
        ASSERT_NE(m_pPanel, nullptr);
        ASSERT_TRUE(m_pPanel->isVisible()) << "the demo shows the mouse first";
    }
    CSession& Session() { return m_pDlg->State(); }
    static const SensorCfg& Cfg() {
        static const SensorCfg s_none{};
        const SensorCfg* p = gVar.Dev.Ms.pSensorCfg();
        return p ? *p : s_none;
    }
    Profile& Cur() { return *Session().Current(); }
    KeyAssign& Key(int nButton) {
        Profile& p = Cur();
        MsMode& mode = p.Ms.Mode[p.Ms.nMode];
        return mode.Keys[MouseKeys::CurrentKeySet(p)][nButton];
    }
    // Clicks key button nButton; the menu it opened, or null.
    CMenuExWnd* OpenMenu(int nButton) {
        CPngBtn* p = m_pPanel->KeyButton(nButton);
        if (!p || !p->isVisible()) {
            ADD_FAILURE() << "key button " << nButton << " is not shown";
            return nullptr;
        }
        QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, p->rect().center());
        Pump();
        return MenuExCurrent();
    }
    // The row of the menu level that shows strText, -1 when none.
    static int RowOf(const CMenuExWnd* pMenu, const std::string& strText) {
        for (int i = 0; pMenu && i < pMenu->ItemCount(); ++i)
            if (pMenu->ItemText(i) == strText)
                return i;
        return -1;
    }
    static std::vector<std::string> Texts(const CMenuExWnd* pMenu) {
        std::vector<std::string> v;
        for (int i = 0; pMenu && i < pMenu->ItemCount(); ++i)
            v.push_back(pMenu->ItemText(i));
        return v;
    }
    // Clicks a row of a menu level with the mouse.
    static void ClickRow(CMenuExWnd* pMenu, int nRow) {
        ASSERT_GE(nRow, 0);
        const QPoint pt = pMenu->ItemRect(nRow).center();
        QTest::mouseMove(pMenu, pt);
        QTest::mousePress(pMenu, Qt::LeftButton, Qt::NoModifier, pt);
        QTest::mouseRelease(pMenu, Qt::LeftButton, Qt::NoModifier, pt);
        Pump();
    }
    // Opens button nButton's menu and clicks the entry strText (in the sub-menu strParent
    // when given).
    void Choose(int nButton, const std::string& strText, const std::string& strParent = {}) {
        CMenuExWnd* pMenu = OpenMenu(nButton);
        ASSERT_NE(pMenu, nullptr);
        if (!strParent.empty()) {
            const int nHead = RowOf(pMenu, strParent);
            ASSERT_GE(nHead, 0) << strParent;
            ClickRow(pMenu, nHead);
            pMenu = pMenu->SubMenu();
            ASSERT_NE(pMenu, nullptr) << "no sub-menu under " << strParent;
        }
        const int nRow = RowOf(pMenu, strText);
        ASSERT_GE(nRow, 0) << strText << " is not in the menu";
        ClickRow(pMenu, nRow);
        Pump();
    }
    // Pumps until fn holds or 5 s passed; whether it holds.
    static bool WaitUntil(const std::function<bool()>& fn) {
        QElapsedTimer t;
        t.start();
        while (!fn() && t.elapsed() < 5000) {
            Pump();
            QTest::qWait(10);
        }
        return fn();
    }
    std::string Caption(int nButton) const { return m_pPanel->KeyButton(nButton)->Caption(); }

    CKeyMsDlg* m_pPanel = nullptr;
};

TEST_F(CKeyPanelTest, ButtonsShowTheCurrentKeysAtTheirPlaces) {
    StartOnMouse();
    const int nKeys = Cfg().KM;
    ASSERT_GT(nKeys, 0);
    for (int i = 0; i < MS_KEY_MAX; ++i) {
        SCOPED_TRACE(i);
        CPngBtn* p = m_pPanel->KeyButton(i);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->isVisible(), i < nKeys);
        if (i >= nKeys)
            continue;
        const int nTop = Cfg().KEYY + i * (Cfg().KEYH + 25);
        EXPECT_EQ(p->geometry(), QRect(45, nTop, 179, 25));
        EXPECT_EQ(p->Caption(), GetFunName(Key(i).Main, gVar));
        QAccessibleInterface* pAcc = QAccessible::queryAccessibleInterface(p);
        ASSERT_NE(pAcc, nullptr);
        EXPECT_EQ(pAcc->role(), QAccessible::Button);
        EXPECT_EQ(pAcc->text(QAccessible::Name).toStdString(),
                  "Button " + std::to_string(i + 1) + ": " + p->Caption());
    }
}

TEST_F(CKeyPanelTest, MaskedButtonsAreGreyAndDisabled) {
    SetKey("SENSOR_1", "KeyMask", "0x5");
    SetKey("SENSOR_2", "KeyMask", "0x5");
    StartOnMouse();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        CPngBtn* p = m_pPanel->KeyButton(i);
        const bool bMasked = i == 0 || i == 2;
        EXPECT_EQ(p->isEnabled(), !bMasked);
        if (bMasked) {
            EXPECT_EQ(p->CurrentDrawState().clrText, QColor(0x64, 0x64, 0x64));
        }
    }
    // A click on a masked button opens nothing.
    QTest::mouseClick(m_pPanel->KeyButton(2), Qt::LeftButton);
    Pump();
    EXPECT_EQ(MenuExCurrent(), nullptr);
}

TEST_F(CKeyPanelTest, ChoosingAnEntryAssignsItAndShowsItsName) {
    StartOnMouse();
    Choose(2, Txt("tc_back"));
    EXPECT_EQ(Key(2).Main.dwFun, 0x01000015u);
    EXPECT_EQ(Key(2).Main.nMatrixInx, gVar.Dev.Keys.MsDefKey[0][2].Main.nMatrixInx);
    EXPECT_EQ(Caption(2), Txt("tc_back"));
    Choose(3, Txt("tc_vol_up"), Txt("tc_media"));
    EXPECT_EQ(Key(3).Main.dwFun, 0x04000026u);
    EXPECT_EQ(Caption(3), Txt("tc_vol_up"));
}

TEST_F(CKeyPanelTest, TheLastLeftClickStays) {
    StartOnMouse();
    int nLeft = -1, nOthers = 0;
    for (int i = 0; i < Cfg().KM; ++i)
        if (Key(i).Main.dwFun == FUN_LEFT_CLICK) {
            if (nLeft < 0)
                nLeft = i;
            else
                ++nOthers;
        }
    ASSERT_GE(nLeft, 0) << "the demo's first button clicks";
    ASSERT_EQ(nOthers, 0);
    Choose(nLeft, Txt("tc_menu"));
    ASSERT_FALSE(m_vSkinned.empty());
    EXPECT_EQ(m_vSkinned.back(), Txt("tc_ms12"));
    EXPECT_EQ(Key(nLeft).Main.dwFun, FUN_LEFT_CLICK);
    EXPECT_EQ(Caption(nLeft), Txt("tc_click"));
    // With a second left click the first may go.
    const int nOther = nLeft == 0 ? 1 : 0;
    Choose(nOther, Txt("tc_click"));
    Choose(nLeft, Txt("tc_menu"));
    EXPECT_EQ(Key(nLeft).Main.dwFun, 0x01000013u);
    EXPECT_EQ(Key(nOther).Main.dwFun, FUN_LEFT_CLICK);
}

TEST_F(CKeyPanelTest, ModeSwitchGoesIntoBothModesAndLeavesBoth) {
    StartOnMouse();
    const std::string strModeSwitch = Txt("tc_mdsw");
    bool bOffered = false;
    for (const CKeyMenuItem& item : BuildMouseKeyMenu(gVar, &Cur(), 4))
        bOffered = bOffered || item.dwFun == FUN_MODE_SWITCH;
    ASSERT_TRUE(bOffered) << "the demo's default keys have a mode switch";
    Profile& p = Cur();
    const KeyAssign def = gVar.Dev.Keys.MsDefKey[0][4];
    for (int nMode : {0, 1}) {
        SCOPED_TRACE(nMode);
        ASSERT_TRUE(ClickButton(CVelkinDlg::ID_MODE0 + nMode));
        Pump();
        Choose(4, strModeSwitch);
        for (int m : {0, 1})
            EXPECT_EQ(p.Ms.Mode[m].Keys[p.Ms.Mode[m].nKeySet][4].Main.dwFun, FUN_MODE_SWITCH);
        EXPECT_EQ(Caption(4), strModeSwitch);
        Choose(4, Txt("tc_forward"));
        // The switch left both modes: the default comes back in the mode not shown.
        const int nOther = 1 - nMode;
        EXPECT_EQ(p.Ms.Mode[nMode].Keys[p.Ms.Mode[nMode].nKeySet][4].Main.dwFun, 0x01000014u);
        EXPECT_EQ(p.Ms.Mode[nOther].Keys[p.Ms.Mode[nOther].nKeySet][4].Main.dwFun, def.Main.dwFun);
    }
}

// The menu's entries follow the configuration: the scroll keys get no macro, mode switch or
// resolution lock; the gun entries only in mode index 1 of a gun firmware.
TEST_F(CKeyPanelTest, MenuEntriesFollowTheButtonAndTheMode) {
    StartOnMouse();
    const int nScroll = gVar.Dev.Ms.ScrollKey & 0xFF;
    ASSERT_LT(nScroll, Cfg().KM);
    struct {
        int nMode, nButton;
        bool bMacro, bGun;
    } kCases[] = {
        {0, 0, true, false},
        {0, nScroll, false, false},
        {1, 0, true, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.nMode) + "/" + std::to_string(c.nButton));
        ASSERT_TRUE(ClickButton(CVelkinDlg::ID_MODE0 + c.nMode));
        Pump();
        CMenuExWnd* pMenu = OpenMenu(c.nButton);
        ASSERT_NE(pMenu, nullptr);
        const std::vector<std::string> v = Texts(pMenu);
        EXPECT_EQ(RowOf(pMenu, Txt("tc_mac_def")) >= 0, c.bMacro);
        EXPECT_EQ(RowOf(pMenu, Txt("tc_chiji1")) >= 0, c.bGun);
        EXPECT_EQ(v.front(), Txt("tc_click"));
        // What the core builds for this button is what the menu shows.
        std::vector<std::string> vTop;
        for (const CKeyMenuItem& item : BuildMouseKeyMenu(gVar, &Cur(), c.nButton))
            if (item.nParent == MOUSE_MENU_TOP)
                vTop.push_back(item.strText);
        EXPECT_EQ(v, vTop);
        DestroyMenuEx();
        Pump();
    }
}

TEST_F(CKeyPanelTest, MenuOpensAboveAButtonNearTheScreensBottom) {
    StartOnMouse();
    const QRect rcScreen = m_pPanel->screen()->availableGeometry();
    CPngBtn* pBtn = m_pPanel->KeyButton(0);
    for (bool bLow : {false, true}) {
        SCOPED_TRACE(bLow);
        // Puts the window so that the first button lies at the top or near the bottom.
        const QPoint ptBtn = pBtn->mapTo(m_pDlg.get(), QPoint(0, 0));
        const int nY = bLow ? rcScreen.bottom() - 60 - ptBtn.y() : rcScreen.top() - ptBtn.y();
        m_pDlg->move(m_pDlg->x(), nY);
        Pump();
        CMenuExWnd* pMenu = OpenMenu(0);
        ASSERT_NE(pMenu, nullptr);
        const QRect rcBtn(pBtn->mapToGlobal(QPoint(0, 0)), pBtn->size());
        const QPoint ptMenu = pMenu->mapToGlobal(QPoint(0, 0));
        EXPECT_EQ(ptMenu.x(), rcBtn.left());
        const int nHeight = pMenu->height();
        EXPECT_EQ(ptMenu.y(), CKeyMsDlg::MenuTop(rcBtn.top(), rcBtn.bottom() + 1, nHeight,
                                                 rcScreen.top(), rcScreen.bottom() + 1));
        if (bLow) {
            EXPECT_LT(ptMenu.y(), rcBtn.top()) << "not below a button near the bottom";
        } else {
            EXPECT_EQ(ptMenu.y(), rcBtn.bottom() + 1);
        }
        EXPECT_GE(ptMenu.y(), rcScreen.top()) << "the first entries stay on the screen";
        DestroyMenuEx();
        Pump();
    }
}

// Below when it fits, else above, else as far on the screen as it goes.
TEST(CKeyMenuPlacement, BelowAboveOrKeptOnTheScreen) {
    struct {
        int nTop, nBottom, nHeight, nExpected;
    } kCases[] = {
        {100, 125, 300, 125}, // fits below
        {700, 725, 300, 400}, // fits only above: ends at the button's top
        {300, 325, 700, 100}, // fits neither way: aligned to the screen's bottom
        {300, 325, 900, 0},   // taller than the screen: starts at its top
    };
    for (const auto& c : kCases)
        EXPECT_EQ(CKeyMsDlg::MenuTop(c.nTop, c.nBottom, c.nHeight, 0, 800), c.nExpected)
            << c.nTop << " " << c.nHeight;
}

// The key-set buttons exist only on firmware above 15 in mode index 1; the one clicked is
// stored where the firmware keeps it and its keys are written to the mouse.
TEST_F(CKeyPanelTest, KeySetButtonsSwitchTheShownAndStoredSet) {
    SetKey("OPT", "MsFw", "0x12");
    SetKey("MS", "KeySwVk", "70,71,72");
    StartOnMouse();
    auto pMouse = std::dynamic_pointer_cast<CSimMouse8948>(m_pSim->Backend().Find("mouse"));
    ASSERT_NE(pMouse, nullptr);
    ASSERT_TRUE(ClickButton(CVelkinDlg::ID_MODE0));
    Pump();
    for (int s = 0; s < 3; ++s)
        EXPECT_FALSE(m_pPanel->KeySetButton(s)->isVisible()) << "mode index 0 has none";
    ASSERT_TRUE(ClickButton(CVelkinDlg::ID_MODE0 + 1));
    Pump();
    for (int s = 0; s < 3; ++s) {
        CPngBtn* p = m_pPanel->KeySetButton(s);
        ASSERT_TRUE(p->isVisible());
        EXPECT_EQ(p->geometry(), QRect(45 + s * 65, Cfg().KEYY - 25, 15, 15));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(p)->role(), QAccessible::RadioButton);
    }
    Profile& p = Cur();
    // Set 2 gets a function of its own so that its captions differ from set 0's.
    p.Ms.Mode[1].Keys[2][1].Main.dwFun = 0x01000015;
    p.Ms.Mode[1].Keys[2][4].Main.dwFun = 0x01000015;
    ASSERT_NE(p.Ms.Mode[1].Keys[0][1].Main.dwFun, p.Ms.Mode[1].Keys[0][4].Main.dwFun);
    CPngBtn* pSet2 = m_pPanel->KeySetButton(2);
    QTest::mouseClick(pSet2, Qt::LeftButton, Qt::NoModifier, pSet2->rect().center());
    Pump();
    EXPECT_EQ(p.Ms.Mode[1].nKeySet, 2);
    EXPECT_TRUE(pSet2->IsTicked());
    EXPECT_FALSE(m_pPanel->KeySetButton(0)->IsTicked());
    EXPECT_EQ(Caption(1), Txt("tc_back"));
    EXPECT_NE(Log().find("SwitchKeyMode to 0x2"), std::string::npos);
    // The apply reaches the mouse: mode 2's matrix carries set 2's buttons, two of which do
    // the same (in set 0 they differ).
    const size_t nPos1 = size_t(gVar.Dev.Keys.MsDefKey[0][1].Main.nMatrixInx - 1);
    const size_t nPos4 = size_t(gVar.Dev.Keys.MsDefKey[0][4].Main.nMatrixInx - 1);
    ASSERT_TRUE(nPos1 < MS_MATRIX_KEYS && nPos4 < MS_MATRIX_KEYS);
    EXPECT_TRUE(WaitUntil([&] {
        const auto st = pMouse->State(); // a copy: the mouse may change meanwhile
        const auto& mx = st.dwMatrix[1];
        return mx[nPos1] != 0 && mx[nPos1] == mx[nPos4];
    }));
}

// ViewKeyNum 5 on a 7-button mouse: the second view shows buttons 6 and 7 at the places of
// buttons 1 and 2.
TEST_F(CKeyPanelTest, SecondViewShowsTheRestAtTheFirstPlaces) {
    SetKey("OPT", "ViewKeyNum", "5");
    SetKey("OPT", "ptViewBtn", "300,600");
    SetKey("SENSOR_1", "KM", "14");
    SetKey("SENSOR_2", "KM", "14");
    SetKey("MS", "ShowEffect", "0");
    StartOnMouse();
    ASSERT_EQ(m_pPanel->KeyCount(), 7);
    auto Visible = [this] {
        std::vector<int> v;
        for (int i = 0; i < 7; ++i)
            if (m_pPanel->KeyButton(i)->isVisible())
                v.push_back(i);
        return v;
    };
    EXPECT_EQ(Visible(), (std::vector<int>{0, 1, 2, 3, 4}));
    ASSERT_TRUE(ClickButton(CVelkinDlg::ID_VIEW0 + 1));
    Pump();
    EXPECT_EQ(Visible(), (std::vector<int>{5, 6}));
    EXPECT_EQ(m_pPanel->KeyButton(5)->geometry(), m_pPanel->KeyButton(0)->geometry());
    EXPECT_EQ(m_pPanel->KeyButton(6)->geometry(), m_pPanel->KeyButton(1)->geometry());
    ASSERT_TRUE(ClickButton(CVelkinDlg::ID_VIEW0));
    Pump();
    EXPECT_EQ(Visible(), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(CKeyPanelTest, TooManyViewKeysWarnAndChangeNothing) {
    SetKey("OPT", "ViewKeyNum", "12");
    SetKey("OPT", "ptViewBtn", "300,600");
    SetKey("MS", "ShowEffect", "0");
    StartOnMouse();
    ASSERT_TRUE(ClickButton(CVelkinDlg::ID_VIEW0 + 1));
    Pump();
    const std::vector<std::string> v = Boxes();
    EXPECT_NE(std::find(v.begin(), v.end(), "Warning|nViewKeyNum>nUIKeyNum"), v.end());
    EXPECT_EQ(m_pPanel->View(), 0);
}

// The hover tracking follows the pointer over the buttons while the window is in front, and
// the mouse picture lights that button's mark only.
TEST_F(CKeyPanelTest, HoverLightsTheMarkOfTheButtonUnderThePointer) {
    StartOnMouse();
    m_pDlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_pDlg.get()));
    CKeyMarkDlg* pPicture = m_pDlg->MousePicture();
    ASSERT_NE(pPicture, nullptr);
    CPngBtn* p = m_pPanel->KeyButton(2);
    QCursor::setPos(p->mapToGlobal(p->rect().center()));
    EXPECT_TRUE(WaitUntil([&] { return pPicture->Highlighted() == 2; }));
    EXPECT_EQ(m_pPanel->HoveredButton(), 2);
    for (int i = 0; i < m_pPanel->KeyCount(); ++i) {
        if (CPngBtn* pMark = pPicture->Mark(i)) {
            EXPECT_EQ(pMark->IsHovered(), i == 2) << "mark " << i + 1;
        }
    }
    QCursor::setPos(m_pPanel->mapToGlobal(QPoint(2, 2)));
    EXPECT_TRUE(WaitUntil([&] { return pPicture->Highlighted() == -1; }));
    EXPECT_EQ(m_pPanel->HoveredButton(), -1);

    // A hidden window (in the tray) is not woken for the hover, and its mark goes out.
    QCursor::setPos(p->mapToGlobal(p->rect().center()));
    EXPECT_TRUE(WaitUntil([&] { return pPicture->Highlighted() == 2; }));
    m_pDlg->hide();
    Pump();
    EXPECT_FALSE(m_pPanel->HoverTracking());
    EXPECT_EQ(pPicture->Highlighted(), -1);
    m_pDlg->show();
    Pump();
    EXPECT_TRUE(m_pPanel->HoverTracking());
}

} // namespace

namespace {
// A menu closed without a choice (the user clicked elsewhere) leaves the next one working.
TEST_F(CKeyPanelTest, AMenuClosedWithoutChoiceLeavesTheNextOneWorking) {
    StartOnMouse();
    ASSERT_NE(OpenMenu(3), nullptr);
    DestroyMenuEx();
    Choose(3, Txt("tc_back"));
    EXPECT_EQ(Key(3).Main.dwFun, 0x01000015u);
}
} // namespace

namespace {
// With ApplyNow a chosen function reaches the mouse at once; without it the mouse keeps its
// keys until the user applies.
TEST_F(CKeyPanelTest, ApplyNowWritesTheChosenKeyToTheMouse) {
    for (bool bApplyNow : {true, false}) {
        SCOPED_TRACE(bApplyNow);
        ResetCfg();
        SetKey("OPT", "ApplyNow", bApplyNow ? "1" : "0");
        StartOnMouse();
        auto pMouse = std::dynamic_pointer_cast<CSimMouse8948>(m_pSim->Backend().Find("mouse"));
        ASSERT_NE(pMouse, nullptr);
        const int nMode = Cur().Ms.nMode;
        const int nPos = gVar.Dev.Keys.MsDefKey[0][3].Main.nMatrixInx - 1;
        ASSERT_GE(nPos, 0);
        // The start-up apply may still be running: its result is the starting point.
        QElapsedTimer t;
        t.start();
        auto Settle = [&] {
            do {
                Pump();
                QTest::qWait(20);
            } while (t.elapsed() < 5000 && Session().Apply(FAMILY_MOUSE)->Busy());
        };
        Settle();
        const auto before = pMouse->State().dwMatrix[size_t(nMode)];
        Choose(3, Txt("tc_middle"));
        t.restart();
        QTest::qWait(50);
        Settle();
        const auto after = pMouse->State().dwMatrix[size_t(nMode)];
        if (bApplyNow) {
            // Button 3 clicks the middle button as the demo's third button does.
            ASSERT_EQ(Key(2).Main.dwFun, 0x01000012u);
            const int nMiddle = gVar.Dev.Keys.MsDefKey[0][2].Main.nMatrixInx - 1;
            EXPECT_NE(after[size_t(nPos)], 0u);
            EXPECT_EQ(after[size_t(nPos)], after[size_t(nMiddle)]);
        } else {
            EXPECT_EQ(after, before);
        }
        m_pDlg.reset();
        m_pSim.reset();
    }
}
} // namespace

namespace {
// The entries that need more open their dialog over the window, which is in its modal state
// meanwhile; what the dialog returns is what the button gets.
TEST_F(CKeyPanelTest, RapidFireAndMacroComeFromTheirDialogs) {
    SetKey("OPT", "TrayIcon", "2");
    Load();
    StMacro m;
    NewMacroRecord(m, "jump");
    m.dwId = 0x00ABCD;
    const std::string strMac = GetMacroFolders(gVar).strMac;
    std::filesystem::create_directories(strMac);
    ASSERT_TRUE(save_macro_to_file_mcb(strMac + "/jump.mcf", m, false));
    ASSERT_TRUE(Start());
    m_pDlg->show();
    Pump();
    m_pPanel = m_pDlg->KeyPanel();
    ASSERT_NE(m_pPanel, nullptr);

    bool bBusyInDialog = false;
    WhenDialogOpens<CFirekeyDlg>(m_pDlg.get(), [&](CFirekeyDlg* p) {
        bBusyInDialog = PictureBusy();
        QTest::keyClick(p->IntervalField(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(p->IntervalField(), "3");
        QTest::mouseClick(p->OkButton(), Qt::LeftButton, Qt::NoModifier,
                          p->OkButton()->rect().center());
    });
    Choose(4, Txt("tc_fire"));
    EXPECT_TRUE(bBusyInDialog) << "the window is in its modal state while the dialog is open";
    EXPECT_FALSE(PictureBusy());
    EXPECT_EQ(Key(4).Main.dwFun, FUN_FIRE);
    EXPECT_EQ(Key(4).Main.dwParam, 0xF0u << 16 | 5u << 8 | 0u) << "interval 3 becomes 5";

    WhenDialogOpens<CPickMacroDlg>(m_pDlg.get(), [](CPickMacroDlg* p) {
        ::ClickRow(*p->Tree(), FindTreeItem(*p->Tree(), "jump"));
        QTest::mouseClick(p->OkButton(), Qt::LeftButton, Qt::NoModifier,
                          p->OkButton()->rect().center());
    });
    Choose(5, Txt("tc_mac_def"));
    EXPECT_EQ(Key(5).Main.dwFun, FUN_MACRO);
    EXPECT_EQ(Key(5).Main.dwMacroId, 0x00ABCDu);
    EXPECT_EQ(Caption(5), GetFunName(Key(5).Main, gVar));
    EXPECT_NE(Caption(5).find("jump"), std::string::npos) << Caption(5);

    // Cancelled: nothing changes.
    const KeyAssign before = Key(6);
    WhenDialogOpens<CFirekeyDlg>(m_pDlg.get(), [](CFirekeyDlg* p) {
        QTest::mouseClick(p->CancelButton(), Qt::LeftButton, Qt::NoModifier,
                          p->CancelButton()->rect().center());
    });
    Choose(6, Txt("tc_fire"));
    EXPECT_EQ(std::memcmp(&Key(6), &before, sizeof before), 0);
}
} // namespace

namespace {
// Ten distinct macros already on buttons of the three modes fill the mouse's macro buffers:
// an eleventh is refused with the window's message, one of the ten may go on another button.
TEST_F(CKeyPanelTest, AnEleventhMacroIsRefusedOneOfTheTenIsNot) {
    SetKey("OPT", "TrayIcon", "2");
    Load();
    const std::string strMac = GetMacroFolders(gVar).strMac;
    std::filesystem::create_directories(strMac);
    for (uint32_t n = 1; n <= 11; ++n) {
        StMacro m;
        NewMacroRecord(m, "m" + std::to_string(n));
        m.dwId = 0x100 + n;
        ASSERT_TRUE(save_macro_to_file_mcb(strMac + "/m" + std::to_string(n) + ".mcf", m, false));
    }
    ASSERT_TRUE(Start());
    m_pDlg->show();
    Pump();
    m_pPanel = m_pDlg->KeyPanel();
    ASSERT_NE(m_pPanel, nullptr);
    // Macros 1 to 10 on buttons 4 to 7 of modes 1 and 2 and buttons 4 and 5 of mode 3.
    Profile& p = Cur();
    int nMacro = 1;
    for (int m = 0; m < 3 && nMacro <= 10; ++m)
        for (int i = 3; i < 7 && nMacro <= 10; ++i) {
            KeyFun& kf = p.Ms.Mode[m].Keys[MouseKeys::CurrentKeySet(p, m)][i].Main;
            kf.dwFun = FUN_MACRO;
            kf.dwMacroId = 0x100 + uint32_t(nMacro++);
        }
    ASSERT_EQ(nMacro, 11);
    ASSERT_TRUE(ClickButton(CVelkinDlg::ID_MODE0 + 2));
    Pump();
    struct {
        const char* pszPick;
        bool bTaken;
    } kCases[] = {{"m11", false}, {"m3", true}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszPick);
        m_vSkinned.clear();
        const std::string strPick = c.pszPick;
        WhenDialogOpens<CPickMacroDlg>(m_pDlg.get(), [strPick](CPickMacroDlg* pDlg) {
            ::ClickRow(*pDlg->Tree(), FindTreeItem(*pDlg->Tree(), strPick));
            QTest::mouseClick(pDlg->OkButton(), Qt::LeftButton, Qt::NoModifier,
                              pDlg->OkButton()->rect().center());
        });
        Choose(2, Txt("tc_mac_def"));
        EXPECT_EQ(Key(2).Main.dwFun == FUN_MACRO, c.bTaken);
        if (c.bTaken) {
            EXPECT_TRUE(m_vSkinned.empty());
        } else {
            EXPECT_EQ(m_vSkinned, (std::vector<std::string>{Txt("tc_msg26")}));
        }
    }
}
} // namespace
