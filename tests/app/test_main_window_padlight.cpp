// The pad's lighting in the real window with the simulated pad, worked as a user works it:
// the pad chosen in the device list, effects chosen from the list's skinned menu, slider
// thumbs dragged, swatches clicked and double-clicked into the colour panel, the direction
// pair clicked; the pad picture's preview and the simulated pad follow.
#include <QAccessible>
#include <algorithm>
#include <set>

#include "LightPanelDriver.h"
#include "MainWindowFixture.h"
#include "device/sim/SimSmallDevices.h"
#include "panels/LedPadDlg.h"
#include "panels/PadMarkDlg.h"
#include "panels/dialogs/ColorBtnDlg.h"
#include "panels/dialogs/ColorPanelDlg.h"
#include "preview/PadAnimator.h"
#include "preview/PadPreviewBuilders.h"
#include "session/Lighting.h"
#include "session/Session.h"
#include "support/DialogWatch.h"
#include "support/QtPump.h"
#include "widgets/ComboBtn.h"
#include "widgets/PngBtn.h"
#include "widgets/PngSlider.h"
#include "widgets/menuex/MenuExWnd.h"

using namespace LightDriver;

namespace {

using CPanel = CLedPadDlg_Std;

// Fixture that brings up the real window with the simulated pad and reaches the pad's lighting
// panel, its session settings and the simulated device behind it.
class CPadLightTest : public CMainWindowTest {
protected:
    // Sets the tray-icon option, starts the window and clicks the pad row in the device list; a
    // failed assertion here ends only this helper, not the calling test.
    void StartOnPad() {
        SetKey("OPT", "TrayIcon", "2");
        Load();
        ASSERT_TRUE(Start());
        m_pDlg->show();
        Pump();
        ASSERT_NE(Session().Current(), nullptr);
        ASSERT_TRUE(ClickDeviceRow(FAMILY_PAD));
        // The panel pointer is taken only after the pad row is chosen, because before that the
        // window has not shown the pad panel.
        m_pPanel = m_pDlg->PadLight();
        ASSERT_NE(m_pPanel, nullptr);
        ASSERT_TRUE(m_pPanel->isVisible());
        ASSERT_NE(m_pDlg->PadPicture(), nullptr);
        ASSERT_TRUE(m_pDlg->PadPicture()->isVisible());
    }
    CSession& Session() { return m_pDlg->State(); }
    PadSettings& Pad() { return Session().Current()->Pad; }
    // The dynamic_cast on a reference throws std::bad_cast if the backend named "pad" is not a
    // CSimPad.
    CSimPad& SimPad() { return dynamic_cast<CSimPad&>(*m_pSim->Backend().Find("pad")); }
    // Looks up the effect by index among the effects offered for the pad, then picks it by its
    // visible name in the list's menu, as a user would.
    void ChooseEffect(int e) {
        const std::vector<CLightEffect> v = Lighting::PadEffects(gVar);
        const CLightEffect* pEffect = Lighting::FindEffect(v, e);
        ASSERT_NE(pEffect, nullptr) << "effect " << e << " is not offered";
        Choose(m_pPanel->EffectList(), pEffect->strName);
    }
    void ChooseColour(int i, int r, int g, int b) {
        // Packs the colour as 0x00BBGGRR; for example (10, 20, 30) becomes 0x1E140A.
        TypeColour(m_pDlg.get(), m_pPanel->Swatch(i), uint32_t(r | g << 8 | b << 16));
    }
    // The block the panel's edit should give the picture.
    CPreviewBlock ExpectedBlock() const {
        // Mirrors the panel's edit: only selected swatches among the effect's first nColours are
        // passed, in swatch order. With mask 0x28 that gives colours 3 and 5; if the effect is not
        // found, no colours are passed.
        const CPadLightEdit& edit = m_pPanel->Edit();
        CPadPreviewChoice choice;
        choice.nEffect = edit.nEffect;
        choice.nSpeed = edit.nSpeed;
        choice.nBrightness = edit.nBrightness;
        choice.bSecondDirection = edit.bSecondDirection;
        const std::vector<CLightEffect> vEffects = Lighting::PadEffects(gVar);
        const CLightEffect* pEffect = Lighting::FindEffect(vEffects, edit.nEffect);
        for (int i = 0; pEffect && i < pEffect->nColours; ++i)
            if ((edit.dwSelected >> i) & 1u)
                choice.vColours.push_back(edit.aColours[i]);
        return BuildPadEffectPreview(choice);
    }

