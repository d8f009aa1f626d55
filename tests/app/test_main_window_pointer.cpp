// The pointer settings tab and the report-rate tab in the real window with the simulated
// mouse, worked as a user works them: the tab header clicked open, slider thumbs dragged and
// released, tick boxes clicked, a rate chosen from the list's menu, and the mouse's own
// rate button reported through its notification reports.
#include <QAccessible>
#include <map>

#include "MainWindowFixture.h"
#include "device/sim/SimMouse8948.h"
#include "panels/RateDlg.h"
#include "panels/SysDlg.h"
#include "platform/PointerSettings.h"
#include "session/MouseKeys.h"
#include "session/MouseSensor.h"
#include "session/Session.h"
#include "support/QtPump.h"
#include "widgets/ComboBtn.h"
#include "widgets/PngSlider.h"
#include "widgets/menuex/MenuExWnd.h"

namespace {

// A desktop that takes the settings it holds a value for, and records every change.
class CRecordingPointer : public IPointerSettings {
public:
    // A key counts as supported exactly when m_mapCur holds a value for it. Each query is counted,
    // so a test can tell whether and when the panel has asked.
    bool Supported(EPointerKey eKey) override {
        ++m_nAsked;
        return m_mapCur.count(eKey) != 0;
    }
    int m_nAsked = 0;
    // Fails for a key with no value, leaving v untouched.
    bool Get(EPointerKey eKey, PointerValue& v) override {
        const auto it = m_mapCur.find(eKey);
        if (it == m_mapCur.end())
            return false;
        v = it->second;
        return true;
    }
    // Each change is written down as name=a,b,c from the value's three numbers. The map is updated
    // too, so a later Get returns the new value.
    bool Set(EPointerKey eKey, const PointerValue& v) override {
        m_vSets.push_back(std::string(PointerKeyName(eKey)) + "=" + std::to_string(v.n[0]) + "," +
                          std::to_string(v.n[1]) + "," + std::to_string(v.n[2]));
        m_mapCur[eKey] = v;
        return true;
    }
    std::map<EPointerKey, PointerValue> m_mapCur;
    std::vector<std::string> m_vSets;
};

// How the recording desktop writes a change down.
std::string Set(EPointerKey eKey, const char* pszValues) {
    // Builds the same name=values text the recording desktop writes, so expected changes compare
    // as plain strings.
    return std::string(PointerKeyName(eKey)) + "=" + pszValues;
}

// Only the first number is set; the other two keep whatever PointerValue's default gives them.
PointerValue One(int n) {
    PointerValue v;
    v.n[0] = n;
    return v;
}

// Opens the pointer and report-rate tabs on the simulated mouse, with m_pointer installed as the
// desktop back-end.
class CPointerTabsTest : public CMainWindowTest {
protected:
    void TearDown() override {
        // The base teardown runs first, so the window is gone before the global back-end pointer
        // is cleared.
        CMainWindowTest::TearDown();
        SetPointerSettings(nullptr);
    }
    // Starts the window on the mouse; the pointer back-end is installed first, since the
    // panel asks it once what it supports.
    void StartOnMouse() {
        SetKey("OPT", "TrayIcon", "2");
        Load();
        SetPointerSettings(&m_pointer);
        ASSERT_TRUE(Start());
        // The window is shown and pumped so the tab headers can take real mouse clicks.
        m_pDlg->show();
        Pump();
        ASSERT_NE(Session().Current(), nullptr);
    }
    CSession& Session() { return m_pDlg->State(); }
    Profile& Cur() { return *Session().Current(); }
    // The mode being edited is chosen by MouseKeys::EditMode, which the tests below compare with
    // Ms.nMode.
    MsMode& Mode() { return Cur().Ms.Mode[MouseKeys::EditMode(Cur())]; }
    CSimMouse8948& Mouse() {
        // A reference dynamic_cast throws if the back-end's mouse is of another type.
        return dynamic_cast<CSimMouse8948&>(*m_pSim->Backend().Find("mouse"));
    }
    // Clicks tab nTab's header; the panel it opened.
    template <typename T> T* OpenTab(int nTab) {
        // Returns null when the header cannot be clicked. It also returns null, and records a
        // failure, when the tab shows no visible panel of type T.
        if (!ClickButton(CVelkinDlg::ID_TAB0 + nTab))
            return nullptr;
        Pump();
        T* p = dynamic_cast<T*>(m_pDlg->TabPanel(nTab));
        if (!p || !p->isVisible()) {
            ADD_FAILURE() << "tab " << nTab << " shows no panel";
            return nullptr;
        }
        return p;
    }
    // Presses the slider's thumb, drags it so its centre comes to track pixel nToPixel and,
    // with bRelease, lets it go there.
    static void Drag(CPngSliderBar* pBar, int nToPixel, bool bRelease) {
        CPngSlider* pThumb = pBar->Slider();
        // The thumb is grabbed at its centre, in the thumb's own coordinates.
        const QPoint ptGrab(pThumb->width() / 2, pThumb->height() / 2);
        const QPoint ptFrom = pThumb->mapToGlobal(ptGrab);
        // The target is the track pixel at the bar's mid height. Both points are made global, so
        // the path between them is in a single frame.
        const QPoint ptTo = pBar->mapToGlobal(QPoint(nToPixel, pBar->height() / 2));
        QTest::mousePress(pThumb, Qt::LeftButton, Qt::NoModifier, ptGrab);
        constexpr int kSteps = 6;
        // Six intermediate moves, each i/6 of the way; a 60-pixel drag moves 10 pixels per step.
        // Each point is mapped into the thumb's coordinates at that moment, since the thumb moves
        // as it follows.
        for (int i = 1; i <= kSteps; ++i) {
            const QPoint pt = ptFrom + (ptTo - ptFrom) * i / kSteps;
            QTest::mouseMove(pThumb, pThumb->mapFromGlobal(pt));
        }
        // Without a release the thumb stays pressed, so a test can look at the panel in the middle
        // of a drag.
        if (bRelease)
            QTest::mouseRelease(pThumb, Qt::LeftButton, Qt::NoModifier,
                                pThumb->mapFromGlobal(ptTo));
        Pump();
    }
    // The track pixel of step nStep of the slider.
    static int StepPixel(CPngSliderBar* pBar, int nStep) { return pBar->Slider()->StepPos(nStep); }
    static QAccessibleInterface* Acc(QWidget* p) {
        return QAccessible::queryAccessibleInterface(p);
    }
    static void Click(QWidget* p) {
        QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, p->rect().center());
        Pump();
    }

