// The bullet editor's rules on its rows: reading a bullet, the unit limit, the value ranges
// of the edit boxes, insert positions and the commit back into the record.
#include <gtest/gtest.h>

#include <cstring>

#include "config/TextCatalogue.h"
#include "device/models/Bullet.h"
#include "session/BulletEdit.h"
#include "storage/MacroFile.h"

namespace {

// The shortest pause of 5 is what InsertPause raises a 1 ms pause to further down.
CMacroLimits Limits() {
    CMacroLimits l;
    l.nMinDelay = 5;
    l.nMaxLoop = 255;
    l.nMaxEvents = 170;
    return l;
}

// The record is zeroed first so nothing past the generated events is read. Each shot gives four
// rows: a click held 30 ms, a 10 ms pause, a move of (0, 7) and a 15 ms pause, stored in two
// events that each carry the pause after them as their delay. Bullet(2) therefore fills events 0
// to 3.
StMacro Bullet(int nShots = 2, bool bContinuous = false) {
    StMacro m;
    std::memset(&m, 0, sizeof m);
    MakeBullet({nShots, 30, 15, 7, bContinuous}, u"b", 1, m);
    return m;
}

using R = BulletEditorRow;

CBulletEdit Loaded(const StMacro& rec) {
    CBulletEdit edit(Limits());
    edit.Load(rec);
    return edit;
}

TEST(BulletEdit, RowsFollowTheEventsAndStopAtTheEndMarker) {
    StMacro m = Bullet(2);
    // A press and a release after the generated shots, then the end, then garbage that must
    // not be read.
    m.Events[4] = {'A', 1, 1, 40};
    // A release with no delay gives no pause row, and the zero event at index 6 is the end marker.
    m.Events[5] = {'A', 1, 0, 0};
    m.Events[7] = {'B', 0, 5, 9};
    const std::vector<R> vWant = {{BULLET_ROW_CLICK, 240 | 30u << 16},
                                  {BULLET_ROW_PAUSE, 10},
                                  {BULLET_ROW_MOVE, BulletMoveValue(0, 7)},
                                  {BULLET_ROW_PAUSE, 15},
                                  {BULLET_ROW_CLICK, 240 | 30u << 16},
                                  {BULLET_ROW_PAUSE, 10},
                                  {BULLET_ROW_MOVE, BulletMoveValue(0, 7)},
                                  {BULLET_ROW_PAUSE, 15},
                                  {BULLET_ROW_PRESS, 'A'},
                                  {BULLET_ROW_PAUSE, 40},
                                  {BULLET_ROW_RELEASE, 'A'}};
    EXPECT_EQ(BulletRowsFromRecord(m), vWant);
    // A code-0 event with a delay does not end the list.
    StMacro gap = Bullet(1);
    // This code-0 event has a delay, so it reads as a zero movement row followed by its 25 ms
    // pause: the shot's 4 rows plus 2 plus the move at index 3 make 7.
    gap.Events[2] = {0, 0, 0, 25};
    gap.Events[3] = {BULLET_CODE_MOVE, 0, uint16_t(BulletMoveValue(1, 1)), 0};
    EXPECT_EQ(BulletRowsFromRecord(gap).size(), 7u);
}

TEST(BulletEdit, RowTextsNameFireButtonsKeysAndSignedMoves) {
    const uint32_t dwFire = 240;
    EXPECT_EQ(BulletRowText({BULLET_ROW_MOVE, BulletMoveValue(-5, 127)}, dwFire, 0),
              Txt("tc_bullet1") + "     X= -5,   Y= 127");
    EXPECT_EQ(BulletRowText({BULLET_ROW_PAUSE, 65535}, dwFire, 0), "65535 ms");
    EXPECT_EQ(BulletRowText({BULLET_ROW_CLICK, 240 | 20u << 16}, dwFire, 0),
              Txt("tc_bullet5") + "        20 ms");
    // The same click is no fire in a bullet whose fire button is another one.
    EXPECT_EQ(BulletRowText({BULLET_ROW_CLICK, 240 | 20u << 16}, 241, 0),
              Txt("tc_click") + "        20 ms");
    // Code 242 as a press is named as the middle button.
    EXPECT_EQ(BulletRowText({BULLET_ROW_PRESS, 242}, dwFire, 0), Txt("tc_middle"));
}

// The events are cleared, so the editor starts with no rows. 83 moves make 166 units and the click
// makes 167. The last move reaches 169.
TEST(BulletEdit, TheUnitLimitCountsMovesTwiceClicksOnceAndNothingElse) {
    StMacro m = Bullet(1);
    std::memset(m.Events, 0, sizeof m.Events);
    CBulletEdit edit = Loaded(m);
    for (int i = 0; i < 83; ++i) {
        ASSERT_TRUE(edit.InsertMove(-1, 0, 1));
    }
    ASSERT_TRUE(edit.InsertCode(-1, 240)); // 167 units: still one more
    EXPECT_EQ(edit.Units(), 167);
    ASSERT_TRUE(edit.InsertMove(-1, 0, 1));
    EXPECT_EQ(edit.Units(), 169);
    const std::vector<R> vBefore = edit.Rows();
    // Once 169 units are used, every kind of insertion is refused with a message, even a pause,
    // which itself counts nothing. The rows stay as they were.
    const CBulletEditResult aTries[] = {edit.InsertMove(-1, 1, 1), edit.InsertPause(-1, 30),
                                        edit.InsertCode(-1, 'K'), edit.InsertFireGroup(-1)};
    for (const CBulletEditResult& r : aTries) {
        EXPECT_FALSE(r.bOk);
        EXPECT_FALSE(r.strMessage.empty());
    }
    EXPECT_EQ(edit.Rows(), vBefore);
    // 84 movements between pauses, presses and releases: 168 units, refused as well.
    CBulletEdit moves = Loaded(m);
    for (int i = 0; i < 84; ++i) {
        ASSERT_TRUE(moves.InsertPause(-1, 10));
        ASSERT_TRUE(moves.InsertMove(-1, 0, 1));
    }
    ASSERT_EQ(moves.Units(), 168);
    // This move would bring 168 units to 170 and is refused, whereas 167 to 169 above was allowed.
    EXPECT_FALSE(moves.InsertMove(-1, 0, 1));
}

// A move coordinate must lie in -127..127, so both 200 and -128 become 0. Pauses and click hold
// times must lie in 0..65535. Text that is not a number gives 0, but a lone "-" is shown as typed
// while the value is 0. Each edit marks the events dirty.
TEST(BulletEdit, EditBoxesReplaceValuesOutsideTheirRangeByZero) {
    struct Case {
        int nRow;
        bool bY;
        const char* pszTyped;
        const char* pszShown;
        R want;
    };
    // Rows of the generated bullet: 0 click 30 ms, 1 pause 10, 2 move (0, 7), 3 pause 15.
    const Case aCases[] = {
        {2, false, "200", "0", {BULLET_ROW_MOVE, BulletMoveValue(0, 7)}},
        {2, false, "-127", "-127", {BULLET_ROW_MOVE, BulletMoveValue(-127, 7)}},
        {2, true, "-128", "0", {BULLET_ROW_MOVE, BulletMoveValue(0, 0)}},
        {2, true, "127", "127", {BULLET_ROW_MOVE, BulletMoveValue(0, 127)}},
        {2, true, "12x", "0", {BULLET_ROW_MOVE, BulletMoveValue(0, 0)}},
        {2, true, "-", "-", {BULLET_ROW_MOVE, BulletMoveValue(0, 0)}},
        {1, false, "65535", "65535", {BULLET_ROW_PAUSE, 65535}},
        {1, false, "65536", "0", {BULLET_ROW_PAUSE, 0}},
        {1, false, "-1", "0", {BULLET_ROW_PAUSE, 0}},
        {0, false, "70000", "0", {BULLET_ROW_CLICK, 240}},
        {0, false, "500", "500", {BULLET_ROW_CLICK, 240 | 500u << 16}},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.pszTyped);
        CBulletEdit edit = Loaded(Bullet(1));
        const R& row = edit.Rows()[size_t(c.nRow)];
        // The row's kind picks which edit applies: moves take an X or Y text, and pauses and
        // clicks take a single value.
        const std::string strShown = row.nKind == BULLET_ROW_MOVE
                                         ? edit.EditMoveText(c.nRow, c.bY, c.pszTyped)
                                         : edit.EditValueText(c.nRow, c.pszTyped);
        EXPECT_EQ(strShown, c.pszShown);
        EXPECT_EQ(edit.Rows()[size_t(c.nRow)], c.want);
        EXPECT_EQ(edit.Dirty(), MACRO_DIRTY_EVENTS);
    }
    // The number dialog's values follow the same ranges.
    CBulletEdit edit = Loaded(Bullet(1));
    // X 200 is out of range and becomes 0, while Y -30 is kept.
    ASSERT_TRUE(edit.EditMove(2, 200, -30));
    EXPECT_EQ(edit.Rows()[2], (R{BULLET_ROW_MOVE, BulletMoveValue(0, -30)}));
    ASSERT_TRUE(edit.EditValue(3, 65536));
    EXPECT_EQ(edit.Rows()[3], (R{BULLET_ROW_PAUSE, 0}));
}

