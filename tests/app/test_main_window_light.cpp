// The mouse lighting tab in the real window with the simulated mouse, worked as a user works
// it: the tab header clicked open, effects chosen from the list's skinned menu, swatches
// clicked and double-clicked into the colour panel, slider thumbs dragged, the option box and
// the direction pair clicked; the mouse picture's preview and the simulated mouse follow.
#include <QAccessible>
#include <algorithm>
#include <set>

#include "LightPanelDriver.h"
#include "MainWindowFixture.h"
#include "config/Startup.h"
#include "device/sim/SimMouse8948.h"
#include "panels/KeyMarkDlg.h"
#include "panels/LedMsDlg.h"
#include "panels/LedMsDlg2Light.h"
#include "panels/LedMsDlgSig.h"
#include "panels/dialogs/ColorBtnDlg.h"
#include "panels/dialogs/ColorPanelDlg.h"
#include "preview/MsPreviewBuilders.h"
#include "session/Lighting.h"
#include "session/MouseKeys.h"
#include "session/Session.h"
#include "support/DialogWatch.h"
#include "support/QtPump.h"
#include "widgets/ComboBtn.h"
#include "widgets/PngSlider.h"
#include "widgets/menuex/MenuExWnd.h"

using namespace LightDriver;

namespace {

using CPanel = CLedMsDlg_8948Std;

// Another front end's user: keeps the messages, answers no.
class CQuietUi : public ISessionUi {
public:
    void Message(const std::string& strText) override { m_vMessages.push_back(strText); }
    bool AskYesNo(const std::string&) override { return false; }
    bool Input(const std::string&, std::string&) override { return false; }
    std::vector<std::string> m_vMessages;
};

class CMouseLightTest : public CMainWindowTest {
protected:
    void StartOnMouse() {
        SetKey("OPT", "TrayIcon", "2");
        Load();
        ASSERT_TRUE(Start());
        m_pDlg->show();
        Pump();
        ASSERT_NE(Session().Current(), nullptr);
        ASSERT_TRUE(ClickButton(CVelkinDlg::ID_TAB0 + 1));
        Pump();
        m_pPanel = dynamic_cast<CPanel*>(m_pDlg->TabPanel(1));
        ASSERT_NE(m_pPanel, nullptr);
        ASSERT_TRUE(m_pPanel->isVisible());
    }
    CSession& Session() { return m_pDlg->State(); }
    Profile& Cur() { return *Session().Current(); }
    MsMode& Mode() { return Cur().Ms.Mode[MouseKeys::EditMode(Cur())]; }
    CSimMouse8948& Mouse() {
        return dynamic_cast<CSimMouse8948&>(*m_pSim->Backend().Find("mouse"));
    }
    // Opens the effect list's menu with a click and clicks the entry of effect e.
    void ChooseEffect(int e) {
        const std::vector<CLightEffect> vEffects = Lighting::MouseEffects(gVar);
        const CLightEffect* pEffect = Lighting::FindEffect(vEffects, e);
        ASSERT_NE(pEffect, nullptr) << "effect " << e << " is not offered";
        Choose(m_pPanel->EffectList(), pEffect->strName);
    }
    // The first offered effect with at least nColours colours and the asked controls.
    static int FindEffect(int nColours, bool bSpeed = false, bool bBrightness = false,
                          int nNotEffect = -1) {
        for (const CLightEffect& e : Lighting::MouseEffects(gVar))
            if (e.nColours >= nColours && (!bSpeed || e.bSpeed) &&
                (!bBrightness || e.bBrightness) && e.nIndex != nNotEffect)
                return e.nIndex;
        return -1;
    }
    // The other controllers' panels are tried with their own built-in effects, and a fourth
    // effect with a speed and three colours, not with the demo mouse's effects.
    void BuiltInEffectsAndAThreeColourFourth() {
        for (const char* pszKey : {"LedOpt1", "LedOpt2", "LedOpt3"})
            SetKey("MS", pszKey, "");
        SetKey("MS", "LedOpt4", "1,0,0,0,3,255,0,0,0,255,0,0,0,255");
    }
    static int FindEffectWith(bool CLightEffect::*pFlag) {
        for (const CLightEffect& e : Lighting::MouseEffects(gVar))
            if (e.*pFlag)
                return e.nIndex;
        return -1;
    }
    int VisibleSwatches() const {
        int n = 0;
        for (int i = 0; i < Lighting::kMsSwatches; ++i)
            n += m_pPanel->Swatch(i)->isVisible() ? 1 : 0;
        return n;
    }
    // Double-clicks swatch i and types the colour into the colour panel.
    void ChooseColour(int i, int r, int g, int b) {
        TypeColour(m_pDlg.get(), m_pPanel->Swatch(i), uint32_t(r | g << 8 | b << 16));
    }

