// Lighting through the session on the demo installation: the effect lists of mice, keyboards
// and pads with what each effect shows, and the edits the lighting panels and velkinctl share
// (effects with their values, swatch selection, two-light and Sig storage, colour groups,
// per-key colours), with their refusals and apply requests.
#include <cstring>
#include <string>
#include <vector>

#include "config/MsEffectTable.h"
#include "session/SessionFixture.h"

namespace {

class LightingTest : public SessionTest {
protected:
    LightingTest() {
        // The mouse edits below are about a fourth effect with a speed and three colours,
        // whatever effects the demo's cfg.ini gives its mouse.
        MouseDesc& ms = m_var.Dev.Ms;
        // The firmware's table is built first so that the effect-3 values written below land on
        // it. UseMouse rebuilds the table and so discards these values; tests that call it set up
        // their own extra effects afterwards.
        BuildMsEffectTable(ms.Effects, m_var.MsFw, ms.ShowReaction);
        MsEffectCfg& e = ms.Effects[3];
        e.bPresent = 1;
        // p0 set and p4 = 3 give effect 3 a speed and three swatches on the Std panel.
        // ColoursAreKeptPerEffectAcrossEffectChanges asserts the three shown swatches before
        // relying on them.
        e.p0 = 1;
        e.p1 = e.p2 = e.p3 = 0;
        e.p4 = 3;
        const uint32_t aColours[MS_EFFECT_COLORS] = {0x0000FF, 0x00FF00, 0xFF0000};
        // These are the three starting colours of effect 3's swatches. The copy length is taken
        // from the destination, so it copies all MS_EFFECT_COLORS entries.
        std::memcpy(e.Colors, aColours, sizeof e.Colors);
        // Profiles are loaded only after the descriptor is adjusted, so the current profile exists
        // for Pro() and Mode(). The notices raised while loading are then cleared, so Heard counts
        // only the edits a test makes.
        S().LoadProfiles();
        m_heard.v.clear();
    }
    // This dereferences the session's current profile without a check.
    // EditsWithoutAProfileDoNothing therefore builds its own CSession instead of going through
    // Pro().
    Profile& Pro() { return *S().Current(); }
    MsMode& Mode(int m) { return Pro().Ms.Mode[m]; }
    // A mouse of another firmware, with the effect table that firmware builds.
    void UseMouse(int nMsFw, int nLedMask, int nShowReaction, int nShowOneStream) {
        // Firmware, LED mask and the two show flags are all set before the rebuild, because
        // BuildMsEffectTable takes the reaction flag and the firmware as inputs.
        m_var.MsFw = nMsFw;
        MouseDesc& ms = m_var.Dev.Ms;
        ms.LedMask = nLedMask;
        ms.ShowReaction = nShowReaction;
        ms.ShowOneStream = nShowOneStream;
        BuildMsEffectTable(ms.Effects, nMsFw, nShowReaction);
    }
    std::vector<int> Indices(const std::vector<CLightEffect>& v) {
        std::vector<int> n;
        for (const CLightEffect& e : v)
            n.push_back(e.nIndex);
        return n;
    }
    // Returns the last message shown to the user, or an empty string when none was shown. Refusal
    // tests clear vTold first so this reflects only the call under test.
    std::string Told() const { return m_ui.vTold.empty() ? "" : m_ui.vTold.back(); }
    // Copies the current profile's raw bytes. Refusal tests compare a copy taken just before the
    // call with one taken after it, proving that no field of the profile changed.
    std::vector<char> Snapshot() {
        const Profile* p = S().Current();
        return std::vector<char>(reinterpret_cast<const char*>(p),
                                 reinterpret_cast<const char*>(p) + sizeof(Profile));
    }
    // Counts the Lighting change notices whose nValue names the given family (mouse, keyboard or
    // pad). A refused or no-op edit must add nothing here.
    int Heard(int nFamily) const {
        int n = 0;
        for (const CSessionChange& c : m_heard.v)
            n += c.eWhat == ESessionChange::Lighting && c.nValue == nFamily ? 1 : 0;
        return n;
    }
};

// ---- Queries.

TEST_F(LightingTest, FirmwareChoosesTheMousePanel) {
    // Both ends of each firmware range are covered: 0x10..0xFF give Std, 0x100..0x2FF give Sig,
    // 0x300..0x3FF give TwoLight, and 0x400 falls back to Sig.
    struct Case {
        int nMsFw;
        EMsLightPanel e;
    } const kCases[] = {
        {0x10, EMsLightPanel::Std},       {0xFF, EMsLightPanel::Std},
        {0x100, EMsLightPanel::Sig},      {0x2FF, EMsLightPanel::Sig},
        {0x300, EMsLightPanel::TwoLight}, {0x3FF, EMsLightPanel::TwoLight},
        {0x400, EMsLightPanel::Sig},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(Lighting::MousePanel(c.nMsFw), c.e) << std::hex << c.nMsFw;
    }
}

TEST_F(LightingTest, MouseEffectListsFollowMaskForcedBitsAndFirmwareNames) {
    struct Case {
        int nMsFw, nLedMask, nShowReaction, nShowOneStream;
        std::vector<int> vIndices;
        std::vector<const char*> vNames; // of the listed effects, in order
    } const kCases[] = {
        // Variant A: effect 9 hidden while the reaction setting is off.
        {0x12,
         0,
         0,
         0,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 10},
         {"tc_ms_led1", "tc_ms_led2", "tc_ms_led3", "tc_ms_led4", "tc_ms_led5", "tc_ms_led6",
          "tc_ms_led7", "tc_ms_led8", "tc_ms_led9", "tc_ms_led10"}},
        {0x12,
         0,
         1,
         0,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         {"tc_ms_led1", "tc_ms_led2", "tc_ms_led3", "tc_ms_led4", "tc_ms_led5", "tc_ms_led6",
          "tc_ms_led7", "tc_ms_led8", "tc_ms_led9", "tc_ms2_led13", "tc_ms_led10"}},
        // Variant B: its own names; effect 10 only with ShowOneStream.
        {0x13,
         0,
         1,
         0,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11},
         {"tc_ms_led1", "tc_ms_led2", "tc_ms_led3", "tc_ms_led4", "tc_ms_led5", "tc_ms_led6",
          "tc_ms_led7", "tc_ms3_led8", "tc_ms_led9", "tc_ms2_led13", "tc_ms_led10"}},
        {0x13,
         0x3,
         1,
         1,
         {2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         {"tc_ms_led3", "tc_ms_led4", "tc_ms_led5", "tc_ms_led6", "tc_ms_led7", "tc_ms3_led8",
          "tc_ms_led9", "tc_ms2_led13", "tc_ms_led11", "tc_ms_led10"}},
        // Variants C and D: few effects, the last one always named as the lights-off effect.
        {0x10, 0x2, 0, 0, {0, 2, 3}, {"tc_ms_led1", "tc_ms_led3", "tc_ms_led10"}},
        {0x310,
         0,
         0,
         0,
         {0, 1, 2, 3, 4},
         {"tc_ms_led1", "tc_ms_led2", "tc_ms_led3", "tc_ms_led4", "tc_ms_led10"}},
        // Variant A with ShowOneStream 0 keeps effect 10: only low nibble 3 forces its bit.
        {0x12, 0x1FF, 1, 0, {9, 10}, {"tc_ms2_led13", "tc_ms_led10"}},
    };
    for (const Case& c : kCases) {
        // Each case rebuilds the effect table from its own firmware and flags, so no case depends
        // on the one before it.
        UseMouse(c.nMsFw, c.nLedMask, c.nShowReaction, c.nShowOneStream);
        const std::vector<CLightEffect> v = Lighting::MouseEffects(m_var);
        EXPECT_EQ(Indices(v), c.vIndices) << std::hex << c.nMsFw << " mask " << c.nLedMask;
        // The size is asserted before the names are compared, so the loop below never indexes past
        // the end of v.
        ASSERT_EQ(v.size(), c.vNames.size());
        for (size_t i = 0; i < v.size(); ++i) {
            EXPECT_EQ(v[i].strName, Txt(c.vNames[i])) << std::hex << c.nMsFw << " #" << i;
        }
    }
}

