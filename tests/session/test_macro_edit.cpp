// The macro editor's rules on its rows: the device budget, the event limit, pauses, the
// commit's normalisation and the play options.
#include <gtest/gtest.h>

#include <cstring>

#include "session/MacroEdit.h"
#include "storage/MacroFile.h"

namespace {

// A mouse-and-keyboard installation's limits with room for many events, so that the byte
// budget is what stops insertions.
CMacroLimits Limits(int nMaxUnits = 128, int nMaxDelay = 4095, int nMaxEvents = 170) {
    CMacroLimits l;
    l.nMinDelay = 1;
    l.nMaxUnits = nMaxUnits;
    l.nMaxMacros = 20;
    l.nMaxLoop = 255;
    l.nMaxDelay = nMaxDelay;
    l.nMaxEvents = nMaxEvents;
    return l;
}

StMacro Record() {
    StMacro m;
    NewMacroRecord(m, "m");
    return m;
}

using R = MacroEditorRow;

TEST(MacroEdit, TheByteBudgetRefusesOnceReachedNotBefore) {
    CMacroEdit edit(Limits(128));
    edit.SetAutoDelay(false);
    // 41 press or release rows: 2 + 3 * 41 = 125, below the budget: one more key goes in.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(edit.InsertKey(-1, 'A'));
    }
    ASSERT_TRUE(edit.InsertRow(-1, {MACRO_ROW_PRESS, 'B'}));
    EXPECT_EQ(edit.Units(), 125);
    ASSERT_TRUE(edit.InsertKey(-1, 'C'));
    EXPECT_EQ(edit.Rows().size(), 43u);
    // Now 131 >= 128: every kind of insertion is refused with the window's text, and the rows
    // stay as they were.
    const std::vector<R> vBefore = edit.Rows();
    const CMacroEditResult aTries[] = {edit.InsertKey(-1, 'D'), edit.InsertPause(-1, 20),
                                       edit.InsertWheel(-1, true), edit.InsertAmount(-1, 247, 5)};
    for (const CMacroEditResult& r : aTries) {
        EXPECT_FALSE(r.bOk);
        EXPECT_EQ(r.strMessage, "The number of key has reached its maximum.");
    }
    EXPECT_EQ(edit.Rows(), vBefore);
    // Pauses and movements do not count against the budget.
    CMacroEdit moves(Limits(5));
    ASSERT_TRUE(moves.InsertKey(-1, 'A')); // 2 + 6 = 8 >= 5 afterwards
    EXPECT_FALSE(moves.InsertAmount(-1, 248, 3));
}

TEST(MacroEdit, AKeyIsNeverSplitByTheEventLimit) {
    // An event limit of 3: press + release fit once; a second key would leave its release
    // cut off by the commit, so it is refused whole.
    CMacroEdit edit(Limits(506, 4095, 3));
    ASSERT_TRUE(edit.InsertKey(-1, 'A'));
    EXPECT_FALSE(edit.InsertKey(-1, 'B'));
    ASSERT_TRUE(edit.InsertAmount(-1, 250, 4));
    EXPECT_FALSE(edit.InsertAmount(-1, 250, 4));
}

TEST(MacroEdit, InsertionsGoAfterTheSelectedRow) {
    CMacroEdit edit(Limits());
    ASSERT_TRUE(edit.InsertKey(-1, 'A')); // press, 50 ms, release
    CMacroEditResult r = edit.InsertKey(0, 'B');
    ASSERT_TRUE(r);
    EXPECT_EQ(r.nSelect, 3); // the release of B
    const std::vector<R> vWant = {{1, 'A'}, {1, 'B'}, {2, 50}, {0, 'B'}, {2, 50}, {0, 'A'}};
    EXPECT_EQ(edit.Rows(), vWant);
    // Without auto delay no pause goes between press and release.
    edit.SetAutoDelay(false);
    ASSERT_TRUE(edit.InsertKey(-1, 240));
    EXPECT_EQ(edit.Rows().back(), (R{0, 240}));
    EXPECT_EQ(edit.Rows()[edit.Rows().size() - 2], (R{1, 240}));
}

TEST(MacroEdit, PausesStayWithinTheLimits) {
    CMacroEdit edit(Limits(128, 4095));
    ASSERT_TRUE(edit.InsertKey(-1, 'A'));
    struct {
        uint32_t dwTyped, dwStored;
    } aCases[] = {{0, 1}, {1, 1}, {4095, 4095}, {4096, 4095}, {0xFFFFFFFF, 4095}};
    for (const auto& c : aCases) {
        ASSERT_TRUE(edit.InsertPause(-1, c.dwTyped));
        EXPECT_EQ(edit.Rows().back(), (R{2, c.dwStored})) << c.dwTyped;
        ASSERT_TRUE(edit.EditPause(1, c.dwTyped));
        EXPECT_EQ(edit.Rows()[1], (R{2, c.dwStored})) << c.dwTyped;
    }
    // Only pause rows take a pause; amounts stay within 0..127.
    EXPECT_FALSE(edit.EditPause(0, 20));
    EXPECT_FALSE(edit.InsertAmount(-1, 247, 128));
    EXPECT_FALSE(edit.InsertAmount(-1, 'A', 1));
    // A family without a longest pause takes any pause.
    CMacroEdit open(Limits(128, 0));
    ASSERT_TRUE(open.InsertPause(-1, 100000));
    EXPECT_EQ(open.Rows().back(), (R{2, 100000}));
}