TEST(BulletEdit, InsertionsGoBeforeTheRowAndTheFireGroupAfterIt) {
    CBulletEdit edit = Loaded(Bullet(1)); // click, 10, move, 15
    // Code 241 goes in before row 2 as a press, a 50 ms pause and a release. nSelect 4 points at
    // that release.
    CBulletEditResult r = edit.InsertCode(2, 241);
    ASSERT_TRUE(r);
    EXPECT_EQ(r.nSelect, 4);
    EXPECT_EQ(edit.Rows()[2], (R{BULLET_ROW_PRESS, 241}));
    EXPECT_EQ(edit.Rows()[3], (R{BULLET_ROW_PAUSE, 50}));
    EXPECT_EQ(edit.Rows()[4], (R{BULLET_ROW_RELEASE, 241}));
    // Code 246 goes in before row 0 as a single click row held 1 ms.
    ASSERT_TRUE(edit.InsertCode(0, 246));
    EXPECT_EQ(edit.Rows()[0], (R{BULLET_ROW_CLICK, 246 | 1u << 16}));
    // Index -1 appends at the end.
    ASSERT_TRUE(edit.InsertPause(-1, 1)); // raised to the shortest pause
    EXPECT_EQ(edit.Rows().back(), (R{BULLET_ROW_PAUSE, 5}));
    // The fire group after row 0.
    r = edit.InsertFireGroup(0);
    ASSERT_TRUE(r);
    EXPECT_EQ(r.nSelect, 4);
    const std::vector<R> vGroup = {{BULLET_ROW_CLICK, 240 | 20u << 16},
                                   {BULLET_ROW_PAUSE, 10},
                                   {BULLET_ROW_MOVE, BulletMoveValue(0, 10)},
                                   {BULLET_ROW_PAUSE, 20}};
    EXPECT_EQ(std::vector<R>(edit.Rows().begin() + 1, edit.Rows().begin() + 5), vGroup);
    // A mouse code the installation does not offer, and a movement beyond a byte.
    CBulletEdit masked(Limits(), 0x01);
    masked.Load(Bullet(1));
    EXPECT_FALSE(masked.InsertCode(-1, 242));
    EXPECT_FALSE(masked.InsertMove(-1, 128, 0));
    EXPECT_EQ(masked.Rows().size(), 4u);
}

