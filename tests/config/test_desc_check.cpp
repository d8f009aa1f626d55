// Checks of the device descriptions that need no device.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "config/DescCheck.h"
#include "config/GlobalVar.h"
#include "config/IniFile.h"
#include "config/KbPadDescLoader.h"
#include "config/MouseDescLoader.h"
#include "config/PngSize.h"
#include "platform/MessageBox.h"
#include "support/PngSamples.h"
#include "support/TestDirs.h"

namespace {

// Each test builds a description in a fresh CGlobalVar and reads back what CheckDescriptions or
// CheckSkinFiles reports. Message boxes raised by the loaders are caught in m_sink rather than
// shown, so a test can also require that none were raised.
class DescCheckTest : public ::testing::Test {
protected:
    // The sink is installed before any loader runs. TearDown clears it again, so a later test
    // never writes into this fixture's destroyed sink.
    void SetUp() override { SetMessageBoxSink(&m_sink); }
    void TearDown() override { SetMessageBoxSink(nullptr); }

    // Loads only the sections whose firmware number is nonzero, then returns the problems found in
    // the filled description. For example, Check(kGoodMouse, 0, 0, 0) never reads [MS]. A section
    // given a zero firmware number is therefore neither loaded nor checked.
    std::vector<std::string> Check(const std::string& strIni, int nMsFw, int nKbFw, int nPadFw) {
        // A new CGlobalVar on each call, so nothing loaded for an earlier row carries over into
        // the next check.
        auto pVar = std::make_unique<CGlobalVar>();
        pVar->MsFw = nMsFw;
        pVar->KbFw = nKbFw;
        pVar->PadFw = nPadFw;
        CIniFile ini;
        ini.LoadFromBytes(strIni.data(), strIni.size());
        if (nMsFw)
            LoadMsSection(ini, *pVar);
        if (nKbFw)
            LoadKbSection(ini, *pVar);
        if (nPadFw)
            LoadPadSection(ini, *pVar);
        return CheckDescriptions(*pVar);
    }

    CCollectingMessageSink m_sink;
};

// One sensor, 0x3360, is described by SENSOR_1 with two buttons whose matrix indices differ.
// Several rows below append keys to this text, which lands them inside SENSOR_1.
const char* const kGoodMouse = "[MS]\nSensor=0x3360\n[SENSOR_1]\nSensor=0x3360\nKM=4\n"
                               "K1_1=1,11,0,1\nK2_1=1,13,0,2\n";
// Two keys with different matrix indices, and MaxEftKeyIndex equal to their count. Rows use
// replace(0, 4, ...) on "[KB]" to slip extra keys into [KB] while the rest of the text stays as it
// is.
const char* const kGoodKb = "[KB]\nVID=1\nPID=2\nMaxEftKeyIndex=2\n[KBKEY]\n"
                            "K1=0,0,10,10,2,41,0,0,0\nK2=10,0,20,10,2,42,0,1,1\n";

} // namespace

// Each device is checked alone with its own firmware number. An empty file with every firmware
// number zero has nothing to check and reports nothing.
TEST_F(DescCheckTest, ConsistentDescriptionsHaveNoProblem) {
    EXPECT_EQ(Check(kGoodMouse, 0x10, 0, 0), std::vector<std::string>{});
    EXPECT_EQ(Check(kGoodKb, 0, 20, 0), std::vector<std::string>{});
    EXPECT_EQ(Check("[PAD]\nVID=1\nPID=2\n", 0, 0, 40), std::vector<std::string>{});
    EXPECT_EQ(Check("", 0, 0, 0), std::vector<std::string>{});
}