TEST_F(LightingTest, MouseEffectShowsTheControlsItsDescriptorNames) {
    // Variant B with ShowReaction 2 and ShowOneStream 1 lists effects 9, 10 and 11. Effect 9 then
    // also offers an option (the reaction control), as its case below expects.
    UseMouse(0x13, 0, 2, 1); // effect 9 of variant B gets its reaction controls
    const std::vector<CLightEffect> v = Lighting::MouseEffects(m_var);
    struct Case {
        int nEffect;
        bool bSpeed, bBrightness, bDirection, bOption;
        int nColours;
    } const kCases[] = {
        {0, true, false, true, false, 0},  {1, false, true, false, false, 1},
        {2, true, false, false, false, 7}, {5, false, false, false, false, 8},
        {9, true, false, false, true, 7},  {11, false, false, false, false, 0},
    };
    for (const Case& c : kCases) {
        // FindEffect looks an effect up by its index rather than its list position. Positions
        // shift whenever the mask or the flags hide effects.
        const CLightEffect* p = Lighting::FindEffect(v, c.nEffect);
        ASSERT_NE(p, nullptr) << c.nEffect;
        EXPECT_EQ(p->bSpeed, c.bSpeed) << c.nEffect;
        EXPECT_EQ(p->bBrightness, c.bBrightness) << c.nEffect;
        EXPECT_EQ(p->bDirection, c.bDirection) << c.nEffect;
        EXPECT_EQ(p->bOption, c.bOption) << c.nEffect;
        EXPECT_EQ(p->nColours, c.nColours) << c.nEffect;
    }
    // The colourful effect without colours of its own offers all eight swatches.
    EXPECT_EQ(Lighting::MouseSwatchesShown(m_var, 7), 8);
    // Effect 2 has seven colours of its own, so exactly seven swatches are shown. Effect 7 has
    // none and is offered all eight.
    EXPECT_EQ(Lighting::MouseSwatchesShown(m_var, 2), 7);
}

TEST_F(LightingTest, BrightnessLevelsPrintTheTableValueInHex) {
    const char* const kTexts[] = {"0 %", "25 %", "50 %", "75 %", "100 %"};
    // Levels 0 to 4 step by 25 %. Level 5 and level -1 lie outside the table and give an empty
    // text rather than a failure.
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(Lighting::BrightnessText(n), kTexts[n]) << n;
    }
    EXPECT_EQ(Lighting::BrightnessText(5), "");
    EXPECT_EQ(Lighting::BrightnessText(-1), "");
}

// Bit n of the mask is swatch n. Clicking a selected swatch clears it unless it is the only one
// selected. Clicking an unselected shown swatch sets it. A click at or past nShown returns the
// mask unchanged. For example, 0b011 with a click on 1 gives 0b001, and in the last case the
// hidden bit 3 survives a click on 0, giving 0b1001.
TEST_F(LightingTest, ASwatchClickKeepsTheLastSelectedOne) {
    struct Case {
        uint32_t dwSelected;
        int nSwatch, nShown;
        uint32_t dwAfter;
    } const kCases[] = {
        {0b010, 1, 3, 0b010}, // only swatch 2 selected: it stays
        {0b011, 1, 3, 0b001}, // another is selected: it goes
        {0b001, 2, 3, 0b101}, // an unselected one is selected
        {0b100, 2, 2, 0b100}, // a hidden swatch does not react
        {0b1000, 0, 3, 0b1000 | 0b001},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(Lighting::ClickSwatch(c.dwSelected, c.nSwatch, c.nShown), c.dwAfter)
            << c.dwSelected << " click " << c.nSwatch;
    }
}

