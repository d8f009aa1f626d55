// Macros as text: every kind of step survives record -> text -> record, key names read back
// as their codes, and bad lines are refused with their line number.
#include <gtest/gtest.h>

#include <cstring>

#include "config/KeyNames.h"
#include "session/MacroText.h"
#include "storage/MacroFile.h"

namespace {

// These text rules use layout 0. The toggle play mode is allowed unless bThirdLoop is false, and
// the mouse mask is 0x7F unless a test narrows it. The error texts below show that these limits
// allow pauses from 1 to 4095 ms and repeat counts from 1 to 255.
CMacroTextRules Rules(bool bThirdLoop = true, int nMask = 0x7F) {
    CMacroTextRules r;
    r.limits = CMacroLimits{1, 506, 20, 255, 4095, 168};
    r.nLayout = 0;
    r.bThirdLoop = bThirdLoop;
    r.nMouseMask = nMask;
    return r;
}

// The record a text gives once committed.
StMacro Committed(const std::string& strText, const CMacroTextRules& rules) {
    // Parses the text into a new editor built from the rules' limits, then commits it into a new
    // record named t. A parse failure fails the calling test and reports the parser's message.
    StMacro m;
    NewMacroRecord(m, "t");
    CMacroEdit edit(rules.limits);
    std::string strError;
    EXPECT_TRUE(ParseMacroText(strText, rules, edit, strError)) << strError;
    edit.Commit(m);
    return m;
}

TEST(MacroText, EveryKindOfStepRoundTrips) {
    StMacro m;
    NewMacroRecord(m, "all");
    m.bAutoDelay = 0;
    m.nLoopMode = 0;
    m.wLoopCount = 17;
    // The second value of each event is an amount, used by the wheel and move steps. A press
    // followed by the release of the same key is written as one click line carrying the press's
    // delay. A delay on any other event follows it as a wait line.
    const MacroEvent aEvents[] = {
        {162, 0, 1, 0},  {'A', 0, 1, 20},  {'A', 0, 0, 0}, {162, 0, 0, 5}, // LCtrl+A
        {240, 0, 1, 30}, {240, 0, 0, 0},                                   // click left
        {241, 0, 1, 0},  {243, 0, 0, 0},                                   // odd pair
        {245, 3, 0, 0},  {246, 255, 0, 9},                                 // wheel amounts
        {245, 0, 0, 0},  {246, 0, 1, 0},                                   // plain wheel
        {247, 1, 0, 0},  {248, 2, 0, 0},   {249, 3, 0, 0}, {250, 127, 0, 4095},
        {251, 0, 0, 0},  {251, 6, 0, 0},                                   // special
        {37, 0, 1, 0},   {39, 0, 0, 0},    {96, 0, 1, 0},  {145, 0, 0, 0}, // blanks in names
        {163, 0, 1, 0},  {161, 0, 1, 0},   {165, 0, 1, 0}, {92, 0, 1, 0},
        {16, 0, 0, 0},   {17, 0, 0, 0},    {18, 0, 0, 0},  {13, 0, 1, 0},
        {43, 0, 0, 0},   {108, 0, 1, 0},   {7, 0, 0, 1}, // shared, unnamed
    };
    // Only the listed events are copied in. The rest of Events stays as NewMacroRecord left it and
    // still takes part in the byte comparison below.
    std::memcpy(m.Events, aEvents, sizeof aEvents);
    const std::string strText = FormatMacroText(m, Rules());
    StMacro back = Committed(strText, Rules());
    // The whole event array is compared byte for byte, so codes, amounts, press flags, delays and
    // the untouched tail all have to come back.
    EXPECT_EQ(std::memcmp(back.Events, m.Events, sizeof m.Events), 0) << strText;
    EXPECT_EQ(back.wLoopCount, 17);
    EXPECT_EQ(back.bAutoDelay, 0u);
    // The text reads as a user would write it.
    EXPECT_NE(strText.find("down LCtrl\nclick A 20\nup LCtrl\nwait 5\nclick left 30\n"),
              std::string::npos)
        << strText;
    // A wheel event with an amount is written as wheel down N. With amount 0 it becomes a plain up
    // or down of the wheelup or wheeldown key.
    EXPECT_NE(strText.find("wheel down 255\nwait 9\nup wheelup\ndown wheeldown\n"),
              std::string::npos);
    EXPECT_NE(strText.find("move special\nmove special 6\n"), std::string::npos);
    EXPECT_NE(strText.find("down ArrowLeft\nup ArrowRight\ndown Num0\nup ScrollLock\n"),
              std::string::npos);
    EXPECT_NE(strText.find("down Enter\nup vk:43\n"), std::string::npos); // 43 shares the name
    EXPECT_NE(strText.find("up vk:7\nwait 1\n"), std::string::npos);      // 7 has no name
    // Formatting the parsed record again gives the same text, so the conversion loses nothing in
    // either direction.
    EXPECT_EQ(FormatMacroText(back, Rules()), strText);
}

TEST(MacroText, PlayModesRoundTrip) {
    // Each of the three play modes survives the round trip; auto delay, which the test does not
    // set, reads back as 1.
    for (int nMode : {0, 1, 2}) {
        StMacro m;
        NewMacroRecord(m, "m");
        m.nLoopMode = nMode;
        m.Events[0] = {'Q', 0, 1, 0};
        m.Events[1] = {'Q', 0, 0, 0};
        StMacro back = Committed(FormatMacroText(m, Rules()), Rules());
        EXPECT_EQ(back.nLoopMode, nMode);
        EXPECT_EQ(back.bAutoDelay, 1u);
    }
}

TEST(MacroText, KeyNamesAreTheKeynameNamesInAnyCaseAndSpacing) {
    // Case, extra blanks and underscores do not matter. DOWN l_ctrl gives 162, num 5 gives 101,
    // Page Up gives 33, vk:200 gives 200 and Middle gives 242, and the name GetKeyName gives for
    // 0xBA reads back as 0xBA. Each click line yields a press and a release of one code.
    const std::string strText = "# comment\n\n  DOWN  l_ctrl\nUp num 5\nclick Page Up 0\n"
                                "click vk:200 3\nclick Middle 1\nclick " +
                                GetKeyName(0xBA, 0) + " 0\n";
    StMacro m = Committed(strText, Rules());
    const uint8_t aWant[] = {162, 101, 33, 33, 200, 200, 242, 242, 0xBA, 0xBA};
    for (size_t i = 0; i < sizeof aWant; ++i) {
        EXPECT_EQ(m.Events[i].byCode, aWant[i]) << i;
    }
    // Event 4 is the press made by click vk:200 3, and it carries that click's 3 ms pause.
    EXPECT_EQ(uint32_t(m.Events[4].dwDelay), 3u);
}

TEST(MacroText, BadLinesAreRefusedWithTheirNumber) {
    struct {
        const char* pszText;
        const char* pszError;
    } aCases[] = {
        {"down A\njump 3\n", "line 2: unknown step jump"},
        {"down A\nup Nokey\n", "line 2: unknown key Nokey"},
        {"down A\nwait 0\n", "line 2: The pause must lie between 1 and 4095 ms."},
        {"down A\nwait 4096\n", "line 2: The pause must lie between 1 and 4095 ms."},
        {"down A\nwait -5\n", "line 2: write wait MS"},
        {"#x\nwait 5\ndown A\n", "line 2: a step before the first press would be dropped"},
        {"up A\n", "line 1: a step before the first press would be dropped"},
        {"move left 3\n", "line 1: a step before the first press would be dropped"},
        {"down A\nloop 0\n", "line 2: The repeat count must lie between 1 and 255."},
        {"down A\nloop 256\n", "line 2: The repeat count must lie between 1 and 255."},
        {"loop forever\n", "line 1: write loop N, loop hold or loop toggle"},
        {"autodelay maybe\n", "line 1: write autodelay on or autodelay off"},
        {"down A\nwheel left 3\n", "line 2: write wheel up N or wheel down N"},
        {"down A\nmove up 256\n", "line 2: the amount is a number from 0 to 255: 256"},
        {"down A\nmove up\n", "line 2: write move left|right|up|down N or move special"},
        {"click A\n", "line 1: write click KEY MS"},
        {"click A x\n", "line 1: the pause of a click is a number of ms: x"},
        {"down vk:0\n", "line 1: unknown key vk:0"},
        {"down vk:240\n", "line 1: unknown key vk:240"},
    };
    for (const auto& c : aCases) {
        CMacroEdit edit(Rules().limits);
        std::string strError;
        EXPECT_FALSE(ParseMacroText(c.pszText, Rules(), edit, strError)) << c.pszText;
        // An rfind at position 0 checks only that the message begins with the expected text.
        EXPECT_EQ(strError.rfind(c.pszError, 0), 0u) << c.pszText << " -> " << strError;
    }
    // The installation's own limits: no toggle mode, only the left button.
    CMacroEdit edit(Rules().limits);
    std::string strError;
    // Rules(false) removes the toggle mode; the same editor is then reused for the next parse.
    EXPECT_FALSE(ParseMacroText("down A\nloop toggle\n", Rules(false), edit, strError));
    EXPECT_EQ(strError, "line 2: This play mode is not offered for these devices.");
    EXPECT_FALSE(ParseMacroText("click left 5\nclick right 5\n", Rules(true, 1), edit, strError));
    EXPECT_EQ(strError, "line 2: This macro contains unsupported key.");
}

TEST(MacroText, TheBudgetAndEventLimitHoldForTexts) {
    CMacroTextRules rules = Rules();
    rules.limits.nMaxUnits = 128;
    // 21 clicks are 42 press/release rows: 2 + 3 * 42 = 128 after them, so line 22 is
    // refused whole, its press not left behind without a release.
    std::string strText;
    for (int i = 0; i < 22; ++i)
        strText += "click A 0\n";
    CMacroEdit edit(rules.limits);
    std::string strError;
    EXPECT_FALSE(ParseMacroText(strText, rules, edit, strError));
    EXPECT_EQ(strError, "line 22: The number of key has reached its maximum.");
    // Removing the last line's 10 characters leaves 21 clicks, which exactly fill the 128 units
    // and parse.
    strText.resize(strText.size() - 10);
    EXPECT_TRUE(ParseMacroText(strText, rules, edit, strError)) << strError;

    rules.limits.nMaxEvents = 4;
    EXPECT_FALSE(ParseMacroText("click A 1\nclick B 1\nclick C 1\n", rules, edit, strError));
    EXPECT_EQ(strError, "line 3: The number of key has reached its maximum.");
}

} // namespace
