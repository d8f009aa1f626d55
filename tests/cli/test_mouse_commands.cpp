// velkinctl mouse end to end on the demo installation: what show prints, each way a chosen
// function is completed, the refusals with the window's message and an untouched store, the
// key sets and modes, and --apply reaching the simulated mouse.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "storage/Profile.h"
#include "support/RunVelkinctl.h"
#include "support/TestDirs.h"

namespace {

class MouseCommandsTest : public ::testing::Test {
protected:
    // m_strProgram starts at the shipped demo installation and is switched to m_prog's copy by
    // UseChangedDemo.
    MouseCommandsTest() : m_strProgram(VELKIN_SOURCE_DIR "/install/demo") {}
    CRunResult Run(const std::string& strArgs) {
        return RunVelkinctl("--program-dir " + m_strProgram + " --data-dir " + m_data.Path() +
                            " --desktop-dir " + m_data.Path() + " " + strArgs);
    }
    // Runs a command that must succeed.
    CRunResult Ok(const std::string& strArgs) {
        CRunResult r = Run(strArgs);
        EXPECT_EQ(r.nStatus, 0) << strArgs << ": " << r.strErr;
        return r;
    }
    // Parses without exceptions: output that is not JSON gives a discarded value, which
    // is_discarded() reports, instead of throwing inside the helper.
    nlohmann::json Show(const std::string& strArgs = "") {
        const CRunResult r = Ok("mouse show " + strArgs);
        return nlohmann::json::parse(r.strOut, nullptr, false);
    }
    // Buttons are numbered from 1 on the command line and indexed from 0 in the buttons array, so
    // button 4 is element 3.
    nlohmann::json Button(int nButton, const std::string& strArgs = "") {
        return Show(strArgs)["buttons"][size_t(nButton - 1)];
    }
    static std::string ReadFile(const std::string& strPath) {
        std::ifstream f(strPath, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    }
    // The saved profiles of the demo installation; the refusal tests compare its bytes before and
    // after each command.
    std::string Store() const { return ReadFile(m_data.Path() + "VelkinDemo/pro.dct"); }
    // Reads a simulator state file and returns the device entry named mouse, or null when the file
    // is not JSON or lists no such device; callers check is_null before using it.
    nlohmann::json Mouse(const std::string& strStateFile) {
        nlohmann::json j = nlohmann::json::parse(ReadFile(strStateFile), nullptr, false);
        if (!j.is_discarded())
            for (const auto& d : j["devices"])
                if (d["name"] == "mouse")
                    return d;
        return nullptr;
    }
    // A copy of the demo installation whose cfg.ini is changed by the replacements.
    void UseChangedDemo(const std::vector<std::pair<std::string, std::string>>& vReplace) {
        namespace fs = std::filesystem;
        // Copies the files the tool reads from the program directory into m_prog, the Text folder
        // recursively.
        for (const char* psz : {"cfg.ini", "ProCfg.ini", "lang.ini", "Text"})
            fs::copy(fs::path(m_strProgram) / psz, fs::path(m_prog.Path()) / psz,
                     fs::copy_options::recursive);
        std::string strCfg = ReadFile(m_prog.Path() + "cfg.ini");
        // Each replacement changes only the first occurrence of its old text, and that text must
        // be found, so a cfg.ini without the expected key fails the test.
        for (const auto& [strOld, strNew] : vReplace) {
            const size_t n = strCfg.find(strOld);
            ASSERT_NE(n, std::string::npos) << strOld;
            strCfg.replace(n, strOld.size(), strNew);
        }
        m_prog.Write("cfg.ini", strCfg);
        // From here on Run uses the changed copy as program directory; the data directory stays
        // the same.
        m_strProgram = m_prog.Path();
    }

    CTempDir m_data, m_prog;
    std::string m_strProgram;
};

TEST_F(MouseCommandsTest, ShowPrintsTheButtonsOfAModeWithTheirNames) {
    // The first show on an empty data directory creates the first-start profiles and shows Profile
    // 1 in mode 1 with key set 1.
    nlohmann::json j = Show();
    ASSERT_FALSE(j.is_discarded());
    EXPECT_EQ(j["profile"]["szName"], "Profile 1");
    EXPECT_EQ(j["mode"], 1);
    EXPECT_EQ(j["currentMode"], 1);
    EXPECT_EQ(j["keySet"], 1);
    ASSERT_EQ(j["buttons"].size(), 8u); // the demo mouse's KM 16
    EXPECT_EQ(j["buttons"][0]["button"], 1);
    EXPECT_EQ(j["buttons"][0]["dwFun"], "0x01000011");
    EXPECT_EQ(j["buttons"][0]["name"], "Left click");
    EXPECT_EQ(j["buttons"][7]["name"], "Mode switch");
    EXPECT_TRUE(j["buttons"][7]["macro"].is_null());

    // Another mode and another profile are shown without becoming current.
    j = Show("--mode 3 --profile 'profile 2'");
    EXPECT_EQ(j["profile"]["szName"], "Profile 2");
    EXPECT_EQ(j["mode"], 3);
    EXPECT_EQ(j["currentMode"], 1);
    const auto jList = nlohmann::json::parse(Ok("profiles list").strOut);
    EXPECT_EQ(jList[0]["current"], true);

    // A macro button names its macro.
    const std::string strId =
        nlohmann::json::parse(Ok("macros new Greeting").strOut)["dwId"].get<std::string>();
    // Binding by the lower-case name finds the macro Greeting.
    Ok("mouse key 4 macro --macro greeting");
    const nlohmann::json jButton = Button(4);
    EXPECT_EQ(jButton["dwFun"], "0x05000000");
    // macros new prints the id as a hex string while the button entry holds it as a number, hence
    // stoul in base 16.
    EXPECT_EQ(jButton["dwMacroId"], std::stoul(strId, nullptr, 16));
    EXPECT_EQ(jButton["macro"], "Greeting");
    EXPECT_EQ(jButton["name"], "Macro - Greeting");
}

TEST_F(MouseCommandsTest, EachChoiceIsCompletedFromItsOptions) {
    Ok("macros new Greeting");
    Ok("macros new Spray --bullet");
    struct CCase {
        const char* pszArgs;
        const char* pszFun;
        const char* pszParam;
        int nMod, nVk;
        const char* pszName; // the display name, or null
    };
    // Every case sets button 4 in turn, so each starts from what the one before left; the bare
    // fire case takes the interval, count and fire button the case above it set, which is why it
    // expects the same parameter.
    const CCase cases[] = {
        {"middle", "0x01000012", "0x00000000", 0, 0, "Middle click"},
        {"0x0100001B", "0x0100001B", "0x00000000", 0, 0, "Tilt right"},
        {"0x08000099 --param 0x20", "0x08000099", "0x00000020", 0, 0, nullptr},
        {"combo --combo ctrl+shift+c", "0x020000A1", "0x00000000", 3, 0x43, "Ctrl + Shift + C"},
        {"combo --combo f5", "0x020000A0", "0x00000000", 0, 0x74, nullptr},
        {"combo --combo 0x04,0x2C", "0x020000A1", "0x00000000", 4, 0x2C, nullptr},
        {"fire --interval 3 --count 300 --fire-button middle", "0x080000A4", "0x00F205FF", 0, 0,
         "Rapid fire - Middle click"},
        {"fire", "0x080000A4", "0x00F205FF", 0, 0, nullptr}, // starts from the button's own
        {"dpi-lock", "0x080000A6", "0x00000001", 0, 0, nullptr},
        {"dpi-lock-1600", "0x080000A6", "0x00000010", 0, 0, "DPI lock - 1600"},
        {"key-snipe --colour 112233", "0x080000AF", "0x00332211", 0, 0, "Sniper key"},
        {"custom-key", "0x080000AD", "0x00000001", 0, 0, "Custom key"},
        {"ex2", "0x0B000001", "0x00000052", 0, 0, "Extra key 2"},
        {"play-pause", "0x04000022", "0x00000000", 0, 0, "Play/Pause"},
        {"calculator", "0x03000031", "0x00000000", 0, 0, "Calculator"},
    };
    for (const CCase& c : cases) {
        // The command's own standard output must equal the button entry a later show prints,
        // compared as parsed JSON.
        const CRunResult r = Ok(std::string("mouse key 4 ") + c.pszArgs);
        const nlohmann::json jOut = nlohmann::json::parse(r.strOut, nullptr, false);
        const nlohmann::json j = Button(4);
        EXPECT_EQ(jOut, j) << c.pszArgs << ": prints the button as show does";
        EXPECT_EQ(j["dwFun"], c.pszFun) << c.pszArgs;
        EXPECT_EQ(j["dwParam"], c.pszParam) << c.pszArgs;
        EXPECT_EQ(j["byMod"], c.nMod) << c.pszArgs;
        EXPECT_EQ(j["byVk"], c.nVk) << c.pszArgs;
        // Cases with a null name skip this check; code, parameter, modifier and key are still
        // compared.
        if (c.pszName) {
            EXPECT_EQ(j["name"], c.pszName) << c.pszArgs;
        }
    }

    // The gun preset belongs to mode 2.
    CRunResult r =
        Ok("mouse key 4 gun-preset --mode 2 --gun AKM,level=1,recoil=300,speed=0,colour=ff0000,"
           "option=1");
    // The gun preset was set in mode 2, so the button is read with --mode 2; mode 1's button 4
    // keeps what the last case set.
    nlohmann::json j = Button(4, "--mode 2");
    EXPECT_EQ(j["dwFun"], "0x080000C0");
    EXPECT_EQ(j["dwParam"], "0x01FF0011"); // recoil 300 kept at 255, speed 0 raised to 1
    EXPECT_EQ(j["dwGun"], "0x000000FF");
    EXPECT_EQ(j["name"], "Gun AKM + 4X");
    // Button 5 of mode 2 gets the Spray bullet made by macros new --bullet, and the entry names it
    // like a macro.
    Ok("mouse key 5 gun-preset --mode 2 --bullet spray");
    j = Button(5, "--mode 2");
    EXPECT_EQ(j["dwFun"], "0x0C000000");
    EXPECT_EQ(j["macro"], "Spray");
    // An option the function does not use is said to be ignored.
    r = Ok("mouse key 6 off --macro greeting");
    EXPECT_NE(r.strErr.find("--macro was not needed for off"), std::string::npos) << r.strErr;
}

TEST_F(MouseCommandsTest, RefusalsSayWhatTheWindowSaysAndLeaveTheStore) {
    // Saving the first-start profiles first means strBefore is read from a store that every
    // refused command below must leave byte for byte.
    Ok("mouse show"); // the first-start profiles are saved
    struct CCase {
        const char* pszArgs;
        int nStatus;
        const char* pszErr;
    };
    // Status 1 marks a refusal by the editing rules and status 2 a usage error; an empty expected
    // message checks only status and output, since find of an empty string always matches at 0.
    const CCase cases[] = {
        // What the window refuses, with its message.
        {"key 1 menu", 1, "velkinctl: At least one button must keep the left click."},
        {"key 4 macro", 1, "There is no macro yet. Please create one in the macro editor first."},
        {"key 4 ex3", 1, "velkinctl: Error: Wrong Ex Key Index"},
        {"key 1 mode-switch --mode 2", 1, "At least one button must keep the left click."},
        {"key 7 macro", 1, "the menu of button 7 in mode 1 offers no macro"},
        {"key 4 gun-preset --gun m4", 1, "the menu of button 4 in mode 1 offers no gun-preset"},
        {"keyset 2", 1, "this mouse has no key-set keys"},
        // What the command line lacks or gets wrong.
        {"key 4 combo", 2, "a key combination needs --combo KEYS"},
        {"key 4 combo --combo ctrl++", 2, "--combo: an empty key name"},
        {"key 4 combo --combo ctrl+hyper", 2, "--combo: \"hyper\" is no key name"},
        {"key 4 key-snipe", 2, "a sniper key needs --colour RRGGBB"},
        {"key 4 key-snipe --colour red", 2, "a colour is six hexadecimal digits"},
        {"key 4 fire --fire-button left", 2, "--fire-button is click, menu, middle"},
        {"key 4 fire --interval 1e3", 2, "--interval takes digits only"},
        {"key 4 dpi", 2, "dpi heads a sub-menu; choose one of its entries: dpi-up"},
        {"key 4 hyperdrive", 2, "FUNCTION must be a function word or a name"},
        {"key 9 click", 2, "BUTTON must be 1 to 8"},
        {"key 4 fire --param 1", 2, "--param goes only with functions that take nothing else"},
        {"key 4 0x08000099 --param x", 2, "--param must be a number"},
        {"key 4 off --profile nobody", 1, "no profile with id or name nobody"},
        {"mode 4", 2, ""},
    };
    // Taken once; as no case may change the store, each is compared against the same bytes.
    const std::string strBefore = Store();
    for (const CCase& c : cases) {
        const CRunResult r = Run(std::string("mouse ") + c.pszArgs);
        EXPECT_EQ(r.nStatus, c.nStatus) << c.pszArgs << ": " << r.strErr;
        EXPECT_NE(r.strErr.find(c.pszErr), std::string::npos) << c.pszArgs << ": " << r.strErr;
        // A refused command prints nothing on standard output; its message goes to standard error.
        EXPECT_EQ(r.strOut, "") << c.pszArgs;
        EXPECT_TRUE(Store() == strBefore) << c.pszArgs << " changed the store";
    }
    // The sniper key is one button's per key set; the left click's way out is a second one.
    Ok("mouse key 4 key-snipe --colour 00ff00");
    CRunResult r = Run("mouse key 5 key-snipe --colour 0000ff");
    EXPECT_EQ(r.nStatus, 1);
    EXPECT_NE(r.strErr.find("Only one button of a key set can be the sniper key."),
              std::string::npos)
        << r.strErr;
    // Button 6 now gives a left click, so button 1 may leave it for the menu function.
    Ok("mouse key 6 click");
    Ok("mouse key 1 menu");
    EXPECT_EQ(Button(1)["dwFun"], "0x01000013");
}

TEST_F(MouseCommandsTest, TheModeSwitchIsWrittenIntoModesOneAndTwoOfAnotherProfile) {
    // Profile 1 stays current, yet the edit goes to Profile 2, named by --profile.
    Ok("mouse key 4 mode-switch --mode 3 --profile 'Profile 2'");
    // The mode-switch function lands in modes 1 and 2 of Profile 2, while mode 3, its target,
    // keeps its own function.
    for (const char* pszMode : {"1", "2"})
        EXPECT_EQ(Button(4, std::string("--profile 'Profile 2' --mode ") + pszMode)["dwFun"],
                  "0x080000AB")
            << pszMode;
    EXPECT_NE(Button(4, "--profile 'Profile 2' --mode 3")["dwFun"], "0x080000AB");
    EXPECT_NE(Button(4)["dwFun"], "0x080000AB"); // Profile 1 is as it was
    // Editing Profile 2 leaves Profile 1 the current profile.
    EXPECT_EQ(nlohmann::json::parse(Ok("profiles list").strOut)[0]["current"], true);
}

TEST_F(MouseCommandsTest, ModeAndApplyReachTheSimulatedMouse) {
    const std::string strState = m_data.Path() + "state.json";
    // --simulate runs against a simulated mouse, and --sim-state-out writes its state to strState
    // after the command, which Mouse() reads.
    CRunResult r = Ok("--simulate --sim-state-out " + strState + " mouse key 4 menu --apply");
    EXPECT_NE(r.strOut.find("Wrote the change to the mouse (flags 0x1)."), std::string::npos)
        << r.strOut;
    nlohmann::json ms = Mouse(strState);
    ASSERT_FALSE(ms.is_null());
    EXPECT_EQ(ms["reports"]["failed"], 0);
    // Matrix position 4 of mode 1 holds the right button now, as position 2 does.
    EXPECT_EQ(ms["modes"][0]["matrix"][3], ms["modes"][0]["matrix"][1]);
    // Matrix entries are printed as hex strings, so the comparisons are of text; index 3 is button
    // 4 and index 1 button 2 of mode index 0.
    EXPECT_EQ(ms["modes"][0]["matrix"][1], "0x00000211");

    Ok("--simulate --sim-state-out " + strState + " mouse mode 3 --apply");
    // mode 3 --apply sets the simulated mouse's mode and also saves it as the current mode.
    EXPECT_EQ(Mouse(strState)["mode"], 3);
    EXPECT_EQ(Show()["currentMode"], 3);
    // Without --apply the current mode is still saved.
    Ok("mouse mode 1");
    EXPECT_EQ(Show()["currentMode"], 1);

    // A failed write keeps the saved change and says so (the mouse fails every transfer after
    // those of its discovery); without a mouse nothing is written.
    const std::string strFail = m_data.Write(
        "fail.json", R"({"devices": [{"family": "8948", "failNext": 100, "failAfter": 8}]})");
    // "--simulate=" takes a JSON file describing the simulated devices in place of the default
    // one.
    r = Run("--simulate=" + strFail + " mouse key 4 middle --apply");
    EXPECT_EQ(r.nStatus, 1);
    EXPECT_NE(r.strErr.find("velkinctl: Error: Update settings failed!"), std::string::npos)
        << r.strErr;
    EXPECT_NE(r.strErr.find("the change is saved, but writing it to the mouse failed"),
              std::string::npos)
        << r.strErr;
    // Despite the failed write, button 4 holds middle's code, the one the middle case of the
    // previous test expects.
    EXPECT_EQ(Button(4)["dwFun"], "0x01000012");
    const std::string strAbsent =
        m_data.Write("absent.json", R"({"devices": [{"family": "8948", "present": false}]})");
    r = Run("--simulate=" + strAbsent + " mouse key 4 back --apply");
    EXPECT_EQ(r.nStatus, 1);
    EXPECT_NE(r.strErr.find("no mouse is connected; nothing was written"), std::string::npos)
        << r.strErr;
    // back is saved too though no mouse took it; it is the code the key 4 back edit gives in the
    // test below.
    EXPECT_EQ(Button(4)["dwFun"], "0x01000015");
}

TEST_F(MouseCommandsTest, KeySetsAreSwitchedInModeTwoWhereTheFirmwareKeepsThem) {
    // The changed firmware value and key-set key list leave its second entry 0, so key set 2 has
    // no key-set key.
    UseChangedDemo({{"MsFw=0x10", "MsFw=0x12"}, {"KeySwVk=0,0,0", "KeySwVk=70,0,72"}});
    // Key sets are switched only in mode 2, so the request fails while the profile is in mode 1.
    CRunResult r = Run("mouse keyset 3");
    EXPECT_EQ(r.nStatus, 1);
    EXPECT_NE(r.strErr.find("key sets are switched in mode 2; the profile is in mode 1"),
              std::string::npos)
        << r.strErr;
    Ok("mouse mode 2");
    r = Run("mouse keyset 2");
    EXPECT_EQ(r.nStatus, 1);
    EXPECT_NE(r.strErr.find("key set 2 has no key-set key"), std::string::npos) << r.strErr;

    // A gun key in key set 1 of mode 2 sends the gun data with the switch back to it.
    Ok("mouse key 1 click");
    Ok("mouse key 4 gun-preset --gun m4");
    Ok("mouse keyset 3");
    nlohmann::json j = Show();
    EXPECT_EQ(j["keySet"], 3);
    // After switching to key set 3, its button 4 is not the gun preset set in key set 1.
    EXPECT_NE(j["buttons"][3]["dwFun"], "0x080000C0"); // key set 3 has keys of its own
    r = Ok("--simulate mouse keyset 1 --apply");
    // The flags are read as text from the success message on standard output.
    EXPECT_NE(r.strOut.find("(flags 0x3)"), std::string::npos) << r.strOut;
    EXPECT_EQ(Show()["keySet"], 1);
    r = Ok("--simulate mouse keyset 3 --apply");
    EXPECT_NE(r.strOut.find("(flags 0x1)"), std::string::npos) << r.strOut;
}

TEST_F(MouseCommandsTest, OtherFirmwareKeepsNoKeySet) {
    // Here every key set has a key, yet with this firmware value the switch is refused and the
    // store keeps its bytes.
    UseChangedDemo({{"MsFw=0x10", "MsFw=0x13"}, {"KeySwVk=0,0,0", "KeySwVk=70,71,72"}});
    Ok("mouse mode 2");
    const std::string strBefore = Store();
    const CRunResult r = Run("mouse keyset 2");
    EXPECT_EQ(r.nStatus, 1);
    EXPECT_NE(r.strErr.find("keeps no key set in the profile"), std::string::npos) << r.strErr;
    EXPECT_TRUE(Store() == strBefore);
}

} // namespace

namespace {

// A profile from another installation may select key set 4 or 5 of a mode (the record holds
// five): a button given a function goes into that set, the one the apply sends and show
// prints, exactly as in the first set.
TEST_F(MouseCommandsTest, EditsLandInTheKeySetTheApplySends) {
    const std::string strState = m_data.Path() + "state.json";
    const std::string strId =
        nlohmann::json::parse(Ok("profiles new Source").strOut)["dwId"].get<std::string>();
    const std::string strBkm = m_data.Path() + "Source.bkm";
    Ok("profiles export " + strId + " " + strBkm);
    const std::string strRecord = ReadFile(strBkm);
    // The key set is patched straight into the exported record at the offset of nKeySet in the
    // first mode of Profile::Ms, so the .bkm is taken to lay the record out as the Profile struct;
    // the size check makes sure four bytes fit there.
    constexpr size_t kKeySetAt =
        offsetof(Profile, Ms) + offsetof(MsSettings, Mode) + offsetof(MsMode, nKeySet);
    ASSERT_GT(strRecord.size(), kKeySetAt + 4);
    std::string strFirstSetCode;
    // nSet is zero-based: 0 is the first set, 3 and 4 are sets 4 and 5; the first run records the
    // code button 4 sends, and the others must send the same.
    for (int32_t nSet : {0, 3, 4}) {
        SCOPED_TRACE(nSet);
        std::string strPatched = strRecord;
        // memcpy writes the four bytes of nSet in the host's byte order.
        std::memcpy(&strPatched[kKeySetAt], &nSet, sizeof nSet);
        const std::string strName = "Set" + std::to_string(nSet);
        const std::string strFile = m_data.Path() + strName + ".bkm";
        std::ofstream(strFile, std::ios::binary) << strPatched;
        // Each patched file is imported under its own name, Set0, Set3 or Set4, and selected, so
        // each run edits a different profile.
        Ok("profiles import --no " + strFile);
        Ok("profiles select " + strName);
        Ok("--simulate --sim-state-out " + strState + " mouse key 4 back --apply");
        // Show prints back for button 4 whichever key set the profile selects.
        EXPECT_EQ(Button(4)["dwFun"], "0x01000015");
        const nlohmann::json ms = Mouse(strState);
        ASSERT_FALSE(ms.is_null());
        const std::string strCode = ms["modes"][0]["matrix"][3].get<std::string>();
        if (nSet == 0)
            strFirstSetCode = strCode;
        EXPECT_EQ(strCode, strFirstSetCode) << "the mouse did not get the assignment";
    }
}

} // namespace
