// Giving keyboard keys functions: what the picker's capture records from key events, what its
// OK accepts in each category, and the session's assignment of the result to a key of the
// demo keyboard (the default record with the function in the chosen half, the macro limit,
// the present function again, the apply it asks for).
#include <cstring>
#include <string>
#include <vector>

#include "config/KeyNames.h"
#include "session/KeyboardKeys.h"
#include "session/SessionFixture.h"
#include "support/FakeClock.h"

namespace {

using namespace KeyboardKeys;

// One key event of a scripted sequence; nAtMs is the fake clock's time of the event.
struct CEvent {
    // Virtual-key code of the event.
    int nVk;
    // True for a release, false for a press or a held key's repeat.
    bool bUp;
    uint64_t nAtMs;
};
// Dn and Up build a press and a release at time t in milliseconds.
CEvent Dn(int nVk, uint64_t t) {
    return {nVk, false, t};
}
CEvent Up(int nVk, uint64_t t) {
    return {nVk, true, t};
}

// A key is recorded only within a second of the last recorded press, and a press 1000 ms or more
// after it restarts the capture from that key, clearing the modifiers. After two keys, a further
// key inside the second is dropped. A repeat of a key still down neither records nor restarts,
// even 1400 ms later. Releases record nothing, and a second ctrl restarts the capture with only
// its own bit.
TEST(KeyboardKeyCapture, RecordsWhatTheKeyEventsSay) {
    struct CCase {
        const char* pszName;
        bool bTickBoxes;
        int nLayout;
        std::vector<CEvent> vEvents;
        uint8_t byMod, byVk, byVk2;
    };
    // Left modifiers and the generic codes fill the low nibble (left ctrl 0x01) and right ones the
    // high nibble (right ctrl 0x10, right alt 0x40). Layouts 1 and 2 store remapped codes, for
    // example 65 as 81 in layout 2. With tick boxes, modifier presses record nothing.
    const std::vector<CCase> cases = {
        {"ctrl, a, b within a second",
         false,
         0,
         {Dn(162, 0), Dn('A', 100), Dn('B', 200)},
         0x01,
         'A',
         'B'},
        {"a third key soon after is dropped",
         false,
         0,
         {Dn(162, 0), Dn('A', 100), Dn('B', 200), Dn('C', 900)},
         0x01,
         'A',
         'B'},
        {"a third key a second after the last restarts",
         false,
         0,
         {Dn(162, 0), Dn('A', 100), Dn('B', 200), Dn('C', 1200)},
         0,
         'C',
         0},
        {"ctrl twice restarts with ctrl",
         false,
         0,
         {Dn(162, 0), Up(162, 50), Dn(163, 100)},
         0x10,
         0,
         0},
        {"a pause of a whole second restarts", false, 0, {Dn('A', 0), Dn('B', 1000)}, 0, 'B', 0},
        {"a held key records once and keeps its press time",
         false,
         0,
         {Dn('A', 0), Dn('B', 100), Dn('B', 1500)},
         0,
         'A',
         'B'},
        {"releases change nothing", false, 0, {Dn('A', 0), Up('A', 50), Dn('A', 100)}, 0, 'A', 0},
        {"each side has its bit",
         false,
         0,
         {Dn(161, 0), Dn(163, 10), Dn(165, 20), Dn(92, 30), Dn('Z', 40)},
         0xF0,
         'Z',
         0},
        {"the generic codes are the left side",
         false,
         0,
         {Dn(16, 0), Dn(17, 10), Dn(18, 20), Dn(91, 30)},
         0x0F,
         0,
         0},
        {"keypad enter is its own key", false, 0, {Dn(165, 0), Dn(253, 10)}, 0x40, 253, 0},
        {"layout 2 stores the key at its US place", false, 2, {Dn(65, 0)}, 0, 81, 0},
        {"layout 1 swaps y and z", false, 1, {Dn(89, 0), Dn(186, 10)}, 0, 90, 219},
        {"with tick boxes modifiers record nothing",
         true,
         0,
         {Dn(160, 0), Dn('F', 100)},
         0,
         'F',
         0},
    };
    CFakeClock clock;
    for (const CCase& c : cases) {
        // ResetMemory clears the held keys that captures remember between instances, so each case
        // starts as if no key were down.
        CCapture::ResetMemory();
        CCapture cap(c.bTickBoxes, c.nLayout);
        for (const CEvent& e : c.vEvents) {
            // Each event sets the fake clock to 5000 ms plus its own time before the capture sees
            // it.
            clock.m_nNow = 5000 + e.nAtMs;
            cap.OnKey(e.nVk, e.bUp);
        }
        EXPECT_EQ(cap.m_byMod, c.byMod) << c.pszName;
        EXPECT_EQ(cap.m_byVk, c.byVk) << c.pszName;
        EXPECT_EQ(cap.m_byVk2, c.byVk2) << c.pszName;
    }
}

// The first capture's ctrl press is still remembered after that capture is destroyed. The same
// press in the second capture is therefore a repeat: OnKey returns false and the capture stays
// empty until 'S' comes 100 ms later.
TEST(KeyboardKeyCapture, EventsAreRememberedAcrossDialogsAndNamed) {
    CFakeClock clock;
    CCapture::ResetMemory();
    {
        CCapture first(false, 0);
        EXPECT_TRUE(first.OnKey(162, false));
    }
    // The same key still held when the next dialog opens is its repeat: nothing recorded.
    CCapture second(false, 0);
    EXPECT_FALSE(second.OnKey(162, false));
    EXPECT_TRUE(second.Empty());
    clock.m_nNow += 100;
    EXPECT_TRUE(second.OnKey('S', false));
    // Name() is the long combination name of what was recorded: 'S' alone matches
    // GetLongComboName(0, 'S', 0, 0).
    EXPECT_EQ(second.Name(), GetLongComboName(0, 'S', 0, 0));
    EXPECT_FALSE(second.Name().empty());
}

// cur and def differ in every filled field, so the outcome shows which record, if either, PickerOk
// left in the key.
TEST(KeyboardKeyPicker, OkAcceptsOnlyAValidChoiceOfTheCategoryShown) {
    KeyAssign cur{};
    cur.Main.dwFun = 0x02000041;
    cur.Main.byVk = 'A';
    cur.Fn.dwFun = 0x04000026;
    cur.dwGun = 7;
    KeyAssign def{};
    def.Main.dwFun = 0x02000000;
    def.Main.byVk = 'Q';
    def.Main.nMatrixInx = 12;
    def.Fn.nLink = 33;

    struct CCase {
        const char* pszName;
        CPickerState st;
        bool bOk;
        uint32_t dwFun, dwMacroId;
        uint8_t byMod, byVk, byVk2;
    };
    // State returns a picker state with only the category set, the empty choice of that category.
    auto State = [](ECategory e) {
        CPickerState st;
        st.eCategory = e;
        return st;
    };
    CPickerState combo = State(ECategory::Combo);
    combo.byMod = 0x10;
    combo.byVk = 'X';
    combo.byVk2 = 'Y';
    CPickerState ticked = State(ECategory::Combo);
    ticked.byVk = 'F';
    // The ticked shift and win boxes join the captured 'F' as modifier bits 0x0A.
    ticked.byTicked = TICK_SHIFT | TICK_WIN;
    CPickerState onlyTicks = State(ECategory::Combo);
    onlyTicks.byTicked = TICK_CTRL;
    CPickerState macro = State(ECategory::Macro);
    macro.eTreeItem = EPickedItem::Macro;
    macro.dwTreeValue = 0x7F123456;
    CPickerState folder = State(ECategory::Macro);
    folder.eTreeItem = EPickedItem::Folder;
    folder.dwTreeValue = 5;
    CPickerState media = State(ECategory::Media);
    media.dwListFun = 0x04000031;

    // An accepted choice clears the whole record before writing the Main fields, so cur's Fn
    // function and dwGun are gone and nothing of def is taken. The macro keeps the low 24 bits of
    // 0x7F123456, and the media case takes the list entry's function as it is.
    const std::vector<CCase> cases = {
        {"combination", combo, true, FUN_KB_COMBO, 0, 0x10, 'X', 'Y'},
        {"ticked boxes join the key", ticked, true, FUN_KB_COMBO, 0, 0x0A, 'F', 0},
        {"ticks without a key", onlyTicks, false, 0, 0, 0, 0, 0},
        {"empty capture", State(ECategory::Combo), false, 0, 0, 0, 0, 0},
        {"macro", macro, true, FUN_KB_MACRO, 0x123456, 0, 0, 0},
        {"folder", folder, false, 0, 0, 0, 0, 0},
        {"nothing in the tree", State(ECategory::Macro), false, 0, 0, 0, 0, 0},
        {"list entry", media, true, 0x04000031, 0, 0, 0, 0},
        {"no list entry", State(ECategory::Media), false, 0, 0, 0, 0, 0},
    };
    for (const CCase& c : cases) {
        KeyAssign k = cur;
        EXPECT_EQ(PickerOk(c.st, def, k), c.bOk) << c.pszName;
        if (!c.bOk) {
            // A refused OK must leave every byte of the record as it was.
            EXPECT_EQ(memcmp(&k, &cur, sizeof k), 0) << c.pszName << ": a refusal keeps it";
            continue;
        }
        KeyAssign want{};
        want.Main.dwFun = c.dwFun;
        want.Main.dwMacroId = c.dwMacroId;
        want.Main.byMod = c.byMod;
        want.Main.byVk = c.byVk;
        want.Main.byVk2 = c.byVk2;
        EXPECT_EQ(memcmp(&k, &want, sizeof k), 0) << c.pszName << ": cleared, then filled";
    }
    // The Default category copies def over the key entirely, and None accepts while leaving the
    // key unchanged.
    KeyAssign k = cur;
    EXPECT_TRUE(PickerOk(State(ECategory::Default), def, k));
    EXPECT_EQ(memcmp(&k, &def, sizeof k), 0);
    k = cur;
    EXPECT_TRUE(PickerOk(State(ECategory::None), def, k));
    EXPECT_EQ(memcmp(&k, &cur, sizeof k), 0);
}

// MediaEntries lists the functions in display order, which is not numeric order: 0x04000025 comes
// before 0x04000024, and 0x04000028 before 0x04000026.
TEST(KeyboardKeyPicker, TheListHasTheTwelveFunctionsInOrder) {
    const std::vector<uint32_t> want = {0x04000021, 0x04000022, 0x04000025, 0x04000024,
                                        0x04000023, 0x04000028, 0x04000026, 0x04000027,
                                        0x04000030, 0x04000031, 0x04000032, 0x04000034};
    std::vector<uint32_t> got;
    for (const CMediaEntry& e : MediaEntries())
        got.push_back(e.dwFun);
    EXPECT_EQ(got, want);
}

class KeyboardKeysTest : public SessionTest {
protected:
    // The fixture caps macros at 3 through m_limits and clears the notifications heard while
    // loading, so each test's counts start at zero.
    KeyboardKeysTest() {
        S().LoadProfiles();
        m_limits.nMaxMacros = 3;
        S().UseMacroLimits(&m_limits);
        m_heard.v.clear();
    }
    Profile& Pro() { return *S().Current(); }
    KeyAssign& At(int k) { return Pro().Kb.KbKeys[k]; }
    // Fun builds a record with only the Main function, macro id and key code set, as a picker
    // result carries them.
    static KeyAssign Fun(uint32_t dwFun, uint32_t dwMacro = 0, uint8_t byVk = 0) {
        KeyAssign k{};
        k.Main.dwFun = dwFun;
        k.Main.dwMacroId = dwMacro;
        k.Main.byVk = byVk;
        return k;
    }
};

TEST_F(KeyboardKeysTest, AssigningWritesTheChosenHalfOverTheDefaultRecord) {
    ASSERT_GE(KeyCount(m_var), 6) << "the demo keyboard";
    // def is the default record for key 3, the base each assignment writes its chosen half onto.
    const KeyAssign def = DefaultRecord(m_var, 3);
    // A key that drifted: its positions and the spare word go back to the default's.
    At(3).Main.nMatrixInx = 99;
    At(3).dwGun = 0x1234;
    KeyAssign combo = Fun(FUN_KB_COMBO, 0, 'K');
    combo.Main.byMod = 0x05;
    combo.Main.nMatrixInx = 77; // the picker's positions are not taken
    // The assignment writes the combination's function, modifiers and key over def's Main half. It
    // keeps def's positions, rectangle, spare word and Fn half, asks for an apply with flag 1 and
    // sends one KeyboardKeys notification.
    CKeyEditResult r = S().AssignKeyboardKey(3, EKbLayer::Main, combo, m_ui);
    EXPECT_EQ(r.eResult, EKeyEdit::Done);
    EXPECT_EQ(r.nApplyFlag, 1);
    EXPECT_EQ(At(3).Main.dwFun, FUN_KB_COMBO);
    EXPECT_EQ(At(3).Main.byMod, 0x05);
    EXPECT_EQ(At(3).Main.byVk, 'K');
    EXPECT_EQ(At(3).Main.nMatrixInx, def.Main.nMatrixInx);
    EXPECT_EQ(memcmp(&At(3).Main.rcKey, &def.Main.rcKey, sizeof(RECT)), 0);
    EXPECT_EQ(At(3).dwGun, def.dwGun);
    EXPECT_EQ(memcmp(&At(3).Fn, &def.Fn, sizeof(KeyFun)), 0);
    EXPECT_TRUE(DiffersFromDefault(m_var, Pro(), 3));
    EXPECT_EQ(m_heard.Count(ESessionChange::KeyboardKeys), 1);

    // The Fn half takes a function of its own; the Main half keeps the combination.
    r = S().AssignKeyboardKey(3, EKbLayer::Fn, Fun(0x04000028), m_ui);
    // Assigning the Fn half keeps def's nLink there and leaves the Main combination in place.
    EXPECT_EQ(r.nApplyFlag, 1);
    EXPECT_EQ(At(3).Fn.dwFun, 0x04000028u);
    EXPECT_EQ(At(3).Fn.nLink, def.Fn.nLink);
    EXPECT_EQ(At(3).Main.byVk, 'K');

    // The default for the Main half restores it and leaves the Fn function.
    r = S().AssignKeyboardKey(3, EKbLayer::Main, DefaultFor(m_var, 3, EKbLayer::Main), m_ui);
    // Restoring only the Main half still leaves the key differing from its default because of the
    // Fn function. Restoring both halves makes it byte-equal to def, and no message was shown
    // along the way.
    EXPECT_EQ(memcmp(&At(3).Main, &def.Main, sizeof(KeyFun)), 0);
    EXPECT_EQ(At(3).Fn.dwFun, 0x04000028u);
    EXPECT_TRUE(DiffersFromDefault(m_var, Pro(), 3));
    r = S().AssignKeyboardKey(3, EKbLayer::Fn, DefaultFor(m_var, 3, EKbLayer::Fn), m_ui);
    EXPECT_EQ(memcmp(&At(3), &def, sizeof(KeyAssign)), 0);
    EXPECT_FALSE(DiffersFromDefault(m_var, Pro(), 3));
    EXPECT_TRUE(m_ui.vTold.empty());
}

TEST_F(KeyboardKeysTest, ThePresentFunctionAgainChangesNothing) {
    ASSERT_EQ(S().AssignKeyboardKey(2, EKbLayer::Main, Fun(0x04000026), m_ui).nApplyFlag, 1);
    At(2).dwResv = 9; // would go back to the default's on a real assignment
    m_heard.v.clear();
    // The same function on the same half is Done with apply flag 0: no rewrite of the record and
    // no notification.
    const CKeyEditResult r = S().AssignKeyboardKey(2, EKbLayer::Main, Fun(0x04000026), m_ui);
    EXPECT_EQ(r.eResult, EKeyEdit::Done);
    EXPECT_EQ(r.nApplyFlag, 0);
    EXPECT_EQ(At(2).dwResv, 9u);
    EXPECT_EQ(m_heard.Count(ESessionChange::KeyboardKeys), 0);
}

TEST_F(KeyboardKeysTest, MacrosAreRefusedBeyondTheKeyboardsLimit) {
    // Three distinct macros fill the limit; one bound twice counts once.
    for (int k : {0, 1, 2})
        ASSERT_EQ(
            S().AssignKeyboardKey(k, EKbLayer::Main, Fun(FUN_KB_MACRO, 100 + k), m_ui).eResult,
            EKeyEdit::Done);
    // Macro 101 is already bound to key 1, so binding it to key 3's Fn half adds no fourth
    // distinct macro.
    EXPECT_EQ(S().AssignKeyboardKey(3, EKbLayer::Fn, Fun(FUN_KB_MACRO, 101), m_ui).eResult,
              EKeyEdit::Done);
    const KeyAssign before = At(4);
    // A fourth distinct macro, 200, is refused with the tc_msg26 message, and key 4 stays byte for
    // byte as it was.
    EXPECT_EQ(S().AssignKeyboardKey(4, EKbLayer::Main, Fun(FUN_KB_MACRO, 200), m_ui).eResult,
              EKeyEdit::Refused);
    ASSERT_EQ(m_ui.vTold.size(), 1u);
    EXPECT_EQ(m_ui.vTold[0], Txt("tc_msg26"));
    EXPECT_EQ(memcmp(&At(4), &before, sizeof before), 0);
    // Replacing the only key that binds a macro frees its place.
    EXPECT_EQ(S().AssignKeyboardKey(0, EKbLayer::Main, Fun(FUN_KB_MACRO, 200), m_ui).eResult,
              EKeyEdit::Done);
    // Once key 0's macro 100 gives way to 200, the distinct macros are 200, 101 and 102, three
    // again.
    EXPECT_EQ(BoundMacroCount(Pro(), -1, EKbLayer::Main), 3);
}

TEST_F(KeyboardKeysTest, RefusesKeysTheKeyboardDoesNotHaveAndWorksOnlyWithAProfile) {
    const int nKeys = KeyCount(m_var);
    // -1 and the key count lie just outside the keyboard's keys, and 149 and 150 are refused as
    // well. Each refusal shows exactly one message.
    for (int k : {-1, nKeys, 149, 150}) {
        m_ui.vTold.clear();
        EXPECT_EQ(S().AssignKeyboardKey(k, EKbLayer::Main, Fun(0x04000026), m_ui).eResult,
                  EKeyEdit::Refused)
            << k;
        EXPECT_EQ(m_ui.vTold.size(), 1u) << k;
    }
    // A profile id of 0 makes the assignment report NoProfile instead of editing.
    Pro().dwId = 0;
    EXPECT_EQ(S().AssignKeyboardKey(1, EKbLayer::Main, Fun(0x04000026), m_ui).eResult,
              EKeyEdit::NoProfile);
}

} // namespace