    // Owned by the fixture, so it outlives the window until TearDown uninstalls it.
    CRecordingPointer m_pointer;
};

TEST_F(CPointerTabsTest, PointerTabShowsTheModeAndNamesEveryControl) {
    StartOnMouse();
    // From the checks below, the fields run wheel lines, double-click time, speed, enhance, then
    // one more field, set here to 7 lines, 340 ms and speed 14.
    Mode().Sys = WinPointer{7, 340, 14, 0, 0};
    CSysDlg* pPanel = OpenTab<CSysDlg>(2);
    ASSERT_NE(pPanel, nullptr);
    // The tab was opened before the mode changed, so the panels must reload to show the new
    // values.
    m_pDlg->ReloadPanels(RELOAD_ALL);
    EXPECT_EQ(pPanel->size(), QSize(CSysDlg::kWidth, CSysDlg::kHeight));
    // Each slider's step is checked relative to its Min. Speed 14 sits at step 7, 7 lines at step
    // 6 (lines are step plus one throughout this file), and 340 ms at step 8.
    struct {
        int nId;
        const char* pszCaption;
        int nValue, nPos;
    } const kSliders[] = {
        {CSysDlg::ID_SPEED, "tc_sys_str1", 14, 7},
        {CSysDlg::ID_WHEEL, "tc_sys_str3", 7, 6},
        {CSysDlg::ID_DBLCLICK, "tc_sys_str5", 340, 8},
    };
    for (const auto& c : kSliders) {
        SCOPED_TRACE(c.nId);
        CPngSliderBar* pBar = pPanel->SliderBar(c.nId);
        ASSERT_NE(pBar, nullptr);
        EXPECT_EQ(pBar->width(), CSysDlg::kTrackLength);
        EXPECT_EQ(pBar->Slider()->Pos() - pBar->Slider()->Min(), c.nPos);
        EXPECT_EQ(pPanel->ShownValue(c.nId), c.nValue);
        // The accessible name is the caption text, and the accessible value is the number shown.
        QAccessibleInterface* pAcc = Acc(pBar);
        ASSERT_NE(pAcc, nullptr);
        EXPECT_EQ(pAcc->role(), QAccessible::Slider);
        EXPECT_EQ(pAcc->text(QAccessible::Name).toStdString(), Txt(c.pszCaption));
        EXPECT_EQ(pAcc->text(QAccessible::Value).toStdString(), std::to_string(c.nValue));
    }
    struct {
        CPngBtn* pBox;
        const char* pszCaption;
        bool bTicked;
    } const kBoxes[] = {{pPanel->EnhanceBox(), "tc_sys_str2", false},
                        {pPanel->PageBox(), "tc_sys_str4", false}};
    for (const auto& c : kBoxes) {
        SCOPED_TRACE(c.pszCaption);
        ASSERT_NE(c.pBox, nullptr);
        EXPECT_EQ(c.pBox->IsTicked(), c.bTicked);
        QAccessibleInterface* pAcc = Acc(c.pBox);
        ASSERT_NE(pAcc, nullptr);
        EXPECT_EQ(pAcc->role(), QAccessible::CheckBox);
        EXPECT_EQ(pAcc->text(QAccessible::Name).toStdString(), Txt(c.pszCaption));
    }
    // One screen per notch ticks its box and leaves the lines slider where it was.
    Mode().Sys = WinPointer{-1, 900, 1, 1, 0};
    // With -1 lines and enhance set, both boxes tick. The lines slider keeps the 7 it had, while
    // speed 1 and 900 ms put their sliders at position 0.
    m_pDlg->ReloadPanels(RELOAD_ALL);
    EXPECT_TRUE(pPanel->PageBox()->IsTicked());
    EXPECT_TRUE(pPanel->EnhanceBox()->IsTicked());
    EXPECT_EQ(pPanel->SliderBar(CSysDlg::ID_WHEEL)->Slider()->Value(), 7);
    EXPECT_EQ(pPanel->SliderBar(CSysDlg::ID_SPEED)->Slider()->Pos(), 0);
    EXPECT_EQ(pPanel->SliderBar(CSysDlg::ID_DBLCLICK)->Slider()->Pos(), 0);
}

