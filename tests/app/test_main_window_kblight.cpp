// The keyboard lighting panel in the real window with the simulated keyboard, worked as a user
// works it: the keyboard's row clicked in the device list, effects and colour groups chosen
// from the lists' skinned menus, swatches pressed into the colour panel, slider thumbs dragged,
// the option box and direction pair clicked; the keyboard picture's key clicks and rectangles
// posted to the window as the picture posts them. The profile and the simulated keyboard
// follow.
#include <QAccessible>
#include <algorithm>

#include "LightPanelDriver.h"
#include "MainWindowFixture.h"
#include "config/TextCatalogue.h"
#include "device/models/Dev816Blocks.h"
#include "device/sim/SimKb816.h"
#include "panels/KeyboardPanels.h"
#include "panels/LedKbDlg.h"
#include "panels/dialogs/ColorBtnDlg.h"
#include "panels/dialogs/ColorPanelDlg.h"
#include "panels/dialogs/KeyFunPickDlg.h"
#include "session/Lighting.h"
#include "session/Session.h"
#include "support/DialogWatch.h"
#include "support/QtPump.h"
#include "widgets/ComboBtn.h"
#include "widgets/PngBtn.h"
#include "widgets/PngSlider.h"
#include "widgets/WndMessage.h"
#include "widgets/menuex/MenuExWnd.h"

using namespace LightDriver;

namespace {

using CPanel = CLedKbDlg_816Std;

class CKbLightTest : public CMainWindowTest {
protected:
    void StartOnKeyboard() {
        SetKey("OPT", "TrayIcon", "2");
        Load();
        ASSERT_TRUE(Start());
        m_pDlg->show();
        Pump();
        ASSERT_NE(Session().Current(), nullptr);
        ASSERT_TRUE(ClickDeviceRow(FAMILY_KEYBOARD));
        m_pPanel = m_pDlg->KeyboardLight();
        ASSERT_NE(m_pPanel, nullptr);
        ASSERT_TRUE(m_pPanel->isVisible());
    }
    CSession& Session() { return m_pDlg->State(); }
    KbSettings& Kb() { return Session().Current()->Kb; }
    CSimKb816& Keyboard() { return dynamic_cast<CSimKb816&>(*m_pSim->Backend().Find("keyboard")); }
    void ChooseEffect(int e) { Choose(m_pPanel->EffectList(), Lighting::KeyboardEffectName(e)); }
    void ChooseGroup(int g) { Choose(m_pPanel->GroupList(), Lighting::ColourGroupName(g)); }
    // Presses the swatch, which opens the colour panel, and types the colour into it.
    void PressColour(CColorBtnDlg* p, uint32_t dwColour) {
        TypeColour(m_pDlg.get(), p, dwColour, false);
    }
    // The first offered effect with colours, other than nNot.
    static int ColourEffect(int nNot = -1) {
        for (const CLightEffect& e : Lighting::KeyboardEffects(gVar))
            if (e.nColours > 0 && e.nIndex != nNot)
                return e.nIndex;
        return -1;
    }
    // Keys that have a colour of their own.
    static std::vector<int> ColouredKeys() {
        std::vector<int> v;
        for (int k = 0; k < Lighting::PerKeyCount(gVar); ++k)
            if (Lighting::KeyColourSlot(gVar, k) >= 0)
                v.push_back(k);
        return v;
    }
    uint32_t KeyColour(int nKey) {
        return Kb().GroupColor[Kb().wColorGroup][Lighting::KeyColourSlot(gVar, nKey)];
    }
    // Per-key colouring in the second offered group, the picture in colour mode.
    void StartPerKey() {
        StartOnKeyboard();
        ASSERT_GE(Lighting::PerKeyEffect(gVar), 0);
        ASSERT_GE(Lighting::ColourGroups(gVar).size(), 2u);
        ChooseEffect(Lighting::PerKeyEffect(gVar));
        ChooseGroup(Lighting::ColourGroups(gVar)[1]);
        ASSERT_EQ(Kb().nKbLedEffect, Lighting::PerKeyEffect(gVar));
        ASSERT_EQ(m_pDlg->KeyboardPicture()->PictureMode(), CKBColorDlg::PICTURE_COLOURS);
    }
    void PostKeyClick(int nKey) {
        PostWndMessage(m_pDlg.get(), WM_KB_KEY_CLICKED, uintptr_t(nKey), 0);
        Pump();
    }

