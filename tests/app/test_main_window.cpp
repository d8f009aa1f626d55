// The main window through its own start-up on the demo installation with simulated
// devices: the family combinations and what stops start-up, the layout rules of the options,
// the tab bar, the tray start, the device list and the closing order.
#include <QAction>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>

#include "MainWindowFixture.h"
#include "app/dialogs/DrvcfgDlg.h"
#include "app/profiles/ProfileOps.h"
#include "device/sim/SimMouse8948.h"
#include "panels/KeyboardPanels.h"
#include "panels/MousePanels.h"
#include "panels/PadPanels.h"
#include "panels/dialogs/KeyFunPickDlg.h"
#include "session/Lighting.h"
#include "session/Session.h"
#include "storage/MacroStore.h"
#include "support/DialogWatch.h"
#include "widgets/PngBtn.h"
#include "widgets/TreeCtrlEx.h"
#include "widgets/WndMessage.h"

namespace {
// Walks the top-level rows of the device list from the root's first child through each next
// sibling until a null handle comes back, collecting their texts in display order; an empty list
// gives an empty vector, so the family cases can compare the whole row order at once.
std::vector<std::string> RowTexts(CTreeCtrlEx* p) {
    std::vector<std::string> v;
    for (HTREEITEM h = p->GetChildItem(TVI_ROOT); h; h = p->GetNextSiblingItem(h))
        v.push_back(p->GetItemText(h));
    return v;
}
// Returns the first top-level row whose record value equals the family number, or nullptr when no
// row carries it; the device-list test uses it to get a real row handle to send under a foreign
// control id.
HTREEITEM RowOf(CTreeCtrlEx* p, int nFamily) {
    for (HTREEITEM h = p->GetChildItem(TVI_ROOT); h; h = p->GetNextSiblingItem(h))
        if (p->RecordOf(h)->dwValue == static_cast<uint32_t>(nFamily))
            return h;
    return nullptr;
}
} // namespace

// Each case writes the three firmware keys verbatim, starts the window and checks which family
// rows, pictures and mouse-only controls exist; the expected rows always follow the order mouse,
// keyboard, pad.
TEST_F(CMainWindowTest, FamilyCombinations) {
    // vRows is compared as a whole vector, so both the count and the order of the rows count; the
    // three flags say which family pictures must exist.
    struct Case {
        const char *pszMs, *pszKb, *pszPad;
        std::vector<std::string> vRows;
        bool bMouse, bKb, bPad;
    } kCases[] = {
        {"0x10", "20", "40", {"Mouse", "Keyboard", "Mouse pad"}, true, true, true},
        {"0x10", "0", "0", {"Mouse"}, true, false, false},
        {"0", "20", "0", {"Keyboard"}, false, true, false},
        {"0", "0", "40", {"Mouse pad"}, false, false, true},
        {"0", "20", "40", {"Keyboard", "Mouse pad"}, false, true, true},
    };
    // Each case starts from ResetCfg and ends by destroying the window and then the simulator, so
    // no key, widget or device state carries over into the next case.
    for (const Case& c : kCases) {
        // Labels failures with the three values, e.g. "0/20/40" for the keyboard and pad case.
        SCOPED_TRACE(std::string(c.pszMs) + "/" + c.pszKb + "/" + c.pszPad);
        ResetCfg();
        SetKey("OPT", "MsFw", c.pszMs);
        SetKey("OPT", "KbFw", c.pszKb);
        SetKey("OPT", "PadFw", c.pszPad);
        SetKey("OPT", "TrayIcon", "2");
        Load();
        // An ASSERT inside the loop returns from the whole test, so a start failure here also
        // skips every later case.
        ASSERT_TRUE(Start());
        EXPECT_TRUE(m_pDlg->isVisible());
        EXPECT_EQ(RowTexts(m_pDlg->DevList()), c.vRows);
        EXPECT_EQ(m_pDlg->MousePicture() != nullptr, c.bMouse);
        EXPECT_EQ(m_pDlg->KeyboardPicture() != nullptr, c.bKb);
        EXPECT_EQ(m_pDlg->PadPicture() != nullptr, c.bPad);
        // The pop-up exists exactly when a mouse does; the keyboard-only and pad-only cases check
        // that it is not made for them.
        EXPECT_EQ(m_pDlg->NotifyPopup() != nullptr, c.bMouse) << "the pop-up only with a mouse";
        // The first row's family is the one shown.
        const int nFirst = c.bMouse ? FAMILY_MOUSE : c.bKb ? FAMILY_KEYBOARD : FAMILY_PAD;
        EXPECT_EQ(m_pDlg->SelectedFamily(), nFirst);
        // The shown family must have an apply worker from the start.
        EXPECT_EQ(m_pDlg->State().Apply(nFirst) != nullptr, true);
        EXPECT_EQ(m_pDlg->Button(CVelkinDlg::ID_BULLET) != nullptr, c.bMouse);
        // The streamed front() is evaluated only when the expectation fails, that is when the
        // vector is not empty, so it names the first unexpected box.
        EXPECT_TRUE(Boxes().empty()) << Boxes().front();
        EXPECT_TRUE(m_vSkinned.empty());
        ASSERT_NE(m_pDlg->State().Current(), nullptr) << "the store is loaded when shown";
        // The window is destroyed before the simulator it talks to.
        m_pDlg.reset();
        m_pSim.reset();
    }
}