// ---- Mouse edits (the demo mouse: reference panel, effects 0..3; the fixture gives effect 3 a
// speed and three colours).

TEST_F(LightingTest, ColoursAreKeptPerEffectAcrossEffectChanges) {
    // These preconditions pin the demo mouse to the Std panel, with three swatches for the
    // fixture's effect 3 and one for effect 0.
    ASSERT_EQ(Lighting::MousePanel(m_var.MsFw), EMsLightPanel::Std);
    ASSERT_EQ(Lighting::MouseSwatchesShown(m_var, 3), 3);
    ASSERT_EQ(Lighting::MouseSwatchesShown(m_var, 0), 1);

    // The arguments are mode 0 and light 0. ChooseMouseEffect reloads the edit from the stored
    // record of the chosen effect and selects exactly its shown swatches.
    CMsLightEdit edit = Lighting::MouseEdit(m_var, Pro(), 0, 0);
    Lighting::ChooseMouseEffect(m_var, Pro(), 0, 3, edit);
    EXPECT_EQ(edit.dwSelected, 0b111u) << "choosing an effect selects exactly its swatches";
    edit.aColours[0] = 0x112233;
    edit.aColours[1] = 0x445566;
    edit.aColours[2] = 0x778899;
    // The first real change is Done with apply flag 2. Each of the three Done calls in this test
    // changes something, which is why three mouse notices are heard at the end.
    CKeyEditResult r = S().SetMouseLight(edit, m_ui, 0);
    EXPECT_EQ(r.eResult, EKeyEdit::Done);
    EXPECT_EQ(r.nApplyFlag, 2);

    Lighting::ChooseMouseEffect(m_var, Pro(), 0, 0, edit);
    EXPECT_EQ(edit.dwSelected, 0b1u);
    edit.aColours[0] = 0x00FF00;
    EXPECT_EQ(S().SetMouseLight(edit, m_ui, 0).eResult, EKeyEdit::Done);
    EXPECT_EQ(Mode(0).nLedEffect, 0);

    // Colours live in each effect's own Led record. Switching back to effect 3 restores 0x112233
    // and the rest, not the 0x00FF00 just written into aColours[0] for effect 0.
    Lighting::ChooseMouseEffect(m_var, Pro(), 0, 3, edit);
    EXPECT_EQ(edit.aColours[0], 0x112233u);
    EXPECT_EQ(edit.aColours[1], 0x445566u);
    EXPECT_EQ(edit.aColours[2], 0x778899u);
    EXPECT_EQ(S().SetMouseLight(edit, m_ui, 0).eResult, EKeyEdit::Done);
    EXPECT_EQ(Mode(0).nLedEffect, 3);
    EXPECT_EQ(Mode(0).Led[3].dwColorMask, 0b111u);
    EXPECT_EQ(Mode(0).Led[0].Colors[0], 0x00FF00u);
    EXPECT_EQ(Heard(FAMILY_MOUSE), 3);
}

TEST_F(LightingTest, MouseEditStoresTheReferencePanelsFields) {
    CMsLightEdit edit = Lighting::MouseEdit(m_var, Pro(), 1, 0);
    Lighting::ChooseMouseEffect(m_var, Pro(), 1, 3, edit); // speed and three colours
    edit.nSpeed = 3;
    // 0b1101 asks for bit 3, but effect 3 shows only swatches 0 to 2. The stored mask is therefore
    // 0b101.
    edit.dwSelected = 0b101 | 0b1000; // a hidden swatch is never stored as selected
    // The top byte is dropped, so 0xFF123456 is stored as 0x123456.
    edit.aColours[7] = 0xFF123456;    // alpha from a colour dialog is dropped
    ASSERT_EQ(S().SetMouseLight(edit, m_ui, 1).eResult, EKeyEdit::Done);
    const MsLedEffect& r = Mode(1).Led[3];
    EXPECT_EQ(r.nLevel1, 3);
    EXPECT_EQ(r.dwColorMask, 0b101u);
    EXPECT_EQ(r.Colors[7], 0x123456u);
    EXPECT_EQ(Mode(1).nLedEffect, 3);
    // The same state again changes nothing and asks for no apply.
    const CKeyEditResult again = S().SetMouseLight(edit, m_ui, 1);
    EXPECT_EQ(again.eResult, EKeyEdit::Done);
    EXPECT_EQ(again.nApplyFlag, 0);
    // Loading gives the stored state back.
    const CMsLightEdit loaded = Lighting::MouseEdit(m_var, Pro(), 1, 0);
    EXPECT_EQ(loaded.nEffect, 3);
    EXPECT_EQ(loaded.nSpeed, 3);
    EXPECT_EQ(loaded.dwSelected, 0b101u);
}

