// The resolution and lift-off panels in the real window with the simulated mouse, worked as
// a user works them: clicking tiles and tick boxes, dragging slider thumbs and letting go,
// the X/Y box, and the mouse's own resolution button.
#include <QAccessible>
#include <QElapsedTimer>

#include "MainWindowFixture.h"
#include "config/TextCatalogue.h"
#include "device/sim/SimMouse8948.h"
#include "panels/DpiDlg.h"
#include "panels/DpiGridDlg.h"
#include "panels/LODDlg.h"
#include "panels/dialogs/ColorBtnDlg.h"
#include "panels/dialogs/ColorPanelDlg.h"
#include "panels/dialogs/PickClrDlg.h"
#include "session/MouseSensor.h"
#include "session/PickColourRules.h"
#include "session/Session.h"
#include "support/DialogWatch.h"
#include "widgets/PngBtn.h"
#include "widgets/PngSlider.h"

namespace {

// Fixture for the resolution and lift-off panels. Each test first calls StartOnMouse, which sets
// m_pDpi, and only then uses the panel helpers below.
class CLevelPanelTest : public CMainWindowTest {
protected:
    // The tray key is set before Load so it is part of the loaded configuration. The window is
    // then started, shown and pumped so its panels exist. Waiting for the start-up apply keeps
    // later checks of the session and the simulated mouse from racing it.
    void StartOnMouse() {
        SetKey("OPT", "TrayIcon", "2");
        Load();
        ASSERT_TRUE(Start());
        m_pDlg->show();
        Pump();
        m_pDpi = m_pDlg->DpiPanel();
        ASSERT_NE(m_pDpi, nullptr);
        ASSERT_TRUE(m_pDpi->isVisible()) << "the resolution tab is open at start";
        WaitForApply();
    }
    // Cur dereferences Current() directly, so these accessors need a started window whose session
    // has a current profile.
    CSession& Session() { return m_pDlg->State(); }
    Profile& Cur() { return *Session().Current(); }
    // Indexes the mode array by the profile's nMode on every call, so it always reads the active
    // mode as it stands after the latest edit.
    MsMode& Mode() { return Cur().Ms.Mode[Cur().Ms.nMode]; }
    int ModeIndex() { return Cur().Ms.nMode; }
    // Returns nullptr when the tab header can't be clicked, or when the dynamic_cast finds that
    // tab 4's panel is not a CLODDlg.
    CLODDlg* OpenLod() {
        if (!ClickButton(CVelkinDlg::ID_TAB0 + 4))
            return nullptr;
        Pump();
        return dynamic_cast<CLODDlg*>(m_pDlg->TabPanel(4));
    }
    // The start-up apply and any apply an edit asked for end first.
    void WaitForApply() {
        // Polls at least once, 20 ms a round, and stops when the mouse family's apply is no longer
        // busy or after 5 seconds; running out of time fails nothing here.
        QElapsedTimer t;
        t.start();
        do {
            Pump();
            QTest::qWait(20);
        } while (t.elapsed() < 5000 && Session().Apply(FAMILY_MOUSE)->Busy());
    }
    // The visibility check comes first because a click on a hidden widget would prove nothing.
    // Pumping afterwards lets the slots the click triggered run before the caller reads state.
    static void Click(QWidget* p) {
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(p->isVisible());
        QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, p->rect().center());
        Pump();
    }
    // Presses the thumb, drags it until its centre lies on the value's step and, when asked,
    // lets it go there.
    static void Drag(CPngSliderBar* pBar, int nValue, bool bRelease) {
        ASSERT_NE(pBar, nullptr);
        CPngSlider* p = pBar->Slider();
        ASSERT_NE(p, nullptr);
        // The target must be one of the slider's listed values; its index in the list gives the
        // step's pixel position.
        const std::vector<int>& v = p->ValueList();
        const auto it = std::find(v.begin(), v.end(), nValue);
        ASSERT_NE(it, v.end()) << nValue << " is not on the slider";
        const int nTarget = p->StepPos(int(it - v.begin()));
        const QPoint ptIn = p->rect().center();
        QTest::mousePress(p, Qt::LeftButton, Qt::NoModifier, ptIn);
        // The press point is shifted vertically by the gap between the thumb's centre pixel and
        // the target step. For example, with the centre at 100 and the step at 60, the move goes
        // 40 pixels up.
        const QPoint ptGlobal = p->mapToGlobal(ptIn) + QPoint(0, nTarget - p->CenterPixel());
        // The move is built by hand with LeftButton among the held buttons, so the slider sees a
        // drag with the button still down.
        QMouseEvent ev(QEvent::MouseMove, QPointF(p->mapFromGlobal(ptGlobal)), QPointF(ptGlobal),
                       Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(p, &ev);
        Pump();
        // Leaving the thumb held lets tests check that nothing is stored before the release.
        if (bRelease) {
            QTest::mouseRelease(p, Qt::LeftButton, Qt::NoModifier, p->rect().center());
            Pump();
        }
    }
    // Gives -1 when there is no bar or no thumb, for example SliderY when ShowXY is off.
    static int SliderValue(CPngSliderBar* pBar) {
        return pBar && pBar->Slider() ? pBar->Slider()->Value() : -1;
    }
    // One entry per panel row, true where the level's bOff is zero; callers compare it against a
    // whole expected on/off vector.
    std::vector<bool> DpiOn() {
        std::vector<bool> v;
        for (int i = 0; i < m_pDpi->RowCount(); ++i)
            v.push_back(Mode().Dpi[i].bOff == 0);
        return v;
    }

    // Points into the window owned by m_pDlg, so it is only valid until m_pDlg is reset.
    CDpiDlg* m_pDpi = nullptr;
};

// One pass with ShowXY on and one with it off. Each pass resets the configuration first and tears
// the window and simulator down at its end, so the next start is fresh.
TEST_F(CLevelPanelTest, ResolutionPanelIsLaidOutForTheSensor) {
    struct {
        const char* pszShowXY;
        bool bXY;
    } kCases[] = {{"1", true}, {"0", false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszShowXY);
        ResetCfg();
        SetKey("MS", "ShowXY", c.pszShowXY);
        StartOnMouse();
        const SensorCfg* pCfg = gVar.Dev.Ms.pSensorCfg();
        ASSERT_NE(pCfg, nullptr);
        // The sensor's DM gives the number of rows; tiles past it, up to kMaxDpiLevels, exist but
        // must be hidden.
        const int nRows = pCfg->DM;
        ASSERT_EQ(m_pDpi->RowCount(), nRows);
        for (int i = 0; i < MouseSensor::kMaxDpiLevels; ++i) {
            SCOPED_TRACE(i);
            CDpiGridDlg* pTile = m_pDpi->Tile(i);
            ASSERT_NE(pTile, nullptr);
            EXPECT_EQ(pTile->isVisible(), i < nRows);
            if (i >= nRows)
                continue;
            // Tiles stack from y 45 with a pitch of DPIH plus 42. With a DPIH of 10, tile 2 sits
            // at 45 + 2 * 52 = 149.
            const int y = 45 + i * (pCfg->DPIH + 42);
            EXPECT_EQ(pTile->geometry(), QRect(40, y, 42, 42));
            CPngBtn* pTick = m_pDpi->TickBox(i);
            ASSERT_NE(pTick, nullptr);
            EXPECT_TRUE(pTick->isVisible());
            // QRect::right() is left + width - 1, so a right edge of 34 leaves columns 35 to 39
            // free before the tile at x 40.
            EXPECT_EQ(pTick->geometry().right(), 40 - 5 - 1) << "ends 5 pixels left of the tile";
            EXPECT_EQ(pTick->IsTicked(), Mode().Dpi[i].bOff == 0);
            // Linked axes (the demo's): the level and its X value.
            ASSERT_EQ(Mode().bDpiXY, 0);
            EXPECT_EQ(pTile->Heading(), QString("DPI %1").arg(i + 1));
            EXPECT_EQ(pTile->Value(), QString::number(Mode().Dpi[i].nX));
            QAccessibleInterface* pAcc = QAccessible::queryAccessibleInterface(pTick);
            ASSERT_NE(pAcc, nullptr);
            EXPECT_EQ(pAcc->role(), QAccessible::CheckBox);
        }
        // The sliders run from the first tile's top to the last tile's bottom, the X slider
        // 100 pixels right of the tiles (80 with a Y slider beside it).
        CPngSliderBar* pX = m_pDpi->SliderX();
        ASSERT_NE(pX, nullptr);
        // The bottom edge of the last tile. With 4 rows and a DPIH of 10 it is 45 + 3 * 52 + 42 =
        // 243, which makes the slider 198 pixels tall.
        const int nBottom = 45 + (nRows - 1) * (pCfg->DPIH + 42) + 42;
        EXPECT_EQ(pX->geometry(), QRect(c.bXY ? 162 : 182, 45, 30, nBottom - 45));
        EXPECT_EQ(pX->Slider()->ValueList(), MouseSensor::Resolutions(gVar));
        EXPECT_EQ(m_pDpi->SliderY() != nullptr, c.bXY);
        EXPECT_EQ(m_pDpi->XYBox()->isVisible(), c.bXY);
        if (c.bXY) {
            EXPECT_EQ(m_pDpi->SliderY()->geometry(), QRect(202, 45, 30, nBottom - 45));
        }
        QAccessibleInterface* pAcc = QAccessible::queryAccessibleInterface(pX);
        ASSERT_NE(pAcc, nullptr);
        EXPECT_EQ(pAcc->role(), QAccessible::Slider);
        // The active level is the one being edited, its values on the sliders.
        const int nActive = Session().DpiLevel(ModeIndex());
        ASSERT_GE(nActive, 0);
        EXPECT_EQ(m_pDpi->EditedLevel(), nActive);
        EXPECT_TRUE(m_pDpi->Tile(nActive)->IsSelected());
        EXPECT_EQ(SliderValue(pX), Mode().Dpi[nActive].nX);
        EXPECT_EQ(m_pDpi->CurrentText(),
                  QString::fromStdString(Txt("tc_ms15")) + QString::number(Mode().Dpi[nActive].nX));
        // The window is reset before the simulator; both are rebuilt by the next pass's
        // StartOnMouse.
        m_pDlg.reset();
        m_pSim.reset();
    }
}

// The budget mouse has another sensor than the installation names first: when it is plugged
// in, the panel is laid out again for it (its level count and its resolution list).
TEST_F(CLevelPanelTest, TheLayoutFollowsTheSensorOfTheMouseThatArrives) {
    // GoWithNoDev lets the window start while the listed mouse is absent, so the first layout
    // comes from the configured sensor.
    SetKey("OPT", "TrayIcon", "2");
    SetKey("OPT", "GoWithNoDev", "1");
    Load(R"({"devices": [{"family": "8948", "name": "mouse", "sensor": "0x3360",
                          "present": false}]})");
    ASSERT_TRUE(Start());
    m_pDlg->show();
    Pump();
    m_pDpi = m_pDlg->DpiPanel();
    ASSERT_NE(m_pDpi, nullptr);
    ASSERT_EQ(gVar.Dev.Ms.nCurSensor, 0x3389) << "laid out for the configured sensor first";
    const int nFirstRows = m_pDpi->RowCount();
    EXPECT_EQ(m_pSim->Execute("plug mouse"), "ok");
    QElapsedTimer t;
    t.start();
    // Waits up to 5 seconds after the plug for the session to report the arriving mouse's sensor.
    while (gVar.Dev.Ms.nCurSensor != 0x3360 && t.elapsed() < 5000) {
        Pump();
        QTest::qWait(10);
    }
    ASSERT_EQ(gVar.Dev.Ms.nCurSensor, 0x3360);
    Pump();
    const SensorCfg* pCfg = gVar.Dev.Ms.pSensorCfg();
    ASSERT_NE(pCfg, nullptr);
    // The two sensors must have different level counts; otherwise a stale layout would pass the
    // checks below.
    ASSERT_NE(pCfg->DM, nFirstRows);
    EXPECT_EQ(m_pDpi->RowCount(), pCfg->DM);
    // The tile at index DM is the first one past the new count.
    EXPECT_FALSE(m_pDpi->Tile(pCfg->DM)->isVisible());
    ASSERT_NE(m_pDpi->SliderX(), nullptr);
    EXPECT_EQ(m_pDpi->SliderX()->Slider()->ValueList(), MouseSensor::Resolutions(gVar));
    // bottom() + 1 equals top + height, so the slider's lower end must match the last tile's lower
    // edge.
    EXPECT_EQ(m_pDpi->SliderX()->geometry().bottom() + 1,
              45 + (pCfg->DM - 1) * (pCfg->DPIH + 42) + 42);
}