    CPanel* m_pPanel = nullptr;
};

TEST_F(CKbLightTest, ListsOfferTheKeyboardsEffectsAndGroupsAndEveryControlIsNamed) {
    StartOnKeyboard();
    // The demo keyboard: effects 0..12 and the per-key effect 13, groups 0..2.
    std::vector<std::string> vEffects;
    for (int e = 0; e <= 13; ++e)
        vEffects.push_back(Txt(("tc_kb_led" + std::to_string(e + 1)).c_str()));
    EXPECT_EQ(ListMenu(m_pPanel->EffectList()), vEffects);
    EXPECT_EQ(ListMenu(m_pPanel->GroupList()),
              (std::vector<std::string>{Txt("tc_game_mode1"), Txt("tc_game_mode2"),
                                        Txt("tc_game_mode3")}));

    struct {
        QWidget* p;
        QAccessible::Role eRole;
        std::string strName;
    } const kControls[] = {
        {m_pPanel->EffectList(), QAccessible::ComboBox, Txt("tc_kb2")},
        {m_pPanel->GroupList(), QAccessible::ComboBox, Txt("tc_kb7")},
        {m_pPanel->OptionBox(), QAccessible::CheckBox, "Option"},
        {m_pPanel->DirectionButton(1), QAccessible::RadioButton, Txt("tc_direct") + " ↑"},
        {m_pPanel->DirectionButton(2), QAccessible::RadioButton, Txt("tc_direct") + " ↓"},
        {m_pPanel->SliderBar(CPanel::ID_SPEED), QAccessible::Slider, Txt("tc_speed")},
        {m_pPanel->SliderBar(CPanel::ID_BRIGHTNESS), QAccessible::Slider, Txt("tc_brightness")},
        {m_pPanel->Swatch(0), QAccessible::Button, Txt("tc_ms8") + " 1"},
        {m_pPanel->Swatch(6), QAccessible::Button, Txt("tc_ms8") + " 7"},
        {m_pPanel->BrushSwatch(), QAccessible::Button, "Brush"},
        {m_pPanel->FillSwatch(), QAccessible::Button, "Fill: none"},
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

// Every effect chosen from the list is stored and shows exactly the controls it has; the
// keyboard picture picks keys except in the per-key effect, where it shows key colours.
TEST_F(CKbLightTest, ChoosingAnEffectStoresItAndShowsItsControls) {
    // Effect 2 with the direction pair too, so that every control is seen shown and hidden.
    SetKey("KB", "LedOpt3", "17,1,1,1,1,1");
    StartOnKeyboard();
    const int nPerKey = Lighting::PerKeyEffect(gVar);
    for (const CLightEffect& e : Lighting::KeyboardEffects(gVar)) {
        SCOPED_TRACE(e.strName);
        ChooseEffect(e.nIndex);
        EXPECT_EQ(Kb().nKbLedEffect, e.nIndex);
        EXPECT_EQ(m_pPanel->EffectList()->SelectedValue(), uint32_t(e.nIndex));
        EXPECT_EQ(m_pPanel->SliderBar(CPanel::ID_SPEED)->isVisible(), e.bSpeed);
        EXPECT_EQ(m_pPanel->SliderBar(CPanel::ID_BRIGHTNESS)->isVisible(), e.bBrightness);
        EXPECT_EQ(m_pPanel->OptionBox()->isVisible(), e.bOption);
        EXPECT_EQ(m_pPanel->DirectionButton(1)->isVisible(), e.bDirection);
        EXPECT_EQ(m_pPanel->DirectionButton(2)->isVisible(), e.bDirection);
        for (int i = 0; i < Lighting::kKbColours; ++i) {
            EXPECT_EQ(m_pPanel->Swatch(i)->isVisible(), i < e.nColours) << "swatch " << i;
        }
        EXPECT_TRUE(m_pPanel->BrushSwatch()->isVisible());
        EXPECT_TRUE(m_pPanel->FillSwatch()->isVisible());
        EXPECT_EQ(m_pDlg->KeyboardPicture()->PictureMode(),
                  e.nIndex == nPerKey ? CKBColorDlg::PICTURE_COLOURS : CKBColorDlg::PICTURE_KEYS);
    }
    EXPECT_NE(Lighting::FindEffect(Lighting::KeyboardEffects(gVar), 2)->bDirection, false);
}

TEST_F(CKbLightTest, SlidersOptionAndDirectionAreStoredForTheEffect) {
    SetKey("KB", "LedOpt3", "17,1,1,1,1,1");
    StartOnKeyboard();
    ChooseEffect(2);
    DragToStep(m_pPanel->SliderBar(CPanel::ID_SPEED), 3);
    DragToStep(m_pPanel->SliderBar(CPanel::ID_BRIGHTNESS), 2);
    const bool bOption = Kb().Led[2].nFlag != 0;
    Click(m_pPanel->OptionBox());
    Click(m_pPanel->DirectionButton(2));
    EXPECT_EQ(Kb().Led[2].nLevel1, 3);
    EXPECT_EQ(Kb().Led[2].nLevel2, 2);
    EXPECT_EQ(Kb().Led[2].nFlag != 0, !bOption);
    EXPECT_EQ(Kb().Led[2].nDir, 2);
    EXPECT_TRUE(m_pPanel->DirectionButton(2)->IsTicked());
    EXPECT_FALSE(m_pPanel->DirectionButton(1)->IsTicked());
    Click(m_pPanel->DirectionButton(1));
    EXPECT_EQ(Kb().Led[2].nDir, 1);
    EXPECT_TRUE(m_pPanel->DirectionButton(1)->IsTicked());
    EXPECT_FALSE(m_pPanel->DirectionButton(2)->IsTicked());
    EXPECT_EQ(m_pPanel->OptionBox()->IsTicked(), !bOption);
}

// Each effect keeps its own colours: one chosen for effect A is there again after effect B
// was shown and given colours of its own.
TEST_F(CKbLightTest, ColoursAreKeptPerEffect) {
    StartOnKeyboard();
    const int nA = ColourEffect(), nB = ColourEffect(nA);
    ASSERT_GE(nB, 0);
    ChooseEffect(nA);
    PressColour(m_pPanel->Swatch(2), 0x123456);
    EXPECT_EQ(Kb().Led[nA].Colors[2], 0x123456u);
    ChooseEffect(nB);
    EXPECT_NE(m_pPanel->Swatch(2)->Colour(), 0x123456u);
    PressColour(m_pPanel->Swatch(0), 0x00AA00);
    EXPECT_EQ(Kb().Led[nB].Colors[0], 0x00AA00u);
    ChooseEffect(nA);
    EXPECT_EQ(m_pPanel->Swatch(2)->Colour(), 0x123456u);
    EXPECT_NE(Kb().Led[nA].Colors[0], 0x00AA00u);
}

TEST_F(CKbLightTest, GroupChoiceIsStored) {
    StartOnKeyboard();
    for (int g : {2, 0, 1}) {
        ChooseGroup(g);
        EXPECT_EQ(Kb().wColorGroup, g);
        EXPECT_EQ(m_pPanel->GroupList()->SelectedValue(), uint32_t(g));
    }
}

// A key clicked in the picture takes the brush colour, a second click puts it out; keys the
// keyboard has no colour for and clicks outside the per-key effect change nothing.
TEST_F(CKbLightTest, PictureClickTogglesTheKeysColour) {
    StartPerKey();
    const std::vector<int> vKeys = ColouredKeys();
    ASSERT_GE(vKeys.size(), 2u);
    const int nKey = vKeys[1];
    PressColour(m_pPanel->BrushSwatch(), 0x3050F0);
    EXPECT_EQ(m_pPanel->BrushColour(), 0x3050F0u);
    const int nGroup = Kb().wColorGroup;
    const int nSlot = Lighting::KeyColourSlot(gVar, nKey);
    Kb().GroupColor[nGroup][nSlot] = 0;
    const Profile start = *Session().Current();
    PostKeyClick(nKey);
    EXPECT_EQ(KeyColour(nKey), 0x3050F0u);
    PostKeyClick(nKey);
    EXPECT_EQ(KeyColour(nKey), 0u);
    PostKeyClick(nKey);
    EXPECT_EQ(KeyColour(nKey), 0x3050F0u);
    // Only the clicked key's colour changed, and only in the group edited.
    for (int g = 0; g < KB_COLOR_GROUPS; ++g)
        for (int s = 0; s < KB_PROFILE_KEYS; ++s) {
            if (g != nGroup || s != nSlot) {
                ASSERT_EQ(Kb().GroupColor[g][s], start.Kb.GroupColor[g][s]) << g << "/" << s;
            }
        }

    const Profile before = *Session().Current();
    PostKeyClick(Lighting::PerKeyCount(gVar)); // beyond the keyboard's keys
    PostKeyClick(149);
    EXPECT_EQ(std::memcmp(&before.Kb, &Kb(), sizeof(KbSettings)), 0);

    // Another effect: the picture picks keys again, and a click does not reach the colours.
    ChooseEffect(ColourEffect());
    EXPECT_EQ(m_pDlg->KeyboardPicture()->PictureMode(), CKBColorDlg::PICTURE_KEYS);
    const Profile other = *Session().Current();
    // The click opens the key function picker instead; it is cancelled.
    int nPicked = -1;
    WhenDialogOpens<CKeyFunPickDlg>(m_pDlg.get(), [&nPicked](CKeyFunPickDlg* p) {
        nPicked = p->Key();
        QTest::mouseClick(p->CancelButton(), Qt::LeftButton, Qt::NoModifier,
                          p->CancelButton()->rect().center());
    });
    PostKeyClick(nKey);
    EXPECT_EQ(nPicked, nKey);
    EXPECT_EQ(std::memcmp(other.Kb.GroupColor, Kb().GroupColor, sizeof(Kb().GroupColor)), 0);
}

// A rectangle of keys in the picture paints them all with the brush; the picture's keys
// beyond the keyboard's are passed over.
TEST_F(CKbLightTest, PictureRectanglePaintsTheKeys) {
    StartPerKey();
    const std::vector<int> vKeys = ColouredKeys();
    ASSERT_GE(vKeys.size(), 4u);
    PressColour(m_pPanel->BrushSwatch(), 0x0000C0);
    const uint32_t dwUntouched = KeyColour(vKeys[1]);
    const int aKeys[] = {vKeys[0], vKeys[2], vKeys[3], 149};
    PostWndMessage(m_pDlg.get(), WM_KB_KEYS_SELECTED, std::size(aKeys),
                   reinterpret_cast<intptr_t>(aKeys));
    Pump();
    for (int k : {vKeys[0], vKeys[2], vKeys[3]}) {
        EXPECT_EQ(KeyColour(k), 0x0000C0u) << "key " << k;
    }
    EXPECT_EQ(KeyColour(vKeys[1]), dwUntouched);
    // An empty selection changes nothing.
    const Profile before = *Session().Current();
    PostWndMessage(m_pDlg.get(), WM_KB_KEYS_SELECTED, 0, 0);
    Pump();
    EXPECT_EQ(std::memcmp(&before.Kb, &Kb(), sizeof(KbSettings)), 0);
}

// The fill swatch colours every key of the group; colour 0 puts them all out. Outside the
// per-key effect the colour is the shown effect's main colour and the keys stay as they are.
TEST_F(CKbLightTest, FillSwatchFillsTheGroupOrSetsTheMainColour) {
    StartPerKey();
    const std::vector<int> vKeys = ColouredKeys();
    PressColour(m_pPanel->FillSwatch(), 0x00FF80);
    for (int k : vKeys) {
        ASSERT_EQ(KeyColour(k), 0x00FF80u) << "key " << k;
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(m_pPanel->FillSwatch())
                  ->text(QAccessible::Name)
                  .toStdString(),
              "Fill");
    PressColour(m_pPanel->FillSwatch(), 0);
    for (int k : vKeys) {
        ASSERT_EQ(KeyColour(k), 0u) << "key " << k;
    }
    EXPECT_EQ(m_pPanel->FillColour(), 0u);

    PressColour(m_pPanel->FillSwatch(), 0x00FF80);
    const int nOther = ColourEffect();
    ChooseEffect(nOther);
    const Profile before = *Session().Current();
    PressColour(m_pPanel->FillSwatch(), 0x102030);
    EXPECT_EQ(Kb().Led[nOther].Colors[0], 0x102030u);
    EXPECT_EQ(m_pPanel->Swatch(0)->Colour(), 0x102030u);
    PressColour(m_pPanel->BrushSwatch(), 0x405060);
    EXPECT_EQ(Kb().Led[nOther].Colors[0], 0x405060u);
    EXPECT_EQ(std::memcmp(before.Kb.GroupColor, Kb().GroupColor, sizeof(Kb().GroupColor)), 0);
}

// Another language renames both lists' entries and the controls; another skin rebuilds the
// controls, which show the stored effect again.
TEST_F(CKbLightTest, LanguageAndSkinChangesKeepTheEffectShown) {
    StartOnKeyboard();
    ChooseEffect(2);
    const std::string strEnglish = Txt("tc_kb_led3");
    ASSERT_TRUE(g_Text.Load(m_prog.Path() + "Text/de/text.xml"));
    ASSERT_NE(Txt("tc_kb_led3"), strEnglish);
    m_pDlg->RetextAll();
    Pump();
    const std::vector<std::string> vEffects = ListMenu(m_pPanel->EffectList());
    ASSERT_GT(vEffects.size(), 2u);
    EXPECT_EQ(vEffects[2], Txt("tc_kb_led3"));
    EXPECT_EQ(ListMenu(m_pPanel->GroupList()).front(), Txt("tc_game_mode1"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(m_pPanel->GroupList())
                  ->text(QAccessible::Name)
                  .toStdString(),
              Txt("tc_kb7"));
    EXPECT_EQ(m_pPanel->EffectList()->SelectedValue(), 2u);

    gVar.nSkinsIndex = 1; // the light skin
    m_pDlg->ReloadSkin();
    Pump();
    m_pPanel = m_pDlg->KeyboardLight();
    ASSERT_NE(m_pPanel->EffectList(), nullptr);
    EXPECT_EQ(m_pPanel->EffectList()->SelectedValue(), 2u);
    EXPECT_TRUE(m_pPanel->SliderBar(CPanel::ID_SPEED)->isVisible());
    // The rebuilt list still takes choices.
    ChooseEffect(4);
    EXPECT_EQ(Kb().nKbLedEffect, 4);
}

// With ApplyNow every change reaches the simulated keyboard: the effect in its configuration
// block, a painted key in the colour page of the group edited.
TEST_F(CKbLightTest, ApplyNowWritesEffectAndKeyColoursToTheKeyboard) {
    SetKey("OPT", "ApplyNow", "1");
    StartOnKeyboard();
    const KbDesc& kb = gVar.Dev.Kb;
    const size_t nEffectByte = size_t(KB816_CFG_PRO1 + kb.LedModeSelectOffset + 1);
    for (int e : {2, 5}) {
        ChooseEffect(e);
        EXPECT_TRUE(PumpUntil(
            [&] { return Keyboard().State().byCfg[nEffectByte] == e + kb.EffectBase; }, 5000))
            << "effect " << e;
    }
    const int nPerKey = Lighting::PerKeyEffect(gVar);
    ChooseEffect(nPerKey);
    ChooseGroup(0);
    EXPECT_TRUE(PumpUntil(
        [&] { return Keyboard().State().byCfg[nEffectByte] == nPerKey + kb.EffectBase; }, 5000));
    PressColour(m_pPanel->BrushSwatch(), 0x563412); // R 0x12, G 0x34, B 0x56
    const int nKey = ColouredKeys()[0];
    PostKeyClick(nKey);
    ASSERT_EQ(KeyColour(nKey), 0x563412u);
    // Group 0's page: three planes of 132 bytes, the colour's byte 2 first.
    const auto lit = [&] {
        const CSimKb816::CState st = Keyboard().State();
        const auto it = st.mapLed.find(kb.GaoshouAddr);
        if (it == st.mapLed.end())
            return false;
        for (size_t i = 0; i < 132; ++i)
            if (it->second[i] == 0x56 && it->second[132 + i] == 0x34 && it->second[264 + i] == 0x12)
                return true;
        return false;
    };
    EXPECT_TRUE(PumpUntil(lit, 5000));
}

} // namespace