// Each case makes start-up stop: Start returns false, the window ends without ever becoming
// visible, and the expected plain boxes or skinned message are recorded.
TEST_F(CMainWindowTest, StartUpStops) {
    struct Case {
        const char* pszName;
        const char *pszKey, *pszValue;
        std::string strSim;
        bool bRemoveBackground;
        std::vector<std::string> vBoxes, vSkinned;
        int nEnd; // DoModal's result: the program's exit status follows it
    } kCases[] = {
        {"keyboard code 21", "KbFw", "21", "", false, {"Error|No Keyboard Assigned"}, {}, 0},
        {"pad code 41", "PadFw", "41", "", false, {"Error|No Mouse Pad Assigned"}, {}, 0},
        {"no device without Suwnd", "Suwnd", "0", R"({"devices": []})", false, {}, {"tc_msg13"}, 0},
        {"no background",
         "Suwnd",
         "1",
         "",
         true,
         {"Error|Load skins failed: " + m_prog.Path() +
          "dark/main_nr.png cannot be loaded: it is missing."},
         {},
         CVelkinDlg::kEndSkinFailed},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pszName);
        ResetCfg();
        SetKey("OPT", c.pszKey, c.pszValue);
        // The background is moved away before Load and moved back after the checks; only EXPECT
        // checks sit between the two renames, so a failure still restores the file for the later
        // cases and tests.
        if (c.bRemoveBackground)
            std::filesystem::rename(m_prog.Path() + "dark/main_nr.png",
                                    m_prog.Path() + "dark/main_nr.moved");
        Load(c.strSim);
        // Clearing the recorded entries and skinned texts after Load keeps what Load itself
        // recorded out of the comparisons below, which then see only what Start produced.
        m_sink.m_vEntries.clear();
        m_vSkinned.clear();
        EXPECT_FALSE(Start());
        EXPECT_TRUE(m_pDlg->IsEnded());
        EXPECT_FALSE(m_pDlg->isVisible());
        EXPECT_EQ(Boxes(), c.vBoxes);
        std::vector<std::string> vExpected;
        // Skinned boxes are recorded as translated text, so the expected ids go through Txt before
        // the comparison.
        for (const std::string& s : c.vSkinned)
            vExpected.push_back(Txt(s.c_str()));
        EXPECT_EQ(m_vSkinned, vExpected);
        // An ended window returns its end code at once: 0 for the three box cases and
        // kEndSkinFailed when the background is missing.
        EXPECT_EQ(m_pDlg->DoModal(), c.nEnd) << "an ended window does not run";
        if (c.bRemoveBackground)
            std::filesystem::rename(m_prog.Path() + "dark/main_nr.moved",
                                    m_prog.Path() + "dark/main_nr.png");
        m_pDlg.reset();
        m_pSim.reset();
    }
}

// The counterpart of the Suwnd "0" case above: with Suwnd set to 1 the same empty device list lets
// start-up go on, and the text that would have been a box becomes the caption of the ticked status
// button.
TEST_F(CMainWindowTest, NoDeviceWithSuwndOpensWithStatusNotFound) {
    SetKey("OPT", "Suwnd", "1");
    Load(R"({"devices": []})");
    ASSERT_TRUE(Start());
    CPngBtn* pStatus = m_pDlg->Button(CVelkinDlg::ID_DEV_STATUS);
    ASSERT_NE(pStatus, nullptr);
    EXPECT_EQ(pStatus->Caption(), Txt("tc_msg13"));
    EXPECT_TRUE(pStatus->IsTicked());
}

// The cases show HideDrvOpt working as two independent switches: 1 removes the options button, 2
// removes the profile controls and their title, and 3 removes both.
TEST_F(CMainWindowTest, HideDrvOptHidesOptionsAndProfileControls) {
    struct Case {
        const char* pszValue;
        bool bOptions, bProfiles;
    } kCases[] = {{"0", true, true}, {"1", false, true}, {"2", true, false}, {"3", false, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pszValue);
        ResetCfg();
        SetKey("OPT", "HideDrvOpt", c.pszValue);
        // Odd values read no skin list: the skin is then the "skins" folder.
        Load();
        ASSERT_TRUE(Start());
        EXPECT_EQ(m_pDlg->Button(CVelkinDlg::ID_OPTIONS) != nullptr, c.bOptions);
        // Each of the four profile controls is checked on its own, and the id is streamed to name
        // the one that failed.
        for (int nId : {CVelkinDlg::ID_PROFILE_SEL, CVelkinDlg::ID_NEW_PRO, CVelkinDlg::ID_DEL_PRO,
                        CVelkinDlg::ID_PRO_MENU})
            EXPECT_EQ(m_pDlg->Button(nId) != nullptr, c.bProfiles) << nId;
        const std::vector<std::string> vTexts = m_pDlg->DrawnTexts();
        // The title is counted by its raw text id rather than by Txt, so DrawnTexts holds ids; the
        // count must be exactly one when shown, catching a title drawn twice.
        EXPECT_EQ(std::count(vTexts.begin(), vTexts.end(), "tc_protitle"), c.bProfiles ? 1 : 0);
        m_pDlg.reset();
        m_pSim.reset();
    }
}