TEST_F(CLevelPanelTest, OnlyLevelsThatAreOnCanBeEdited) {
    StartOnMouse();
    // At least four rows are needed because level index 3 is switched off.
    ASSERT_GE(m_pDpi->RowCount(), 4);
    // Level 4 goes off through its tick box.
    Click(m_pDpi->TickBox(3));
    ASSERT_NE(Mode().Dpi[3].bOff, 0);
    // Level 0 is edited first, so the click on the off tile 3 can be seen to leave the edited
    // level unchanged.
    Click(m_pDpi->Tile(0));
    ASSERT_EQ(m_pDpi->EditedLevel(), 0);
    Click(m_pDpi->Tile(3));
    EXPECT_EQ(m_pDpi->EditedLevel(), 0) << "a level that is off is not edited";
    Click(m_pDpi->Tile(2));
    EXPECT_EQ(m_pDpi->EditedLevel(), 2);
    EXPECT_TRUE(m_pDpi->Tile(2)->IsSelected());
    EXPECT_FALSE(m_pDpi->Tile(0)->IsSelected());
    EXPECT_EQ(SliderValue(m_pDpi->SliderX()), Mode().Dpi[2].nX);
}

// Switching the active level off makes a neighbour active: below first with DpiJump, above
// first without it; at the top without DpiJump the search falls back below.
TEST_F(CLevelPanelTest, SwitchingTheActiveLevelOffMovesItByDpiJump) {
    struct {
        const char* pszJump;
        int nActive, nExpected;
    } kCases[] = {{"0", 2, 3}, {"1", 2, 1}, {"0", 5, 4}, {"1", 0, 1}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.pszJump) + " " + std::to_string(c.nActive));
        ResetCfg();
        SetKey("MS", "DpiJump", c.pszJump);
        StartOnMouse();
        // Six rows are needed so that level 5 is the top one in the third case.
        ASSERT_EQ(m_pDpi->RowCount(), 6);
        // The active level is set in the session first, so the tick-box click switches off exactly
        // that level.
        Session().SetDpiLevel(ModeIndex(), c.nActive);
        Click(m_pDpi->TickBox(c.nActive));
        EXPECT_NE(Mode().Dpi[c.nActive].bOff, 0);
        EXPECT_FALSE(m_pDpi->TickBox(c.nActive)->IsTicked());
        EXPECT_EQ(Session().DpiLevel(ModeIndex()), c.nExpected);
        m_pDlg.reset();
        m_pSim.reset();
    }
}