    CPanel* m_pPanel = nullptr;
};

TEST_F(CPadLightTest, ListsThePadEffectsAndNamesEveryControl) {
    StartOnPad();
    Click(m_pPanel->EffectList());
    const std::vector<std::string> vMenu = MenuTexts();
    DestroyMenuEx();
    // Eleven entries are expected, matching the texts tc_pad_led1 to tc_pad_led11 in menu order.
    ASSERT_EQ(vMenu.size(), 11u);
    for (size_t i = 0; i < vMenu.size(); ++i) {
        EXPECT_EQ(vMenu[i], Txt(("tc_pad_led" + std::to_string(i + 1)).c_str())) << i;
    }
    // Each control paired with the accessible role and name that assistive tools should report;
    // the swatch name carries its 1-based number, so swatch 6 is called 7.
    struct {
        QWidget* p;
        QAccessible::Role eRole;
        std::string strName;
    } const kControls[] = {
        {m_pPanel->EffectList(), QAccessible::ComboBox, Txt("tc_ms3")},
        {m_pPanel->FirstDirection(), QAccessible::RadioButton, Txt("tc_direct") + " ↑"},
        {m_pPanel->SecondDirection(), QAccessible::RadioButton, Txt("tc_direct") + " ↓"},
        {m_pPanel->SliderBar(CPanel::ID_SPEED), QAccessible::Slider, Txt("tc_speed")},
        {m_pPanel->SliderBar(CPanel::ID_BRIGHTNESS), QAccessible::Slider, Txt("tc_brightness")},
        {m_pPanel->Swatch(6), QAccessible::Button, Txt("tc_ms8") + " 7"},
        {m_pDlg->PadPicture(), QAccessible::Graphic, "Pad picture"},
    };
    for (const auto& c : kControls) {
        SCOPED_TRACE(c.strName);
        ASSERT_NE(c.p, nullptr);
        QAccessibleInterface* pAcc = QAccessible::queryAccessibleInterface(c.p);
        ASSERT_NE(pAcc, nullptr);
        EXPECT_EQ(pAcc->role(), c.eRole);
        EXPECT_EQ(pAcc->text(QAccessible::Name).toStdString(), c.strName);
    }
    // The picture sits where the pad description puts it.
    EXPECT_EQ(m_pDlg->PadPicture()->pos(),
              QPoint(gVar.Dev.Pad.ptPadDlg.x, gVar.Dev.Pad.ptPadDlg.y));
}

// Walks every offered effect and checks the controls, the stored profile and the picture's
// animation for each one.
TEST_F(CPadLightTest, EachEffectShowsItsControlsStoresItAndPlaysOnThePicture) {
    StartOnPad();
    CPadMarkDlg* pPicture = m_pDlg->PadPicture();
    ASSERT_TRUE(pPicture->HasLightMask());
    int nLastType = -1;
    int nTypeChanges = 0;
    for (const CLightEffect& e : Lighting::PadEffects(gVar)) {
        SCOPED_TRACE(e.strName);
        ChooseEffect(e.nIndex);
        EXPECT_EQ(Pad().nPadLedEffect, e.nIndex);
        EXPECT_EQ(m_pPanel->EffectList()->Caption(), e.strName);
        int nVisible = 0;
        // Swatches past the effect's colour count must be hidden, and the first nColours must
        // start out selected.
        for (int i = 0; i < Lighting::kPadSwatches; ++i) {
            nVisible += m_pPanel->Swatch(i)->isVisible() ? 1 : 0;
            if (i < e.nColours) {
                EXPECT_TRUE(m_pPanel->Swatch(i)->IsSelected()) << i;
            }
        }
        EXPECT_EQ(nVisible, e.nColours);
        if (e.nColours > 0) {
            // Choosing an effect selects all its colours; for seven colours the mask is (1 << 7) -
            // 1 = 0x7F.
            EXPECT_EQ(Pad().Led[e.nIndex].dwColorMask, (1u << e.nColours) - 1u);
        }
        for (int nId : {CPanel::ID_SPEED, CPanel::ID_BRIGHTNESS}) {
            const bool bWanted = nId == CPanel::ID_SPEED ? e.bSpeed : e.bBrightness;
            EXPECT_EQ(m_pPanel->SliderBar(nId)->isVisible(), bWanted) << nId;
            EXPECT_EQ(m_pPanel->SliderBar(nId)->Slider()->isVisible(), bWanted) << nId;
        }
        EXPECT_EQ(m_pPanel->FirstDirection()->isVisible(), e.bDirection);
        EXPECT_EQ(m_pPanel->SecondDirection()->isVisible(), e.bDirection);
        // The picture plays what the panel shows, from its first frame.
        const CPreviewBlock want = ExpectedBlock();
        EXPECT_EQ(pPicture->Animator().Block().Type(), want.Type());
        // Right after a choice the picture has drawn exactly one frame, and it keeps animating
        // only if the block has a positive interval.
        EXPECT_EQ(pPicture->FrameCount(), 1);
        EXPECT_EQ(pPicture->IsAnimating(), want.Interval() > 0);
        // Counts the changes of block type from one effect to the next, so that many effects
        // sharing one block type would fail the check below.
        if (want.Type() != nLastType)
            ++nTypeChanges;
        nLastType = want.Type();
    }
    EXPECT_GE(nTypeChanges, 6) << "the effects give the picture different blocks";
    // A ring effect lights the edge cells differently, and its frames move on.
    ChooseEffect(6); // the rainbow ring
    const std::vector<uint32_t> vFirst = pPicture->CellLights();
    // More than five distinct cell colours show that the ring lights the edge cells differently
    // rather than in one flat colour.
    EXPECT_GT(std::set<uint32_t>(vFirst.begin(), vFirst.end()).size(), 5u);
    // Waits for at least three frames, then expects the lights to have changed from the first
    // frame.
    EXPECT_TRUE(PumpUntil([&] { return pPicture->FrameCount() >= 3; }, 3000));
    EXPECT_NE(pPicture->CellLights(), vFirst);
}

TEST_F(CPadLightTest, SlidersDirectionPairAndSwatchesStoreThroughTheSession) {
    StartOnPad();
    ChooseEffect(0);
    // Speed 1..15 and brightness levels stored as the pad's values.
    DragToStep(m_pPanel->SliderBar(CPanel::ID_SPEED), 9);
    EXPECT_EQ(Pad().Led[0].nLevel1, 9);
    EXPECT_EQ(m_pPanel->ValueText(CPanel::ID_SPEED), "9");
    DragToStep(m_pPanel->SliderBar(CPanel::ID_BRIGHTNESS), 3);
    // Slider steps count from 1 and the table from 0, so step 3 stores kPadBrightness[2] and shows
    // "75 %".
    EXPECT_EQ(Pad().Led[0].nLevel2, Lighting::kPadBrightness[2]);
    EXPECT_EQ(m_pPanel->ValueText(CPanel::ID_BRIGHTNESS), "75 %");
    // The direction pair: the second stores 6, the first 5; one pressed at a time.
    struct {
        CPngBtn* pButton;
        int nDir;
    } const kDirections[] = {{m_pPanel->SecondDirection(), 6},
                             {m_pPanel->FirstDirection(), 5},
                             {m_pPanel->SecondDirection(), 6}};
    for (const auto& c : kDirections) {
        Click(c.pButton);
        EXPECT_EQ(Pad().Led[0].nDir, c.nDir);
        EXPECT_EQ(m_pPanel->SecondDirection()->IsTicked(), c.nDir == 6);
        EXPECT_EQ(m_pPanel->FirstDirection()->IsTicked(), c.nDir == 5);
    }
    // Swatches: a selected one goes, the last selected one stays, a chosen colour selects.
    ChooseEffect(4);
    // Effect 4 starts with all seven swatches selected. The clicks trace as follows: deselecting 0
    // gives 0x7E, deselecting 3 gives 0x76, and reselecting 0 gives 0x77.
    const uint32_t dwAll = 0x7F;
    struct {
        int nSwatch;
        uint32_t dwMask;
    } const kClicks[] = {{0, dwAll & ~1u}, {3, dwAll & ~9u}, {0, dwAll & ~8u}};
    for (const auto& c : kClicks) {
        Click(m_pPanel->Swatch(c.nSwatch));
        EXPECT_EQ(Pad().Led[4].dwColorMask, c.dwMask) << c.nSwatch;
    }
    // Clicking swatch 3 again reselects it, which brings the mask back to 0x7F.
    Click(m_pPanel->Swatch(3));
    EXPECT_EQ(Pad().Led[4].dwColorMask, dwAll);
    // Deselecting every swatch except 3 leaves mask 8, so swatch 3 is the last one selected.
    for (int i : {0, 1, 2, 4, 5, 6})
        Click(m_pPanel->Swatch(i));
    EXPECT_EQ(Pad().Led[4].dwColorMask, 8u);
    Click(m_pPanel->Swatch(3));
    EXPECT_EQ(Pad().Led[4].dwColorMask, 8u) << "the only selected swatch stays selected";
    // Typing a colour into swatch 5 stores 0x1E140A and also selects that swatch, so the mask
    // becomes 8 | 32 = 0x28.
    ChooseColour(5, 10, 20, 30);
    EXPECT_EQ(Pad().Led[4].Colors[5], 0x1E140Au);
    EXPECT_EQ(Pad().Led[4].dwColorMask, 0x28u);
    EXPECT_TRUE(m_pPanel->Swatch(5)->IsSelected());
    // The picture's gradient runs through the two selected colours, closed to the first.
    const CPreviewBlock& block = m_pDlg->PadPicture()->Animator().Block();
    // Two selected colours plus the closing repeat of the first give a count of 3, and the second
    // entry is swatch 5's colour.
    EXPECT_EQ(block.Get(PadField::COUNT), 3);
    EXPECT_EQ(block.Get(PreviewField::COLOURS + 1), int32_t(0x1E140A));
}

TEST_F(CPadLightTest, LanguageAndSkinChangesKeepWhatThePanelShows) {
    StartOnPad();
    ChooseEffect(2);
    ChooseColour(3, 9, 8, 7);
    Click(m_pPanel->Swatch(0)); // deselected
    // A snapshot of the edit taken after one colour was changed and swatch 0 was deselected, so
    // the checks below can tell whether the panel kept both.
    const CPadLightEdit before = m_pPanel->Edit();

    const std::string strEnglish = Txt("tc_pad_led3");
    // Loads the German texts. The check that follows ensures the name really differs, so a retext
    // that did nothing would be caught.
    ASSERT_TRUE(g_Text.Load(m_prog.Path() + "Text/de/text.xml"));
    ASSERT_NE(Txt("tc_pad_led3"), strEnglish);
    m_pDlg->RetextAll();
    Pump();
    EXPECT_EQ(m_pPanel->EffectList()->Caption(), Txt("tc_pad_led3"));
    Click(m_pPanel->EffectList());
    std::vector<std::string> vExpected;
    for (const CLightEffect& e : Lighting::PadEffects(gVar))
        vExpected.push_back(e.strName);
    EXPECT_EQ(MenuTexts(), vExpected) << "the list is filled again in the new language";
    DestroyMenuEx();
    Pump();

    // Switches to skin index 1, the light skin. Reloading the skin rebuilds the panel, so the
    // pointer is fetched again below instead of keeping the old one.
    gVar.nSkinsIndex = 1; // the light skin
    m_pDlg->ReloadSkin();
    Pump();
    m_pPanel = m_pDlg->PadLight();
    ASSERT_NE(m_pPanel, nullptr);
    EXPECT_EQ(m_pPanel->Edit().nEffect, 2);
    for (int i = 0; i < Lighting::kPadSwatches; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_pPanel->Swatch(i)->IsSelected(), ((before.dwSelected >> i) & 1u) != 0);
        EXPECT_EQ(m_pPanel->Swatch(i)->Colour(), before.aColours[i]);
    }
    // The rebuilt swatches still edit the profile.
    Click(m_pPanel->Swatch(0));
    // Swatch 0 was deselected before the reload, so this click adds bit 0 back to the mask saved
    // earlier.
    EXPECT_EQ(Pad().Led[2].dwColorMask, before.dwSelected | 1u);
}

TEST_F(CPadLightTest, ApplyNowWritesTheEffectToThePad) {
    // The ApplyNow option is set before the window starts, so each chosen effect is sent to the
    // pad at once.
    SetKey("OPT", "ApplyNow", "1");
    StartOnPad();
    for (int e : {4, 2, 10}) {
        SCOPED_TRACE(e);
        ChooseEffect(e);
        // The pad holds effect e as code e + 1 (lights off as 0).
        const int nCode = e == Lighting::kPadOffEffect ? 0 : e + 1;
        // The simulated pad keeps the effect code in byte 2 of its general block; the test waits
        // for it to arrive.
        EXPECT_TRUE(PumpUntil([&] { return SimPad().General()[2] == nCode; }, 5000));
    }
}

} // namespace