// Only the first problem reported is compared, so each row must make its fault the first one
// found. The fourth number of a K entry reads as base 16: "15" becomes position 21, one past 20,
// while "1" and "0" stay 1 and 0.
TEST_F(DescCheckTest, Problems) {
    struct Row {
        std::string strIni;
        int nMsFw, nKbFw, nPadFw;
        std::string strProblem; // the first problem reported
    };
    const Row rows[] = {
        {"[MS]\nSensor=0x3389\n[SENSOR_1]\nSensor=0x3360\n", 0x10, 0, 0,
         "MS: Sensor 0x3389 has no SENSOR_%d section describing it"},
        {"[MS]\nSensor=0x3360\n[SENSOR_1]\nSensor=0x3360\nKM=6\nK1_1=1,11,0,1\nK2_1=1,13,0,2\n"
         "K3_1=1,12,0,2\n",
         0x10, 0, 0, "SENSOR_1: K2_1 and K3_1 have the same matrix index 2"},
        // Positions count from 1: a 0 (or one past the 20) is a button the mouse never gets.
        {"[MS]\nSensor=0x3360\n[SENSOR_1]\nSensor=0x3360\nKM=2\nK1_1=1,11,0,0\n", 0x10, 0, 0,
         "SENSOR_1: K1_1 has matrix position 0 outside 1..20"},
        {"[MS]\nSensor=0x3360\n[SENSOR_1]\nSensor=0x3360\nKM=2\nK1_1=1,11,0,15\n", 0x10, 0, 0,
         "SENSOR_1: K1_1 has matrix position 21 outside 1..20"},
        {std::string(kGoodMouse) + "K5_1=1,12,0,5\n", 0x10, 0, 0,
         "SENSOR_1: K5_1 is beyond the 2 buttons of KM"},
        {std::string(kGoodMouse) + "DR=0x333\n", 0x10, 0, 0,
         "SENSOR_1: DR 0x333 is none of the offered rates RATE1..RATE4"},
        {std::string(kGoodMouse) + "DEFLEVEL=6\n", 0x10, 0, 0,
         "SENSOR_1: DEFLEVEL 6 is not one of the 6 levels"},
        {std::string(kGoodMouse) + "MDNUM=5\n", 0x10, 0, 0,
         "SENSOR_1: MDNUM is not 3, 6 or 9; the section was read only up to it"},
        {std::string(kGoodMouse) + "[SENSOR_2]\nSensor=0x3360\n", 0x10, 0, 0,
         "SENSOR_2: sensor 0x3360 is already described by SENSOR_1, which is used"},
        {"[MS]\nSnipMenu=1,1,21\nSensor=0x3360\n[SENSOR_1]\nSensor=0x3360\nKM=2\n"
         "K1_1=1,11,0,1\n",
         0x10, 0, 0, "MS: SnipMenu position 21 is past the 21 resolutions of sensor 0x3360"},
        {"[MS]\nScrollKey=0x0300\nSensor=0x3360\n[SENSOR_1]\nSensor=0x3360\nKM=2\n"
         "K1_1=1,11,0,1\n",
         0x10, 0, 0, "MS: ScrollKey button index 3 is past the 1 buttons"},
        {std::string(kGoodMouse) + "DPISET=100,200,200\n", 0x10, 0, 0,
         "Sensor 0x3360: DPISET is not ascending at value 3 (200)"},
        {std::string(kGoodKb) + "K3=20,0,30,10,2,43,0,1,2\n", 0, 20, 0,
         "KBKEY: K2 and K3 have the same matrix index 1"},
        {"[KB]\nVID=1\n", 0, 20, 0, "KB: VID and PID must both be set to find the keyboard"},
        {std::string(kGoodKb).replace(0, 4, "[KB]\nEffectNum=15\n"), 0, 20, 0,
         "KB: LEDParam has 14 pairs for 15 effects"},
        {std::string(kGoodKb).replace(0, 4, "[KB]\nNoColorKey=2\n"), 0, 20, 0,
         "KB: NoColorKey 2 is past the 2 keys"},
        {std::string(kGoodKb).replace(0, 4, "[KB]\nGaoshouGroupNum=2\nGaoshouKey1=41\n"), 0, 20, 0,
         "KB: CustomGp 0..1 is not within the 1 colour groups read"},
        {"[PAD]\nVID=1\n", 0, 0, 40, "PAD: VID and PID must both be set to find the pad"},
    };
    for (const Row& r : rows) {
        const std::vector<std::string> v = Check(r.strIni, r.nMsFw, r.nKbFw, r.nPadFw);
        // A row with an empty problem would require that no problem is reported at all. It prints
        // the first one found if there is one.
        if (r.strProblem.empty()) {
            EXPECT_TRUE(v.empty()) << r.strIni << "\n" << (v.empty() ? "" : v[0]);
            continue;
        }
        // ASSERT ends the whole test, so the rows after the first one that reports nothing go
        // unchecked.
        ASSERT_FALSE(v.empty()) << r.strIni;
        EXPECT_EQ(v[0], r.strProblem) << r.strIni;
    }
}