TEST_F(CLevelPanelTest, TheLastLevelStaysOnWithTheWindowsMessage) {
    StartOnMouse();
    const int nRows = m_pDpi->RowCount();
    // Switches off every level but the last; no message may appear yet.
    for (int i = 0; i < nRows - 1; ++i)
        Click(m_pDpi->TickBox(i));
    EXPECT_TRUE(m_vSkinned.empty());
    std::vector<bool> vOn(size_t(nRows), false);
    vOn.back() = true;
    ASSERT_EQ(DpiOn(), vOn);
    // Switching off the last level shows the tc_ms13 message and changes neither the levels nor
    // its tick.
    Click(m_pDpi->TickBox(nRows - 1));
    EXPECT_EQ(m_vSkinned, (std::vector<std::string>{Txt("tc_ms13")}));
    EXPECT_EQ(DpiOn(), vOn);
    EXPECT_TRUE(m_pDpi->TickBox(nRows - 1)->IsTicked());
    // A level switched on again is on at once.
    Click(m_pDpi->TickBox(0));
    EXPECT_EQ(Mode().Dpi[0].bOff, 0);
}

// Dragging shows the value on the edited tile only; letting go stores it, with linked axes
// into both X and Y, and the Y slider follows.
TEST_F(CLevelPanelTest, SliderDragShowsAndReleaseStoresLinkedXAndY) {
    StartOnMouse();
    Click(m_pDpi->Tile(1));
    ASSERT_EQ(m_pDpi->EditedLevel(), 1);
    ASSERT_EQ(Mode().bDpiXY, 0);
    const DpiLevel before = Mode().Dpi[1];
    const std::vector<int> vValues = MouseSensor::Resolutions(gVar);
    // Takes the middle resolution, or the one a third of the way in when the middle already equals
    // the level's X value, so the drag always changes something. With 10 values that is index 5,
    // else index 3.
    const int nNew = vValues[vValues.size() / 2] == before.nX ? vValues[vValues.size() / 3]
                                                              : vValues[vValues.size() / 2];
    Drag(m_pDpi->SliderX(), nNew, false);
    EXPECT_EQ(m_pDpi->Tile(1)->Value(), QString::number(nNew));
    EXPECT_EQ(Mode().Dpi[1].nX, before.nX) << "nothing is stored while the thumb is held";
    EXPECT_EQ(Mode().Dpi[1].nY, before.nY);
    // The release alone stores the value, into both axes while they are linked.
    QTest::mouseRelease(m_pDpi->SliderX()->Slider(), Qt::LeftButton);
    Pump();
    EXPECT_EQ(Mode().Dpi[1].nX, nNew);
    EXPECT_EQ(Mode().Dpi[1].nY, nNew);
    EXPECT_EQ(SliderValue(m_pDpi->SliderY()), nNew);
    EXPECT_EQ(m_pDpi->CurrentText(),
              QString::fromStdString(Txt("tc_ms15")) + QString::number(nNew));
}