TEST(BulletEdit, ALockedBulletIsShownButNothingOfItChanges) {
    StMacro m = Bullet(3);
    // A converted record is locked. It shows no rows, and every change is refused without a
    // message.
    m.byKind = MACRO_KIND_CONVERTED;
    const StMacro before = m;
    CBulletEdit edit = Loaded(m);
    EXPECT_TRUE(edit.Locked());
    EXPECT_TRUE(edit.Rows().empty());
    const CBulletEditResult r = edit.InsertFireGroup(-1);
    EXPECT_FALSE(r.bOk);
    EXPECT_TRUE(r.strMessage.empty()); // refused silently
    EXPECT_FALSE(edit.SetLoopMode(2));
    // The loop count text is echoed back unchanged, and Commit leaves the record byte for byte as
    // before.
    EXPECT_EQ(edit.SetLoopCountText("9"), "9");
    edit.Commit(m);
    EXPECT_EQ(std::memcmp(&m, &before, sizeof m), 0);
    // Nothing shown: nothing may be added either.
    CBulletEdit none(Limits());
    EXPECT_FALSE(none.InsertCode(-1, 240));
}

TEST(BulletEdit, CommitMergesPausesAndKeepsALeadingPause) {
    StMacro m = Bullet(1);
    CBulletEdit edit = Loaded(m);
    // Three pauses after the click (10 already there).
    ASSERT_TRUE(edit.InsertPause(1, 7));
    ASSERT_TRUE(edit.InsertPause(1, 100));
    ASSERT_TRUE(edit.InsertCode(-1, 'Q'));
    // Commit folds a run of pauses into the delay of the event before them: 100 + 7 + 10 = 117 on
    // the click. It marks only the events dirty in the record and clears the editor's own dirty
    // flags.
    edit.Commit(m);
    EXPECT_EQ(m.dwDirty & MACRO_DIRTY_BITS, MACRO_DIRTY_EVENTS);
    EXPECT_EQ(edit.Dirty(), 0u);
    EXPECT_EQ(m.Events[0].byCode, 240);
    EXPECT_EQ(uint32_t(m.Events[0].dwDelay), 117u);
    EXPECT_EQ(m.Events[1].byCode, BULLET_CODE_MOVE);
    EXPECT_EQ(m.Events[1].wPress, BulletMoveValue(0, 7));
    EXPECT_EQ(uint32_t(m.Events[1].dwDelay), 15u);
    const MacroEvent press = m.Events[2];
    EXPECT_EQ(press.byCode, 'Q');
    EXPECT_EQ(press.byParam, 1);
    EXPECT_EQ(press.wPress, 1);
    EXPECT_EQ(uint32_t(press.dwDelay), 50u);
    EXPECT_EQ(m.Events[3].wPress, 0);
    // A zero event with no delay ends the list after the release.
    EXPECT_EQ(m.Events[4].byCode, 0);
    EXPECT_EQ(uint32_t(m.Events[4].dwDelay), 0u);
    // A pause at the top: kept on a movement by nothing, and the rest is still read.
    CBulletEdit lead = Loaded(m);
    // A pause at row 0 has no event before it to hold its delay. Commit therefore puts it on a
    // zero movement, which reads back as a move row of value 0.
    ASSERT_TRUE(lead.InsertPause(0, 300));
    lead.Commit(m);
    const std::vector<R> vRead = BulletRowsFromRecord(m);
    ASSERT_GE(vRead.size(), 3u);
    EXPECT_EQ(vRead[0], (R{BULLET_ROW_MOVE, 0}));
    EXPECT_EQ(vRead[1], (R{BULLET_ROW_PAUSE, 300}));
    EXPECT_EQ(vRead[2], (R{BULLET_ROW_CLICK, 240 | 30u << 16}));
}