// With ShowLOD at 0 only four tab headers exist; headers stack 30 apart from the dialog origin, an
// open tab's panel sits right under its header, and the headers below move down by the panel's
// height.
TEST_F(CMainWindowTest, TabBarWithoutLiftOff) {
    SetKey("MS", "ShowLOD", "0");
    Load();
    ASSERT_TRUE(Start());
    // The origin of the tab stack comes from the global dialog point, so every position below is
    // checked relative to it.
    const QPoint ptOrigin(gVar.ptDpiDlg.x, gVar.ptDpiDlg.y);
    EXPECT_EQ(m_pDlg->Button(CVelkinDlg::ID_TAB0 + 4), nullptr) << "four tabs only";
    EXPECT_EQ(m_pDlg->OpenTab(), 0) << "the mouse layout opens tab 0";
    CPanelBase* pSys = m_pDlg->TabPanel(2);
    ASSERT_NE(pSys, nullptr);
    ASSERT_TRUE(ClickButton(CVelkinDlg::ID_TAB0 + 2));
    EXPECT_EQ(m_pDlg->OpenTab(), 2);
    EXPECT_FALSE(m_pDlg->TabPanel(0)->isVisible()) << "the tab that was open closes";
    EXPECT_TRUE(pSys->isVisible());
    // Worked: the tab 2 header is at 2 * 30 = 60 and is 25 high (the size checked below), so its
    // panel starts at 85.
    EXPECT_EQ(pSys->pos(), ptOrigin + QPoint(0, 2 * 30 + 25));
    EXPECT_EQ(m_pDlg->Button(CVelkinDlg::ID_TAB0 + 2)->pos(), ptOrigin + QPoint(0, 60));
    // Tab 3's closed place is 3 * 30 = 90; with tab 2 open it is pushed down by the whole panel
    // height.
    EXPECT_EQ(m_pDlg->Button(CVelkinDlg::ID_TAB0 + 3)->pos(),
              ptOrigin + QPoint(0, 3 * 30 + pSys->height()))
        << "tab 3 moves below the pointer panel";
    EXPECT_EQ(m_pDlg->Button(CVelkinDlg::ID_TAB0 + 3)->size(), QSize(245, 25));
    // Opening the open tab closes it and the headers close up again.
    ASSERT_TRUE(ClickButton(CVelkinDlg::ID_TAB0 + 2));
    EXPECT_EQ(m_pDlg->OpenTab(), -1);
    EXPECT_FALSE(pSys->isVisible());
    // With no tab open, tab 3 is back at 3 * 30 = 90.
    EXPECT_EQ(m_pDlg->Button(CVelkinDlg::ID_TAB0 + 3)->pos(), ptOrigin + QPoint(0, 90));
}

// The cases show ShowLED 255 keeping tab 1 while 0 and 0x101 hide it, and tab 3 shown only with
// ShowUsbRate 1; AlwaysHideUsbRate 1 hides it with ShowUsbRate left as ResetCfg gives it.
TEST_F(CMainWindowTest, TabVisibilityRules) {
    struct Case {
        const char *pszKey, *pszValue;
        int nTab;
        bool bVisible;
    } kCases[] = {
        {"ShowLED", "255", 1, true},          {"ShowLED", "0", 1, false},
        {"ShowLED", "0x101", 1, false},       {"ShowUsbRate", "0", 3, false},
        {"AlwaysHideUsbRate", "1", 3, false}, {"ShowUsbRate", "1", 3, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.pszKey) + "=" + c.pszValue);
        ResetCfg();
        SetKey("MS", c.pszKey, c.pszValue);
        Load();
        ASSERT_TRUE(Start());
        // The window's own visibility flag and the header button must agree.
        EXPECT_EQ(m_pDlg->TabVisible(c.nTab), c.bVisible);
        EXPECT_EQ(m_pDlg->Button(CVelkinDlg::ID_TAB0 + c.nTab)->isVisible(), c.bVisible);
        if (c.bVisible) {
            ASSERT_TRUE(ClickButton(CVelkinDlg::ID_TAB0 + c.nTab));
            EXPECT_EQ(m_pDlg->OpenTab(), c.nTab);
        } else {
            // No click can reach a hidden header; the mode refresh asks for tabs too, and a
            // hidden one is not opened for it either.
            m_pDlg->OpenTab(c.nTab);
            EXPECT_EQ(m_pDlg->OpenTab(), -1);
        }
        m_pDlg.reset();
        m_pSim.reset();
    }
}