TEST_F(CPointerTabsTest, ReleasedSlidersStoreTheirStepInTheCurrentMode) {
    StartOnMouse();
    CSysDlg* pPanel = OpenTab<CSysDlg>(2);
    ASSERT_NE(pPanel, nullptr);
    // A member pointer names the field each case stores, so one loop covers speed, double-click
    // time and wheel lines in both modes.
    struct {
        int nMode; // mode button clicked first
        int nId, nStep, nValue;
        int32_t WinPointer::*pField;
    } const kCases[] = {
        {0, CSysDlg::ID_SPEED, 10, 20, &WinPointer::nSpeed},
        {0, CSysDlg::ID_SPEED, 0, 1, &WinPointer::nSpeed},
        {0, CSysDlg::ID_DBLCLICK, 10, 200, &WinPointer::nDblClickMs},
        {0, CSysDlg::ID_DBLCLICK, 2, 760, &WinPointer::nDblClickMs},
        {0, CSysDlg::ID_WHEEL, 9, 10, &WinPointer::nWheelLines},
        {1, CSysDlg::ID_WHEEL, 0, 1, &WinPointer::nWheelLines},
        {1, CSysDlg::ID_SPEED, 5, 10, &WinPointer::nSpeed},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.nMode) + "/" + std::to_string(c.nId) + "/" +
                     std::to_string(c.nStep));
        ASSERT_TRUE(ClickButton(CVelkinDlg::ID_MODE0 + c.nMode));
        Pump();
        // Ms.nMode is zero-based, like the mode button index.
        ASSERT_EQ(Cur().Ms.nMode, c.nMode);
        // Start from another value, so the release is a change.
        CPngSliderBar* pBar = pPanel->SliderBar(c.nId);
        ASSERT_NE(pBar, nullptr);
        // The first drag goes to step 4 when the target is step 0, and to step 0 otherwise. This
        // makes the second drag a real change that the release stores.
        Drag(pBar, StepPixel(pBar, c.nStep == 0 ? 4 : 0), true);
        // The other mode (1 - nMode of two) is copied after the first drag, so only the second
        // drag's effect on it is checked.
        const WinPointer other = Cur().Ms.Mode[1 - c.nMode].Sys;
        Drag(pBar, StepPixel(pBar, c.nStep), true);
        EXPECT_EQ(Cur().Ms.Mode[c.nMode].Sys.*c.pField, c.nValue);
        EXPECT_EQ(pPanel->ShownValue(c.nId), c.nValue);
        EXPECT_EQ(pBar->Slider()->Pos() - pBar->Slider()->Min(), c.nStep);
        const WinPointer& after = Cur().Ms.Mode[1 - c.nMode].Sys;
        EXPECT_EQ(std::memcmp(&after, &other, sizeof other), 0) << "the other mode is left";
    }
}