    CPanel* m_pPanel = nullptr;
};

TEST_F(CMouseLightTest, TabListsTheDemoEffectsAndNamesEveryControl) {
    StartOnMouse();
    EXPECT_EQ(m_pPanel->size(), QSize(CPanel::kWidth, CPanel::kHeight));
    // The demo mouse's four effects; the last one is always named "Off".
    Click(m_pPanel->EffectList());
    const std::vector<std::string> vMenu = MenuTexts();
    DestroyMenuEx();
    std::vector<std::string> vExpected;
    for (const CLightEffect& e : Lighting::MouseEffects(gVar))
        vExpected.push_back(e.strName);
    EXPECT_EQ(vMenu, vExpected);
    ASSERT_EQ(vMenu.size(), 4u);
    EXPECT_EQ(vMenu.front(), Txt("tc_ms_led1"));
    EXPECT_EQ(vMenu.back(), Txt("tc_ms_led10"));

    EXPECT_EQ(m_pPanel->EffectList()->geometry(), QRect(20, 50, 149, 21));
    for (int i = 0; i < Lighting::kMsSwatches; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_pPanel->Swatch(i)->geometry(), QRect(20 + 27 * i, 131, 21, 20));
    }
    ASSERT_NE(m_pPanel->UpButton(), nullptr);
    ASSERT_NE(m_pPanel->DownButton(), nullptr);
    EXPECT_EQ(m_pPanel->UpButton()->geometry(), QRect(20, 271, 29, 20));
    EXPECT_EQ(m_pPanel->DownButton()->geometry(), QRect(69, 271, 29, 20));
    for (int nId : {CPanel::ID_SPEED, CPanel::ID_BRIGHTNESS}) {
        ASSERT_NE(m_pPanel->SliderBar(nId), nullptr);
        EXPECT_EQ(m_pPanel->SliderBar(nId)->geometry().topLeft(), QPoint(20, 213));
        EXPECT_EQ(m_pPanel->SliderBar(nId)->width(), CPanel::kTrackLength);
    }
    struct {
        QWidget* p;
        QAccessible::Role eRole;
        std::string strName;
    } const kControls[] = {
        {m_pPanel->EffectList(), QAccessible::ComboBox, Txt("tc_ms3")},
        {m_pPanel->OptionBox(), QAccessible::CheckBox, "Option"},
        {m_pPanel->UpButton(), QAccessible::RadioButton, Txt("tc_direct") + " ↑"},
        {m_pPanel->DownButton(), QAccessible::RadioButton, Txt("tc_direct") + " ↓"},
        {m_pPanel->SliderBar(CPanel::ID_SPEED), QAccessible::Slider, Txt("tc_speed")},
        {m_pPanel->SliderBar(CPanel::ID_BRIGHTNESS), QAccessible::Slider, Txt("tc_brightness")},
        {m_pPanel->Swatch(2), QAccessible::Button, Txt("tc_ms8") + " 3"},
    };
    for (const auto& c : kControls) {
        SCOPED_TRACE(c.strName);
        ASSERT_NE(c.p, nullptr);
        QAccessibleInterface* pAcc = QAccessible::queryAccessibleInterface(c.p);
        ASSERT_NE(pAcc, nullptr);
        EXPECT_EQ(pAcc->role(), c.eRole);
        EXPECT_EQ(pAcc->text(QAccessible::Name).toStdString(), c.strName);
    }
}

TEST_F(CMouseLightTest, ChoosingAnEffectShowsExactlyItsControlsAndStoresIt) {
    StartOnMouse();
    for (const CLightEffect& e : Lighting::MouseEffects(gVar)) {
        SCOPED_TRACE(e.strName);
        ChooseEffect(e.nIndex);
        EXPECT_EQ(Mode().nLedEffect, e.nIndex);
        EXPECT_EQ(m_pPanel->Edit().nEffect, e.nIndex);
        EXPECT_EQ(m_pPanel->EffectList()->Caption(), e.strName);
        const int nShown = Lighting::MouseSwatchesShown(gVar, e.nIndex);
        EXPECT_EQ(VisibleSwatches(), nShown);
        for (int i = 0; i < nShown; ++i) {
            EXPECT_TRUE(m_pPanel->Swatch(i)->isVisible()) << i;
            EXPECT_TRUE(m_pPanel->Swatch(i)->IsSelected()) << i;
        }
        EXPECT_EQ(Mode().Led[e.nIndex].dwColorMask, nShown ? (1u << nShown) - 1u : 0u);
        EXPECT_EQ(m_pPanel->SliderBar(CPanel::ID_SPEED)->isVisible(), e.bSpeed);
        EXPECT_EQ(m_pPanel->SliderBar(CPanel::ID_BRIGHTNESS)->isVisible(),
                  e.bBrightness && !e.bSpeed);
        // The thumbs are windows of their own: a hidden track takes its thumb along.
        EXPECT_EQ(m_pPanel->SliderBar(CPanel::ID_SPEED)->Slider()->isVisible(), e.bSpeed);
        EXPECT_EQ(m_pPanel->SliderBar(CPanel::ID_BRIGHTNESS)->Slider()->isVisible(),
                  e.bBrightness && !e.bSpeed);
        EXPECT_EQ(m_pPanel->OptionBox()->isVisible(), e.bOption);
        EXPECT_EQ(m_pPanel->UpButton()->isVisible(), e.bDirection);
        EXPECT_EQ(m_pPanel->DownButton()->isVisible(), e.bDirection);
    }
}