// With a notification area and TrayIcon 1 the window starts hidden, ignores show() and leaves the
// profiles unloaded until a tray double click opens it.
TEST_F(CMainWindowTest, TrayStartStaysHiddenUntilShown) {
    SetTrayAvailableOverride(true);
    SetKey("OPT", "TrayIcon", "1");
    Load();
    ASSERT_TRUE(Start());
    EXPECT_FALSE(m_pDlg->WindowShown());
    EXPECT_FALSE(m_pDlg->isVisible());
    m_pDlg->show(); // every attempt before the user opens it is ignored
    EXPECT_FALSE(m_pDlg->isVisible());
    EXPECT_EQ(m_pDlg->State().Current(), nullptr) << "profiles load when first shown";

    // Any tray code other than the double click, here one below TRAY_RBUTTONUP, must leave the
    // window hidden.
    PostWndMessage(m_pDlg.get(), WM_TRAY_NOTIFY, 0, TRAY_RBUTTONUP - 1);
    // PostWndMessage only queues the message; Pump delivers it before the checks.
    Pump();
    EXPECT_FALSE(m_pDlg->isVisible()) << "other tray messages do not show it";
    PostWndMessage(m_pDlg.get(), WM_TRAY_NOTIFY, 0, TRAY_DBLCLK);
    Pump();
    EXPECT_TRUE(m_pDlg->WindowShown());
    EXPECT_TRUE(m_pDlg->isVisible());
    EXPECT_NE(m_pDlg->State().Current(), nullptr);
    // The first show writes this line to the log.
    EXPECT_NE(Log().find("OnConfig hWnd="), std::string::npos);
}

// The close button hides the window only where a tray icon can show it again; everywhere
// else it ends the program, as does a tray start on a desktop without a notification area,
// which starts shown instead of hidden.
TEST_F(CMainWindowTest, CloseButtonHidesOnlyWhenATrayIconCanShowTheWindowAgain) {
    // The cases show that only TrayIcon 1 with a notification area starts hidden, that 2 never
    // makes a tray icon, and that closing merely hides the window only for 1 and 3 with a
    // notification area.
    struct Case {
        const char* pszTray;
        bool bTrayAvailable;
        bool bStartsShown, bClosedEnds;
    } kCases[] = {
        {"1", true, false, false}, {"3", true, true, false}, {"1", false, true, true},
        {"3", false, true, true},  {"2", true, true, true},  {"2", false, true, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string("TrayIcon=") + c.pszTray +
                     (c.bTrayAvailable ? " with" : " without") + " a notification area");
        ResetCfg();
        SetKey("OPT", "TrayIcon", c.pszTray);
        SetTrayAvailableOverride(c.bTrayAvailable);
        Load();
        ASSERT_TRUE(Start());
        // A tray icon exists exactly when a notification area is there and the setting is not "2".
        EXPECT_EQ(m_pDlg->TrayIcon() != nullptr, c.bTrayAvailable && std::string(c.pszTray) != "2");
        EXPECT_EQ(m_pDlg->isVisible(), c.bStartsShown);
        // TrayIcon 1 without a notification area logs why it starts shown instead of hidden.
        if (!c.bTrayAvailable && std::string(c.pszTray) == "1") {
            EXPECT_NE(Log().find("No tray icon to open the window from"), std::string::npos);
        }
        if (!m_pDlg->isVisible()) {
            // The user opens it from the tray icon.
            PostWndMessage(m_pDlg.get(), WM_TRAY_NOTIFY, 0, TRAY_DBLCLK);
            Pump();
            ASSERT_TRUE(m_pDlg->isVisible());
        }
        // The profile file is removed before closing; it comes back only when closing ends the
        // program, which shows that the exit saves the store and hiding does not.
        const std::string strPro = m_pDlg->State().proList.ProFilePath();
        std::filesystem::remove(strPro);
        ASSERT_TRUE(ClickButton(CVelkinDlg::ID_CLOSE));
        Pump();
        EXPECT_EQ(m_pDlg->IsEnded(), c.bClosedEnds);
        EXPECT_FALSE(m_pDlg->isVisible());
        EXPECT_EQ(std::filesystem::exists(strPro), c.bClosedEnds) << "the exit saves the store";
        if (!c.bClosedEnds) {
            // Hidden, it comes back from the tray icon.
            PostWndMessage(m_pDlg.get(), WM_TRAY_NOTIFY, 0, TRAY_DBLCLK);
            Pump();
            EXPECT_TRUE(m_pDlg->isVisible());
        }
        m_pDlg.reset();
        m_pSim.reset();
    }
}