TEST(MacroEdit, CommitDropsRowsBeforeTheFirstPressAndMergesPauses) {
    CMacroEdit edit(Limits(128, 100));
    edit.SetAutoDelay(false);
    // A plain wheel-up step first is a release row; movements and wheel amounts before the
    // first press go as well.
    ASSERT_TRUE(edit.InsertWheel(-1, false));
    ASSERT_TRUE(edit.InsertAmount(-1, 249, 7));
    ASSERT_TRUE(edit.InsertPause(-1, 30));
    ASSERT_TRUE(edit.InsertWheel(-1, true)); // plain wheel down: a press, kept
    ASSERT_TRUE(edit.InsertPause(-1, 60));
    ASSERT_TRUE(edit.InsertPause(-1, 70)); // 60 + 70 merged, limited to 100
    ASSERT_TRUE(edit.InsertAmount(-1, 245, 3));
    ASSERT_TRUE(edit.InsertPause(-1, 5));
    ASSERT_TRUE(edit.InsertPause(-1, 6));
    ASSERT_TRUE(edit.InsertPause(-1, 7)); // three in a row: one delay of 18
    StMacro m = Record();
    m.dwDirty = 0;
    std::vector<std::string> vWarn;
    edit.Commit(m, &vWarn);
    EXPECT_EQ(m.dwDirty, MACRO_DIRTY_EVENTS | MACRO_DIRTY_OPTIONS);
    EXPECT_EQ(m.Events[0].byCode, 246);
    EXPECT_EQ(m.Events[0].wPress, 1);
    EXPECT_EQ(m.Events[0].byParam, 0);
    EXPECT_EQ(uint32_t(m.Events[0].dwDelay), 100u);
    EXPECT_EQ(m.Events[1].byCode, 245);
    EXPECT_EQ(m.Events[1].byParam, 3);
    EXPECT_EQ(m.Events[1].wPress, 0);
    EXPECT_EQ(uint32_t(m.Events[1].dwDelay), 18u);
    EXPECT_EQ(m.Events[2].byCode, 0);
    EXPECT_EQ(uint32_t(m.Events[2].dwDelay), 0u);
    EXPECT_EQ(vWarn.size(), 1u);
    // The rows now show what was written, and reading the record gives them again.
    const std::vector<R> vWant = {{1, 246}, {2, 100}, {4, 245 + 3 * 256}, {2, 18}};
    EXPECT_EQ(edit.Rows(), vWant);
    EXPECT_EQ(MacroRowsFromRecord(m, Limits()), vWant);
    EXPECT_EQ(edit.Dirty(), 0u);
}

TEST(MacroEdit, AMacroOfOnlyMovementsIsEmptiedOnCommit) {
    CMacroEdit edit(Limits());
    ASSERT_TRUE(edit.InsertAmount(-1, 248, 10));
    ASSERT_TRUE(edit.InsertAmount(-1, 245, 2));
    StMacro m = Record();
    m.Events[0] = {'X', 0, 1, 40}; // an old event must not survive
    edit.Commit(m);
    EXPECT_EQ(m.Events[0].byCode, 0);
    EXPECT_TRUE(edit.Rows().empty());
}

TEST(MacroEdit, ACodeZeroRowDoesNotCutOffTheStepsAfterIt) {
    CMacroEdit edit(Limits());
    edit.SetAutoDelay(false);
    StMacro m = Record();
    m.Events[0] = {'A', 0, 1, 0};
    m.Events[1] = {0, 0, 0, 5}; // a release of code 0 with a pause: read as a step
    m.Events[2] = {'A', 0, 0, 0};
    edit.Load(m);
    ASSERT_EQ(edit.Rows().size(), 4u);
    ASSERT_TRUE(edit.EditKey(3, 'B'));
    std::vector<std::string> vWarn;
    edit.Commit(m, &vWarn);
    EXPECT_EQ(m.Events[0].byCode, 'A');
    EXPECT_EQ(m.Events[1].byCode, 'B'); // the code-0 step went; B is still there
    EXPECT_EQ(m.Events[1].wPress, 0);
    ASSERT_FALSE(vWarn.empty());
    EXPECT_EQ(vWarn[0], "Capture keycode=0");
}