TEST_F(CPointerTabsTest, DraggingWithoutReleaseOnlyMovesTheValueText) {
    StartOnMouse();
    CSysDlg* pPanel = OpenTab<CSysDlg>(2);
    ASSERT_NE(pPanel, nullptr);
    CPngSliderBar* pBar = pPanel->SliderBar(CSysDlg::ID_DBLCLICK);
    ASSERT_NE(pBar, nullptr);
    const WinPointer before = Mode().Sys;
    const int nStart = pBar->Slider()->Pos();
    // The target lies on the far side of the start, at step 0 when the start is 5 or more and at
    // step 10 otherwise, so the drag always crosses steps.
    const int nTo = nStart >= 5 ? 0 : 10;
    Drag(pBar, StepPixel(pBar, nTo), false);
    // In the middle of the drag, the text follows kDoubleClickSteps at the dragged step while the
    // profile stays byte for byte unchanged.
    EXPECT_EQ(pPanel->ShownValue(CSysDlg::ID_DBLCLICK), MouseSensor::kDoubleClickSteps[nTo]);
    EXPECT_EQ(std::memcmp(&Mode().Sys, &before, sizeof before), 0);
    // Back to where it was and let go: the value is the stored one, nothing is written.
    CPngSlider* pThumb = pBar->Slider();
    const QPoint ptBack = pBar->mapToGlobal(QPoint(StepPixel(pBar, nStart), pBar->height() / 2));
    QTest::mouseMove(pThumb, pThumb->mapFromGlobal(ptBack));
    QTest::mouseRelease(pThumb, Qt::LeftButton, Qt::NoModifier, pThumb->mapFromGlobal(ptBack));
    Pump();
    EXPECT_EQ(pThumb->Pos(), nStart);
    // Releasing at the starting step restores the stored time as the shown value and writes
    // nothing.
    EXPECT_EQ(pPanel->ShownValue(CSysDlg::ID_DBLCLICK), before.nDblClickMs);
    EXPECT_EQ(std::memcmp(&Mode().Sys, &before, sizeof before), 0);
}