TEST_F(LightingTest, MouseEditRefusalsChangeNothing) {
    // Mask bit 2 hides effect 2, leaving effects 0, 1 and 3 offered. The two "not offered" cases
    // and the full message below rely on this.
    m_var.Dev.Ms.LedMask = 1 << 2;
    struct Case {
        const char* pszWhy;
        int nEffect;
        void (*fn)(CMsLightEdit&);
        const char* pszTold;
    } const kCases[] = {
        {"hidden effect", 2, nullptr, "Effect 2 is not offered by this mouse. It offers 0 "},
        {"effect beyond the list", 9, nullptr, "Effect 9 is not offered"},
        {"speed on an effect without one", 0, [](CMsLightEdit& e) { e.nSpeed += 1; },
         "has no speed setting"},
        {"direction on an effect without one", 3, [](CMsLightEdit& e) { e.bUp = !e.bUp; },
         "has no direction setting"},
        {"speed out of range", 3, [](CMsLightEdit& e) { e.nSpeed = 4; }, "is 1 to 3, not 4"},
        {"no swatch selected", 3, [](CMsLightEdit& e) { e.dwSelected = 0b1000; },
         "At least one colour stays selected."},
        {"second light on a one-light mouse", 3, [](CMsLightEdit& e) { e.nLight = 1; },
         "This mouse has one light."},
    };
    // Effect 3 starts from a valid stored speed of 2. In each case, only the lambda's change can
    // then cause the refusal.
    Mode(0).Led[3].nLevel1 = 2;
    for (const Case& c : kCases) {
        CMsLightEdit edit = Lighting::MouseEdit(m_var, Pro(), 0, 0);
        // A hidden or non-existent effect cannot be chosen through ChooseMouseEffect, so its index
        // is written into the edit directly.
        if (Lighting::FindEffect(Lighting::MouseEffects(m_var), c.nEffect))
            Lighting::ChooseMouseEffect(m_var, Pro(), 0, c.nEffect, edit);
        else
            edit.nEffect = c.nEffect;
        if (c.fn != nullptr)
            c.fn(edit);
        // The snapshot is taken after the edit is prepared and right before the call, so the
        // comparison covers only SetMouseLight itself.
        const std::vector<char> before = Snapshot();
        m_ui.vTold.clear();
        EXPECT_EQ(S().SetMouseLight(edit, m_ui, 0).eResult, EKeyEdit::Refused) << c.pszWhy;
        EXPECT_NE(Told().find(c.pszTold), std::string::npos) << c.pszWhy << ": " << Told();
        EXPECT_TRUE(Snapshot() == before) << c.pszWhy;
    }
    EXPECT_EQ(Heard(FAMILY_MOUSE), 0);
    // The hidden effect's refusal names every offered one.
    CMsLightEdit edit = Lighting::MouseEdit(m_var, Pro(), 0, 0);
    edit.nEffect = 2;
    S().SetMouseLight(edit, m_ui, 0);
    // The refusal lists each offered effect as "index name", joins them with ", " and ends with a
    // full stop.
    EXPECT_EQ(Told(), "Effect 2 is not offered by this mouse. It offers 0 " + Txt("tc_ms_led1") +
                          ", 1 " + Txt("tc_ms_led2") + ", 3 " + Txt("tc_ms_led10") + ".");
}

TEST_F(LightingTest, TwoLightMouseKeepsEachLightInItsRecord) {
    // Firmware 0x300 gives the TwoLight panel with variant D's effects 0 to 4. Effects 5 and 6 are
    // then added with p4 = 7.
    UseMouse(0x300, 0, 1, 0);
    // Two more effects configured, as LedOpt keys would add them.
    for (int i = 5; i <= 6; ++i) {
        m_var.Dev.Ms.Effects[i].bPresent = 1;
        m_var.Dev.Ms.Effects[i].p4 = 7;
    }
    ASSERT_EQ(Lighting::MouseLights(m_var), 2);
    Mode(0).nLedEffect = 0;

    CMsLightEdit l1 = Lighting::MouseEdit(m_var, Pro(), 0, 0);
    Lighting::ChooseMouseEffect(m_var, Pro(), 0, 2, l1);
    l1.nSpeed = 2;
    // Effect 2 here shows no swatches, so an empty selection is accepted. A Std effect with
    // swatches refuses an empty selection.
    l1.dwSelected = 0; // effect 2 of variant D shows no swatches
    ASSERT_EQ(S().SetMouseLight(l1, m_ui, 0).eResult, EKeyEdit::Done) << Told();

    CMsLightEdit l2 = Lighting::MouseEdit(m_var, Pro(), 0, 1);
    EXPECT_EQ(l2.nLight, 1);
    Lighting::ChooseMouseEffect(m_var, Pro(), 0, 5, l2);
    // Choosing effect 5 selects all seven of its swatches, which is 0x7F.
    EXPECT_EQ(l2.dwSelected, 0x7Fu);
    l2.dwSelected = 0b0000101;
    l2.aColours[2] = 0xABCDEF;
    ASSERT_EQ(S().SetMouseLight(l2, m_ui, 0).eResult, EKeyEdit::Done) << Told();

    // Both lights share nLedEffect. Light 2's effect sits in the high 16 bits and light 1's in the
    // low 16 bits: (5 << 16) | 2 = 0x00050002.
    EXPECT_EQ(uint32_t(Mode(0).nLedEffect), 0x00050002u);
    EXPECT_EQ(Mode(0).Led[0].nLevel1, 2);
    EXPECT_EQ(Mode(0).Led[1].Colors[2], 0xABCDEFu);
    // Bit 7 lies outside the seven swatches and is kept. Only the unselected shown swatches are
    // cleared: 0xFF with bits 1, 3, 4, 5 and 6 cleared gives 0x85. Light 1 kept none of its
    // swatches, so only 0x80 is left.
    EXPECT_EQ(Mode(0).Led[1].dwColorMask, 0x85u) << "0xFF with the unselected swatches cleared";
    EXPECT_EQ(Mode(0).Led[0].dwColorMask, 0x80u);
    // Light 1's effect can be read back on its own.
    EXPECT_EQ(Lighting::MouseEdit(m_var, Pro(), 0, 0).nEffect, 2);
    EXPECT_EQ(Lighting::MouseEdit(m_var, Pro(), 0, 1).nEffect, 5);

    CMsLightEdit bad = l2;
    // The edit numbers lights 0 and 1, while the message counts them as 1 and 2. Index 2 is
    // refused.
    bad.nLight = 2;
    EXPECT_EQ(S().SetMouseLight(bad, m_ui, 0).eResult, EKeyEdit::Refused);
    EXPECT_EQ(Told(), "This mouse has lights 1 and 2.");
}