TEST_F(CMouseLightTest, ColoursStayWithTheirEffectAndALoneSelectedSwatchStays) {
    // Three swatches, so that the clicks below come down to a lone selected one.
    SetKey("MS", "LedOpt3", "1,0,0,0,3");
    StartOnMouse();
    const int a = FindEffect(3);
    ASSERT_GE(a, 0) << "the third effect has three colours";
    const int b = FindEffect(1, false, false, a);
    ASSERT_GE(b, 0);
    ChooseEffect(a);
    ChooseColour(1, 10, 20, 30);
    EXPECT_EQ(Mode().Led[a].Colors[1], 0x1E140Au);
    ChooseEffect(b);
    EXPECT_EQ(m_pPanel->Edit().nEffect, b);
    ChooseEffect(a);
    EXPECT_EQ(m_pPanel->Swatch(1)->Colour(), 0x1E140Au);
    EXPECT_EQ(m_pPanel->Edit().aColours[1], 0x1E140Au);

    // Clicks on the swatches: each row clicks one and expects the stored selection.
    const int nShown = Lighting::MouseSwatchesShown(gVar, a);
    const uint32_t dwAll = (1u << nShown) - 1u;
    struct {
        int nSwatch;
        uint32_t dwMask;
    } const kClicks[] = {
        {0, dwAll & ~1u}, // a selected swatch is deselected
        {2, dwAll & ~5u}, // another one
        {1, dwAll & ~5u}, // the only selected one stays selected
        {0, dwAll & ~4u}, // an unselected one is selected again
        {1, dwAll & ~6u}, // and the other selected one can now go
        {2, dwAll & ~2u},
    };
    for (const auto& c : kClicks) {
        SCOPED_TRACE(c.nSwatch);
        Click(m_pPanel->Swatch(c.nSwatch));
        EXPECT_EQ(Mode().Led[a].dwColorMask, c.dwMask);
        for (int i = 0; i < nShown; ++i) {
            EXPECT_EQ(m_pPanel->Swatch(i)->IsSelected(), ((c.dwMask >> i) & 1u) != 0) << i;
        }
    }
    // A colour chosen for an unselected swatch selects it.
    ASSERT_EQ(Mode().Led[a].dwColorMask & 2u, 0u);
    ChooseColour(1, 255, 0, 128);
    EXPECT_EQ(Mode().Led[a].Colors[1], 0x8000FFu);
    EXPECT_NE(Mode().Led[a].dwColorMask & 2u, 0u);
    EXPECT_TRUE(m_pPanel->Swatch(1)->IsSelected());
}

TEST_F(CMouseLightTest, SlidersStoreTheirLevelAndShowItsText) {
    StartOnMouse();
    const int nSpeed = FindEffectWith(&CLightEffect::bSpeed);
    ASSERT_GE(nSpeed, 0);
    ChooseEffect(nSpeed);
    for (int nStep : {3, 1, 2}) {
        SCOPED_TRACE(nStep);
        DragToStep(m_pPanel->SliderBar(CPanel::ID_SPEED), nStep);
        EXPECT_EQ(Mode().Led[nSpeed].nLevel1, nStep);
        EXPECT_EQ(m_pPanel->ValueText(), QString::number(nStep));
    }
    int nBright = -1;
    for (const CLightEffect& e : Lighting::MouseEffects(gVar))
        if (e.bBrightness && !e.bSpeed && nBright < 0)
            nBright = e.nIndex;
    ASSERT_GE(nBright, 0) << "the demo has an effect with brightness only";
    ChooseEffect(nBright);
    struct {
        int nLevel;
        const char* pszText;
    } const kLevels[] = {{3, "75 %"}, {1, "25 %"}, {4, "100 %"}, {2, "50 %"}};
    for (const auto& c : kLevels) {
        SCOPED_TRACE(c.nLevel);
        DragToStep(m_pPanel->SliderBar(CPanel::ID_BRIGHTNESS), c.nLevel);
        EXPECT_EQ(Mode().Led[nBright].nLevel2, c.nLevel);
        EXPECT_EQ(m_pPanel->ValueText().toStdString(), c.pszText);
    }
}