// One click on a button runs its command once: one question, one profile made or
// deleted, one apply, one options dialog.
TEST_F(CMainWindowTest, EachButtonClickRunsItsCommandOnce) {
    // TrayIcon 2 starts the window shown, so the buttons can be clicked at once.
    SetKey("OPT", "TrayIcon", "2");
    Load();
    ASSERT_TRUE(Start());
    ASSERT_NE(m_pDlg->State().Current(), nullptr);
    const CProList& list = m_pDlg->State().proList;
    CApplyThread* pMs = m_pDlg->State().Apply(FAMILY_MOUSE);
    ASSERT_NE(pMs, nullptr);

    // The options dialog is closed with its close button each time it opens.
    int nOptions = 0;
    // Every 10 ms the timer looks for visible options dialogs; the "counted" property makes a
    // dialog that is still open on the next tick count only once, and each is closed by its close
    // button, or rejected when it has none.
    QTimer optionsWatch;
    QObject::connect(&optionsWatch, &QTimer::timeout, [&] {
        for (QWidget* p : QApplication::topLevelWidgets()) {
            auto* pDlg = qobject_cast<CDrvcfgDlg*>(p);
            if (!pDlg || !pDlg->isVisible() || pDlg->property("counted").toBool())
                continue;
            pDlg->setProperty("counted", true);
            ++nOptions;
            if (CPngBtn* pClose = pDlg->CloseButton())
                QTest::mouseClick(pClose, Qt::LeftButton, Qt::NoModifier, pClose->rect().center());
            else
                pDlg->reject();
        }
    });
    optionsWatch.start(10);

    // Scripted answers are taken in order, one per box; vBoxes lists the expected skinned boxes,
    // and the three counts are the changes one click must cause.
    struct Case {
        const char* pszName;
        int nId;
        std::deque<CBoxAnswer> answers;
        std::vector<const char*> vBoxes; // text ids of the boxes, in order
        int nProfileChange, nApplies, nOptions;
    } kCases[] = {
        {"delete profile", CVelkinDlg::ID_DEL_PRO, {{true, ""}}, {"tc_msg6"}, -1, 0, 0},
        {"new profile", CVelkinDlg::ID_NEW_PRO, {{true, "Gamma"}}, {"tc_msg3"}, 1, 0, 0},
        {"reset declined", CVelkinDlg::ID_RESET, {{false, ""}}, {"tc_msg7"}, 0, 0, 0},
        {"reset", CVelkinDlg::ID_RESET, {{true, ""}}, {"tc_msg7"}, 0, 1, 0},
        {"apply", CVelkinDlg::ID_APPLY, {}, {}, 0, 1, 0},
        {"options", CVelkinDlg::ID_OPTIONS, {}, {}, 0, 0, 1},
    };
    // The cases run in turn on one window and one store, so each measures changes from counts
    // taken just before its own click.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pszName);
        m_vSkinned.clear();
        m_dqAnswers = c.answers;
        const size_t nProfiles = list.Count();
        const int nHandled = pMs->Handled();
        const int nOptionsBefore = nOptions;
        CProgressWatch watch;
        ASSERT_TRUE(ClickButton(c.nId));
        // Whatever the click started has ended when the click returns; a second run would
        // start from a posted message.
        Pump();
        std::vector<std::string> vExpected;
        for (const char* psz : c.vBoxes)
            vExpected.push_back(Txt(psz));
        EXPECT_EQ(m_vSkinned, vExpected);
        // A leftover answer means a box that was expected never appeared.
        EXPECT_TRUE(m_dqAnswers.empty()) << "a scripted answer was not needed";
        // Sizes are cast to int first so that a deletion gives -1 instead of wrapping the unsigned
        // difference.
        EXPECT_EQ(static_cast<int>(list.Count()) - static_cast<int>(nProfiles), c.nProfileChange);
        EXPECT_EQ(watch.m_nWindows, c.nApplies) << "progress windows";
        // Waits up to 5000 for the mouse worker to reach the expected count; the exact difference
        // checked next then catches an extra apply.
        EXPECT_TRUE(pMs->WaitHandled(nHandled + c.nApplies, 5000));
        EXPECT_EQ(pMs->Handled() - nHandled, c.nApplies) << "applies the mouse worker ran";
        EXPECT_EQ(nOptions - nOptionsBefore, c.nOptions) << "options dialogs";
        // No progress window may have been forced during the click.
        EXPECT_FALSE(watch.m_bForced);
    }
}

