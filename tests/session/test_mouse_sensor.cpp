// The mouse's sensor settings through the session on the demo installation: what the sensor
// offers (resolutions, X/Y, level counts, rate lists, texts), and the edit operations the
// resolution, lift-off, rate and pointer panels and velkinctl share, with their refusals.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "config/SensorTable.h"
#include "session/SessionFixture.h"

namespace {

// Fixture for the sensor tests. It loads the demo profiles through the session and puts every mode
// into one known state, so each test starts alike. S(), m_var, m_ui and m_heard come from
// SessionTest.
class MouseSensorTest : public SessionTest {
protected:
    // These steps run before every test. Tests then change Cfg() or m_var directly to try other
    // sensors or descriptions.
    MouseSensorTest() {
        S().LoadProfiles();
        // Every level of every mode on, X = Y, level 1 active, the demo's description.
        for (int m = 0; m < MS_MODE_NUM; ++m) {
            MsMode& mode = Mode(m);
            mode.bDpiXY = 0;
            mode.byLodMask = 0;
            // Each level gets Res(i), which wraps through the sensor's list, so every level holds
            // a value the sensor offers whatever the level count.
            for (int i = 0; i < MS_DPI_LEVELS; ++i) {
                mode.Dpi[i].bOff = 0;
                mode.Dpi[i].nX = mode.Dpi[i].nY = Res(i);
            }
            // Index 0, level 1, becomes the active resolution and lift-off level of each mode.
            S().SetDpiLevel(m, 0);
            S().SetLodLevel(m, 0);
        }
        // Cleared after loading and resetting, so m_heard.Count in a test counts only that test's
        // own changes.
        m_heard.v.clear();
    }
    // Mode m of the current profile, by reference, so tests can plant stored values and read edits
    // back. It needs a current profile, which LoadProfiles provides.
    MsMode& Mode(int m) { return S().Current()->Ms.Mode[m]; }
    // The sensor description picked by nSensorCfgIndex; the index is used as it stands, so tests
    // that set it to -1 do not call this afterwards.
    SensorCfg& Cfg() { return m_var.Dev.Ms.SensorCfgs[m_var.Dev.Ms.nSensorCfgIndex]; }
    int Res(int i) {
        // The index wraps modulo the list size, e.g. with six values Res(7) is the second value;
        // an empty list gives 0.
        const std::vector<int> v = MouseSensor::Resolutions(m_var);
        return v.empty() ? 0 : v[size_t(i) % v.size()];
    }
    // Switches off the listed levels directly, as a stored profile would have them.
    void DpiOff(int m, std::initializer_list<int> l) {
        for (int i : l)
            Mode(m).Dpi[i].bOff = 1;
    }
    // The last message told to the UI, or empty when there is none, so find() on it simply fails.
    std::string Told() const { return m_ui.vTold.empty() ? "" : m_ui.vTold.back(); }
    // The whole current profile, to show a refusal changed nothing.
    std::vector<char> Snapshot() {
        const Profile* p = S().Current();
        // Copies the raw bytes of the whole Profile, so two copies compare equal only if no field
        // changed.
        return std::vector<char>(reinterpret_cast<const char*>(p),
                                 reinterpret_cast<const char*>(p) + sizeof(Profile));
    }
};

// ---- Queries.

TEST_F(MouseSensorTest, DemoMouseOffersItsSensorsValuesAndRows) {
    // The demo installation's current sensor; the queries below read its table entry and its
    // description.
    EXPECT_EQ(m_var.Dev.Ms.nCurSensor, 0x3389);
    const std::vector<int> v = MouseSensor::Resolutions(m_var);
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(v.front(), 100);
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
    EXPECT_TRUE(MouseSensor::SupportsXY(m_var));
    EXPECT_EQ(MouseSensor::LevelCount(m_var), 6);
    EXPECT_EQ(MouseSensor::LodCount(m_var), 3);
    EXPECT_EQ(MouseSensor::LodRowGap(m_var), 4);
    // Rates are stored with the hertz digits written as hex: 0x1000 is the rate RateText shows as
    // "1000" in hertz.
    EXPECT_EQ(MouseSensor::DefaultRate(m_var), 0x1000u);
}

TEST_F(MouseSensorTest, ALongSensorListIsCutAtTheSliderLimit) {
    // The table entry is edited in place, so the change lasts only for this test's fixture.
    SensorEntry* pEntry = FindSensorEntry(m_var.Dev.Ms, m_var.Dev.Ms.nCurSensor);
    ASSERT_NE(pEntry, nullptr);
    // Fills every slot with 50, 100, 150 and so on. A count of 300 claims more than the slider
    // shows, so the list stops after 250 values, the last being 50 × 250 = 12500.
    for (int i = 0; i < SENSOR_DPI_MAX; ++i)
        pEntry->Dpi[i] = 50 * (i + 1);
    pEntry->nCount = 300;
    const std::vector<int> v = MouseSensor::Resolutions(m_var);
    ASSERT_EQ(v.size(), 250u);
    EXPECT_EQ(v.front(), 50);
    EXPECT_EQ(v.back(), 50 * 250);
    pEntry->nCount = -4; // a broken table gives nothing rather than a huge list
    EXPECT_TRUE(MouseSensor::Resolutions(m_var).empty());
}

TEST_F(MouseSensorTest, UnknownSensorOffersNothing) {
    // An id with no table entry and no description: each query gives an empty or zero answer.
    m_var.Dev.Ms.nCurSensor = 0x1234;
    m_var.Dev.Ms.nSensorCfgIndex = -1;
    EXPECT_EQ(MouseSensor::Entry(m_var), nullptr);
    EXPECT_TRUE(MouseSensor::Resolutions(m_var).empty());
    EXPECT_EQ(MouseSensor::LevelCount(m_var), 0);
    EXPECT_TRUE(MouseSensor::Rates(m_var).empty());
    EXPECT_EQ(MouseSensor::DefaultRate(m_var), 0u);
}

TEST_F(MouseSensorTest, SeparateXYOnlyForItsSensorsWithShowXY) {
    struct Case {
        int32_t nSensor;
        int nShowXY;
        bool bExpected;
    } kCases[] = {
        {13152, 1, true},  {13193, 1, true},   {0x9800, 2, true},
        {13193, 0, false}, {0x3330, 1, false}, {0x9801, 1, false},
    };
    // Separate X/Y needs a sensor from the supported set and a non-zero ShowXY. The same 13193
    // with ShowXY 0 is refused, and ShowXY 2 counts as on.
    for (const Case& c : kCases) {
        m_var.Dev.Ms.nCurSensor = c.nSensor;
        m_var.Dev.Ms.ShowXY = c.nShowXY;
        EXPECT_EQ(MouseSensor::SupportsXY(m_var), c.bExpected) << std::hex << c.nSensor;
    }
}

TEST_F(MouseSensorTest, LevelCountsAreClampedToThePanelsRows) {
    struct Case {
        int32_t nDM;
        int32_t nLod;
        int nLevels;
        int nLods;
    } kCases[] = {
        {6, 0x40203, 6, 3}, {12, 0x0009, 10, 8}, {-3, 0x0000, 0, 0}, {10, 0x10008, 10, 8}};
    // DM is clamped to 0..10 levels, so 12 gives 10 and -3 gives 0. In these cases the lift-off
    // count follows the lowest byte of LOD, cut at 8: 0x40203 gives 3, while 0x0009 and 0x10008
    // give 8.
    for (const Case& c : kCases) {
        Cfg().DM = c.nDM;
        m_var.Dev.Ms.LOD = c.nLod;
        EXPECT_EQ(MouseSensor::LevelCount(m_var), c.nLevels) << c.nDM;
        EXPECT_EQ(MouseSensor::LodCount(m_var), c.nLods) << c.nLod;
    }
    // A negative row gap comes out as 0; a positive one passes through.
    Cfg().DPIH = -5;
    EXPECT_EQ(MouseSensor::LevelRowGap(m_var), 0);
    Cfg().DPIH = 7;
    EXPECT_EQ(MouseSensor::LevelRowGap(m_var), 7);
}

TEST(MouseSensorTexts, LiftOffStepsAndTheirTexts) {
    struct Case {
        int nStep;
        const char* psz;
    } kCases[] = {{0, "0.5"}, {5, "1.0"}, {7, "1.2"}, {15, "2.0"}};
    // Step n stands for 0.5 + n × 0.1 mm, so step 7 is 1.2 and step 15, the top, is 2.0. Text and
    // step must round-trip.
    for (const Case& c : kCases) {
        EXPECT_EQ(MouseSensor::LodText(c.nStep), c.psz);
        EXPECT_EQ(MouseSensor::LodStepFromText(c.psz), c.nStep) << c.psz;
    }
    struct Parse {
        const char* psz;
        int nStep;
    } kParse[] = {{"1", 5},    {"2", 15},  {"0.6", 1}, {"1.9", 14}, {"0.4", -1},  {"2.1", -1},
                  {"0", -1},   {"3", -1},  {"1.", -1}, {".5", -1},  {"1.25", -1}, {"", -1},
                  {"1,0", -1}, {" 1", -1}, {"a", -1},  {"-1", -1},  {"10", -1},   {"1.x", -1}};
    // Parsing takes a whole number, or exactly one digit after the point, within 0.5 to 2.0. "1.9"
    // gives (1.9 − 0.5) / 0.1 = 14. Forms like "1.", ".5", "1.25", a comma, a leading space, or
    // values out of range give -1.
    for (const Parse& c : kParse) {
        EXPECT_EQ(MouseSensor::LodStepFromText(c.psz), c.nStep) << '"' << c.psz << '"';
    }
}

TEST_F(MouseSensorTest, RateListsTextsAndCodes) {
    // The unit comes from the text table, so the expected strings are built from it.
    const std::string strHz = Txt("tc_hz");
    ASSERT_FALSE(strHz.empty());
    EXPECT_EQ(MouseSensor::RateText(0x1000), "1000" + strHz);
    EXPECT_EQ(MouseSensor::RateText(0x125), "125" + strHz);

    // Reduces entries to their rate codes, so whole lists compare in one check.
    auto rates = [](const std::vector<CRateEntry>& v) {
        std::vector<uint32_t> r;
        for (const CRateEntry& e : v)
            r.push_back(e.dwRate);
        return r;
    };
    EXPECT_EQ(rates(MouseSensor::Rates(m_var)),
              (std::vector<uint32_t>{0x125, 0x250, 0x500, 0x1000}));
    EXPECT_EQ(MouseSensor::Rates(m_var).back().strText, "1000" + strHz);
    // The alternative list is the full one without its top rate.
    EXPECT_EQ(rates(MouseSensor::PubgRates(m_var)), (std::vector<uint32_t>{0x125, 0x250, 0x500}));
    // A zero rate in the description is a gap, not an entry.
    Cfg().RATE2 = 0;
    EXPECT_EQ(rates(MouseSensor::Rates(m_var)), (std::vector<uint32_t>{0x125, 0x500, 0x1000}));

    struct Case {
        int nMsFw;
        int nPubg;
        int nMode;
        bool bPubg;
    } kCases[] = {{0x10, 3, 1, true},  {0x10, 3, 0, false}, {0x10, 3, 2, false},
                  {0x0F, 3, 1, false}, {0x10, 0, 1, false}, {0x310, 3, 1, true}};
    // Only mode index 1 takes the shorter list, and only with firmware 0x10 or 0x310 and a
    // non-zero nShowUsbRateForPUBGNum. RatesFor must return whichever list UsesPubgRates picks.
    for (const Case& c : kCases) {
        m_var.MsFw = c.nMsFw;
        m_var.Dev.Ms.nShowUsbRateForPUBGNum = c.nPubg;
        EXPECT_EQ(MouseSensor::UsesPubgRates(m_var, c.nMode), c.bPubg)
            << std::hex << c.nMsFw << " " << c.nPubg << " " << c.nMode;
        EXPECT_EQ(rates(MouseSensor::RatesFor(m_var, c.nMode)),
                  rates(c.bPubg ? MouseSensor::PubgRates(m_var) : MouseSensor::Rates(m_var)));
    }

    // Device codes 1 to 4 map to the four rates in ascending order; 0, 5 and -1 have no rate and
    // give 0.
    const uint32_t kCodes[][2] = {{1, 0x125}, {2, 0x250}, {3, 0x500}, {4, 0x1000}, {0, 0}, {5, 0}};
    for (const auto& c : kCodes) {
        EXPECT_EQ(MouseSensor::RateFromCode(int(c[0])), c[1]) << c[0];
    }
    EXPECT_EQ(MouseSensor::RateFromCode(-1), 0u);
}

TEST(MouseSensorRules, NextActiveLevelFollowsDpiJump) {
    const std::vector<bool> kAll = {true, true, true, true, true};
    struct Case {
        std::vector<bool> abOn;
        int nOff;
        bool bJump;
        int nExpected;
    } kCases[] = {
        {kAll, 2, false, 3},                             // above first
        {kAll, 2, true, 1},                              // below first
        {kAll, 4, false, 3},                             // nothing above: below
        {kAll, 0, true, 1},                              // nothing below: above
        {{true, false, true, false, true}, 2, false, 4}, // skips levels that are off
        {{true, false, true, false, true}, 2, true, 0},
        {{false, false, true, false, false}, 2, false, -1}, // none other on
        {{false, false, true, false, false}, 2, true, -1},
    };
    // Searching from the level being switched off, without jump the nearest on-level above is
    // taken, with jump the nearest below, and the other side is the fallback. With levels 1 and 3
    // off, switching off 2 gives 4, or 0 with jump. If no other level is on, the result is -1.
    for (const Case& c : kCases) {
        EXPECT_EQ(MouseSensor::NextActiveLevel(c.abOn, c.nOff, c.bJump), c.nExpected)
            << "off " << c.nOff << " jump " << c.bJump;
    }
}

TEST(MouseSensorRules, StepIndexFindsOnlyTableValues) {
    using namespace MouseSensor;
    // StepIndex gives the position of an exact table value, or -1. Speed 1 is first, 20 is last
    // and 3 is not in the table. The double-click table holds 900 first and 200 last, and 500 is
    // not found.
    EXPECT_EQ(StepIndex(kSpeedSteps, 11, 1), 0);
    EXPECT_EQ(StepIndex(kSpeedSteps, 11, 20), 10);
    EXPECT_EQ(StepIndex(kSpeedSteps, 11, 3), -1);
    EXPECT_EQ(StepIndex(kDoubleClickSteps, 11, 200), 10);
    EXPECT_EQ(StepIndex(kDoubleClickSteps, 11, 900), 0);
    EXPECT_EQ(StepIndex(kDoubleClickSteps, 11, 500), -1);
}

// ---- Operations.

TEST_F(MouseSensorTest, NothingHappensWithoutAProfile) {
    // A session built without LoadProfiles has no current profile. Every edit reports NoProfile,
    // nothing is told, and a device rate report returns false.
    CSession s(m_var, m_macros, m_bullets);
    WinPointer wp{3, 550, 10, 1, 0};
    EXPECT_EQ(s.SetDpiLevelOn(0, false, m_ui).eResult, EKeyEdit::NoProfile);
    EXPECT_EQ(s.SetDpiValue(0, EDpiAxis::X, 100, m_ui).eResult, EKeyEdit::NoProfile);
    EXPECT_EQ(s.SetDpiColour(0, 0xFF, m_ui).eResult, EKeyEdit::NoProfile);
    EXPECT_EQ(s.SetDpiSeparateXY(true, m_ui).eResult, EKeyEdit::NoProfile);
    EXPECT_EQ(s.SetLodLevelOn(0, false, m_ui).eResult, EKeyEdit::NoProfile);
    EXPECT_EQ(s.SetLodStep(0, 3, m_ui).eResult, EKeyEdit::NoProfile);
    EXPECT_EQ(s.SetReportRate(0x500, m_ui).eResult, EKeyEdit::NoProfile);
    EXPECT_EQ(s.SetPointer(wp, m_ui).eResult, EKeyEdit::NoProfile);
    EXPECT_FALSE(s.DeviceReportedRate(2));
    EXPECT_TRUE(m_ui.vTold.empty());
}

TEST_F(MouseSensorTest, OneResolutionLevelStaysOn) {
    // DM 5 gives this mouse five levels; with levels 4 and 5 off, three remain on.
    Cfg().DM = 5;
    DpiOff(0, {3, 4});
    // Three on, two off: one more may go.
    auto r = S().SetDpiLevelOn(0, false, m_ui);
    EXPECT_EQ(r.eResult, EKeyEdit::Done);
    // A changed sensor edit reports apply flag 2 and sends one Sensor notification.
    EXPECT_EQ(r.nApplyFlag, 2);
    EXPECT_EQ(Mode(0).Dpi[0].bOff, 1);
    EXPECT_EQ(m_heard.Count(ESessionChange::Sensor), 1);
    EXPECT_EQ(S().SetDpiLevelOn(1, false, m_ui).eResult, EKeyEdit::Done);
    // Only level 3 is left.
    const std::vector<char> before = Snapshot();
    // Refusing to switch off the last level leaves the profile byte for byte as before. The
    // notification count stays at 2, from the two edits that went through.
    r = S().SetDpiLevelOn(2, false, m_ui);
    EXPECT_EQ(r.eResult, EKeyEdit::Refused);
    EXPECT_EQ(r.nApplyFlag, 0);
    EXPECT_EQ(Told(), Txt("tc_ms13"));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(m_heard.Count(ESessionChange::Sensor), 2);
    // Switching on always goes; a level past the count as well refused with the count.
    EXPECT_EQ(S().SetDpiLevelOn(0, true, m_ui).eResult, EKeyEdit::Done);
    EXPECT_EQ(Mode(0).Dpi[0].bOff, 0);
    // Indices start at 0 but messages count from 1: index 5 is "level 6", against a count of 5.
    EXPECT_EQ(S().SetDpiLevelOn(5, true, m_ui).eResult, EKeyEdit::Refused);
    EXPECT_NE(Told().find("level 6"), std::string::npos) << Told();
    EXPECT_NE(Told().find("has 5"), std::string::npos) << Told();
    EXPECT_EQ(S().SetDpiLevelOn(-1, false, m_ui).eResult, EKeyEdit::Refused);
}

TEST_F(MouseSensorTest, SwitchingOffTheActiveLevelMovesIt) {
    struct Case {
        int nDpiJump;
        int nActive;
        int nOff;
        std::vector<int> vAlreadyOff;
        int nExpected;
    } kCases[] = {
        {0, 2, 2, {}, 3},     // level 3 of 5 off: level 4 active
        {1, 2, 2, {}, 1},     // with DpiJump: level 2
        {0, 4, 4, {}, 3},     // the highest: falls back below
        {1, 0, 0, {}, 1},     // the lowest with DpiJump: above
        {0, 1, 1, {2, 3}, 4}, // skips levels that are off
        {0, 3, 1, {}, 3},     // not the active level: it stays
    };
    // Each case resets mode 1's levels, so cases do not leak into each other. Mode 0 is held at
    // level 1 to show that the edit, sent to mode 1 by the last argument, touches only that mode.
    Cfg().DM = 5;
    for (const Case& c : kCases) {
        for (int i = 0; i < 5; ++i)
            Mode(1).Dpi[i].bOff = 0;
        for (int i : c.vAlreadyOff)
            Mode(1).Dpi[i].bOff = 1;
        m_var.Dev.Ms.DpiJump = c.nDpiJump;
        S().SetDpiLevel(1, c.nActive);
        S().SetDpiLevel(0, 0);
        EXPECT_EQ(S().SetDpiLevelOn(c.nOff, false, m_ui, 1).eResult, EKeyEdit::Done);
        EXPECT_EQ(S().DpiLevel(1), c.nExpected) << "jump " << c.nDpiJump << " off " << c.nOff;
        EXPECT_EQ(S().DpiLevel(0), 0); // another mode's active level is its own
        EXPECT_EQ(Mode(1).Dpi[c.nOff].bOff, 1);
        EXPECT_EQ(Mode(0).Dpi[c.nOff].bOff, 0);
    }
}

TEST_F(MouseSensorTest, ResolutionValuesLinkedAndSeparate) {
    const int v1600 = 1600, v800 = 800;
    // Linked: either axis sets both.
    auto r = S().SetDpiValue(1, EDpiAxis::X, v1600, m_ui);
    EXPECT_EQ(r.eResult, EKeyEdit::Done);
    EXPECT_EQ(r.nApplyFlag, 2);
    EXPECT_EQ(Mode(0).Dpi[1].nX, v1600);
    EXPECT_EQ(Mode(0).Dpi[1].nY, v1600);
    EXPECT_EQ(S().SetDpiValue(1, EDpiAxis::Y, v800, m_ui).eResult, EKeyEdit::Done);
    EXPECT_EQ(Mode(0).Dpi[1].nX, v800);
    EXPECT_EQ(Mode(0).Dpi[1].nY, v800);
    // Separate: only the axis named.
    ASSERT_EQ(S().SetDpiSeparateXY(true, m_ui).eResult, EKeyEdit::Done);
    EXPECT_EQ(Mode(0).bDpiXY, 1);
    EXPECT_EQ(S().SetDpiValue(1, EDpiAxis::Y, v1600, m_ui).eResult, EKeyEdit::Done);
    EXPECT_EQ(Mode(0).Dpi[1].nX, v800);
    EXPECT_EQ(Mode(0).Dpi[1].nY, v1600);
    // With the axes separate, 26000 on level 3's X leaves its Y at the fixture's value, Res(2).
    EXPECT_EQ(S().SetDpiValue(2, EDpiAxis::X, 26000, m_ui).eResult, EKeyEdit::Done);
    EXPECT_EQ(Mode(0).Dpi[2].nX, 26000);
    EXPECT_EQ(Mode(0).Dpi[2].nY, Res(2));
    // Linking again copies every level's X into its Y.
    m_heard.v.clear();
    // Linking copies X into Y for every level up to LevelCount, so level 2 ends at 800 on both
    // axes. The whole change sends one Sensor notification.
    r = S().SetDpiSeparateXY(false, m_ui);
    EXPECT_EQ(r.eResult, EKeyEdit::Done);
    EXPECT_EQ(r.nApplyFlag, 2);
    EXPECT_EQ(Mode(0).bDpiXY, 0);
    for (int i = 0; i < MouseSensor::LevelCount(m_var); ++i) {
        EXPECT_EQ(Mode(0).Dpi[i].nY, Mode(0).Dpi[i].nX) << i;
    }
    EXPECT_EQ(Mode(0).Dpi[1].nY, v800);
    EXPECT_EQ(m_heard.Count(ESessionChange::Sensor), 1);
    // Other modes untouched.
    EXPECT_EQ(Mode(1).Dpi[1].nX, Res(1));
}

TEST_F(MouseSensorTest, LinkingAProfileWhoseYsDifferStillCopies) {
    // Linked already, but a stored profile holds different Ys: linking puts them right.
    Mode(0).Dpi[3].nY = Mode(0).Dpi[3].nX + 100;
    auto r = S().SetDpiSeparateXY(false, m_ui);
    EXPECT_EQ(r.eResult, EKeyEdit::Done);
    EXPECT_EQ(r.nApplyFlag, 2);
    EXPECT_EQ(Mode(0).Dpi[3].nY, Mode(0).Dpi[3].nX);
    // And now nothing is left to change.
    r = S().SetDpiSeparateXY(false, m_ui);
    EXPECT_EQ(r.eResult, EKeyEdit::Done);
    EXPECT_EQ(r.nApplyFlag, 0);
}

TEST_F(MouseSensorTest, ResolutionRefusals) {
    const std::vector<char> before = Snapshot();
    struct Case {
        std::function<CKeyEditResult()> fn;
        std::string strTold;
    };
    // Level 5 is switched off so the first case has an off level. Each refusal is checked against
    // this state, and the last check confirms DpiOff really changed the bytes.
    DpiOff(0, {4});
    const std::vector<char> withOff = Snapshot();
    std::vector<Case> vCases = {
        {[&] { return S().SetDpiValue(4, EDpiAxis::X, 800, m_ui); }, "level 5 is off"},
        {[&] { return S().SetDpiValue(0, EDpiAxis::X, 850, m_ui); }, "850 is not a resolution"},
        {[&] { return S().SetDpiValue(0, EDpiAxis::X, 0, m_ui); }, "0 is not a resolution"},
        {[&] { return S().SetDpiValue(6, EDpiAxis::X, 800, m_ui); }, "level 7: this mouse has 6"},
        {[&] { return S().SetDpiColour(6, 0xFF, m_ui); }, "level 7"},
    };
    // Each case must be refused with apply flag 0 and exactly one message containing its text,
    // leaving the profile as it was.
    for (const Case& c : vCases) {
        m_ui.vTold.clear();
        const CKeyEditResult r = c.fn();
        EXPECT_EQ(r.eResult, EKeyEdit::Refused) << c.strTold;
        EXPECT_EQ(r.nApplyFlag, 0);
        ASSERT_EQ(m_ui.vTold.size(), 1u) << c.strTold;
        EXPECT_NE(Told().find(c.strTold), std::string::npos) << Told();
        EXPECT_EQ(Snapshot(), withOff);
    }
    // The list of values the message offers is the sensor's.
    S().SetDpiValue(0, EDpiAxis::X, 850, m_ui);
    // Evenly spaced values are grouped into runs. The demo sensor's list is two runs: hundreds up
    // to 16000, then thousands up to 26000.
    EXPECT_NE(Told().find("It offers 100 to 16000 in steps of 100, 17000 to 26000 in steps of "
                          "1000."),
              std::string::npos)
        << Told();
    // Values in no even run are listed one by one.
    SensorEntry* pEntry = FindSensorEntry(m_var.Dev.Ms, m_var.Dev.Ms.nCurSensor);
    // 400 to 1600 form a run of step 400; 3200 and 5000 fit no run and are listed singly. Cut to
    // two values, no run is formed and both are listed.
    const int kValues[] = {400, 800, 1200, 1600, 3200, 5000};
    std::copy(std::begin(kValues), std::end(kValues), pEntry->Dpi);
    pEntry->nCount = 6;
    S().SetDpiValue(0, EDpiAxis::X, 850, m_ui);
    EXPECT_NE(Told().find("It offers 400 to 1600 in steps of 400, 3200, 5000."), std::string::npos)
        << Told();
    pEntry->nCount = 2;
    S().SetDpiValue(0, EDpiAxis::X, 850, m_ui);
    EXPECT_NE(Told().find("It offers 400, 800."), std::string::npos) << Told();
    // None of these refused edits sent a Sensor notification.
    EXPECT_EQ(m_heard.Count(ESessionChange::Sensor), 0);
    EXPECT_NE(before, withOff);
}

TEST_F(MouseSensorTest, SeparateXYRefusedWhereTheSensorCannot) {
    // ShowXY 0 takes separate X/Y away from the demo sensor, so splitting is refused with a
    // message and no change.
    m_var.Dev.Ms.ShowXY = 0;
    const std::vector<char> before = Snapshot();
    EXPECT_EQ(S().SetDpiSeparateXY(true, m_ui).eResult, EKeyEdit::Refused);
    EXPECT_NE(Told().find("separately"), std::string::npos);
    EXPECT_EQ(Snapshot(), before);
    // A profile stored separate (made for another mouse) edits X and Y together here, as the
    // panel shows them.
    Mode(0).bDpiXY = 1;
    const int nValue = MouseSensor::Resolutions(m_var).front();
    // Y is planted at the largest value, so the check below shows that the X edit overwrote it.
    Mode(0).Dpi[0].nY = MouseSensor::Resolutions(m_var).back();
    ASSERT_EQ(S().SetDpiValue(0, EDpiAxis::X, nValue, m_ui).eResult, EKeyEdit::Done);
    EXPECT_EQ(Mode(0).Dpi[0].nX, nValue);
    EXPECT_EQ(Mode(0).Dpi[0].nY, nValue);
    // Linking a profile stored separate is always allowed.
    EXPECT_EQ(S().SetDpiSeparateXY(false, m_ui).eResult, EKeyEdit::Done);
    EXPECT_EQ(Mode(0).bDpiXY, 0);
}

TEST_F(MouseSensorTest, ColourKeepsRedGreenBlue) {
    // The fourth byte is not part of the colour and must survive the edit.
    Mode(0).Dpi[2].rgb[3] = 0x5A;
    auto r = S().SetDpiColour(2, 0xFF112233, m_ui);
    EXPECT_EQ(r.eResult, EKeyEdit::Done);
    EXPECT_EQ(r.nApplyFlag, 2);
    EXPECT_EQ(Mode(0).Dpi[2].rgb[0], 0x33);
    EXPECT_EQ(Mode(0).Dpi[2].rgb[1], 0x22);
    EXPECT_EQ(Mode(0).Dpi[2].rgb[2], 0x11);
    EXPECT_EQ(Mode(0).Dpi[2].rgb[3], 0x5A);
    EXPECT_EQ(m_heard.Count(ESessionChange::Sensor), 1);
    // The notification's nValue is the index of the mode edited, here 0.
    EXPECT_EQ(m_heard.v.back().nValue, 0);
    // The same colour again: done, nothing to apply, nobody told.
    r = S().SetDpiColour(2, 0x112233, m_ui);
    EXPECT_EQ(r.eResult, EKeyEdit::Done);
    // 0x112233 differs from the last value only in the ignored top byte, so nothing changed.
    EXPECT_EQ(r.nApplyFlag, 0);
    EXPECT_EQ(m_heard.Count(ESessionChange::Sensor), 1);
}

TEST_F(MouseSensorTest, UnchangedEditsAskNoApply) {
    WinPointer wp = Mode(0).Sys;
    // Each edit restates a value the mode already holds. Brace initialisation runs them in the
    // order written.
    const CKeyEditResult kResults[] = {
        S().SetDpiLevelOn(0, true, m_ui),
        S().SetDpiValue(0, EDpiAxis::X, Mode(0).Dpi[0].nX, m_ui),
        S().SetDpiSeparateXY(false, m_ui),
        S().SetLodLevelOn(0, true, m_ui),
        S().SetLodStep(0, Mode(0).byLod[0], m_ui),
        S().SetReportRate(uint32_t(Mode(0).nRate), m_ui),
        S().SetPointer(wp, m_ui),
    };
    for (const CKeyEditResult& r : kResults) {
        EXPECT_EQ(r.eResult, EKeyEdit::Done);
        EXPECT_EQ(r.nApplyFlag, 0);
    }
    EXPECT_EQ(m_heard.Count(ESessionChange::Sensor), 0);
    EXPECT_TRUE(m_ui.vTold.empty());
}

TEST_F(MouseSensorTest, OneLiftOffLevelStaysOnAndTheActiveOneMoves) {
    // The demo mouse shows three lift-off levels.
    Mode(0).byLodNum = 3;
    S().SetLodLevel(0, 1);
    // Switching off the active lift-off level moves it by the same rule as resolution levels.
    auto r = S().SetLodLevelOn(1, false, m_ui);
    EXPECT_EQ(r.eResult, EKeyEdit::Done);
    EXPECT_EQ(r.nApplyFlag, 2);
    EXPECT_EQ(S().LodLevel(0), 2); // DpiJump 0: above first
    // Levels from the shown count up are marked off as the panel stores them.
    EXPECT_EQ(Mode(0).byLodMask, 0xFF & ~0x05);
    EXPECT_EQ(S().SetLodLevelOn(2, false, m_ui).eResult, EKeyEdit::Done);
    // With level 3 off as well, only level 1 is left, so the active level falls back to index 0
    // and switching that off is refused.
    EXPECT_EQ(S().LodLevel(0), 0);
    const std::vector<char> before = Snapshot();
    EXPECT_EQ(S().SetLodLevelOn(0, false, m_ui).eResult, EKeyEdit::Refused);
    EXPECT_EQ(Told(), Txt("tc_ms13"));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(S().SetLodLevelOn(3, true, m_ui).eResult, EKeyEdit::Refused);
    EXPECT_NE(Told().find("lift-off level 4: this mouse has 3"), std::string::npos) << Told();
    EXPECT_EQ(S().SetLodLevelOn(1, true, m_ui).eResult, EKeyEdit::Done);
    // Level 2 comes back on: 0xFC clears bits 0 and 1, and level 3 stays off.
    EXPECT_EQ(Mode(0).byLodMask, 0xFF & ~0x03);
}

TEST_F(MouseSensorTest, LiftOffCountFallsBackForOldProfiles) {
    struct Case {
        uint8_t byLodNum;
        bool bSecondOff; // switching off a second of the three levels
    } kCases[] = {{0, true}, {9, true}, {3, true}, {2, false}};
    // A stored count of 0 or 9 falls back to the sensor's three levels, so two of three may go
    // off. A stored count of 2 leaves two levels, and the second switch-off is refused as the last
    // one on.
    for (const Case& c : kCases) {
        Mode(0).byLodNum = c.byLodNum;
        Mode(0).byLodMask = 0;
        S().SetLodLevel(0, 0);
        EXPECT_EQ(S().SetLodLevelOn(0, false, m_ui).eResult, EKeyEdit::Done) << int(c.byLodNum);
        EXPECT_EQ(S().SetLodLevelOn(1, false, m_ui).eResult,
                  c.bSecondOff ? EKeyEdit::Done : EKeyEdit::Refused)
            << int(c.byLodNum);
    }
}

TEST_F(MouseSensorTest, LiftOffSteps) {
    auto r = S().SetLodStep(2, 15, m_ui);
    EXPECT_EQ(r.eResult, EKeyEdit::Done);
    EXPECT_EQ(r.nApplyFlag, 2);
    EXPECT_EQ(Mode(0).byLod[2], 15);
    EXPECT_EQ(MouseSensor::LodText(Mode(0).byLod[2]), "2.0");
    EXPECT_EQ(m_heard.Count(ESessionChange::Sensor), 1);
    const std::vector<char> before = Snapshot();
    // 16 is one past the top step, and -1 and 255 are out of range too. Each refusal names the
    // millimetre range.
    for (int nStep : {16, -1, 255}) {
        EXPECT_EQ(S().SetLodStep(0, nStep, m_ui).eResult, EKeyEdit::Refused) << nStep;
        EXPECT_NE(Told().find("0.5 to 2.0 mm"), std::string::npos) << Told();
    }
    // Bit 1 marks lift-off level 2 off, and setting its step is refused as for an off resolution
    // level.
    Mode(0).byLodMask = 0x02;
    const std::vector<char> withOff = Snapshot();
    EXPECT_EQ(S().SetLodStep(1, 3, m_ui).eResult, EKeyEdit::Refused);
    EXPECT_NE(Told().find("Lift-off level 2 is off"), std::string::npos) << Told();
    EXPECT_EQ(Snapshot(), withOff);
    EXPECT_NE(before, withOff);
}

TEST_F(MouseSensorTest, ReportRateFromTheModesList) {
    const std::string strHz = Txt("tc_hz");
    // Mode 0 uses the full list, so 0x500 is taken and the notification names mode 0.
    auto r = S().SetReportRate(0x500, m_ui, 0);
    EXPECT_EQ(r.eResult, EKeyEdit::Done);
    EXPECT_EQ(r.nApplyFlag, 2);
    EXPECT_EQ(Mode(0).nRate, 0x500);
    EXPECT_EQ(m_heard.v.back().nValue, 0);
    // Mode index 1 of this mouse offers the other list, without 1000.
    const std::vector<char> before = Snapshot();
    // The refusal names the rate asked for and lists the mode's own rates with the unit text.
    EXPECT_EQ(S().SetReportRate(0x1000, m_ui, 1).eResult, EKeyEdit::Refused);
    EXPECT_NE(Told().find("1000" + strHz), std::string::npos) << Told();
    EXPECT_NE(Told().find("125" + strHz + ", 250" + strHz + ", 500" + strHz), std::string::npos)
        << Told();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(S().SetReportRate(0x250, m_ui, 1).eResult, EKeyEdit::Done);
    EXPECT_EQ(Mode(1).nRate, 0x250);
    // Decimal 1000 is not a stored rate.
    EXPECT_EQ(S().SetReportRate(1000, m_ui, 0).eResult, EKeyEdit::Refused);
}

TEST_F(MouseSensorTest, DeviceReportedRateFollowsInTheCurrentMode) {
    // The current mode is 2, so a rate the device reports lands there: code 4 becomes 0x1000, and
    // one notification names mode 2.
    S().Current()->Ms.nMode = 2;
    Mode(2).nRate = 0x125;
    EXPECT_TRUE(S().DeviceReportedRate(4));
    EXPECT_EQ(Mode(2).nRate, 0x1000);
    EXPECT_EQ(m_heard.Count(ESessionChange::Sensor), 1);
    EXPECT_EQ(m_heard.v.back().nValue, 2);
    // Codes without a rate return false and leave the rate and the notifications unchanged.
    for (int nCode : {0, 5, -1}) {
        EXPECT_FALSE(S().DeviceReportedRate(nCode)) << nCode;
    }
    EXPECT_EQ(Mode(2).nRate, 0x1000);
    EXPECT_EQ(m_heard.Count(ESessionChange::Sensor), 1);
}

TEST_F(MouseSensorTest, PointerSettingsTakeTheirSteps) {
    struct Case {
        WinPointer wp; // nTrails given is never stored
        bool bOk;
        const char* pszTold;
    } kCases[] = {
        {{-1, 200, 20, 0, 9}, true, ""},
        {{10, 900, 1, 1, 9}, true, ""},
        {{1, 550, 2, 0, 9}, true, ""},
        {{3, 550, 3, 1, 0}, false, "1, 2, 4, 6, 8, 10"},
        {{3, 500, 10, 1, 0}, false, "900, 830"},
        {{0, 550, 10, 1, 0}, false, "1 to 10 lines"},
        {{11, 550, 10, 1, 0}, false, "1 to 10 lines"},
        {{-2, 550, 10, 1, 0}, false, "1 to 10 lines"},
        {{3, 550, 10, 2, 0}, false, "on (1) or off (0)"},
    };
    // The stored trails value 7 must outlast every accepted edit.
    Mode(0).Sys = WinPointer{3, 550, 10, 1, 7};
    for (const Case& c : kCases) {
        const std::vector<char> before = Snapshot();
        m_ui.vTold.clear();
        const CKeyEditResult r = S().SetPointer(c.wp, m_ui);
        const WinPointer& s = Mode(0).Sys;
        if (c.bOk) {
            EXPECT_EQ(r.eResult, EKeyEdit::Done);
            // Accepted pointer edits give apply flag 8, where sensor edits give 2.
            EXPECT_EQ(r.nApplyFlag, 8);
            EXPECT_EQ(s.nWheelLines, c.wp.nWheelLines);
            EXPECT_EQ(s.nDblClickMs, c.wp.nDblClickMs);
            EXPECT_EQ(s.nSpeed, c.wp.nSpeed);
            EXPECT_EQ(s.bEnhance, c.wp.bEnhance);
            EXPECT_EQ(s.nTrails, 7);
            EXPECT_TRUE(m_ui.vTold.empty());
        } else {
            EXPECT_EQ(r.eResult, EKeyEdit::Refused) << c.pszTold;
            EXPECT_NE(Told().find(c.pszTold), std::string::npos) << Told();
            EXPECT_EQ(Snapshot(), before);
        }
    }
    EXPECT_EQ(Mode(1).Sys.nSpeed, Mode(2).Sys.nSpeed); // other modes untouched
}

TEST_F(MouseSensorTest, EditsGoToTheModeNamedElseTheCurrentOne) {
    // With no mode argument, edits go to the current mode, here 2. Naming mode 0 edits only that
    // mode and leaves the current mode as it was.
    S().Current()->Ms.nMode = 2;
    EXPECT_EQ(S().SetDpiColour(0, 0x010203, m_ui).eResult, EKeyEdit::Done);
    EXPECT_EQ(Mode(2).Dpi[0].rgb[0], 0x03);
    EXPECT_EQ(m_heard.v.back().nValue, 2);
    EXPECT_EQ(S().SetDpiColour(0, 0x040506, m_ui, 0).eResult, EKeyEdit::Done);
    EXPECT_EQ(Mode(0).Dpi[0].rgb[0], 0x06);
    EXPECT_EQ(Mode(2).Dpi[0].rgb[0], 0x03);
    EXPECT_EQ(S().Current()->Ms.nMode, 2);
}

TEST_F(MouseSensorTest, RestoringPutsEverySensorSettingOfTheModeBack) {
    // Copies taken before editing: mode 1 to restore, and mode 0 to show restoring touches no
    // other mode.
    const MsMode saved = Mode(1);
    const MsMode other = Mode(0);
    // One edit of every kind goes to mode 1, so a restore that missed any field would fail the
    // memcmp below.
    EXPECT_EQ(S().SetDpiSeparateXY(true, m_ui, 1).eResult, EKeyEdit::Done);
    EXPECT_EQ(S().SetDpiValue(0, EDpiAxis::Y, 26000, m_ui, 1).eResult, EKeyEdit::Done);
    EXPECT_EQ(S().SetDpiColour(1, 0x123456, m_ui, 1).eResult, EKeyEdit::Done);
    EXPECT_EQ(S().SetDpiLevelOn(2, false, m_ui, 1).eResult, EKeyEdit::Done);
    EXPECT_EQ(S().SetLodStep(0, 9, m_ui, 1).eResult, EKeyEdit::Done);
    EXPECT_EQ(S().SetLodLevelOn(1, false, m_ui, 1).eResult, EKeyEdit::Done);
    EXPECT_EQ(S().SetReportRate(0x125, m_ui, 1).eResult, EKeyEdit::Done);
    EXPECT_EQ(S().SetPointer(WinPointer{-1, 200, 20, 0, 0}, m_ui, 1).eResult, EKeyEdit::Done);
    ASSERT_NE(std::memcmp(&Mode(1), &saved, sizeof(MsMode)), 0);
    m_heard.v.clear();
    // The saved mode is written back whole, with a single Sensor notification naming mode 1.
    S().RestoreSensorSettings(saved, 1);
    EXPECT_EQ(std::memcmp(&Mode(1), &saved, sizeof(MsMode)), 0);
    EXPECT_EQ(std::memcmp(&Mode(0), &other, sizeof(MsMode)), 0);
    ASSERT_EQ(m_heard.Count(ESessionChange::Sensor), 1);
    EXPECT_EQ(m_heard.v.back().nValue, 1);
}

} // namespace