TEST_F(CMouseLightTest, DirectionPairAndOptionBox) {
    // The demo's effects have neither: the second one gets both (speed, direction, option,
    // two colours).
    SetKey("MS", "LedOpt2", "1,0,1,1,2");
    StartOnMouse();
    const int nDir = FindEffectWith(&CLightEffect::bDirection);
    ASSERT_GE(nDir, 0);
    ChooseEffect(nDir);
    struct {
        bool bUpClicked;
        int nStored;
    } const kClicks[] = {{false, 4}, {false, 4}, {true, 3}, {true, 3}, {false, 4}};
    for (const auto& c : kClicks) {
        SCOPED_TRACE(c.bUpClicked);
        Click(c.bUpClicked ? m_pPanel->UpButton() : m_pPanel->DownButton());
        EXPECT_EQ(Mode().Led[nDir].nDir, c.nStored);
        EXPECT_EQ(m_pPanel->UpButton()->IsTicked(), c.nStored == 3);
        EXPECT_EQ(m_pPanel->DownButton()->IsTicked(), c.nStored == 4);
    }
    const int nOpt = FindEffectWith(&CLightEffect::bOption);
    ASSERT_GE(nOpt, 0);
    ChooseEffect(nOpt);
    const int nBefore = Mode().Led[nOpt].nFlag != 0 ? 1 : 0;
    for (int i = 1; i <= 3; ++i) {
        Click(m_pPanel->OptionBox());
        const int nNow = (nBefore + i) % 2;
        EXPECT_EQ(Mode().Led[nOpt].nFlag, nNow) << i;
        EXPECT_EQ(m_pPanel->OptionBox()->IsTicked(), nNow == 1) << i;
    }
}

TEST_F(CMouseLightTest, ProfileAndOtherFrontEndsShowInThePanel) {
    StartOnMouse();
    const int a = FindEffect(3);
    ASSERT_GE(a, 0);
    // A stored effect with its mask: Load shows the stored selection, not all swatches.
    Mode().nLedEffect = a;
    Mode().Led[a].dwColorMask = 4;
    Mode().Led[a].Colors[2] = 0x123456;
    m_pDlg->ReloadPanels(RELOAD_ALL);
    EXPECT_EQ(m_pPanel->Edit().nEffect, a);
    EXPECT_FALSE(m_pPanel->Swatch(0)->IsSelected());
    EXPECT_TRUE(m_pPanel->Swatch(2)->IsSelected());
    EXPECT_EQ(m_pPanel->Swatch(2)->Colour(), 0x123456u);
    // An effect the list does not offer leaves the panel as it was.
    Mode().nLedEffect = 9;
    m_pDlg->ReloadPanels(RELOAD_ALL);
    EXPECT_EQ(m_pPanel->Edit().nEffect, a);
    // An edit of another front end (velkinctl's) shows at once.
    const int b = FindEffect(1, false, false, a);
    CMsLightEdit edit = Lighting::MouseEdit(gVar, Cur(), MouseKeys::EditMode(Cur()), 0);
    Lighting::ChooseMouseEffect(gVar, Cur(), MouseKeys::EditMode(Cur()), b, edit);
    CQuietUi ui;
    ASSERT_EQ(Session().SetMouseLight(edit, ui).eResult, EKeyEdit::Done);
    Pump();
    EXPECT_EQ(m_pPanel->Edit().nEffect, b);
    const std::vector<CLightEffect> vEffects = Lighting::MouseEffects(gVar);
    EXPECT_EQ(m_pPanel->EffectList()->Caption(), Lighting::FindEffect(vEffects, b)->strName);
}