TEST(MacroEdit, RecordsReadBackAsTheRowsTheyCameFrom) {
    // Every kind of event, and a full record: the rows stop at the event limit.
    StMacro m = Record();
    const MacroEvent aEvents[] = {{'A', 0, 1, 20},  {240, 0, 0, 0}, {245, 4, 0, 0}, {246, 0, 1, 0},
                                  {247, 9, 0, 300}, {251, 0, 0, 0}, {165, 0, 0, 1}};
    std::memcpy(m.Events, aEvents, sizeof aEvents);
    const std::vector<R> vWant = {
        {1, 'A'},           {2, 20},  {0, 240}, {4, 245 + 4 * 256}, {1, 246},
        {3, 247 + 9 * 256}, {2, 300}, {3, 251}, {0, 165},           {2, 1}};
    EXPECT_EQ(MacroRowsFromRecord(m, Limits()), vWant);
    CMacroEdit edit(Limits());
    edit.Load(m);
    ASSERT_TRUE(edit.EditKey(0, 'A')); // marks the steps changed, changes nothing
    StMacro out = m;
    edit.Commit(out);
    EXPECT_EQ(std::memcmp(out.Events, m.Events, sizeof out.Events), 0);
    EXPECT_EQ(MacroRowsFromRecord(m, Limits(128, 4095, 3)).size(), 4u); // 3 events, one pause
}

TEST(MacroEdit, LoopCountBoxAndModes) {
    CMacroEdit edit(Limits());
    struct {
        const char* pszTyped;
        const char* pszShown;
        int nCount;
    } aCases[] = {{"300", "255", 255}, {"0", "1", 1},  {"abc", "1", 1},
                  {"7", "7", 7},       {"-4", "1", 1}, {"99999999999999999999", "255", 255}};
    for (const auto& c : aCases) {
        EXPECT_EQ(edit.SetLoopCountText(c.pszTyped), c.pszShown) << c.pszTyped;
        EXPECT_EQ(edit.LoopCount(), c.nCount) << c.pszTyped;
    }
    StMacro m = Record();
    CMacroEdit empty(Limits());
    EXPECT_EQ(empty.SetLoopCountText(""), "");
    EXPECT_EQ(empty.Dirty(), 0u); // an empty box changes nothing

    // Mode 1 exists only with the third loop option; mode 0 resets the count to 1.
    EXPECT_FALSE(edit.SetLoopMode(1));
    EXPECT_TRUE(edit.SetLoopMode(2));
    edit.Commit(m);
    EXPECT_EQ(m.nLoopMode, 2);
    EXPECT_EQ(m.wLoopCount, 1); // untouched outside mode 0
    CMacroEdit third(Limits(), true);
    EXPECT_TRUE(third.SetLoopMode(1));
    EXPECT_TRUE(third.SetLoopMode(0));
    EXPECT_TRUE(third.SetLoopCount(9));
    EXPECT_FALSE(third.SetLoopCount(256));
    third.SetAutoDelay(false);
    third.Commit(m);
    EXPECT_EQ(m.nLoopMode, 0);
    EXPECT_EQ(m.wLoopCount, 9);
    EXPECT_EQ(m.bAutoDelay, 0u);
}

TEST(MacroEdit, CaptureOfALoneModifierNamesItsSide) {
    EXPECT_EQ(MacroCaptureCode('Q', 0x01), 'Q');
    EXPECT_EQ(MacroCaptureCode(0, 0x01), 162);
    EXPECT_EQ(MacroCaptureCode(0, 0x06), 160); // Shift before Alt
    EXPECT_EQ(MacroCaptureCode(0, 0x10), 163);
    EXPECT_EQ(MacroCaptureCode(0, 0x80), 92);
    EXPECT_EQ(MacroCaptureCode(0, 0), 0);
    CMacroEdit edit(Limits());
    EXPECT_FALSE(edit.InsertKey(-1, 0));
    EXPECT_TRUE(edit.Rows().empty());
}

} // namespace

namespace {

TEST(MacroEdit, MouseCodesTheInstallationDoesNotAllowAreRefused) {
    // Only the left button (bit 0): a file holding another button would not load again.
    CMacroEdit edit(Limits(), false, 0x01);
    EXPECT_TRUE(edit.InsertKey(-1, 240));
    const CMacroEditResult aTries[] = {edit.InsertKey(-1, 241), edit.InsertWheel(-1, true),
                                       edit.InsertAmount(-1, 245, 2), edit.EditKey(0, 244)};
    for (const CMacroEditResult& r : aTries) {
        EXPECT_EQ(r.strMessage, "This macro contains unsupported key.");
    }
    EXPECT_EQ(edit.Rows().size(), 3u);
    EXPECT_TRUE(edit.InsertAmount(-1, 250, 2)); // movements are not mouse buttons
}

} // namespace