TEST(BulletEdit, PlayModeAndCountReachTheRecord) {
    StMacro m = Bullet(1);
    m.wLoopCount = 9;
    CBulletEdit edit = Loaded(m);
    EXPECT_EQ(edit.LoopCount(), 9);
    // Mode 1 is refused here, while modes 2 and 0 are accepted.
    EXPECT_FALSE(edit.SetLoopMode(1));
    ASSERT_TRUE(edit.SetLoopMode(2));
    // A mode change alone marks only the options dirty, not the events.
    edit.Commit(m);
    EXPECT_EQ(m.nLoopMode, 2);
    EXPECT_EQ(m.dwDirty & MACRO_DIRTY_BITS, MACRO_DIRTY_OPTIONS);
    ASSERT_TRUE(edit.SetLoopMode(0));
    struct Case {
        const char* pszTyped;
        const char* pszShown;
        int nCount;
    };
    // The count is kept within 1..255. Zero and non-numbers give 1, and a digit string too long
    // for any integer gives 255 rather than overflowing.
    const Case aCases[] = {{"0", "1", 1},
                           {"x", "1", 1},
                           {"300", "255", 255},
                           {"99999999999999999999", "255", 255},
                           {"42", "42", 42}};
    for (const Case& c : aCases) {
        EXPECT_EQ(edit.SetLoopCountText(c.pszTyped), c.pszShown);
        EXPECT_EQ(edit.LoopCount(), c.nCount);
    }
    // Emptying the box is shown as empty and leaves the count at 42, which Commit writes.
    EXPECT_EQ(edit.SetLoopCountText(""), "");
    EXPECT_EQ(edit.LoopCount(), 42);
    edit.Commit(m);
    EXPECT_EQ(m.nLoopMode, 0);
    EXPECT_EQ(m.wLoopCount, 42);
}

TEST(BulletEdit, NewBulletBoxesKeepShotsAndNamesWithinWhatABulletAndAFileHold) {
    struct Case {
        const char* pszTyped;
        bool bContinuous;
        const char* pszShown;
    };
    // Without continuous fire the shots stop at 56, and with it at 85. An empty box stays empty.
    const Case aCases[] = {{"56", false, "56"},
                           {"57", false, "56"},
                           {"85", true, "85"},
                           {"86", true, "85"},
                           {"60", true, "60"},
                           {"", false, ""},
                           {"99999999999999999999999", false, "56"}};
    for (const Case& c : aCases) {
        EXPECT_EQ(BulletShotsText(c.pszTyped, c.bContinuous), c.pszShown) << c.pszTyped;
    }
    bool bRemoved = false;
    EXPECT_EQ(BulletNameText("ak.47", bRemoved), "ak.47");
    EXPECT_FALSE(bRemoved);
    EXPECT_EQ(BulletNameText("a/b\\c:d*e?f\"g<h>i|j", bRemoved), "abcdefghij");
    EXPECT_TRUE(bRemoved);
}

} // namespace