TEST_F(CMouseLightTest, ThePictureGetsTheEffectsPreview) {
    StartOnMouse();
    CKeyMarkDlg* pPicture = m_pDlg->MousePicture();
    ASSERT_NE(pPicture, nullptr);
    // What the panel shows, as the picture should play it.
    const auto expected = [this](int nEffect) {
        CMsPreviewChoice choice;
        choice.nEffect = nEffect;
        choice.nSpeed = m_pPanel->Edit().nSpeed;
        choice.nBrightness = m_pPanel->Edit().nBrightness;
        choice.bDown = !m_pPanel->Edit().bUp;
        for (int i = 0; i < Lighting::MouseSwatchesShown(gVar, nEffect); ++i)
            if ((m_pPanel->Edit().dwSelected >> i) & 1u)
                choice.vColours.push_back(m_pPanel->Edit().aColours[i]);
        return BuildMsEffectPreview(choice, gVar.MsFw, gVar.Dev.Ms.clrEffectTail, 7);
    };
    // The picture plays the block (its frame fields move), so its kind and pace are compared.
    std::vector<int32_t> vTypes;
    for (const CLightEffect& e : Lighting::MouseEffects(gVar)) {
        SCOPED_TRACE(e.strName);
        ChooseEffect(e.nIndex);
        const CPreviewBlock want = expected(e.nIndex);
        const CPreviewBlock& got = pPicture->Animator().Block();
        EXPECT_EQ(got.Type(), want.Type());
        EXPECT_EQ(got.Interval(), want.Interval());
        EXPECT_EQ(got.Fields(), want.Fields());
        vTypes.push_back(got.Type());
    }
    EXPECT_GT(std::set<int32_t>(vTypes.begin(), vTypes.end()).size(), 2u)
        << "the effects play as different blocks";
    // The demo's second effect plays as a still colour: its first colour, as chosen.
    ChooseEffect(1);
    ASSERT_EQ(pPicture->Animator().Block().Type(), PREVIEW_STATIC);
    const int32_t nBefore = pPicture->Animator().Block().Get(PreviewField::COLOURS);
    ChooseColour(0, 1, 2, 3);
    ASSERT_EQ(Mode().Led[1].Colors[0], 0x030201u);
    EXPECT_EQ(pPicture->Animator().Block().Get(PreviewField::COLOURS),
              expected(1).Get(PreviewField::COLOURS));
    EXPECT_NE(pPicture->Animator().Block().Get(PreviewField::COLOURS), nBefore);
}

// A mouse description without ShowEffect has no preview: the picture stays unlit whatever
// the panel chooses.
TEST_F(CMouseLightTest, NoPreviewWithoutShowEffect) {
    SetKey("MS", "ShowEffect", "0");
    StartOnMouse();
    CKeyMarkDlg* pPicture = m_pDlg->MousePicture();
    ASSERT_NE(pPicture, nullptr);
    for (const CLightEffect& e : Lighting::MouseEffects(gVar)) {
        ChooseEffect(e.nIndex);
        EXPECT_FALSE(pPicture->Animator().HasBlock()) << e.strName;
    }
}

TEST_F(CMouseLightTest, LanguageAndSkinChangesKeepWhatThePanelShows) {
    StartOnMouse();
    const int a = FindEffect(3);
    ASSERT_GE(a, 0);
    ChooseEffect(a);
    ChooseColour(2, 1, 2, 3);
    Click(m_pPanel->Swatch(0)); // deselected
    const CMsLightEdit before = m_pPanel->Edit();
    const std::string strEnglish = m_pPanel->EffectList()->Caption();

    // The options dialog's language choice: the other catalogue, then every window retexted.
    const auto it = std::find_if(gVar.Langs.begin(), gVar.Langs.end(),
                                 [](const SkinEntry& e) { return e.szFolder == "de"; });
    ASSERT_NE(it, gVar.Langs.end()) << "the demo ships German texts";
    gVar.nLangIndex = int(it - gVar.Langs.begin());
    ASSERT_TRUE(g_Text.Load(TextCataloguePath(gVar)));
    m_pDlg->RetextAll();
    Pump();
    const std::string strGerman = Lighting::MouseEffectName(gVar, a);
    ASSERT_NE(strGerman, strEnglish);
    EXPECT_EQ(m_pPanel->EffectList()->Caption(), strGerman);
    Click(m_pPanel->EffectList());
    std::vector<std::string> vExpected;
    for (const CLightEffect& e : Lighting::MouseEffects(gVar))
        vExpected.push_back(e.strName);
    EXPECT_EQ(MenuTexts(), vExpected) << "the list is filled again in the new language";
    DestroyMenuEx();
    Pump();

    // The other skin: the controls are built again and show the same edit.
    gVar.nSkinsIndex = 1;
    m_pDlg->ReloadSkin();
    Pump();
    for (int i = 0; i < Lighting::kMsSwatches; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_pPanel->Swatch(i)->isVisible(), i < Lighting::MouseSwatchesShown(gVar, a));
        EXPECT_EQ(m_pPanel->Swatch(i)->IsSelected(), ((before.dwSelected >> i) & 1u) != 0);
        EXPECT_EQ(m_pPanel->Swatch(i)->Colour(), before.aColours[i]);
    }
    EXPECT_EQ(m_pPanel->Edit().nEffect, a);
    EXPECT_EQ(m_pPanel->EffectList()->Caption(), strGerman);
    // And it still edits: a click on a swatch after the rebuild reaches the profile.
    Click(m_pPanel->Swatch(0));
    EXPECT_EQ(Mode().Led[a].dwColorMask, before.dwSelected | 1u);
}