TEST_F(CLevelPanelTest, TheXYBoxSeparatesAndLinkingCopiesXIntoY) {
    StartOnMouse();
    const std::vector<int> vValues = MouseSensor::Resolutions(gVar);
    // Ticking the box sets bDpiXY to 1, which separates the axes and gives Y its own slider.
    Click(m_pDpi->XYBox());
    ASSERT_EQ(Mode().bDpiXY, 1);
    EXPECT_TRUE(m_pDpi->XYBox()->IsTicked());
    const int nEdited = m_pDpi->EditedLevel();
    ASSERT_GE(nEdited, 0);
    const int nX = Mode().Dpi[nEdited].nX;
    // The first resolution, or the second when the first equals X, so Y differs from X.
    const int nY = vValues.front() == nX ? vValues[1] : vValues.front();
    Drag(m_pDpi->SliderY(), nY, true);
    EXPECT_EQ(Mode().Dpi[nEdited].nY, nY);
    EXPECT_EQ(Mode().Dpi[nEdited].nX, nX) << "separate axes: X stays";
    EXPECT_EQ(m_pDpi->Tile(nEdited)->Value2(), QString::number(nY));
    // Unticking links the axes again and copies X into Y on every level, not only the edited one.
    Click(m_pDpi->XYBox());
    EXPECT_EQ(Mode().bDpiXY, 0);
    for (int i = 0; i < m_pDpi->RowCount(); ++i) {
        EXPECT_EQ(Mode().Dpi[i].nY, Mode().Dpi[i].nX) << i;
    }
    EXPECT_EQ(SliderValue(m_pDpi->SliderY()), nX);
}

