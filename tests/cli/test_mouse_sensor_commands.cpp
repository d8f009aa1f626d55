// velkinctl mouse dpi, lod, rate and pointer end to end on the demo installation: the edits
// saved and shown, the refusals with the window's message and an untouched store, the usage
// errors, and --apply reaching the simulated mouse.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "support/RunVelkinctl.h"
#include "support/TestDirs.h"

namespace {

class MouseSensorCommandsTest : public ::testing::Test {
protected:
    CRunResult Run(const std::string& strArgs) {
        return RunVelkinctl("--program-dir " VELKIN_SOURCE_DIR "/install/demo --data-dir " +
                            m_data.Path() + " --desktop-dir " + m_data.Path() + " " + strArgs);
    }
    CRunResult Ok(const std::string& strArgs) {
        CRunResult r = Run(strArgs);
        EXPECT_EQ(r.nStatus, 0) << strArgs << ": " << r.strErr;
        return r;
    }
    nlohmann::json Show(const std::string& strArgs = "") {
        return nlohmann::json::parse(Ok("mouse show " + strArgs).strOut, nullptr, false);
    }
    // Levels are numbered from 1 and indexed from 0, so level 2 is element 1 of resolution.levels.
    nlohmann::json Level(int nLevel, const std::string& strArgs = "") {
        return Show(strArgs)["resolution"]["levels"][size_t(nLevel - 1)];
    }
    static std::string ReadFile(const std::string& strPath) {
        std::ifstream f(strPath, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    }
    std::string Store() const { return ReadFile(m_data.Path() + "VelkinDemo/pro.dct"); }
    // Byte n of the general data of mode index m the simulated mouse holds.
    int General(const std::string& strState, int m, int n) {
        const nlohmann::json j = nlohmann::json::parse(ReadFile(strState), nullptr, false);
        if (j.is_discarded())
            return -1;
        for (const auto& d : j["devices"])
            if (d["name"] == "mouse") {
                const std::string s = d["modes"][size_t(m)]["general"];
                return std::stoi(s.substr(size_t(2 * n), 2), nullptr, 16);
            }
        return -1;
    }

    CTempDir m_data;
};

TEST_F(MouseSensorCommandsTest, ShowPrintsTheSensorSettingsOfAMode) {
    nlohmann::json j = Show();
    ASSERT_FALSE(j.is_discarded());
    const nlohmann::json& jRes = j["resolution"];
    EXPECT_EQ(jRes["xy"], "linked");
    EXPECT_EQ(jRes["separateXYSupported"], true);
    ASSERT_EQ(jRes["levels"].size(), 6u); // DM 6
    EXPECT_EQ(jRes["levels"][2]["level"], 3);
    EXPECT_EQ(jRes["levels"][2]["x"], 1600);
    EXPECT_EQ(jRes["levels"][2]["on"], true);
    // Only the colour's length of six characters is checked, not its value.
    EXPECT_EQ(jRes["levels"][2]["colour"].get<std::string>().size(), 6u);
    ASSERT_EQ(j["liftOff"]["levels"].size(), 3u); // LOD byte 0
    // 0.7 mm is the second lift-off level's starting value, which OneLevelStaysOn checks again.
    EXPECT_EQ(j["liftOff"]["levels"][1]["mm"], "0.7");
    EXPECT_EQ(j["rate"]["nRate"], "0x1000");
    EXPECT_EQ(j["rate"]["text"], "1000Hz");
    EXPECT_EQ(j["rate"]["offered"], nlohmann::json({"125Hz", "250Hz", "500Hz", "1000Hz"}));
    EXPECT_EQ(j["pointer"]["speed"], 10);
    EXPECT_EQ(j["pointer"]["wheel"], 3);
    EXPECT_EQ(j["pointer"]["doubleClickMs"], 550);
    // Mode 2 of this mouse offers the other rate list.
    EXPECT_EQ(Show("--mode 2")["rate"]["offered"], nlohmann::json({"125Hz", "250Hz", "500Hz"}));
}

TEST_F(MouseSensorCommandsTest, EditsAreSavedAndPrinted) {
    // Linked: X sets both; the command prints the levels as show does.
    CRunResult r = Ok("mouse dpi 2 1600");
    nlohmann::json jOut = nlohmann::json::parse(r.strOut, nullptr, false);
    EXPECT_EQ(jOut, Show()["resolution"]);
    EXPECT_EQ(Level(2)["x"], 1600);
    EXPECT_EQ(Level(2)["y"], 1600);
    // Several edits in one command.
    Ok("mouse dpi 2 --xy separate 800 --y 1200 --colour 112233");
    nlohmann::json jLevel = Level(2);
    EXPECT_EQ(jLevel["x"], 800);
    EXPECT_EQ(jLevel["y"], 1200);
    EXPECT_EQ(jLevel["colour"], "112233");
    EXPECT_EQ(Show()["resolution"]["xy"], "separate");
    // Linking copies X into Y.
    Ok("mouse dpi 1 --xy linked");
    EXPECT_EQ(Level(2)["y"], 800);
    Ok("mouse dpi 4 --off");
    EXPECT_EQ(Level(4)["on"], false);
    // --on with a value switches the level on and sets its resolution in one edit.
    Ok("mouse dpi 4 --on 26000");
    EXPECT_EQ(Level(4)["on"], true);
    EXPECT_EQ(Level(4)["x"], 26000);

    // 1.5 mm is step 10, counting 0.1 mm steps from 0.5 as the usage message below gives: (1.5 -
    // 0.5) / 0.1 = 10.
    Ok("mouse lod 2 1.5");
    Ok("mouse lod 3 --off");
    nlohmann::json jLod = Show()["liftOff"]["levels"];
    EXPECT_EQ(jLod[1]["mm"], "1.5");
    EXPECT_EQ(jLod[1]["step"], 10);
    EXPECT_EQ(jLod[2]["on"], false);
    // A whole number is accepted and shown with one decimal, as 2.0.
    Ok("mouse lod 1 2");
    EXPECT_EQ(Show()["liftOff"]["levels"][0]["mm"], "2.0");

    Ok("mouse rate 500");
    // nRate is shown as a hex string: 500 Hz appears as 0x500, as 1000 Hz appears as 0x1000 in the
    // show test.
    EXPECT_EQ(Show()["rate"]["nRate"], "0x500");
    // Mode 2's rate is set on its own; 250 Hz is in mode 2's list.
    Ok("mouse rate 250 --mode 2");
    EXPECT_EQ(Show("--mode 2")["rate"]["text"], "250Hz");

    r = Ok("mouse pointer --speed 4 --wheel page --double-click 200 --precision off");
    EXPECT_EQ(r.strErr, ""); // without --apply nothing is said about the desktop
    const nlohmann::json jPointer = Show()["pointer"];
    EXPECT_EQ(jPointer["speed"], 4);
    EXPECT_EQ(jPointer["wheel"], "page");
    EXPECT_EQ(jPointer["doubleClickMs"], 200);
    EXPECT_EQ(jPointer["precision"], "off");
    // A pointer edit changes only the options given.
    Ok("mouse pointer --wheel 10");
    EXPECT_EQ(Show()["pointer"]["wheel"], 10);
    EXPECT_EQ(Show()["pointer"]["speed"], 4); // the others stay

    // Another profile and mode, which stay as they were current.
    Ok("mouse dpi 1 200 --profile 'Profile 2' --mode 3");
    EXPECT_EQ(Level(1, "--profile 'Profile 2' --mode 3")["x"], 200);
    EXPECT_NE(Level(1, "--profile 'Profile 2'")["x"], 200);
    EXPECT_NE(Level(1, "--mode 3")["x"], 200);
    EXPECT_EQ(Show()["currentMode"], 1);
    EXPECT_EQ(nlohmann::json::parse(Ok("profiles list").strOut)[0]["current"], true);
}

TEST_F(MouseSensorCommandsTest, RefusalsAndUsageErrorsLeaveTheStore) {
    Ok("mouse show"); // the first-start profiles are saved
    struct CCase {
        const char* pszArgs;
        int nStatus;
        const char* pszErr;
    };
    // Status 1 marks refusals by the editing rules, 2 usage errors; an empty message checks only
    // the status, since find of an empty string always matches. The profile case shows a bad
    // --profile refuses the edits given with it.
    const CCase cases[] = {
        // What the window's rules refuse, with their message.
        {"dpi 7 1600", 1, "velkinctl: There is no resolution level 7: this mouse has 6."},
        {"dpi 2 850", 1, "850 is not a resolution of this sensor. It offers 100 to 16000"},
        {"dpi 2 --on 850", 1, "850 is not a resolution"},
        {"dpi 2 --xy separate 800 --y 850", 1, "850 is not a resolution"},
        {"dpi 2 1600 --colour 00ff00 --mode 3 --profile nobody", 1, "no profile"},
        {"lod 4 1.0", 1, "There is no lift-off level 4: this mouse has 3."},
        {"rate 1000 --mode 2", 1,
         "1000Hz is not a report rate of mode 2. It offers 125Hz, "
         "250Hz, 500Hz."},
        {"rate 333", 1, "333Hz is not a report rate of mode 1."},
        {"pointer --speed 3", 1, "Pointer speed 3 is not offered. It is one of 1, 2, 4, 6"},
        {"pointer --double-click 500", 1, "Double-click time 500 ms is not offered"},
        {"pointer --wheel 11", 1, "1 to 10 lines or one screen per notch"},
        {"pointer --wheel 0 --speed 4", 1, "Wheel scrolling of 0 lines"},
        // What the command line lacks or gets wrong.
        {"dpi 2", 2, "nothing to change"},
        {"dpi 2 --on --off", 2, "--on and --off exclude each other"},
        {"dpi 2 --colour red", 2, "--colour: a colour is six hexadecimal digits"},
        {"dpi 2 1600 --y 800", 2, "X and Y are linked in mode 1: give one value"},
        {"dpi 2 --xy both", 2, ""},
        {"dpi 2 lots", 2, ""},
        {"lod 2", 2, "nothing to change"},
        {"lod 2 2.5", 2, "MM is a lift-off distance from 0.5 to 2.0 in steps of 0.1, not \"2.5\""},
        {"lod 2 1.25", 2, "MM is a lift-off distance"},
        {"rate 0x500", 2, "HZ: a report rate is the number of Hz as the list shows it"},
        {"rate", 2, ""},
        {"pointer", 2, "nothing to change"},
        {"pointer --wheel lots", 2, "--wheel is a number of lines or page"},
        {"pointer --precision maybe", 2, ""},
    };
    const std::string strBefore = Store();
    // Also compared after the loop, so the shown settings stay as well as the stored bytes.
    const nlohmann::json jBefore = Show();
    for (const CCase& c : cases) {
        const CRunResult r = Run(std::string("mouse ") + c.pszArgs);
        EXPECT_EQ(r.nStatus, c.nStatus) << c.pszArgs << ": " << r.strErr;
        EXPECT_NE(r.strErr.find(c.pszErr), std::string::npos) << c.pszArgs << ": " << r.strErr;
        EXPECT_EQ(r.strOut, "") << c.pszArgs;
        EXPECT_TRUE(Store() == strBefore) << c.pszArgs << " changed the store";
    }
    EXPECT_EQ(Show(), jBefore);
}

TEST_F(MouseSensorCommandsTest, OneLevelStaysOn) {
    // Switches off levels 2 to 5 and then 1, leaving level 6 the only one on.
    for (const char* psz : {"2", "3", "4", "5"})
        Ok(std::string("mouse dpi ") + psz + " --off");
    Ok("mouse dpi 1 --off");
    const std::string strBefore = Store();
    // Switching off the last level on is refused and saves nothing.
    const CRunResult r = Run("mouse dpi 6 --off");
    EXPECT_EQ(r.nStatus, 1);
    EXPECT_NE(r.strErr.find("velkinctl: At least one level must stay switched on."),
              std::string::npos)
        << r.strErr;
    EXPECT_TRUE(Store() == strBefore);
    EXPECT_EQ(Level(6)["on"], true);

    Ok("mouse lod 1 --off");
    Ok("mouse lod 3 --off");
    // With levels 1 and 3 off, level 2 is the last lift-off level on; the refusal drops the whole
    // command, its 1.0 included.
    const CRunResult rLod = Run("mouse lod 2 --off 1.0");
    EXPECT_EQ(rLod.nStatus, 1);
    EXPECT_NE(rLod.strErr.find("At least one level must stay switched on."), std::string::npos);
    // The distance of the same command is not kept either.
    EXPECT_EQ(Show()["liftOff"]["levels"][1]["mm"], "0.7");
}

TEST_F(MouseSensorCommandsTest, ApplyReachesTheSimulatedMouse) {
    const std::string strState = m_data.Path() + "state.json";
    // Put before each command so that every --apply writes to the simulated mouse and dumps its
    // state to strState.
    const std::string strSim = "--simulate --sim-state-out " + strState + " ";
    // Level 2 takes level 3's resolution: both carry the same code.
    CRunResult r = Ok(strSim + "mouse dpi 2 1600 --apply");
    EXPECT_NE(r.strOut.find("Wrote the change to the mouse (flags 0x2)."), std::string::npos)
        << r.strOut;
    // Byte 4: a bit per level off; the six levels of this mouse are on (those past them off).
    EXPECT_EQ(General(strState, 0, 4) & 0x3F, 0);
    // Byte 5 + k holds the resolution code of level k + 1, so byte 6 is level 2 and byte 7 level
    // 3.
    EXPECT_EQ(General(strState, 0, 5 + 1), General(strState, 0, 5 + 2));
    EXPECT_NE(General(strState, 0, 5 + 0), General(strState, 0, 5 + 1));
    // Kept to check later that level 2 keeps this code when level 1 changes.
    const int nCode1600 = General(strState, 0, 5 + 2);

    Ok(strSim + "mouse dpi 4 --off --apply");
    // Level 4 off sets bit 3: 1 << 3 is 0x08.
    EXPECT_EQ(General(strState, 0, 4) & 0x3F, 0x08);
    Ok(strSim + "mouse dpi 1 3200 --apply");
    // Level 1 at 3200 carries the same code as level 4, which the demo already has at that
    // resolution.
    EXPECT_EQ(General(strState, 0, 5 + 0), General(strState, 0, 5 + 3));
    EXPECT_EQ(General(strState, 0, 5 + 1), nCode1600);

    // The same value again still goes to the mouse with --apply.
    r = Ok(strSim + "mouse rate 1000 --apply");
    // 1000 Hz is already mode 1's rate, yet the apply still writes it.
    EXPECT_NE(r.strOut.find("(flags 0x2)"), std::string::npos) << r.strOut;

    // Simulated devices leave the desktop alone: every pointer setting is named.
    r = Ok(strSim + "mouse pointer --speed 12 --apply");
    // The pointer edit is sent with its own flags, and the desktop settings are named on standard
    // error while the saved speed still becomes 12.
    EXPECT_NE(r.strOut.find("(flags 0x8)"), std::string::npos) << r.strOut;
    for (const char* psz : {"pointer speed (--speed): Not supported by this desktop",
                            "wheel scroll lines (--wheel): Not supported by this desktop"}) {
        EXPECT_NE(r.strErr.find(psz), std::string::npos) << r.strErr;
    }
    EXPECT_EQ(Show()["pointer"]["speed"], 12);

    const std::string strAbsent =
        m_data.Write("absent.json", R"({"devices": [{"family": "8948", "present": false}]})");
    // With no mouse present the command fails with status 1, yet 1.9 is saved, as the show after
    // it confirms.
    r = Run("--simulate=" + strAbsent + " mouse lod 2 1.9 --apply");
    EXPECT_EQ(r.nStatus, 1);
    EXPECT_NE(r.strErr.find("no mouse is connected; nothing was written"), std::string::npos)
        << r.strErr;
    EXPECT_EQ(Show()["liftOff"]["levels"][1]["mm"], "1.9");
}

} // namespace