TEST_F(CMouseLightTest, ApplyNowWritesTheEffectToTheMouse) {
    SetKey("OPT", "ApplyNow", "1");
    StartOnMouse();
    const int nMode = Cur().Ms.nMode;
    const std::vector<CLightEffect> v = Lighting::MouseEffects(gVar);
    ASSERT_GE(v.size(), 3u);
    // Each choice changes the effect (the first start's is the second one).
    for (const CLightEffect& e : {v[2], v[0], v[1]}) {
        SCOPED_TRACE(e.strName);
        ChooseEffect(e.nIndex);
        EXPECT_TRUE(PumpUntil(
            [&] { return Mouse().State().byGeneral[size_t(nMode)][45] == e.nIndex + 1; }, 5000));
    }
}

} // namespace

namespace {

// ---- The mouse with two separately lit parts.

class CTwoLightTest : public CMouseLightTest {
protected:
    void StartTwoLight() {
        SetKey("OPT", "MsFw", "0x310");
        BuiltInEffectsAndAThreeColourFourth();
        // A sixth effect, so that effect 5 can be chosen (the last one, named "Off").
        SetKey("MS", "LedOpt6", "1,0,0,0,2");
        SetKey("OPT", "TrayIcon", "2");
        Load();
        ASSERT_TRUE(Start());
        m_pDlg->show();
        Pump();
        ASSERT_NE(Session().Current(), nullptr);
        ASSERT_TRUE(ClickButton(CVelkinDlg::ID_TAB0 + 1));
        Pump();
        m_pTwo = dynamic_cast<CLedMsDlg_2Light*>(m_pDlg->TabPanel(1));
        ASSERT_NE(m_pTwo, nullptr);
        ASSERT_TRUE(m_pTwo->isVisible());
    }
    void ChooseEffectOf(int nLight, int e) {
        const std::vector<CLightEffect> vEffects = Lighting::MouseEffects(gVar);
        const CLightEffect* pEffect = Lighting::FindEffect(vEffects, e);
        ASSERT_NE(pEffect, nullptr) << "effect " << e << " is not offered";
        Choose(m_pTwo->EffectList(nLight), pEffect->strName);
    }

    CLedMsDlg_2Light* m_pTwo = nullptr;
};

TEST_F(CTwoLightTest, EachLightKeepsItsEffectInItsHalfOfTheWord) {
    StartTwoLight();
    struct {
        int nLight, nEffect;
        uint32_t dwWord;
    } const kChoices[] = {
        {0, 2, 0x00000002}, {1, 5, 0x00050002}, {0, 1, 0x00050001},
        {1, 0, 0x00000001}, {0, 2, 0x00000002}, {1, 5, 0x00050002},
    };
    Mode().nLedEffect = 0;
    m_pDlg->ReloadPanels(RELOAD_ALL);
    for (const auto& c : kChoices) {
        SCOPED_TRACE(std::to_string(c.nLight) + "/" + std::to_string(c.nEffect));
        ChooseEffectOf(c.nLight, c.nEffect);
        EXPECT_EQ(uint32_t(Mode().nLedEffect), c.dwWord);
        EXPECT_EQ(m_pTwo->Edit(c.nLight).nEffect, c.nEffect);
        EXPECT_EQ(m_pTwo->EffectList(c.nLight)->Caption(),
                  Lighting::MouseEffectName(gVar, c.nEffect));
        const int nShown = Lighting::MouseSwatchesShown(gVar, c.nEffect);
        int nVisible = 0;
        for (int i = 0; i < Lighting::kSigSwatches; ++i)
            nVisible += m_pTwo->Swatch(c.nLight, i)->isVisible() ? 1 : 0;
        EXPECT_EQ(nVisible, nShown);
    }
}

TEST_F(CTwoLightTest, ApplyNowWritesEachLightToItsOwnPlace) {
    SetKey("OPT", "ApplyNow", "1");
    StartTwoLight();
    const int nMode = Cur().Ms.nMode;
    // Light 1's effect code sits in the high nibble of general byte 79, light 2's in byte 45
    // (effect + 1). Each row chooses one light's effect and expects both places.
    struct {
        int nLight, nEffect;
        int nCode79, nCode45;
    } const kSteps[] = {{0, 2, 3, -1}, {1, 1, 3, 2}, {0, 0, 1, 2}};
    for (const auto& c : kSteps) {
        SCOPED_TRACE(std::to_string(c.nLight) + "/" + std::to_string(c.nEffect));
        ChooseEffectOf(c.nLight, c.nEffect);
        EXPECT_TRUE(PumpUntil(
            [&] {
                // The state is a copy: the bytes are read from it, not from a temporary.
                const auto st = Mouse().State();
                const auto& g = st.byGeneral[size_t(nMode)];
                return g[79] >> 4 == c.nCode79 && (c.nCode45 < 0 || g[45] >> 4 == c.nCode45);
            },
            5000));
    }
}

TEST_F(CTwoLightTest, EachLightsControlsEditItsOwnRecord) {
    StartTwoLight();
    // Effect 1 of this controller: speed and seven colours.
    ChooseEffectOf(0, 1);
    ChooseEffectOf(1, 1);
    ASSERT_EQ(Lighting::MouseSwatchesShown(gVar, 1), 7);
    struct {
        int nLight, nSwatch;
        uint32_t dwMask0, dwMask1;
    } const kClicks[] = {
        {1, 3, 0xFF, 0xF7}, // light 2's fourth swatch goes; bit 7 stays set
        {0, 0, 0xFE, 0xF7},
        {1, 3, 0xFE, 0xFF},
    };
    for (const auto& c : kClicks) {
        SCOPED_TRACE(std::to_string(c.nLight) + "/" + std::to_string(c.nSwatch));
        Click(m_pTwo->Swatch(c.nLight, c.nSwatch));
        EXPECT_EQ(Mode().Led[0].dwColorMask, c.dwMask0);
        EXPECT_EQ(Mode().Led[1].dwColorMask, c.dwMask1);
    }
    // Light 2's speed slider: its record only, its caption "%d S".
    const int nSpeed0 = Mode().Led[0].nLevel1;
    for (int nStep : {3, 1}) {
        DragToStep(m_pTwo->SliderBar(1, CLedMsDlg_2Light::ID_SPEED), nStep);
        EXPECT_EQ(Mode().Led[1].nLevel1, nStep);
        EXPECT_EQ(Mode().Led[0].nLevel1, nSpeed0);
        EXPECT_EQ(m_pTwo->ValueText(1, CLedMsDlg_2Light::ID_SPEED).toStdString(),
                  std::to_string(nStep) + " S");
    }
    // A colour for light 1's swatch 5.
    TypeColour(m_pDlg.get(), m_pTwo->Swatch(0, 4), 0x3C3228u);
    EXPECT_EQ(Mode().Led[0].Colors[4], 0x3C3228u);
    EXPECT_NE(Mode().Led[1].Colors[4], 0x3C3228u);
    EXPECT_NE(Mode().Led[0].dwColorMask & 0x10u, 0u);

    QAccessibleInterface* pAcc =
        QAccessible::queryAccessibleInterface(m_pTwo->SliderBar(1, CLedMsDlg_2Light::ID_SPEED));
    ASSERT_NE(pAcc, nullptr);
    EXPECT_EQ(pAcc->role(), QAccessible::Slider);
    EXPECT_EQ(pAcc->text(QAccessible::Name).toStdString(), Txt("tc_ms3") + " 2 " + Txt("tc_speed"));
    pAcc = QAccessible::queryAccessibleInterface(m_pTwo->EffectList(0));
    ASSERT_NE(pAcc, nullptr);
    EXPECT_EQ(pAcc->role(), QAccessible::ComboBox);
    EXPECT_EQ(pAcc->text(QAccessible::Name).toStdString(), Txt("tc_ms3") + " 1");
}

} // namespace