// A slider too short for one position per value still works after its warning.
TEST_F(CLevelPanelTest, AScaleThatCannotBeSpreadIsReportedAndStillWorks) {
    // With DM at 1 the slider is one tile tall, 42 pixels. The warning is therefore expected only
    // when there are more than 42 values.
    SetKey("SENSOR_1", "DM", "1");
    StartOnMouse();
    ASSERT_EQ(m_pDpi->RowCount(), 1);
    const std::vector<std::string> vBoxes = Boxes();
    EXPECT_EQ(
        std::count(vBoxes.begin(), vBoxes.end(), "Warning|CPngSlider::average_scale_on_bar error"),
        MouseSensor::Resolutions(gVar).size() > 42 ? 1 : 0);
    const std::vector<int> vValues = MouseSensor::Resolutions(gVar);
    // Even after the warning, the last value can be reached and is stored in both axes.
    Drag(m_pDpi->SliderX(), vValues.back(), true);
    EXPECT_EQ(Mode().Dpi[0].nX, vValues.back());
    EXPECT_EQ(Mode().Dpi[0].nY, vValues.back());
}

TEST_F(CLevelPanelTest, LiftOffSliderAtStep15ShowsTwoMillimetres) {
    StartOnMouse();
    CLODDlg* pLod = OpenLod();
    ASSERT_NE(pLod, nullptr);
    ASSERT_TRUE(pLod->isVisible());
    ASSERT_EQ(pLod->RowCount(), MouseSensor::LodCount(gVar));
    const int nEdited = pLod->EditedLevel();
    ASSERT_GE(nEdited, 0);
    // The slider's value itself is stored in byLod, while the tile shows a text derived from it.
    Drag(pLod->Slider(), 15, true);
    EXPECT_EQ(Mode().byLod[nEdited], 15);
    EXPECT_EQ(pLod->Tile(nEdited)->Value(), "2.0");
    Drag(pLod->Slider(), 0, false);
    EXPECT_EQ(pLod->Tile(nEdited)->Value(), "0.5");
    EXPECT_EQ(Mode().byLod[nEdited], 15) << "held, not stored";
    QTest::mouseRelease(pLod->Slider()->Slider(), Qt::LeftButton);
    Pump();
    EXPECT_EQ(Mode().byLod[nEdited], 0);
}