// Mode button i selects mode i: the profile's mode, the mouse's and the pressed button.
TEST_F(CMainWindowTest, ModeButtonsSelectTheirOwnMode) {
    SetKey("OPT", "TrayIcon", "2");
    Load();
    ASSERT_TRUE(Start());
    // The simulated mouse is fetched by its backend name so its own mode can be compared with the
    // profile's.
    auto pMouse = std::dynamic_pointer_cast<CSimMouse8948>(m_pSim->Backend().Find("mouse"));
    ASSERT_NE(pMouse, nullptr);
    const SensorCfg* pCfg = gVar.Dev.Ms.pSensorCfg();
    ASSERT_TRUE(pCfg && pCfg->MDNUM == 3) << "the demo mouse has three modes";
    const Profile* pCur = m_pDlg->State().Current();
    ASSERT_NE(pCur, nullptr);
    // The order 2, 3, 1, 3 goes forward, goes back and repeats a mode, so a button that worked
    // only once, or only in one direction, would fail.
    for (int nButton : {2, 3, 1, 3}) {
        SCOPED_TRACE("mode button " + std::to_string(nButton));
        ASSERT_TRUE(ClickButton(CVelkinDlg::ID_MODE0 + nButton - 1));
        Pump();
        // The profile keeps the mode zero-based while the simulated mouse reports it one-based:
        // button 2 gives profile mode 1 and mouse mode 2.
        EXPECT_EQ(pCur->Ms.nMode, nButton - 1);
        EXPECT_EQ(pMouse->State().nMode, nButton) << "the mouse is switched too";
        // Exactly one mode button, the one clicked, is ticked.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(m_pDlg->Button(CVelkinDlg::ID_MODE0 + i)->IsTicked(), i == nButton - 1)
                << "button " << i + 1;
    }
    EXPECT_TRUE(Log().find("SetMode err=") == std::string::npos);
}

TEST_F(CMainWindowTest, DeviceListSwitchesFamilies) {
    Load();
    ASSERT_TRUE(Start());
    CTreeCtrlEx* pList = m_pDlg->DevList();
    auto click = [&](int nFamily) { ASSERT_TRUE(ClickDeviceRow(nFamily)); };
    // Tab 2 is opened first so the return to the mouse can check that it is still open.
    ASSERT_TRUE(ClickButton(CVelkinDlg::ID_TAB0 + 2));
    click(FAMILY_KEYBOARD);
    EXPECT_EQ(m_pDlg->SelectedFamily(), FAMILY_KEYBOARD);
    EXPECT_TRUE(m_pDlg->KeyboardPicture()->isVisible());
    EXPECT_TRUE(m_pDlg->KeyboardLight()->isVisible());
    EXPECT_FALSE(m_pDlg->MousePicture()->isVisible());
    EXPECT_FALSE(m_pDlg->KeyPanel()->isVisible());
    EXPECT_FALSE(m_pDlg->Button(CVelkinDlg::ID_TAB0)->isVisible());
    EXPECT_FALSE(m_pDlg->TabPanel(2)->isVisible());
    EXPECT_FALSE(m_pDlg->Button(CVelkinDlg::ID_MODE0)->isVisible());

    click(FAMILY_PAD);
    EXPECT_TRUE(m_pDlg->PadPicture()->isVisible());
    EXPECT_TRUE(m_pDlg->PadLight()->isVisible());
    EXPECT_FALSE(m_pDlg->KeyboardPicture()->isVisible());

    click(FAMILY_MOUSE);
    EXPECT_TRUE(m_pDlg->MousePicture()->isVisible());
    EXPECT_FALSE(m_pDlg->PadPicture()->isVisible());
    EXPECT_EQ(m_pDlg->OpenTab(), 2) << "the tab that was open stays open";
    EXPECT_TRUE(m_pDlg->TabPanel(2)->isVisible());
    // A click the list reports without a row (the demo's rows fill the whole list, so no
    // click of ours lands beside them) and another control's id change nothing.
    PostWndMessage(m_pDlg.get(), WM_TREE_LBUTTONDOWN, CVelkinDlg::kDevListId, 0);
    PostWndMessage(m_pDlg.get(), WM_TREE_LBUTTONDOWN, 77,
                   reinterpret_cast<intptr_t>(RowOf(pList, FAMILY_PAD)));
    Pump();
    EXPECT_EQ(m_pDlg->SelectedFamily(), FAMILY_MOUSE);
}