namespace {

// ---- The single-light layout with the second list and five sliders.

class CSigLightTest : public CMouseLightTest {
protected:
    void StartSig() {
        SetKey("OPT", "MsFw", "0x210");
        BuiltInEffectsAndAThreeColourFourth();
        // Effects 4 and 5 with a speed, so that both speed sliders have an effect.
        SetKey("MS", "LedOpt5", "1,0,0,0,2");
        SetKey("MS", "LedOpt6", "1,0,0,0,0");
        SetKey("OPT", "TrayIcon", "2");
        Load();
        ASSERT_TRUE(Start());
        m_pDlg->show();
        Pump();
        ASSERT_NE(Session().Current(), nullptr);
        ASSERT_TRUE(ClickButton(CVelkinDlg::ID_TAB0 + 1));
        Pump();
        m_pSig = dynamic_cast<CLedMsDlg_8948Sig*>(m_pDlg->TabPanel(1));
        ASSERT_NE(m_pSig, nullptr);
        ASSERT_TRUE(m_pSig->isVisible());
    }
    void ChooseSigEffect(int e) {
        Choose(m_pSig->EffectList(), Lighting::MouseEffectName(gVar, e));
    }

    CLedMsDlg_8948Sig* m_pSig = nullptr;
};

TEST_F(CSigLightTest, EachSpeedSliderStoresForItsEffects) {
    StartSig();
    using C = CLedMsDlg_8948Sig;
    struct {
        int nEffect;
        bool bSpeed, bSpeed2, bBrightness;
        int nSlider, nStep;
        const char* pszText;
        int32_t MsLedEffect::*pField;
    } const kCases[] = {
        {2, true, false, false, C::ID_SPEED, 3, "6S", &MsLedEffect::nLevel1},
        {2, true, false, false, C::ID_SPEED, 5, "8S", &MsLedEffect::nLevel1},
        {3, true, false, false, C::ID_SPEED, 1, "4S", &MsLedEffect::nLevel1},
        {4, false, true, false, C::ID_SPEED2, 5, "5S", &MsLedEffect::nLevel1},
        {4, false, true, false, C::ID_SPEED2, 1, "1S", &MsLedEffect::nLevel1},
        {5, true, false, false, C::ID_SPEED, 4, "7S", &MsLedEffect::nLevel1},
        {0, false, false, true, C::ID_BRIGHTNESS, 3, "75 %", &MsLedEffect::nLevel2},
        {0, false, false, true, C::ID_BRIGHTNESS, 1, "25 %", &MsLedEffect::nLevel2},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.nEffect) + "/" + c.pszText);
        ChooseSigEffect(c.nEffect);
        ASSERT_EQ(Mode().nLedEffect, c.nEffect) << (m_vSkinned.empty() ? "" : m_vSkinned.back());
        EXPECT_EQ(m_pSig->SliderBar(C::ID_SPEED)->isVisible(), c.bSpeed);
        EXPECT_EQ(m_pSig->SliderBar(C::ID_SPEED2)->isVisible(), c.bSpeed2);
        EXPECT_EQ(m_pSig->SliderBar(C::ID_BRIGHTNESS)->isVisible(), c.bBrightness);
        EXPECT_EQ(m_pSig->SliderBar(C::ID_SPEED2)->Slider()->isVisible(), c.bSpeed2);
        EXPECT_EQ(m_pSig->SliderBar(C::ID_SPEED)->Slider()->isVisible(), c.bSpeed);
        // The sliders the effect shows stack up; each thumb stays on its track.
        CPngSliderBar* pBar = m_pSig->SliderBar(c.nSlider);
        const QRect rcThumb = pBar->Slider()->geometry();
        EXPECT_TRUE(rcThumb.center().y() >= pBar->y() &&
                    rcThumb.center().y() <= pBar->geometry().bottom())
            << "thumb at " << rcThumb.y() << ", track at " << pBar->y();
        DragToStep(m_pSig->SliderBar(c.nSlider), c.nStep);
        EXPECT_EQ(Mode().Led[c.nEffect].*c.pField, c.nStep);
        EXPECT_EQ(m_pSig->ValueText(c.nSlider).toStdString(), c.pszText);
    }
}

