// velkinctl keyboard key end to end on the demo installation: functions of every kind given
// to the key alone and to its Fn half, shown by keyboard show, refusals that change nothing,
// and --apply reaching the simulated keyboard's key matrix.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "support/RunVelkinctl.h"
#include "support/TestDirs.h"

namespace {

class KeyboardKeyCommandsTest : public ::testing::Test {
protected:
    CRunResult Run(const std::string& strArgs) {
        return RunVelkinctl("--program-dir " VELKIN_SOURCE_DIR "/install/demo --data-dir " +
                            m_data.Path() + " --desktop-dir " + m_data.Path() + " " + strArgs);
    }
    nlohmann::json Json(const std::string& strArgs) {
        const CRunResult r = Run(strArgs);
        EXPECT_EQ(r.nStatus, 0) << strArgs << ": " << r.strErr;
        return nlohmann::json::parse(r.strOut, nullptr, false);
    }
    static std::string ReadFile(const std::string& strPath) {
        std::ifstream f(strPath, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    }
    std::string Store() const { return ReadFile(m_data.Path() + "VelkinDemo/pro.dct"); }
    // The simulated keyboard's key matrix after a command: one code per position.
    uint32_t MatrixCode(const std::string& strState, int nPos) {
        const nlohmann::json j = nlohmann::json::parse(ReadFile(strState), nullptr, false);
        for (const auto& d : j["devices"])
            if (d["name"] == "keyboard")
                return uint32_t(std::stoul(
                    d["matrix"].get<std::string>().substr(size_t(nPos) * 8, 8), nullptr, 16));
        ADD_FAILURE() << "no keyboard in " << strState;
        return 0;
    }

    CTempDir m_data;
};

TEST_F(KeyboardKeyCommandsTest, EachKindOfFunctionIsSavedAndShown) {
    const std::string strDwId =
        nlohmann::json::parse(Run("macros new Greeting").strOut)["dwId"].get<std::string>();
    nlohmann::json j = Json("keyboard key esc volume-up");
    EXPECT_EQ(j["key"], 0);
    EXPECT_EQ(j["name"], "Esc");
    EXPECT_EQ(j["main"]["dwFun"], "0x04000026");
    EXPECT_EQ(j["changed"], true);
    const nlohmann::json jFnBefore = j["fn"];

    // The Fn half by index; the key alone keeps F1.
    j = Json("keyboard key 1 --fn --combo rctrl+f5");
    EXPECT_EQ(j["fn"]["dwFun"], "0x02000000");
    EXPECT_EQ(j["fn"]["byMod"], 0x10);
    EXPECT_EQ(j["fn"]["byVk"], 116);
    EXPECT_EQ(j["main"]["name"], "F1");

    j = Json("keyboard key f2 macro --macro greeting");
    EXPECT_EQ(j["main"]["dwFun"], "0x05000000");
    EXPECT_EQ(j["main"]["macro"], "Greeting");
    EXPECT_EQ(std::to_string(j["main"]["dwMacroId"].get<uint32_t>()),
              std::to_string(std::stoul(strDwId, nullptr, 0) & 0xFFFFFF));
    j = Json("keyboard key f3 0x04000031"); // a raw function word
    EXPECT_EQ(j["main"]["dwFun"], "0x04000031");

    const nlohmann::json jKeys = Json("keyboard show")["keys"];
    ASSERT_GT(jKeys.size(), 4u);
    EXPECT_EQ(jKeys[0]["main"]["dwFun"], "0x04000026");
    EXPECT_EQ(jKeys[0]["fn"], jFnBefore);
    EXPECT_EQ(jKeys[1]["fn"]["byMod"], 0x10);
    EXPECT_EQ(jKeys[4]["changed"], false);

    // The default comes back half by half.
    j = Json("keyboard key 1 --default --fn");
    EXPECT_EQ(j["changed"], false);
    j = Json("keyboard key esc default");
    EXPECT_EQ(j["changed"], false);
    EXPECT_EQ(j["fn"], jFnBefore);
}

TEST_F(KeyboardKeyCommandsTest, RefusalsSayWhyAndSaveNothing) {
    Json("keyboard key esc mute"); // the store exists
    const std::string strBefore = Store();
    struct Case {
        const char* pszArgs;
        int nStatus;
        const char* pszErr;
    } const kCases[] = {
        {"keyboard key esc 0", 1, "velkinctl: Please choose a function first."},
        {"keyboard key nosuchkey mute", 2, "no keyboard key is named \"nosuchkey\""},
        {"keyboard key 9999 mute", 2, "KEY must be a key index 0 to"},
        {"keyboard key esc glitter", 2, "no function is named glitter"},
        {"keyboard key esc", 2, "give FUNCTION"},
        {"keyboard key esc combo", 2, "needs --combo KEYS"},
        {"keyboard key esc mute --combo ctrl+a", 2, "--combo goes only with the combo"},
        {"keyboard key esc mute --default", 2, "--default restores the key's default"},
        {"keyboard key esc --combo ctrl+nokey", 2, "--combo: "},
        {"keyboard key esc macro --macro nosuch", 2, "--macro: no macro has the id or name"},
    };
    for (const Case& c : kCases) {
        const CRunResult r = Run(c.pszArgs);
        EXPECT_EQ(r.nStatus, c.nStatus) << c.pszArgs << ": " << r.strErr;
        EXPECT_NE(r.strErr.find(c.pszErr), std::string::npos) << c.pszArgs << ": " << r.strErr;
        EXPECT_TRUE(r.strOut.empty()) << c.pszArgs << ": " << r.strOut;
        EXPECT_TRUE(Store() == strBefore) << c.pszArgs;
    }
}

// FUNCTION may be a raw word wherever a name may: the combination's and the macro's words
// take --combo and --macro as their names do and give the key the same function.
TEST_F(KeyboardKeyCommandsTest, RawWordsTakeTheOptionsOfTheirNames) {
    ASSERT_EQ(Run("macros new Raw").nStatus, 0);
    struct Case {
        const char* pszNamed;
        const char* pszRaw;
    } const kCases[] = {
        {"keyboard key w combo --combo ctrl+c", "keyboard key w 0x02000000 --combo ctrl+c"},
        {"keyboard key w macro --macro Raw", "keyboard key w 0x05000000 --macro Raw"},
        {"keyboard key w mute", "keyboard key w 0x04000028"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pszRaw);
        const nlohmann::json jNamed = Json(c.pszNamed)["main"];
        ASSERT_EQ(Run("keyboard key w default").nStatus, 0);
        const CRunResult r = Run(c.pszRaw);
        ASSERT_EQ(r.nStatus, 0) << r.strErr;
        EXPECT_EQ(nlohmann::json::parse(r.strOut)["main"], jNamed);
        ASSERT_EQ(Run("keyboard key w default").nStatus, 0);
    }
}

// --apply says which device it writes to.
TEST_F(KeyboardKeyCommandsTest, ApplyHelpNamesTheDevice) {
    struct Case {
        const char* pszArgs;
        const char* pszDevice;
    } const kCases[] = {
        {"keyboard key --help", "to the keyboard"},
        {"keyboard light --help", "to the keyboard"},
        {"pad light --help", "to the pad"},
        {"mouse key --help", "to the mouse"},
    };
    for (const Case& c : kCases) {
        const CRunResult r = Run(c.pszArgs);
        EXPECT_EQ(r.nStatus, 0) << c.pszArgs;
        EXPECT_NE(r.strOut.find(std::string("write the change ") + c.pszDevice), std::string::npos)
            << c.pszArgs << ": " << r.strOut;
    }
}

TEST_F(KeyboardKeyCommandsTest, ApplyWritesTheKeyIntoTheSimulatedMatrix) {
    const std::string strState = m_data.Path() + "state.json";
    const std::string strSim = "--simulate --sim-state-out " + strState + " ";
    constexpr int kFnSingle = 132, kFnCombo = 180; // the matrix's Fn tables
    constexpr uint32_t kFnLink = 0x02000000;

    CRunResult r = Run(strSim + "keyboard key esc volume-up --apply");
    ASSERT_EQ(r.nStatus, 0) << r.strErr;
    EXPECT_NE(r.strOut.find("Wrote the change to the keyboard (flags 0x1)."), std::string::npos)
        << r.strOut;
    // Esc has an Fn function of its own: its position links to the Fn tables, whose single
    // entry is what the key alone sends (consumer usage 0xE9, volume up).
    const uint32_t dwLinkCode = MatrixCode(strState, 0);
    ASSERT_EQ(dwLinkCode & 0xFF000000u, kFnLink);
    const int nLink = int(dwLinkCode & 0xFF);
    EXPECT_EQ(MatrixCode(strState, kFnSingle + nLink), 0x040000E9u);
    const uint32_t dwFnCode = MatrixCode(strState, kFnCombo + nLink);

    r = Run(strSim + "keyboard key esc --fn mute --apply");
    ASSERT_EQ(r.nStatus, 0) << r.strErr;
    EXPECT_EQ(MatrixCode(strState, kFnSingle + nLink), 0x040000E9u);
    EXPECT_EQ(MatrixCode(strState, kFnCombo + nLink), 0x040000E2u);
    EXPECT_NE(dwFnCode, 0x040000E2u);

    // The default again, written although nothing changes in the store: Esc (usage 0x29).
    ASSERT_EQ(Run("keyboard key esc default").nStatus, 0);
    ASSERT_EQ(Run("keyboard key esc --fn default").nStatus, 0);
    r = Run(strSim + "keyboard key esc default --apply");
    ASSERT_EQ(r.nStatus, 0) << r.strErr;
    EXPECT_EQ(MatrixCode(strState, kFnSingle + nLink), 0x29u);
    EXPECT_EQ(MatrixCode(strState, kFnCombo + nLink), dwFnCode);
}

} // namespace