TEST_F(CLevelPanelTest, LiftOffLevelsGoOffButOneStays) {
    StartOnMouse();
    CLODDlg* pLod = OpenLod();
    ASSERT_NE(pLod, nullptr);
    const int nRows = pLod->RowCount();
    ASSERT_GE(nRows, 2);
    // Clicks every tick box, the last one included; only that final click brings the message.
    for (int i = 0; i < nRows; ++i)
        Click(pLod->TickBox(i));
    EXPECT_EQ(m_vSkinned, (std::vector<std::string>{Txt("tc_ms13")}));
    int nOn = 0;
    for (int i = 0; i < nRows; ++i)
        nOn += ((Mode().byLodMask >> i) & 1) == 0;
    EXPECT_EQ(nOn, 1);
    EXPECT_TRUE(pLod->TickBox(nRows - 1)->IsTicked());
}

// With ApplyNow a released slider reaches the mouse's general data at once; without it the
// mouse keeps its data until the user applies.
TEST_F(CLevelPanelTest, ApplyNowWritesTheLevelToTheMouse) {
    // One pass with ApplyNow on and one with it off; each pass rebuilds the window and simulator.
    for (bool bApplyNow : {true, false}) {
        SCOPED_TRACE(bApplyNow);
        ResetCfg();
        SetKey("OPT", "ApplyNow", bApplyNow ? "1" : "0");
        StartOnMouse();
        auto pMouse = std::dynamic_pointer_cast<CSimMouse8948>(m_pSim->Backend().Find("mouse"));
        ASSERT_NE(pMouse, nullptr);
        const int nMode = ModeIndex();
        // The active mode's general data on the simulated mouse, kept from before the edit for
        // comparison.
        const auto before = pMouse->State().byGeneral[size_t(nMode)];
        const std::vector<int> vValues = MouseSensor::Resolutions(gVar);
        const int nEdited = m_pDpi->EditedLevel();
        // Uses the last resolution, or the first when the level already has the last one, so the
        // stored value is sure to change.
        const int nNew =
            Mode().Dpi[nEdited].nX == vValues.back() ? vValues.front() : vValues.back();
        Drag(m_pDpi->SliderX(), nNew, true);
        ASSERT_EQ(Mode().Dpi[nEdited].nX, nNew);
        // The short wait gives an apply queued by the release time to start before WaitForApply
        // polls for it.
        QTest::qWait(50);
        WaitForApply();
        const auto after = pMouse->State().byGeneral[size_t(nMode)];
        // The mouse's general data changes only in the ApplyNow pass.
        EXPECT_EQ(after != before, bApplyNow);
        m_pDlg.reset();
        m_pSim.reset();
    }
}