TEST_F(LightingTest, SigMouseStoresSpeedsByEffectAndPacksItsExtras) {
    // Firmware 0x100 gives the Sig panel with seven swatches. Effects 4 and 5 are made present
    // with a speed.
    UseMouse(0x100, 0, 1, 0);
    for (int i = 4; i <= 5; ++i) {
        m_var.Dev.Ms.Effects[i].bPresent = 1;
        m_var.Dev.Ms.Effects[i].p0 = 1;
    }
    ASSERT_EQ(Lighting::MousePanel(m_var.MsFw), EMsLightPanel::Sig);
    ASSERT_EQ(Lighting::MouseSwatches(m_var), 7);

    CMsLightEdit e = Lighting::MouseEdit(m_var, Pro(), 0, 0);
    Lighting::ChooseMouseEffect(m_var, Pro(), 0, 2, e);
    e.nSpeed = 5; // "8S"
    e.nChoice2 = 3;
    e.nValue1 = 0x20;
    e.nValue2 = 0x40;
    ASSERT_EQ(S().SetMouseLight(e, m_ui, 0).eResult, EKeyEdit::Done) << Told();
    EXPECT_EQ(Mode(0).Led[2].nLevel1, 5);
    // The extras are packed one byte each: nValue2 << 16 | nValue1 << 8 | nChoice2, so 0x40 << 16
    // | 0x20 << 8 | 3 = 0x402003.
    EXPECT_EQ(Mode(0).Led[2].dwExtra2, 0x402003u);

    Lighting::ChooseMouseEffect(m_var, Pro(), 0, 4, e);
    e.nSpeed2 = 6;
    ASSERT_EQ(S().SetMouseLight(e, m_ui, 0).eResult, EKeyEdit::Done) << Told();
    // On Sig, effect 4 takes its speed from nSpeed2, not nSpeed, but still stores it in nLevel1.
    EXPECT_EQ(Mode(0).Led[4].nLevel1, 6) << "effect 4's speed comes from the second slider";

    Lighting::ChooseMouseEffect(m_var, Pro(), 0, 4, e);
    // 7 is refused because the second slider ends at 6. In the next edit, nValue1 = 256 no longer
    // fits its byte of dwExtra2 and is refused too.
    e.nSpeed2 = 7;
    EXPECT_EQ(S().SetMouseLight(e, m_ui, 0).eResult, EKeyEdit::Refused);
    Lighting::ChooseMouseEffect(m_var, Pro(), 0, 2, e);
    e.nValue1 = 256;
    EXPECT_EQ(S().SetMouseLight(e, m_ui, 0).eResult, EKeyEdit::Refused);
}

TEST_F(LightingTest, SigEffect4WithoutAStoredSpeedCanBeChosen) {
    UseMouse(0x100, 0, 1, 0);
    m_var.Dev.Ms.Effects[4].bPresent = 1;
    m_var.Dev.Ms.Effects[4].p0 = 1;
    // A stored speed the second slider has no position for: 0 (never written) or beyond it.
    for (int nStored : {0, -3, 9}) {
        SCOPED_TRACE(nStored);
        Mode(0).Led[4].nLevel1 = nStored;
        CMsLightEdit e = Lighting::MouseEdit(m_var, Pro(), 0, 0);
        Lighting::ChooseMouseEffect(m_var, Pro(), 0, 4, e);
        EXPECT_EQ(e.nSpeed2, nStored > 6 ? 6 : 1) << "the slider's nearest position";
        ASSERT_EQ(S().SetMouseLight(e, m_ui, 0).eResult, EKeyEdit::Done) << Told();
        EXPECT_EQ(Mode(0).nLedEffect, 4);
        EXPECT_EQ(Mode(0).Led[4].nLevel1, e.nSpeed2);
        // nLedEffect is reset so that the next pass proves the edit itself writes effect 4 again.
        Mode(0).nLedEffect = 0;
    }
}

// ---- Keyboard.