TEST_F(CMainWindowTest, KeyboardPictureMessages) {
    Load();
    ASSERT_TRUE(Start());
    CKBColorDlg* pPic = m_pDlg->KeyboardPicture();
    // A key mark is set first so that clearing it on the mode change can be seen.
    pPic->SetKeyMark(5, true);
    PostWndMessage(m_pDlg.get(), WM_KB_PICTURE_MODE, 1, 0);
    Pump();
    EXPECT_EQ(pPic->PictureMode(), CKBColorDlg::PICTURE_COLOURS);
    EXPECT_EQ(pPic->KeyMarkCount(), 0);
    // In colour mode a clicked key goes to the light panel, as do rectangle selections: in
    // the per-key effect they paint the keys with the panel's brush.
    KbSettings& kb = m_pDlg->State().Current()->Kb;
    // The demo keyboard must have a per-key effect and at least one colour group, or the painting
    // below cannot be checked.
    ASSERT_GE(Lighting::PerKeyEffect(gVar), 0);
    ASSERT_FALSE(Lighting::ColourGroups(gVar).empty());
    kb.nKbLedEffect = Lighting::PerKeyEffect(gVar);
    kb.wColorGroup = uint16_t(Lighting::ColourGroups(gVar)[0]);
    // Takes the first three keys that have a colour slot; keys with a negative slot are skipped.
    std::vector<int> vKeys;
    for (int k = 0; k < Lighting::PerKeyCount(gVar) && vKeys.size() < 3; ++k)
        if (Lighting::KeyColourSlot(gVar, k) >= 0)
            vKeys.push_back(k);
    ASSERT_EQ(vKeys.size(), 3u);
    const auto colour = [&](int nKey) {
        return kb.GroupColor[kb.wColorGroup][Lighting::KeyColourSlot(gVar, nKey)];
    };
    // The three keys are zeroed and the brush is asserted non-zero, so a key that ends with the
    // brush colour must have been painted by the messages.
    for (int k : vKeys)
        kb.GroupColor[kb.wColorGroup][Lighting::KeyColourSlot(gVar, k)] = 0;
    const uint32_t dwBrush = m_pDlg->KeyboardLight()->BrushColour();
    ASSERT_NE(dwBrush, 0u);
    const int aRect[] = {vKeys[1], vKeys[2]};
    PostWndMessage(m_pDlg.get(), WM_KB_KEY_CLICKED, uintptr_t(vKeys[0]), 0);
    // The key count goes in the first parameter and a pointer to the local array in the second;
    // the array lives until after the Pump that delivers it.
    PostWndMessage(m_pDlg.get(), WM_KB_KEYS_SELECTED, 2, reinterpret_cast<intptr_t>(aRect));
    Pump();
    for (int k : vKeys) {
        EXPECT_EQ(colour(k), dwBrush) << "key " << k;
    }
    PostWndMessage(m_pDlg.get(), WM_KB_PICTURE_MODE, 0, 0);
    Pump();
    EXPECT_EQ(pPic->PictureMode(), CKBColorDlg::PICTURE_KEYS);
    // In key mode a click is for the function picker, not for the colours.
    int nPicked = -1;
    // The picker records the key it was opened for and is cancelled, so the key's colour stays as
    // painted.
    WhenDialogOpens<CKeyFunPickDlg>(m_pDlg.get(), [&nPicked](CKeyFunPickDlg* p) {
        nPicked = p->Key();
        QTest::mouseClick(p->CancelButton(), Qt::LeftButton, Qt::NoModifier,
                          p->CancelButton()->rect().center());
    });
    PostWndMessage(m_pDlg.get(), WM_KB_KEY_CLICKED, uintptr_t(vKeys[0]), 0);
    Pump();
    EXPECT_EQ(nPicked, vKeys[0]);
    EXPECT_EQ(colour(vKeys[0]), dwBrush);
    // Busy follows the picture of the family shown.
    PostWndMessage(m_pDlg.get(), WM_PICTURE_BUSY, 1, 0);
    Pump();
    EXPECT_TRUE(m_pDlg->MousePicture()->IsBusy());
    EXPECT_FALSE(pPic->IsBusy());
    PostWndMessage(m_pDlg.get(), WM_PICTURE_BUSY, 0, 0);
    Pump();
    EXPECT_FALSE(m_pDlg->MousePicture()->IsBusy());
}

// Counts the key events that reach a control past the window's key filter.
class CKeySeen : public QObject {
public:
    int m_nKeys = 0;

protected:
    // Counts presses and releases and returns false, so every event still goes on to the control.
    bool eventFilter(QObject*, QEvent* pEvent) override {
        if (pEvent->type() == QEvent::KeyPress || pEvent->type() == QEvent::KeyRelease)
            ++m_nKeys;
        return false;
    }
};

TEST_F(CMainWindowTest, KeyFilter) {
    Load();
    ASSERT_TRUE(Start());
    CPngBtn* pApply = m_pDlg->Button(CVelkinDlg::ID_APPLY);
    ASSERT_NE(pApply, nullptr);
    CKeySeen seen;
    pApply->installEventFilter(&seen);
    // The worker's count is taken first to prove that none of the filtered keys started an apply.
    const int nHandled = m_pDlg->State().Apply(FAMILY_MOUSE)->Handled();
    // Enter, Esc, Space and F1 never reach a control: they cannot press a button or close
    // the window.
    for (Qt::Key nKey :
         {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Space, Qt::Key_F1}) {
        // keyClick sends a press and a release, so the zero count means neither reached the
        // button.
        QTest::keyClick(pApply, nKey);
        EXPECT_EQ(seen.m_nKeys, 0) << nKey;
    }
    Pump();
    EXPECT_FALSE(m_pDlg->IsEnded());
    EXPECT_TRUE(m_pDlg->isVisible());
    EXPECT_EQ(m_pDlg->State().Apply(FAMILY_MOUSE)->Handled(), nHandled);
    EXPECT_TRUE(m_vSkinned.empty());
    QTest::keyClick(pApply, Qt::Key_A);
    // One click on A passes both its press and its release, hence 2.
    EXPECT_EQ(seen.m_nKeys, 2) << "other keys pass";
    // Capturing on the keyboard picture: presses go to it, releases are dropped.
    CKBColorDlg* pPic = m_pDlg->KeyboardPicture();
    pPic->SetCapturing(true);
    QTest::keyClick(pApply, Qt::Key_A);
    QTest::keyClick(pApply, Qt::Key_Escape);
    // Presses are recorded as key codes: 0x41 for A and 0x1B for Escape.
    EXPECT_EQ(pPic->CapturedKeys(), (std::vector<int>{0x41, 0x1B}));
    pPic->SetCapturing(false);
    // The count is unchanged at 2, so neither the presses nor the releases of the captured keys
    // reached the button.
    EXPECT_EQ(seen.m_nKeys, 2) << "the capture takes presses and releases";
    // Reacting: the preview takes the presses.
    pPic->SetReacting(true);
    QTest::keyPress(pApply, Qt::Key_B);
    EXPECT_EQ(pPic->PreviewKeys(), (std::vector<int>{0x42}));
    EXPECT_EQ(seen.m_nKeys, 2);
    // The release is sent so the B key is not left pressed.
    QTest::keyRelease(pApply, Qt::Key_B);
}