TEST_F(CPointerTabsTest, TickBoxesStoreEnhanceAndOneScreen) {
    StartOnMouse();
    CSysDlg* pPanel = OpenTab<CSysDlg>(2);
    ASSERT_NE(pPanel, nullptr);
    CPngSliderBar* pWheel = pPanel->SliderBar(CSysDlg::ID_WHEEL);
    ASSERT_NE(pWheel, nullptr);
    Drag(pWheel, StepPixel(pWheel, 4), true); // 5 lines
    ASSERT_EQ(Mode().Sys.nWheelLines, 5);
    const int32_t nTrails = Mode().Sys.nTrails;
    // The expected states are computed from the enhance flag before any click. The page box
    // toggles the lines between -1 and the remembered 5, and the enhance box flips its flag, so
    // four clicks bring both back.
    struct {
        CPngBtn* pBox;
        int32_t nWheel, bEnhance;
    } const kClicks[] = {
        {pPanel->PageBox(), -1, Mode().Sys.bEnhance},
        {pPanel->EnhanceBox(), -1, !Mode().Sys.bEnhance},
        {pPanel->PageBox(), 5, !Mode().Sys.bEnhance},
        {pPanel->EnhanceBox(), 5, Mode().Sys.bEnhance},
    };
    for (size_t i = 0; i < std::size(kClicks); ++i) {
        SCOPED_TRACE(i);
        Click(kClicks[i].pBox);
        EXPECT_EQ(Mode().Sys.nWheelLines, kClicks[i].nWheel);
        EXPECT_EQ(Mode().Sys.bEnhance, kClicks[i].bEnhance);
        EXPECT_EQ(pPanel->PageBox()->IsTicked(), kClicks[i].nWheel == -1);
        EXPECT_EQ(pPanel->EnhanceBox()->IsTicked(), kClicks[i].bEnhance != 0);
        // The lines slider keeps its place while one screen is ticked.
        EXPECT_EQ(pWheel->Slider()->Value(), 5);
        EXPECT_EQ(Mode().Sys.nTrails, nTrails);
    }
    // With one screen ticked the slider may move; the profile keeps one screen.
    Click(pPanel->PageBox());
    Drag(pWheel, StepPixel(pWheel, 8), true);
    EXPECT_EQ(Mode().Sys.nWheelLines, -1);
    EXPECT_EQ(pPanel->ShownValue(CSysDlg::ID_WHEEL), 9);
    Click(pPanel->PageBox());
    EXPECT_EQ(Mode().Sys.nWheelLines, 9);
}

TEST_F(CPointerTabsTest, ApplyNowSendsTheModesSettingsToTheDesktop) {
    SetKey("OPT", "ApplyNow", "1");
    // The desktop starts with the same values as the mode set below, so each gesture makes exactly
    // one setting differ.
    m_pointer.m_mapCur = {{EPointerKey::DoubleClickMs, One(550)},
                          {EPointerKey::WheelLines, One(3)},
                          {EPointerKey::Acceleration, PointerValue{{0, 0, 0}}},
                          {EPointerKey::Speed, One(10)},
                          {EPointerKey::Trails, One(0)}};
    StartOnMouse();
    Mode().Sys = WinPointer{3, 550, 10, 0, 0};
    CSysDlg* pPanel = OpenTab<CSysDlg>(2);
    ASSERT_NE(pPanel, nullptr);
    m_pDlg->ReloadPanels(RELOAD_ALL);
    m_pointer.m_vSets.clear();
    struct {
        std::function<void()> fnGesture;
        std::string strSet;
    } const kCases[] = {
        {[&] {
             CPngSliderBar* p = pPanel->SliderBar(CSysDlg::ID_SPEED);
             Drag(p, StepPixel(p, 10), true);
         },
         Set(EPointerKey::Speed, "20,0,0")},
        {[&] {
             CPngSliderBar* p = pPanel->SliderBar(CSysDlg::ID_DBLCLICK);
             Drag(p, StepPixel(p, 10), true);
         },
         Set(EPointerKey::DoubleClickMs, "200,0,0")},
        {[&] { Click(pPanel->EnhanceBox()); }, Set(EPointerKey::Acceleration, "6,10,1")},
        {[&] { Click(pPanel->PageBox()); }, Set(EPointerKey::WheelLines, "-1,0,0")},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.strSet);
        m_pointer.m_vSets.clear();
        c.fnGesture();
        // The apply runs on the mouse's thread; its outcome sets the desktop here.
        EXPECT_TRUE(PumpUntil([&] { return !m_pointer.m_vSets.empty(); }, 5000));
        EXPECT_EQ(m_pointer.m_vSets, std::vector<std::string>{c.strSet})
            << "only the setting that differs changes";
    }
}