// The shipped demo cfg.ini is read in binary, so LoadFromBytes sees the file's own bytes and its
// own encoding. The firmware numbers are taken from its [OPT] section, as at start-up.
TEST_F(DescCheckTest, DemoInstallationIsClean) {
    std::ifstream f(std::string(VELKIN_SOURCE_DIR) + "/install/demo/cfg.ini", std::ios::binary);
    ASSERT_TRUE(f.good());
    std::stringstream ss;
    ss << f.rdbuf();
    CIniFile ini;
    const std::string strIni = ss.str();
    ini.LoadFromBytes(strIni.data(), strIni.size());
    const int nMsFw = ini.GetInt("OPT", "MsFw", 0);
    const int nKbFw = ini.GetInt("OPT", "KbFw", 0);
    const int nPadFw = ini.GetInt("OPT", "PadFw", 0);
    // Only the low byte of MsFw is compared.
    ASSERT_GT(nMsFw & 0xFF, 15); // gun keys exist
    EXPECT_EQ(nKbFw, 20);
    EXPECT_EQ(nPadFw, 40);
    EXPECT_EQ(Check(strIni, nMsFw, nKbFw, nPadFw), std::vector<std::string>{});
    // The streamed m_vEntries[0] is evaluated only when the expectation fails, which is when the
    // list is non-empty.
    EXPECT_TRUE(m_sink.m_vEntries.empty())
        << m_sink.m_vEntries[0].strTitle << ": " << m_sink.m_vEntries[0].strText;
}

namespace {
// The first 24 bytes of a PNG file: what the size check reads.
std::string PngHeader(uint32_t nWidth, uint32_t nHeight) {
    // The length 16 is needed because the literal holds NUL bytes. Without it the string would end
    // at the first NUL, after eight bytes.
    std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // Width, then height, each stored most significant byte first. For example, 640 appends 00 00
    // 02 80, which fills bytes 16 to 23.
    for (uint32_t n : {nWidth, nHeight})
        for (int b = 3; b >= 0; --b)
            s += static_cast<char>((n >> (8 * b)) & 0xFF);
    return s;
}
} // namespace

// Four skins, each with a valid background. Dark's mouse picture sits under mixed-case names yet
// yields no problem, so it is found and measured. A mark is compared with each skin's picture, so
// one that fits the 200-wide dark picture can still fall outside the 100-wide light one.
TEST_F(DescCheckTest, KeyMarksLieOnEverySkinsMousePicture) {
    CTempDir prog;
    for (const char* psz : {"dark", "light", "broken", "none"})
        prog.Write(std::string(psz) + "/main_nr.png", PngSamples::Rgba(4, 4));
    prog.Write("dark/Mouse/Mouse_NR.png", PngSamples::Rgba(200, 300)); // spelt as on Windows
    prog.Write("light/mouse/mouse_nr.png", PngSamples::Rgba(100, 300));
    prog.Write("broken/mouse/mouse_nr.png", "not a png");
    CGlobalVar var;
    var.szProgramDir = prog.Path();
    var.MsFw = 0x10;
    var.Skins = {{"Dark", "dark"}, {"Light", "light"}, {"Broken", "broken"}, {"None", "none"}};
    SensorCfg& cfg = var.Dev.Ms.SensorCfgs[0];
    cfg.Sensor = 0x3360;
    cfg.KM = 3;
    cfg.Mark[0] = RECT{10, 10, 90, 90};
    // Reported as "Mark2": in messages, marks count from 1.
    cfg.Mark[1] = RECT{150, 10, 190, 90};   // inside dark only
    cfg.Mark[2] = RECT{0, 0, 0, 0};         // hidden
    // Index 3 is not below KM=3, so this mark is never checked, even though it lies outside every
    // picture.
    cfg.Mark[3] = RECT{500, 500, 600, 600}; // beyond KM: never shown
    std::vector<std::string> v = CheckSkinFiles(var);
    // Problems come in the order the skins are listed: light's mark, then broken's picture, then
    // none's missing file. Dark contributes nothing.
    ASSERT_EQ(v.size(), 3u);
    EXPECT_NE(v[0].find("Mark2 (150,10,190,90) lies outside the 100x300 mouse picture"),
              std::string::npos)
        << v[0];
    EXPECT_NE(v[1].find("broken/: mouse/mouse_nr.png cannot be loaded: it is not a PNG image"),
              std::string::npos)
        << v[1];
    EXPECT_NE(v[2].find("none/: mouse/mouse_nr.png cannot be loaded: it is missing"),
              std::string::npos)
        << v[2];
    // Without a mouse, no mouse picture is looked at. The unreadable and missing ones then give
    // nothing, and every background is a valid 4x4 image.
    var.MsFw = 0;
    EXPECT_TRUE(CheckSkinFiles(var).empty());
}