TEST_F(CMainWindowTest, ExitSavesTheStoreAndCloseLogsTheOrder) {
    SetTrayAvailableOverride(true);
    // TrayIcon 3 with a notification area starts shown and has a tray icon and menu.
    SetKey("OPT", "TrayIcon", "3");
    Load();
    ASSERT_TRUE(Start());
    ASSERT_NE(m_pDlg->State().Current(), nullptr);
    const std::string strPro = m_pDlg->State().proList.ProFilePath();
    QFile::remove(QString::fromStdString(strPro));
    CApplyThread* pMs = m_pDlg->State().pApplyMs.get();
    ASSERT_TRUE(pMs && pMs->Running());
    // An open skinned box is closed by the exit command of the tray menu.
    QAction* pExit = nullptr;
    ASSERT_NE(m_pDlg->TrayMenu(), nullptr);
    for (QAction* pAction : m_pDlg->TrayMenu()->actions())
        if (pAction->text().toStdString() == Txt("tc_exit"))
            pExit = pAction;
    ASSERT_NE(pExit, nullptr);
    m_boxTimer.stop(); // the box stays open until the exit closes it
    bool bBoxClosed = false;
    // Runs once DoModal's loop has started: opens a modal box, whose own loop then triggers the
    // tray's exit; the box must close for the flag to be set.
    QTimer::singleShot(0, [&] {
        CMsgDlg box(m_pDlg.get(), CMsgDlg::MODE_INFO, "open");
        QTimer::singleShot(0, [pExit] { pExit->trigger(); });
        box.Run();
        bBoxClosed = true;
    });
    const int nEnd = m_pDlg->DoModal();
    EXPECT_EQ(nEnd, 0) << "the tray's exit is a normal end, not a failure";
    EXPECT_TRUE(bBoxClosed);
    EXPECT_TRUE(m_pDlg->IsEnded());
    EXPECT_TRUE(std::filesystem::exists(strPro)) << "the store is saved at exit";
    m_pDlg.reset();
    const std::string strLog = Log();
    const size_t nStart = strLog.find("DestroyWindow START");
    // The search starts at the START line, so a thread exit logged earlier is not counted; if none
    // is found, npos is the largest size_t and the EXPECT_LT below fails.
    const size_t nThreadExit = strLog.find("thread exit", nStart);
    const size_t nEndLine = strLog.find("DestroyWindow END");
    ASSERT_NE(nStart, std::string::npos);
    ASSERT_NE(nEndLine, std::string::npos);
    EXPECT_LT(nThreadExit, nEndLine) << "the apply threads end before destruction ends";
    // No macro may be left in the store after the window is destroyed.
    EXPECT_EQ(MacroStore.Count(), 0u);
}

TEST_F(CMainWindowTest, SkinAndTextsAgain) {
    Load();
    ASSERT_TRUE(Start());
    // Tab 2 is opened before reloading the skin, to check that the reload keeps it open.
    ASSERT_TRUE(ClickButton(CVelkinDlg::ID_TAB0 + 2));
    gVar.nSkinsIndex = 1; // the light skin
    m_pDlg->ReloadSkin();
    EXPECT_FALSE(m_pDlg->Background().isNull());
    EXPECT_NE(m_pDlg->Button(CVelkinDlg::ID_APPLY), nullptr);
    EXPECT_EQ(m_pDlg->OpenTab(), 2);
    // Retexting must update both button captions and the device list's row texts.
    m_pDlg->RetextAll();
    EXPECT_EQ(m_pDlg->Button(CVelkinDlg::ID_APPLY)->Caption(), Txt("tc_apply"));
    EXPECT_EQ(RowTexts(m_pDlg->DevList()).front(), Txt("tc_msg24"));
}