// A desktop back-end may run a tool to say what it supports: the window's start does not
// wait for it, the pointer tab asks when it is first opened.
TEST_F(CPointerTabsTest, TheDesktopIsAskedWhenThePointerTabOpens) {
    StartOnMouse();
    // No support query has been made yet, so the start did not ask the desktop.
    EXPECT_EQ(m_pointer.m_nAsked, 0);
    ASSERT_NE(OpenTab<CSysDlg>(2), nullptr);
    EXPECT_GT(m_pointer.m_nAsked, 0);
}

TEST_F(CPointerTabsTest, SettingsTheDesktopCannotTakeAreMarked) {
    // The cases show that Acceleration governs the enhance box and WheelLines the lines slider.
    // Only keys with a value count as supported, so an empty list marks every control.
    struct {
        std::vector<EPointerKey> vSupported;
        std::vector<int> vNoted; // slider ids, ID_ENHANCE for the enhance box
    } const kCases[] = {
        {{EPointerKey::Speed, EPointerKey::Acceleration, EPointerKey::DoubleClickMs},
         {CSysDlg::ID_WHEEL}},
        {{}, {CSysDlg::ID_SPEED, CSysDlg::ID_WHEEL, CSysDlg::ID_DBLCLICK, CSysDlg::ID_ENHANCE}},
        {{EPointerKey::Speed, EPointerKey::Acceleration, EPointerKey::DoubleClickMs,
          EPointerKey::WheelLines},
         {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.vNoted.size());
        m_pointer.m_mapCur.clear();
        for (EPointerKey e : c.vSupported)
            m_pointer.m_mapCur[e] = One(1);
        // Each case starts from a fresh configuration. The window and the simulation are dropped
        // at the end of the loop, so the next start builds new ones and asks the new desktop.
        ResetCfg();
        StartOnMouse();
        CSysDlg* pPanel = OpenTab<CSysDlg>(2);
        ASSERT_NE(pPanel, nullptr);
        for (int nId :
             {int(CSysDlg::ID_SPEED), int(CSysDlg::ID_WHEEL), int(CSysDlg::ID_DBLCLICK)}) {
            const bool bNoted = std::find(c.vNoted.begin(), c.vNoted.end(), nId) != c.vNoted.end();
            EXPECT_EQ(pPanel->NoteShown(nId), bNoted) << nId;
            // A marked control also carries the not-supported text as its accessible description,
            // which is empty otherwise.
            EXPECT_EQ(pPanel->SliderBar(nId)->accessibleDescription().toStdString(),
                      bNoted ? MouseSensor::PointerNotSupported() : "")
                << nId;
        }
        const bool bEnhance =
            std::find(c.vNoted.begin(), c.vNoted.end(), int(CSysDlg::ID_ENHANCE)) != c.vNoted.end();
        EXPECT_EQ(pPanel->NoteShown(CSysDlg::ID_ENHANCE), bEnhance);
        EXPECT_EQ(pPanel->EnhanceBox()->accessibleDescription().toStdString(),
                  bEnhance ? MouseSensor::PointerNotSupported() : "");
        m_pDlg.reset();
        m_pSim.reset();
    }
}

// ---- Report rate.

class CRateTabTest : public CPointerTabsTest {
protected:
    // The row of the open menu that shows strText, -1 when none.
    static int RowOf(const CMenuExWnd* pMenu, const std::string& strText) {
        // A null menu counts as having no rows, so the result is -1.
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
    // Opens the list's menu with a click and clicks the entry strText.
    static void Choose(CComboBtn* pCombo, const std::string& strText) {
        // The click opens the list's menu as the current MenuEx window. An ASSERT failing here
        // returns only from Choose, not from the test.
        Click(pCombo);
        CMenuExWnd* pMenu = MenuExCurrent();
        ASSERT_NE(pMenu, nullptr);
        const int nRow = RowOf(pMenu, strText);
        ASSERT_GE(nRow, 0) << strText << " is not in the menu";
        const QPoint pt = pMenu->ItemRect(nRow).center();
        // The pointer moves onto the row before pressing, so the row is hovered when the click
        // lands.
        QTest::mouseMove(pMenu, pt);
        QTest::mousePress(pMenu, Qt::LeftButton, Qt::NoModifier, pt);
        QTest::mouseRelease(pMenu, Qt::LeftButton, Qt::NoModifier, pt);
        Pump();
    }
    static std::vector<std::string> TextsOf(const std::vector<CRateEntry>& v) {
        std::vector<std::string> vText;
        for (const CRateEntry& e : v)
            vText.push_back(e.strText);
        return vText;
    }
};

TEST_F(CRateTabTest, ChoosingARateStoresItAndShowsIt) {
    StartOnMouse();
    CRateDlg* pPanel = OpenTab<CRateDlg>(3);
    ASSERT_NE(pPanel, nullptr);
    EXPECT_EQ(pPanel->height(), CRateDlg::kHeight);
    CComboBtn* pCombo = pPanel->Combo();
    ASSERT_NE(pCombo, nullptr);
    EXPECT_EQ(pCombo->geometry(), CRateDlg::kComboRect);
    QAccessibleInterface* pAcc = Acc(pCombo);
    ASSERT_NE(pAcc, nullptr);
    EXPECT_EQ(pAcc->role(), QAccessible::ComboBox);
    EXPECT_EQ(pAcc->text(QAccessible::Name).toStdString(), Txt("tc_ms5"));
    const std::string strHz = Txt("tc_hz");
    struct {
        uint32_t dwRate;
        std::string strText;
    } const kCases[] = {{0x1000, "1000" + strHz}, {0x125, "125" + strHz}, {0x500, "500" + strHz}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.strText);
        Choose(pCombo, c.strText);
        EXPECT_EQ(uint32_t(Mode().nRate), c.dwRate);
        EXPECT_EQ(pCombo->Caption(), c.strText);
        EXPECT_EQ(pAcc->text(QAccessible::Value).toStdString(), c.strText);
    }
    // The menu offers the sensor's rates.
    Click(pCombo);
    // The menu must list exactly the sensor's rates, in the same order.
    EXPECT_EQ(Texts(MenuExCurrent()), TextsOf(MouseSensor::Rates(gVar)));
    DestroyMenuEx();
    Pump();
    // A rate the list does not offer (a profile of another mouse) is no choice, not the
    // default rate the profile does not hold.
    Mode().nRate = 0x333;
    // A rate missing from the list selects no row (-1), and the profile keeps 0x333 rather than
    // taking a default.
    pPanel->Reload(*m_pDlg->State().Current());
    EXPECT_EQ(pCombo->SelectedPos(), -1);
    EXPECT_EQ(uint32_t(Mode().nRate), 0x333u);
}

TEST_F(CRateTabTest, ApplyNowWritesTheChosenRateToTheMouse) {
    SetKey("OPT", "ApplyNow", "1");
    StartOnMouse();
    CRateDlg* pPanel = OpenTab<CRateDlg>(3);
    ASSERT_NE(pPanel, nullptr);
    const int nMode = Cur().Ms.nMode;
    struct {
        const char* pszRate;
        int nCode;
    } const kCases[] = {{"250", 2}, {"1000", 4}, {"125", 1}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszRate);
        Choose(pPanel->Combo(), c.pszRate + Txt("tc_hz"));
        EXPECT_TRUE(PumpUntil(
            [&] { return (Mouse().State().byGeneral[size_t(nMode)][2] & 0x0F) == c.nCode; }, 5000));
    }
}

