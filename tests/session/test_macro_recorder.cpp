// Recording from the keyboard: what becomes a row, what is ignored, the measured pauses, and
// that what was recorded reaches the record through the commit.
#include <gtest/gtest.h>

#include "config/KeyLayouts.h"
#include "session/MacroRecorder.h"

namespace {

// Limits shared by the recorder tests: the minimum pause of 1 ms, 512 units and 255 loops are
// fixed, while the longest pause and the event count default to 4095 and 170.
CMacroLimits Limits(int nMaxDelay = 4095, int nMaxEvents = 170) {
    CMacroLimits l;
    l.nMinDelay = 1;
    l.nMaxUnits = 512;
    l.nMaxLoop = 255;
    l.nMaxDelay = nMaxDelay;
    l.nMaxEvents = nMaxEvents;
    return l;
}

using Rows = std::vector<MacroEditorRow>;
// Row kinds get short names so expected rows read as {kind, value}; a pause row holds
// milliseconds, the other two hold a key code.
constexpr int R = MACRO_ROW_RELEASE, P = MACRO_ROW_PRESS, T = MACRO_ROW_PAUSE;

// A keyboard event as the recorder receives it: the key code, whether it is a release, and the
// millisecond time that pauses are measured from.
struct Ev {
    uint8_t byVk;
    bool bUp;
    uint64_t qwMs;
};

// Runs one recording from Start to Stop, feeding the events in order, and returns the editor's
// rows after Stop; nLayout is passed to the recorder.
Rows Record(CMacroEdit& edit, const std::vector<Ev>& vEvents, int nLayout = 0) {
    CMacroRecorder rec(edit, nLayout);
    rec.Start();
    for (const Ev& e : vEvents)
        rec.OnKey(e.byVk, e.bUp, e.qwMs);
    rec.Stop();
    return edit.Rows();
}

TEST(MacroRecorder, RowsPausesAndIgnoredEvents) {
    // Pauses are the gaps between timestamps: 1080 - 1000 = 80, 1300 - 1080 = 220 and 1310 - 1300
    // = 10. A held key's repeated presses add nothing, and its pause runs from the first press,
    // 100 - 0 = 100. A 10000 ms gap is cut to the nMaxDelay of 300.
    struct Case {
        const char* pszName;
        bool bAutoDelay;
        int nMaxDelay;
        std::vector<Ev> vEvents;
        Rows vWant;
    } aCases[] = {
        {"a, pause, b with measured pauses",
         true,
         4095,
         {{'A', false, 1000}, {'A', true, 1080}, {'B', false, 1300}, {'B', true, 1310}},
         {{P, 'A'}, {T, 80}, {R, 'A'}, {T, 220}, {P, 'B'}, {T, 10}, {R, 'B'}}},
        {"held key: the repeated presses are one",
         true,
         4095,
         {{'A', false, 0}, {'A', false, 30}, {'A', false, 60}, {'A', true, 100}},
         {{P, 'A'}, {T, 100}, {R, 'A'}}},
        {"without auto delay no pauses",
         false,
         4095,
         {{160, false, 0}, {'X', false, 500}, {'X', true, 900}, {160, true, 950}},
         {{P, 160}, {P, 'X'}, {R, 'X'}, {R, 160}}},
        {"a gap longer than the longest pause is cut",
         true,
         300,
         {{'A', false, 0}, {'A', true, 10000}},
         {{P, 'A'}, {T, 300}, {R, 'A'}}},
        {"same time: no pause row; code 0 ignored",
         true,
         4095,
         {{'A', false, 5}, {0, false, 5}, {'A', true, 5}},
         {{P, 'A'}, {R, 'A'}}},
        {"started with a key held: a leading release",
         true,
         4095,
         {{'Q', true, 0}, {'W', false, 20}},
         {{R, 'Q'}, {T, 20}, {P, 'W'}}},
    };
    for (const Case& c : aCases) {
        CMacroEdit edit(Limits(c.nMaxDelay));
        edit.SetAutoDelay(c.bAutoDelay);
        EXPECT_EQ(Record(edit, c.vEvents), c.vWant) << c.pszName;
        // Every case leaves all dirty bits set, including the cases that produce no pause rows.
        EXPECT_EQ(edit.Dirty(), MACRO_DIRTY_BITS) << c.pszName;
    }
}

TEST(MacroRecorder, StartEmptiesTheListAndTheEventLimitStopsCapturing) {
    CMacroEdit edit(Limits(4095, 5));
    edit.SetAutoDelay(false);
    // Start has to remove this Z, so all five rows left afterwards come from the recording.
    ASSERT_TRUE(edit.InsertKey(-1, 'Z'));
    std::vector<Ev> v;
    // Event i is key 'A' + i / 2, a release when i is odd, at time i. With no pause rows, capture
    // stops after the fifth event, which is C going down.
    for (int i = 0; i < 8; ++i)
        v.push_back({uint8_t('A' + i / 2), i % 2 == 1, uint64_t(i)});
    const Rows rows = Record(edit, v);
    ASSERT_EQ(rows.size(), 5u); // the earlier Z is gone, 5 of 8 events taken
    EXPECT_EQ(rows.front(), (MacroEditorRow{P, 'A'}));
    EXPECT_EQ(rows.back(), (MacroEditorRow{P, 'C'}));
}

TEST(MacroRecorder, KeysOfAnotherLayoutAreStoredByTheirUsPosition) {
    CMacroEdit edit(Limits());
    edit.SetAutoDelay(false);
    const uint8_t byZ = 'Z';
    const Rows rows = Record(edit, {{byZ, false, 0}}, 1);
    ASSERT_EQ(rows.size(), 1u);
    // Under layout 1 the stored value is the one CaptureKeyConvert gives, not the raw code.
    EXPECT_EQ(rows[0].dwValue, CaptureKeyConvert(1, byZ));
    EXPECT_NE(rows[0].dwValue, byZ); // QWERTZ: the Z key sits where US has Y
}

TEST(MacroRecorder, TheCommitWritesWhatWasRecordedWithoutTheLeadingRelease) {
    CMacroEdit edit(Limits());
    Record(
        edit,
        {{'Q', true, 0}, {162, false, 100}, {'C', false, 150}, {'C', true, 170}, {162, true, 200}});
    StMacro m{};
    edit.Commit(m);
    // Commit drops the leading Q release together with its 100 ms pause. Each remaining event
    // carries the pause to the next one: 150 - 100 = 50, 170 - 150 = 20, 200 - 170 = 30, and 0 for
    // the last.
    struct {
        uint8_t byCode;
        uint16_t wPress;
        uint32_t dwDelay;
    } aWant[] = {{162, 1, 50}, {'C', 1, 20}, {'C', 0, 30}, {162, 0, 0}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(m.Events[i].byCode, aWant[i].byCode) << i;
        EXPECT_EQ(m.Events[i].wPress, aWant[i].wPress) << i;
        EXPECT_EQ(uint32_t(m.Events[i].dwDelay), aWant[i].dwDelay) << i;
    }
    EXPECT_EQ(m.Events[4].byCode, 0);
}

} // namespace

namespace {
TEST(MacroAmountText, EmptyIsZeroAndOnlyZeroToOneHundredTwentySevenPass) {
    struct {
        const char* pszText;
        bool bOk;
        int nWant;
    } aCases[] = {{"", true, 0},
                  {"0", true, 0},
                  {"127", true, 127},
                  {"128", false, 0},
                  {"99999999999", false, 0},
                  {"1a", false, 0}};
    for (const auto& c : aCases) {
        // n starts at -1, so a passing case has to write it; an empty text gives 0.
        int n = -1;
        const CMacroEditResult r = MacroAmountFromText(c.pszText, n);
        EXPECT_EQ(bool(r), c.bOk) << c.pszText;
        if (c.bOk) {
            EXPECT_EQ(n, c.nWant) << c.pszText;
        } else {
            EXPECT_EQ(r.strMessage, "Invalid value. 0~127") << c.pszText;
        }
    }
}
} // namespace