TEST_F(CSigLightTest, ApplyNowWritesThePackedValuesToTheMouse) {
    SetKey("OPT", "ApplyNow", "1");
    StartSig();
    using C = CLedMsDlg_8948Sig;
    const int nMode = Cur().Ms.nMode;
    ChooseSigEffect(3);
    Choose(m_pSig->ChoiceList(), "3");
    DragToStep(m_pSig->SliderBar(C::ID_VALUE1), 7);
    DragToStep(m_pSig->SliderBar(C::ID_SPEED), 5);
    // Effect 3 on this controller: code 2 with the second list's choice in the low nibble of
    // byte 45, its own mode 3, the speed in byte 52 and the first value in byte 77.
    EXPECT_TRUE(PumpUntil(
        [&] {
            // The state is a copy: the bytes are read from it, not from a temporary.
            const auto st = Mouse().State();
            const auto& g = st.byGeneral[size_t(nMode)];
            return g[45] == 0x22 && g[46] == 3 && g[52] == 5 && g[77] == 7;
        },
        5000));
}

TEST_F(CSigLightTest, SecondListAndValueSlidersPackIntoTheExtraWord) {
    StartSig();
    using C = CLedMsDlg_8948Sig;
    ChooseSigEffect(3);
    ASSERT_TRUE(m_pSig->ChoiceList()->isVisible());
    Choose(m_pSig->ChoiceList(), "3");
    EXPECT_EQ(Mode().Led[3].dwExtra2 & 0xFFu, 2u);
    DragToStep(m_pSig->SliderBar(C::ID_VALUE1), 7);
    DragToStep(m_pSig->SliderBar(C::ID_VALUE2), 4);
    EXPECT_EQ(Mode().Led[3].dwExtra2, 4u << 16 | 7u << 8 | 2u);
    EXPECT_EQ(m_pSig->ValueText(C::ID_VALUE1), QStringLiteral("7"));
    // Seven swatches at most, and effect 3's three colours.
    int nVisible = 0;
    for (int i = 0; i < Lighting::kSigSwatches; ++i)
        nVisible += m_pSig->Swatch(i)->isVisible() ? 1 : 0;
    EXPECT_EQ(nVisible, 3);
    EXPECT_EQ(m_pSig->Swatch(Lighting::kSigSwatches), nullptr);
    // Another effect keeps its own word.
    ChooseSigEffect(2);
    EXPECT_EQ(m_pSig->Edit().nValue1, int((Mode().Led[2].dwExtra2 >> 8) & 0xFF));
    EXPECT_EQ(Mode().Led[3].dwExtra2, 4u << 16 | 7u << 8 | 2u);
}

} // namespace