TEST_F(CRateTabTest, SecondModeOfGunFirmwareOffersItsOwnList) {
    StartOnMouse();
    ASSERT_TRUE(MouseSensor::UsesPubgRates(gVar, 1)) << "the demo mouse has the second list";
    CRateDlg* pPanel = OpenTab<CRateDlg>(3);
    ASSERT_NE(pPanel, nullptr);
    struct {
        int nMode, nList;
    } const kCases[] = {{1, CRateDlg::kListPubg}, {0, CRateDlg::kListRates}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.nMode);
        ASSERT_TRUE(ClickButton(CVelkinDlg::ID_MODE0 + c.nMode));
        Pump();
        // Back in the first mode the window opens the first tab again.
        if (!pPanel->isVisible()) {
            // The panel has to be the same object as before, not a new one.
            ASSERT_EQ(OpenTab<CRateDlg>(3), pPanel);
        }
        EXPECT_EQ(pPanel->Combo()->CurList(), c.nList);
        Click(pPanel->Combo());
        EXPECT_EQ(Texts(MenuExCurrent()), TextsOf(MouseSensor::RatesFor(gVar, c.nMode)));
        DestroyMenuEx();
        Pump();
    }
    // A rate of the second list goes into the second mode only.
    ASSERT_TRUE(ClickButton(CVelkinDlg::ID_MODE0 + 1));
    Pump();
    const std::vector<CRateEntry> vPubg = MouseSensor::PubgRates(gVar);
    ASSERT_FALSE(vPubg.empty());
    const int32_t nFirst = Cur().Ms.Mode[0].nRate;
    // The last entry of the second list is chosen, unless it is already mode 1's rate; then the
    // first is chosen, so the choice is a change.
    const CRateEntry& e =
        vPubg.back().dwRate == uint32_t(Cur().Ms.Mode[1].nRate) ? vPubg.front() : vPubg.back();
    Choose(pPanel->Combo(), e.strText);
    EXPECT_EQ(uint32_t(Cur().Ms.Mode[1].nRate), e.dwRate);
    // The first mode's rate must stay untouched.
    EXPECT_EQ(Cur().Ms.Mode[0].nRate, nFirst);
    EXPECT_EQ(pPanel->Combo()->Caption(), e.strText);
}

TEST_F(CRateTabTest, TheMousesOwnRateChangeShowsInTheListAndTheProfile) {
    StartOnMouse();
    CRateDlg* pPanel = OpenTab<CRateDlg>(3);
    ASSERT_NE(pPanel, nullptr);
    ASSERT_TRUE(Mouse().HasNotify());
    const int nMode = Cur().Ms.nMode;
    struct {
        uint8_t byCode;
        uint32_t dwRate;
        const char* pszText;
    } const kCases[] = {
        {4, 0x1000, "1000"}, {1, 0x125, "125"}, {3, 0x500, "500"}, {2, 0x250, "250"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszText);
        // The mouse's notification: its mode, a resolution level, and the rate code.
        Mouse().Notify(uint8_t(nMode + 1), 1, 0, c.byCode);
        // Waits up to 5 seconds for the notification to reach the current mode's rate in the
        // profile.
        EXPECT_TRUE(PumpUntil([&] { return uint32_t(Mode().nRate) == c.dwRate; }, 5000));
        EXPECT_EQ(pPanel->Combo()->Caption(), c.pszText + Txt("tc_hz"));
    }
}

} // namespace