// A level's colour swatch opens the free colour panel with DpiRGB, else the preset picker;
// the colour chosen there is the level's.
TEST_F(CLevelPanelTest, TheColourSwatchOpensItsDialogAndStoresTheColour) {
    // One pass with DpiRGB on (free colour panel) and one with it off (preset picker).
    for (bool bFree : {true, false}) {
        SCOPED_TRACE(bFree);
        ResetCfg();
        SetKey("MS", "DpiRGB", bFree ? "1" : "0");
        StartOnMouse();
        CColorBtnDlg* pSwatch = m_pDpi->ColourButton(1);
        ASSERT_NE(pSwatch, nullptr);
        ASSERT_TRUE(pSwatch->isVisible());
        // Level 1's swatch is 11 pixels below its tile's top. With a DPIH of 10 that is 45 + 52 +
        // 11 = 108.
        EXPECT_EQ(pSwatch->geometry(),
                  QRect(87, 45 + (gVar.Dev.Ms.pSensorCfg()->DPIH + 42) + 11, 18, 18));
        uint32_t dwExpected = 0;
        if (bFree) {
            dwExpected = 0x1E140A; // red 10, green 20, blue 30
            // The handler is registered before the press that opens the dialog. It replaces each
            // channel field's text and then presses OK.
            WhenDialogOpens<CColorPanelDlg>(m_pDlg.get(), [](CColorPanelDlg* pDlg) {
                const char* apsz[3] = {"10", "20", "30"};
                for (int c = 0; c < 3; ++c) {
                    pDlg->Field(c)->selectAll();
                    QTest::keyClicks(pDlg->Field(c), apsz[c]);
                }
                QTest::mouseClick(pDlg->OkButton(), Qt::LeftButton, Qt::NoModifier,
                                  pDlg->OkButton()->rect().center());
            });
        } else {
            const std::vector<uint32_t> vColours = PickColours(gVar.Dev.Ms);
            ASSERT_GE(vColours.size(), 3u);
            // Masked to the low 24 bits, because the level keeps only three colour bytes.
            dwExpected = vColours[2] & 0xFFFFFF;
            WhenDialogOpens<CPickClrDlg>(m_pDlg.get(), [](CPickClrDlg* pDlg) {
                CColorBtnDlg* p = pDlg->Swatch(2);
                QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, p->rect().center());
                QCoreApplication::sendPostedEvents(); // the swatch tells the picker by message
                QTest::mouseClick(pDlg->OkButton(), Qt::LeftButton, Qt::NoModifier,
                                  pDlg->OkButton()->rect().center());
            });
        }
        // Only a press is sent; the dialog watch registered above fills in the dialog and closes
        // it.
        QTest::mousePress(pSwatch, Qt::LeftButton, Qt::NoModifier, pSwatch->rect().center());
        Pump();
        const DpiLevel& lv = Mode().Dpi[1];
        // Packs the level's bytes with rgb[0] lowest and rgb[2] at bits 16 to 23, the layout
        // dwExpected uses.
        EXPECT_EQ(uint32_t(lv.rgb[0]) | uint32_t(lv.rgb[1]) << 8 | uint32_t(lv.rgb[2]) << 16,
                  dwExpected);
        EXPECT_EQ(pSwatch->Colour(), dwExpected);
        m_pDlg.reset();
        m_pSim.reset();
    }
}

// The mouse's own resolution button: the level it switched to is edited in the panel.
TEST_F(CLevelPanelTest, TheMousesResolutionButtonSelectsTheLevel) {
    StartOnMouse();
    auto pMouse = std::dynamic_pointer_cast<CSimMouse8948>(m_pSim->Backend().Find("mouse"));
    ASSERT_NE(pMouse, nullptr);
    QTest::qWait(300); // the listener polls the notification collection
    // Button argument 3 is expected to make zero-based level 2 the edited one.
    pMouse->PressDpiButton(3);
    QElapsedTimer t;
    t.start();
    // Polls up to 5 seconds for the panel to take up the level the mouse reported.
    while (m_pDpi->EditedLevel() != 2 && t.elapsed() < 5000) {
        Pump();
        QTest::qWait(10);
    }
    EXPECT_EQ(m_pDpi->EditedLevel(), 2);
    EXPECT_TRUE(m_pDpi->Tile(2)->IsSelected());
    EXPECT_EQ(SliderValue(m_pDpi->SliderX()), Mode().Dpi[2].nX);
}

} // namespace