// Every skin must hold the images the window loads: the background always (without it the
// window does not start), the mouse picture with a mouse and the pad picture with a pad; an
// image that would not decode is named with what is wrong.
TEST_F(DescCheckTest, EverySkinHoldsTheImagesTheWindowLoads) {
    // Skin a holds all three images. Skin b's background loses its last 30 bytes, so a chunk's
    // declared length runs past the end of the file, and b has no mouse picture.
    CTempDir prog;
    const std::string strGood = PngSamples::Rgba(8, 8);
    prog.Write("a/main_nr.png", strGood);
    prog.Write("a/mouse/mouse_nr.png", strGood);
    prog.Write("a/pad_nr.png", strGood);
    prog.Write("b/main_nr.png", strGood.substr(0, strGood.size() - 30));
    prog.Write("b/pad_nr.png", strGood);
    CGlobalVar var;
    var.szProgramDir = prog.Path();
    var.Skins = {{"A", "a"}, {"B", "b"}};
    // The expected lines depend on the firmware numbers. The pad picture is checked only with
    // PadFw and the mouse picture only with MsFw. Skin b has a pad picture, so PadFw=40 adds
    // nothing.
    struct Case {
        int nMsFw, nPadFw;
        std::vector<std::string> vProblems; // the ends of the lines
    } cases[] = {
        {0, 0, {"b/: main_nr.png cannot be loaded: it is cut short (a chunk ends past the file)"}},
        {0, 40, {"b/: main_nr.png cannot be loaded: it is cut short (a chunk ends past the file)"}},
        {0x10,
         0,
         {"b/: main_nr.png cannot be loaded: it is cut short (a chunk ends past the file)",
          "b/: mouse/mouse_nr.png cannot be loaded: it is missing"}},
    };
    for (const Case& c : cases) {
        // Labels each case, for example 0x10 * 100 + 0 = 1600 for the mouse case and 40 for the
        // pad case.
        SCOPED_TRACE(c.nMsFw * 100 + c.nPadFw);
        var.MsFw = c.nMsFw;
        var.PadFw = c.nPadFw;
        std::vector<std::string> v = CheckSkinFiles(var);
        ASSERT_EQ(v.size(), c.vProblems.size());
        for (size_t i = 0; i < v.size(); ++i)
            EXPECT_EQ(v[i], "skin " + prog.Path() + c.vProblems[i]);
    }
    // With a's pad picture gone and a pad configured, a's missing file comes first and b's
    // cut-short background second.
    std::filesystem::remove(prog.Path() + "a/pad_nr.png");
    var.MsFw = 0;
    var.PadFw = 40;
    std::vector<std::string> v = CheckSkinFiles(var);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0], "skin " + prog.Path() + "a/: pad_nr.png cannot be loaded: it is missing");
}

// ReadPngSize takes width and height only from a full 24-byte header whose signature and IHDR
// bytes are intact and whose sizes are nonzero.
TEST(PngSize, ReadsOnlyWellFormedHeaders) {
    std::string s = PngHeader(640, 480);
    auto size = ReadPngSize(s.data(), s.size());
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->nWidth, 640u);
    EXPECT_EQ(size->nHeight, 480u);
    // 23 bytes, one short of the header, so no size is read.
    EXPECT_FALSE(ReadPngSize(s.data(), 23).has_value());
    // The temporary string lives until the end of the full expression, so the pointer from data()
    // is still valid during the call. A zero width is refused.
    EXPECT_FALSE(ReadPngSize(PngHeader(0, 5).data(), 24).has_value());
    std::string bad = s;
    // Byte 13 lies in the chunk type field, bytes 12 to 15, so the header no longer names IHDR.
    bad[13] = 'X';
    EXPECT_FALSE(ReadPngSize(bad.data(), bad.size()).has_value());
}
