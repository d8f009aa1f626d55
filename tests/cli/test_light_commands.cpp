// velkinctl mouse light, keyboard show|light|colour and pad show|light end to end on the demo
// installation: edits saved and printed, refusals with the window's message and an untouched
// store, usage errors, and --apply reaching the simulated devices.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "support/RunVelkinctl.h"
#include "support/TestDirs.h"

namespace {

// Commands run on the demo installation with a fresh data folder per test; the same folder also
// serves as the desktop folder.
class LightCommandsTest : public ::testing::Test {
protected:
    CRunResult Run(const std::string& strArgs) {
        return RunVelkinctl("--program-dir " VELKIN_SOURCE_DIR "/install/demo --data-dir " +
                            m_data.Path() + " --desktop-dir " + m_data.Path() + " " + strArgs);
    }
    // Parsing with exceptions off turns output that is not JSON into a discarded value, so a test
    // checks is_discarded or fails on the comparisons rather than throwing.
    nlohmann::json Json(const std::string& strArgs) {
        const CRunResult r = Run(strArgs);
        EXPECT_EQ(r.nStatus, 0) << strArgs << ": " << r.strErr;
        return nlohmann::json::parse(r.strOut, nullptr, false);
    }
    static std::string ReadFile(const std::string& strPath) {
        std::ifstream f(strPath, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    }
    // The raw bytes of the profile store, compared before and after a refusal to prove nothing was
    // saved.
    std::string Store() const { return ReadFile(m_data.Path() + "VelkinDemo/pro.dct"); }

    CTempDir m_data;
};

TEST_F(LightCommandsTest, MouseLightIsSavedAndShown) {
    // The demo mouse's Breathing: a speed and up to seven colours.
    nlohmann::json j = Json("mouse light 2 --speed 2 --colours ff0000,00ff00 --mode 2");
    ASSERT_FALSE(j.is_discarded());
    const nlohmann::json& l = j["lights"][0];
    EXPECT_EQ(l["effect"], 2);
    EXPECT_EQ(l["speed"], 2);
    // All seven colour slots are listed: the two given are filled and selected, the rest are
    // unselected.
    ASSERT_EQ(l["colours"].size(), 7u);
    EXPECT_EQ(l["colours"][1]["colour"], "00FF00");
    EXPECT_EQ(l["colours"][1]["selected"], true);
    EXPECT_EQ(l["colours"][2]["selected"], false);
    EXPECT_EQ(Json("mouse show --mode 2")["lighting"], j);
    // By name, any letter case; the other effect's values stay stored for effect 2.
    j = Json("mouse light 'sTATIC' --mode 2");
    EXPECT_EQ(j["lights"][0]["effect"], 1);
    // Choosing effect 2 again without --colours shows the FF0000 stored before the switch.
    EXPECT_EQ(Json("mouse light 2 --mode 2")["lights"][0]["colours"][0]["colour"], "FF0000");
    EXPECT_NE(Json("mouse show --mode 1")["lighting"]["lights"][0]["effect"], 2);
}

// Refusals carry the window's message with status 1; usage errors, such as an unknown name or bad
// colour text, give status 2. Either way the store must stay byte for byte the same.
TEST_F(LightCommandsTest, RefusalsSayWhyAndSaveNothing) {
    // The first edit creates the store, so there is a baseline to compare with.
    Json("mouse light 0"); // the store exists
    const std::string strBefore = Store();
    struct Case {
        const char* pszArgs;
        int nStatus;
        const char* pszErr;
    } const kCases[] = {
        {"mouse light 7", 1, "Effect 7 is not offered by this mouse. It offers 0 Wave, "},
        {"mouse light glitter", 2, "no effect is named \"glitter\"; offered: 0 Wave"},
        {"mouse light 1 --speed 9", 1, "has no speed setting"},
        {"mouse light 0 --speed 9", 1, "is 1 to 3, not 9"},
        {"mouse light 2 --light 2", 1, "This mouse has one light."},
        {"mouse light 2 --colours ff0000,zz", 2, "--colours: a colour is six hexadecimal"},
        {"keyboard light 0 --speed 5", 1, "is 1 to 4, not 5"},
        {"keyboard light 0 --group 7", 1, "Colour group 7 is not offered by this keyboard"},
        {"keyboard colour esc ff0000", 1, "Key colours are painted while the effect is"},
        {"keyboard colour ff0000", 2, "give the keys, then their colour"},
        {"keyboard colour nosuchkey ff0000", 2, "no keyboard key is named \"nosuchkey\""},
        {"pad light 11", 1, "Effect 11 is not offered by this pad"},
        {"pad light 1 --direction 2", 1, "has no direction setting"},
    };
    for (const Case& c : kCases) {
        const CRunResult r = Run(c.pszArgs);
        EXPECT_EQ(r.nStatus, c.nStatus) << c.pszArgs << ": " << r.strErr;
        EXPECT_NE(r.strErr.find(c.pszErr), std::string::npos) << c.pszArgs << ": " << r.strErr;
        EXPECT_TRUE(Store() == strBefore) << c.pszArgs;
    }
}

// Effect 13 is found by its name and group "mmo" resolves to 2; per-key painting needs this
// effect, as the refusal case with the default effect shows.
TEST_F(LightCommandsTest, KeyboardPerKeyColoursByNameAndIndex) {
    nlohmann::json j = Json("keyboard light 'per-key colors' --group mmo");
    EXPECT_EQ(j["effect"]["effect"], 13);
    EXPECT_EQ(j["group"], 2);
    // Keys may be named or given by index: esc and 1 are keys 0 and 1, and litKeys lists them in
    // key order.
    j = Json("keyboard colour esc 1 00ff00");
    nlohmann::json jLit = j["litKeys"];
    ASSERT_GE(jLit.size(), 2u);
    EXPECT_EQ(jLit[0], nlohmann::json({{"key", 0}, {"colour", "00FF00"}}));
    EXPECT_EQ(jLit[1], nlohmann::json({{"key", 1}, {"colour", "00FF00"}}));
    // Off puts a key out; the fill lights every key.
    j = Json("keyboard colour esc off");
    EXPECT_NE(j["litKeys"][0]["key"], 0);
    j = Json("keyboard colour --fill 0000ff --group 0");
    EXPECT_EQ(j["group"], 0);
    EXPECT_EQ(j["litKeys"][0], nlohmann::json({{"key", 0}, {"colour", "0000FF"}}));
    EXPECT_EQ(Json("keyboard show")["litKeys"], j["litKeys"]);
    // A fill of off leaves no key lit.
    EXPECT_EQ(Json("keyboard colour --fill off")["litKeys"].size(), 0u);
}

TEST_F(LightCommandsTest, PadLightIsSavedAndShown) {
    // Only one colour is given, so only the first slot is selected.
    nlohmann::json j = Json("pad light Breathing --brightness 3 --direction 2 --colours 123456");
    EXPECT_EQ(j["effect"]["effect"], 2);
    EXPECT_EQ(j["effect"]["brightness"], 3);
    EXPECT_EQ(j["effect"]["direction"], 2);
    EXPECT_EQ(j["effect"]["colours"][0],
              nlohmann::json({{"colour", "123456"}, {"selected", true}}));
    EXPECT_EQ(j["effect"]["colours"][1]["selected"], false);
    EXPECT_EQ(Json("pad show"), j);
}

// All cases write into one state file, so after the loop it holds the last pad write. Light edits
// report flags 0x2, while effect 13 and key colours report 0x12.
TEST_F(LightCommandsTest, ApplyWritesToTheSimulatedDevices) {
    const std::string strState = m_data.Path() + "state.json";
    const std::string strSim = "--simulate --sim-state-out " + strState + " ";
    struct Case {
        const char* pszArgs;
        const char* pszOut;
    } const kCases[] = {
        {"mouse light 2 --speed 1 --apply", "Wrote the change to the mouse (flags 0x2)."},
        {"keyboard light 2 --apply", "Wrote the change to the keyboard (flags 0x2)."},
        {"keyboard light 13 --apply", "Wrote the change to the keyboard (flags 0x12)."},
        {"keyboard colour esc ff0000 --apply", "Wrote the change to the keyboard (flags 0x12)."},
        {"pad light 4 --apply", "Wrote the change to the pad (flags 0x2)."},
    };
    for (const Case& c : kCases) {
        const CRunResult r = Run(strSim + c.pszArgs);
        EXPECT_EQ(r.nStatus, 0) << c.pszArgs << ": " << r.strErr;
        EXPECT_NE(r.strOut.find(c.pszOut), std::string::npos) << c.pszArgs << ": " << r.strOut;
    }
    // The pad holds effect 4 as code 5 in byte 2 of its general data.
    const nlohmann::json j = nlohmann::json::parse(ReadFile(strState), nullptr, false);
    ASSERT_FALSE(j.is_discarded());
    bool bPad = false;
    for (const auto& d : j["devices"])
        if (d["name"] == "pad") {
            bPad = true;
            // The general data is a hex string with two characters per byte, so byte 2 starts at
            // character 4.
            EXPECT_EQ(d["general"].get<std::string>().substr(4, 2), "05") << d.dump();
        }
    // Without this, a state with no pad device would pass the loop unchecked.
    EXPECT_TRUE(bPad);
}

} // namespace