TEST_F(LightingTest, KeyboardListsItsEffectsAndThePerKeyOne) {
    // The per-key effect is index 13, the last entry in the list, and it has neither colours nor a
    // speed.
    ASSERT_EQ(Lighting::PerKeyEffect(m_var), 13);
    std::vector<CLightEffect> v = Lighting::KeyboardEffects(m_var);
    EXPECT_EQ(Indices(v), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(v[13].strName, Txt("tc_kb_led14"));
    EXPECT_EQ(v[13].nColours, 0);
    EXPECT_FALSE(v[13].bSpeed);
    // Effect 1 (1,0,0,0,0): speed only; effect 4 (0,1,0,1,1): brightness, option, colours.
    EXPECT_TRUE(v[1].bSpeed);
    EXPECT_FALSE(v[1].bBrightness);
    EXPECT_EQ(v[1].nColours, 0);
    EXPECT_FALSE(v[4].bSpeed);
    EXPECT_TRUE(v[4].bBrightness);
    EXPECT_TRUE(v[4].bOption);
    EXPECT_EQ(v[4].nColours, 7);

    // Mask bits 1 and 13 hide effect 1 and also the per-key effect.
    m_var.Dev.Kb.LedMask = (1 << 1) | (1 << 13);
    v = Lighting::KeyboardEffects(m_var);
    EXPECT_EQ(Indices(v), (std::vector<int>{0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST_F(LightingTest, KeyboardEditStoresValuesAndAsksForTheRightApply) {
    // SpeedNum sets the keyboard's top speed. This is why 4 is accepted and 5 is refused with "1
    // to 4".
    m_var.Dev.Kb.SpeedNum = 4;
    CKbLightEdit e = Lighting::KeyboardEdit(Pro(), 0); // 1,1,0,1,1
    e.nSpeed = 4;
    e.nBrightness = 2;
    e.bOption = true;
    for (int i = 0; i < 7; ++i)
        e.aColours[i] = 0x010101u * uint32_t(i + 1);
    CKeyEditResult r = S().SetKeyboardLight(e, m_ui);
    ASSERT_EQ(r.eResult, EKeyEdit::Done) << Told();
    EXPECT_EQ(r.nApplyFlag, 2);
    const KbLedEffect& led = Pro().Kb.Led[0];
    EXPECT_EQ(Pro().Kb.nKbLedEffect, 0);
    EXPECT_EQ(led.nLevel1, 4);
    EXPECT_EQ(led.nLevel2, 2);
    EXPECT_EQ(led.nFlag, 1);
    EXPECT_EQ(led.Colors[0], 0x010101u);
    EXPECT_EQ(led.Colors[6], 0x070707u);
    // nPanelWord is the inverse of the option box: ticked stores 0 and unticked stores 1.
    EXPECT_EQ(Pro().Kb.nPanelWord, 0) << "the option box, inverted";
    EXPECT_EQ(Heard(FAMILY_KEYBOARD), 1);
    // Only the option box changes: the inverted word follows it.
    CKbLightEdit off = e;
    off.bOption = false;
    ASSERT_EQ(S().SetKeyboardLight(off, m_ui).eResult, EKeyEdit::Done) << Told();
    EXPECT_EQ(Pro().Kb.nPanelWord, 1);
    ASSERT_EQ(S().SetKeyboardLight(e, m_ui).eResult, EKeyEdit::Done) << Told();
    EXPECT_EQ(Pro().Kb.nPanelWord, 0);

    CKbLightEdit bad = e;
    bad.nSpeed = 5;
    EXPECT_EQ(S().SetKeyboardLight(bad, m_ui).eResult, EKeyEdit::Refused);
    EXPECT_EQ(Told(), "The speed of " + Txt("tc_kb_led1") + " is 1 to 4, not 5.");
    bad = e;
    bad.nDirection = 2; // effect 0 has no direction pair
    EXPECT_EQ(S().SetKeyboardLight(bad, m_ui).eResult, EKeyEdit::Refused);
    bad = Lighting::KeyboardEdit(Pro(), 1);
    // Effect 1 shows no colours, so changing one is refused. The stored colour still differs from
    // the edit by exactly 0x10.
    bad.aColours[0] ^= 0x10; // effect 1 shows no colours
    EXPECT_EQ(S().SetKeyboardLight(bad, m_ui).eResult, EKeyEdit::Refused);
    EXPECT_EQ(Pro().Kb.Led[1].Colors[0] ^ bad.aColours[0], 0x10u);

    // Per-key effect edits ask for apply flag 0x12 instead of the 2 used by the ordinary effects.
    const CKeyEditResult perKey = S().SetKeyboardLight(Lighting::KeyboardEdit(Pro(), 13), m_ui);
    EXPECT_EQ(perKey.eResult, EKeyEdit::Done);
    EXPECT_EQ(perKey.nApplyFlag, 0x12);
}

TEST_F(LightingTest, ColourGroupsComeFromTheRangeTheKeyboardHas) {
    EXPECT_EQ(Lighting::ColourGroups(m_var), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Lighting::ColourGroupName(1), Txt("tc_game_mode2"));
    // A last editable group beyond the groups read is cut to them.
    m_var.Dev.Kb.CustomGp[0] = 1;
    m_var.Dev.Kb.CustomGp[1] = 11;
    EXPECT_EQ(Lighting::ColourGroups(m_var), (std::vector<int>{1, 2}));
    m_var.Dev.Kb.GaoshouGroupNum = 10;
    EXPECT_EQ(Lighting::ColourGroups(m_var).back(), 9);
}

TEST_F(LightingTest, SelectingAColourGroupAppliesItsPageOnlyInPerKeyMode) {
    struct Case {
        int nEffect, nGroup;
        EKeyEdit e;
        int nFlag;
    } const kCases[] = {
        {0, 1, EKeyEdit::Done, 2},    {13, 2, EKeyEdit::Done, 0x12}, {13, 2, EKeyEdit::Done, 0},
        {0, 3, EKeyEdit::Refused, 0}, {0, 15, EKeyEdit::Refused, 0}, {0, -1, EKeyEdit::Refused, 0},
    };
    for (const Case& c : kCases) {
        Pro().Kb.nKbLedEffect = c.nEffect;
        const uint16_t wBefore = Pro().Kb.wColorGroup;
        const CKeyEditResult r = S().SelectColourGroup(c.nGroup, m_ui);
        EXPECT_EQ(r.eResult, c.e) << c.nGroup;
        EXPECT_EQ(r.nApplyFlag, c.nFlag) << c.nGroup;
        // On a refusal, the stored group must be exactly what it was before the call.
        EXPECT_EQ(Pro().Kb.wColorGroup, c.e == EKeyEdit::Done ? c.nGroup : wBefore) << c.nGroup;
    }
    EXPECT_EQ(Told(), "Colour group -1 is not offered by this keyboard. It offers 0 " +
                          Txt("tc_game_mode1") + ", 1 " + Txt("tc_game_mode2") + ", 2 " +
                          Txt("tc_game_mode3") + ".");
}

TEST_F(LightingTest, AStoredGroupAbove14IsLoggedAndPutBackToTheFirst) {
    CLogCapture log;
    // A stored group of 15 is above the keyboard's 0..14. It is logged, reset to 0, and reported
    // with flag 2 even though the edit itself changed nothing. A stored 14 is kept.
    Pro().Kb.wColorGroup = 15;
    const CKeyEditResult r = S().SetKeyboardLight(Lighting::KeyboardEdit(Pro(), 0), m_ui);
    EXPECT_EQ(r.eResult, EKeyEdit::Done);
    EXPECT_EQ(r.nApplyFlag, 2) << "the repaired group must reach the keyboard";
    EXPECT_EQ(Pro().Kb.wColorGroup, 0);
    EXPECT_TRUE(log.Has("Get wrong nCurGameGroup value"));
    Pro().Kb.wColorGroup = 14; // the largest a keyboard holds stays
    S().SetKeyboardLight(Lighting::KeyboardEdit(Pro(), 0), m_ui);
    EXPECT_EQ(Pro().Kb.wColorGroup, 14);
}

// PerKeyTest starts in the per-key effect on group 1. Colour(k) is a reference to key k's slot in
// that group, and it is used only for keys that have a slot.
class PerKeyTest : public LightingTest {
protected:
    PerKeyTest() {
        Pro().Kb.nKbLedEffect = 13;
        Pro().Kb.wColorGroup = 1;
    }
    uint32_t& Colour(int nKey) {
        return Pro().Kb.GroupColor[1][Lighting::KeyColourSlot(m_var, nKey)];
    }
};

TEST_F(PerKeyTest, KeysFindTheirColourPlaceByMatrixPosition) {
    const int nCount = Lighting::PerKeyCount(m_var);
    ASSERT_GT(nCount, 10);
    EXPECT_LE(nCount, 132);
    for (int k : {0, 1, 5, nCount - 1}) {
        // A key's colour slot is its matrix index. Keys past the count, and negative keys, have no
        // slot and give -1.
        EXPECT_EQ(Lighting::KeyColourSlot(m_var, k), m_var.Dev.Keys.g_defKEY[k].Main.nMatrixInx)
            << k;
    }
    EXPECT_EQ(Lighting::KeyColourSlot(m_var, nCount), -1);
    EXPECT_EQ(Lighting::KeyColourSlot(m_var, -1), -1);
}

TEST_F(PerKeyTest, AClickSwitchesAKeyOffAndOnWithTheBrush) {
    Colour(5) = 0x00FF00;
    uint32_t& other = Pro().Kb.GroupColor[0][Lighting::KeyColourSlot(m_var, 5)];
    other = 0x333333;
    // A toggle puts out a lit key and lights an unlit one with the brush. In the second toggle the
    // alpha byte of 0xFF0000FF is dropped, giving 0x0000FF.
    CKeyEditResult r = S().ToggleKeyColour(5, 0x0000FF, m_ui);
    EXPECT_EQ(r.eResult, EKeyEdit::Done);
    EXPECT_EQ(r.nApplyFlag, 0x12);
    EXPECT_EQ(Colour(5), 0u);
    r = S().ToggleKeyColour(5, 0xFF0000FF, m_ui);
    EXPECT_EQ(Colour(5), 0x0000FFu);
    EXPECT_EQ(other, 0x333333u) << "another group is not touched";
    EXPECT_EQ(Heard(FAMILY_KEYBOARD), 2);
}

TEST_F(PerKeyTest, PaintAndFillReachTheirKeysOnly) {
    const int nCount = Lighting::PerKeyCount(m_var);
    const uint32_t dwOtherGroup = Pro().Kb.GroupColor[2][Lighting::KeyColourSlot(m_var, 3)];
    // A fill writes only the current group. Keys without a slot are skipped in the check below.
    // Group 2's colour for key 3 is compared to show that it is untouched.
    ASSERT_EQ(S().FillKeys(0x102030, m_ui).nApplyFlag, 0x12);
    for (int k = 0; k < nCount; ++k) {
        if (Lighting::KeyColourSlot(m_var, k) >= 0) {
            EXPECT_EQ(Colour(k), 0x102030u) << k;
        }
    }
    EXPECT_EQ(Pro().Kb.GroupColor[2][Lighting::KeyColourSlot(m_var, 3)], dwOtherGroup);

    ASSERT_EQ(S().PaintKeys({2, 4}, 0xAAAAAA, m_ui).eResult, EKeyEdit::Done);
    EXPECT_EQ(Colour(2), 0xAAAAAAu);
    EXPECT_EQ(Colour(3), 0x102030u);
    EXPECT_EQ(Colour(4), 0xAAAAAAu);
    // Painting what is already there asks for nothing.
    EXPECT_EQ(S().PaintKeys({2, 4}, 0xAAAAAA, m_ui).nApplyFlag, 0);
    // Fill with 0 puts every key out.
    S().FillKeys(0, m_ui);
    EXPECT_EQ(Colour(2), 0u);
}

TEST_F(PerKeyTest, KeyColoursAreRefusedOutsideThePerKeyEffectAndGroups) {
    struct Case {
        const char* pszWhy;
        int nEffect, nGroup, nKey;
        const char* pszTold;
    } const kCases[] = {
        {"another effect", 0, 1, 5, "Key colours are painted while the effect is "},
        {"group outside the range", 13, 3, 5, "colour group 3 cannot be edited"},
        {"key beyond the keys", 13, 1, 140, "Key 140 has no colour"},
        {"negative key", 13, 1, -2, "Key -2 has no colour"},
    };
    for (const Case& c : kCases) {
        Pro().Kb.nKbLedEffect = c.nEffect;
        Pro().Kb.wColorGroup = uint16_t(c.nGroup);
        const std::vector<char> before = Snapshot();
        EXPECT_EQ(S().ToggleKeyColour(c.nKey, 0xFF, m_ui).eResult, EKeyEdit::Refused) << c.pszWhy;
        // PaintKeys with a valid key 0 and one bad key is refused as a whole. The snapshot shows
        // that key 0 was not painted either.
        EXPECT_EQ(S().PaintKeys({0, c.nKey}, 0xFF, m_ui).eResult, EKeyEdit::Refused) << c.pszWhy;
        EXPECT_NE(Told().find(c.pszTold), std::string::npos) << c.pszWhy << ": " << Told();
        EXPECT_TRUE(Snapshot() == before) << c.pszWhy;
    }
    EXPECT_EQ(Heard(FAMILY_KEYBOARD), 0);
}

// ---- Pad.

TEST_F(LightingTest, PadEffectsAndTheirStorage) {
    // The pad lists eleven effects. The last one has no colours. Effect 2 has a direction and
    // effect 1 does not.
    std::vector<CLightEffect> v = Lighting::PadEffects(m_var);
    ASSERT_EQ(v.size(), 11u);
    EXPECT_EQ(v[10].strName, Txt("tc_pad_led11"));
    EXPECT_EQ(v[10].nColours, 0);
    EXPECT_TRUE(v[2].bDirection);
    EXPECT_FALSE(v[1].bDirection);
    m_var.Dev.Pad.LedMask = 1 << 4;
    EXPECT_EQ(Lighting::FindEffect(Lighting::PadEffects(m_var), 4), nullptr);

    CPadLightEdit e = Lighting::PadEdit(Pro(), 2);
    e.nSpeed = 9;
    e.nBrightness = 3;
    e.bSecondDirection = true;
    e.dwSelected = 0b1100;
    e.aColours[6] = 0x123456;
    const CKeyEditResult r = S().SetPadLight(e, m_ui);
    ASSERT_EQ(r.eResult, EKeyEdit::Done) << Told();
    EXPECT_EQ(r.nApplyFlag, 2);
    const PadLedEffect& led = Pro().Pad.Led[2];
    EXPECT_EQ(Pro().Pad.nPadLedEffect, 2);
    EXPECT_EQ(led.nLevel1, 9);
    // Brightness 3 is stored as the nLevel2 value 112 and bSecondDirection as nDir 6. PadEdit maps
    // them back, so reading effect 2 again gives brightness 3.
    EXPECT_EQ(led.nLevel2, 112);
    EXPECT_EQ(led.nDir, 6);
    EXPECT_EQ(led.dwColorMask, 0b1100u);
    EXPECT_EQ(led.Colors[6], 0x123456u);
    EXPECT_EQ(Lighting::PadEdit(Pro(), 2).nBrightness, 3);
    EXPECT_EQ(Heard(FAMILY_PAD), 1);

    struct Case {
        int nEffect;
        void (*fn)(CPadLightEdit&);
        const char* pszTold;
    } const kCases[] = {
        {4, nullptr, "Effect 4 is not offered by this pad"},
        {11, nullptr, "Effect 11 is not offered by this pad"},
        {1, [](CPadLightEdit& x) { x.bSecondDirection = !x.bSecondDirection; },
         "has no direction setting"},
        {1, [](CPadLightEdit& x) { x.nSpeed = 16; }, "is 1 to 15, not 16"},
        {1, [](CPadLightEdit& x) { x.nBrightness = 5; }, "is 1 to 4, not 5"},
        {1, [](CPadLightEdit& x) { x.dwSelected = 0; }, "At least one colour stays selected."},
    };
    for (const Case& c : kCases) {
        CPadLightEdit x = Lighting::PadEdit(Pro(), c.nEffect);
        // Each edit starts with at least one swatch selected, so only the case's own change can
        // cause the refusal.
        x.dwSelected = x.dwSelected ? x.dwSelected : 1;
        if (c.fn != nullptr)
            c.fn(x);
        const std::vector<char> before = Snapshot();
        EXPECT_EQ(S().SetPadLight(x, m_ui).eResult, EKeyEdit::Refused) << c.pszTold;
        EXPECT_NE(Told().find(c.pszTold), std::string::npos) << Told();
        EXPECT_TRUE(Snapshot() == before) << c.pszTold;
    }
}

TEST_F(LightingTest, EditsWithoutAProfileDoNothing) {
    // A session whose profiles are never loaded has no current profile. Each edit then returns
    // NoProfile and shows no message.
    CSession s(m_var, m_macros, m_bullets);
    EXPECT_EQ(s.SetMouseLight(CMsLightEdit{}, m_ui).eResult, EKeyEdit::NoProfile);
    EXPECT_EQ(s.SetKeyboardLight(CKbLightEdit{}, m_ui).eResult, EKeyEdit::NoProfile);
    EXPECT_EQ(s.SelectColourGroup(0, m_ui).eResult, EKeyEdit::NoProfile);
    EXPECT_EQ(s.ToggleKeyColour(0, 0xFF, m_ui).eResult, EKeyEdit::NoProfile);
    EXPECT_EQ(s.FillKeys(0, m_ui).eResult, EKeyEdit::NoProfile);
    EXPECT_EQ(s.SetPadLight(CPadLightEdit{}, m_ui).eResult, EKeyEdit::NoProfile);
    EXPECT_TRUE(m_ui.vTold.empty());
}

} // namespace
