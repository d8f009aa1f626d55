// velkinctl and the store shared with other processes: commands run side by side lose no
// update and repeat no id, a command waits for another and names a holder that stays, a
// store that cannot be written fails the command with the reason and loses nothing, the
// history and its restore, and a key configuration's presets.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/FileLookup.h"
#include "storage/KeyCfgFile.h"
#include "storage/MacroFile.h"
#include "storage/ProfileFile.h"
#include "storage/StoreLock.h"
#include "support/OtherUser.h"
#include "support/RunVelkinctl.h"
#include "support/TestDirs.h"

namespace {

class StoreCommandsTest : public ::testing::Test {
protected:
    std::string Dirs() const {
        return "--program-dir " VELKIN_SOURCE_DIR "/install/demo --data-dir " + m_data.Path() +
               " --desktop-dir " + m_data.Path();
    }
    CRunResult Run(const std::string& strArgs) { return RunVelkinctl(Dirs() + " " + strArgs); }
    nlohmann::json Json(const std::string& strArgs) {
        CRunResult r = Run(strArgs);
        EXPECT_EQ(r.nStatus, 0) << strArgs << ": " << r.strErr;
        return r.nStatus == 0 ? nlohmann::json::parse(r.strOut) : nlohmann::json();
    }
    std::vector<std::string> Names(const std::string& strArgs = "profiles list") {
        std::vector<std::string> v;
        for (const auto& j : Json(strArgs))
            v.push_back(j["szName"].get<std::string>());
        return v;
    }
    // Runs a shell script with $V standing for velkinctl with this test's folders; standard
    // error is kept apart. Returns the script's exit status.
    CRunResult Shell(const std::string& strScript) {
        const std::string strFile = m_data.Write(
            "script.sh", "V=\"" VELKIN_BINARY_DIR "/bin/velkinctl " + Dirs() + "\"\n" + strScript);
        return RunCommandLine("sh " + strFile);
    }
    std::string User(const std::string& strName) const {
        return m_data.Path() + "VelkinDemo/" + strName;
    }
    // Files of the data folder whose names start so.
    int CountFiles(const std::string& strPrefix) const {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(User("")))
            n += e.path().filename().string().rfind(strPrefix, 0) == 0 ? 1 : 0;
        return n;
    }

    CTempDir m_data;
};

const std::vector<std::string> kDefaults = {"Profile 1", "Profile 2", "Profile 3", "Profile 4",
                                            "Profile 5"};

TEST_F(StoreCommandsTest, CommandsSideBySideLoseNoUpdateAndRepeatNoId) {
    ASSERT_EQ(Names(), kDefaults);
    // Two shells, each making profiles and macros as fast as it can.
    const CRunResult r = Shell(R"(
run() {
    for i in 1 2 3 4 5 6 7 8 9 10; do
        if [ $i -le 3 ]; then $V profiles new $1$i >/dev/null || echo "profile $1$i failed"; fi
        $V macros new M$1$i >/dev/null || echo "macro M$1$i failed"
    done
}
run A &
run B &
wait
)");
    ASSERT_EQ(r.nStatus, 0);
    EXPECT_EQ(r.strOut, "") << r.strErr;
    std::vector<std::string> vNames = Names();
    ASSERT_EQ(vNames.size(), 11u);
    std::multiset<std::string> setNames(vNames.begin(), vNames.end());
    for (const char* psz : {"A1", "A2", "A3", "B1", "B2", "B3"})
        EXPECT_EQ(setNames.count(psz), 1u) << psz;
    std::set<std::string> setIds;
    for (const auto& j : Json("profiles list"))
        setIds.insert(j["dwId"].get<std::string>());
    EXPECT_EQ(setIds.size(), 11u);

    const auto jMacros = Json("macros list");
    std::set<std::string> setMacroIds, setMacroNames;
    for (const auto& j : jMacros) {
        setMacroIds.insert(j["dwId"].get<std::string>());
        setMacroNames.insert(j["szName"].get<std::string>());
    }
    EXPECT_EQ(jMacros.size(), 20u);
    EXPECT_EQ(setMacroIds.size(), 20u) << jMacros.dump();
    EXPECT_EQ(setMacroNames.size(), 20u);
}

TEST_F(StoreCommandsTest, ACommandWaitsForAnotherAndNamesAHolderThatStays) {
    ASSERT_EQ(Names(), kDefaults);
    CStoreLock lock(User(""));
    std::string strError;
    ASSERT_TRUE(lock.TryLock(strError)) << strError;
    // Let go a moment after the command started: it waits and then does its work.
    std::thread release([&lock] {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        lock.Unlock();
    });
    const auto tStart = std::chrono::steady_clock::now();
    const CRunResult r = Run("profiles new Waited");
    release.join();
    EXPECT_EQ(r.nStatus, 0) << r.strErr;
    EXPECT_GE(std::chrono::steady_clock::now() - tStart, std::chrono::milliseconds(600));
    EXPECT_EQ(Names().back(), "Waited");

    // Held on: the command gives up and says who holds the store.
    ASSERT_TRUE(lock.TryLock(strError)) << strError;
    const CRunResult rHeld = Run("profiles new Refused");
    lock.Unlock();
    EXPECT_EQ(rHeld.nStatus, 1);
    EXPECT_NE(rHeld.strErr.find("velkinctl: the store in " + User("") + " is in use by process " +
                                std::to_string(getpid())),
              std::string::npos)
        << rHeld.strErr;
    EXPECT_EQ(Names().back(), "Waited");
}

TEST_F(StoreCommandsTest, AFullDiskFailsTheCommandAndLosesNothing) {
    ASSERT_EQ(Run("profiles new Kept").nStatus, 0);
    const std::string strKyg = m_data.Path() + "keys.kyg";
    ASSERT_EQ(Run("keycfg export " + strKyg).nStatus, 0);
    const auto vStore = FileLookup::ReadAll(User("pro.dct"));
    // Files cannot grow past a few kilobytes, as on a full disk.
    const std::string strFull = "trap '' XFSZ; ulimit -f 8; exec $V ";
    struct {
        const char* pszArgs;
        std::string strSays;
    } kCases[] = {
        {"profiles new Lost", "velkinctl: The profiles could not be saved: cannot write " +
                                  User("pro.dct") + ": File too large"},
        {"profiles delete Kept", "cannot write " + User("pro.dct") + ": File too large"},
        {"profiles rename Kept Other", "cannot write " + User("pro.dct") + ": File too large"},
        {"keycfg import KYG", "cannot write " + User("keycfg.kyg") + ": File too large"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszArgs);
        std::string strArgs = c.pszArgs;
        if (strArgs.find("KYG") != std::string::npos)
            strArgs.replace(strArgs.find("KYG"), 3, strKyg);
        const CRunResult r = Shell(strFull + strArgs);
        EXPECT_EQ(r.nStatus, 1);
        EXPECT_EQ(r.strOut, ""); // no id of something that was not saved
        EXPECT_NE(r.strErr.find(c.strSays), std::string::npos) << r.strErr;
        EXPECT_EQ(FileLookup::ReadAll(User("pro.dct")), vStore);
        EXPECT_EQ(CountFiles("pro.dct.tmp"), 0);
    }
    EXPECT_EQ(Names().back(), "Kept");
}

TEST_F(StoreCommandsTest, AReadOnlyDataFolderFailsChangesAndStillReads) {
    ASSERT_EQ(Names(), kDefaults);
    GiveTreeToOtherUser(m_data.Path());
    chmod(User("").c_str(), 0500);
    const CRunResult r = RunVelkinctl(Dirs() + " profiles new Lost", AsOtherUserPrefix());
    const CRunResult rList = RunVelkinctl(Dirs() + " profiles list", AsOtherUserPrefix());
    const auto vList = Names();
    chmod(User("").c_str(), 0700);
    EXPECT_EQ(rList.nStatus, 0) << rList.strErr;
    EXPECT_EQ(r.nStatus, 1);
    EXPECT_EQ(r.strOut, "");
    EXPECT_NE(r.strErr.find("cannot write " + User("pro.dct") + ": Permission denied"),
              std::string::npos)
        << r.strErr;
    EXPECT_EQ(vList, kDefaults);
}

TEST_F(StoreCommandsTest, HistoryListsEarlierVersionsAndARestoreCanBeUndone) {
    ASSERT_EQ(Names(), kDefaults);
    EXPECT_EQ(Json("profiles history"), nlohmann::json::array());
    ASSERT_EQ(Run("profiles new A").nStatus, 0);
    ASSERT_EQ(Run("profiles new B").nStatus, 0);
    auto jHistory = Json("profiles history");
    ASSERT_EQ(jHistory.size(), 2u);
    auto WithAB = [](std::vector<std::string> v, int n) {
        if (n >= 1)
            v.push_back("A");
        if (n >= 2)
            v.push_back("B");
        return v;
    };
    EXPECT_EQ(jHistory[0]["number"], 1);
    EXPECT_EQ(jHistory[0]["profiles"], nlohmann::json(WithAB(kDefaults, 1)));
    EXPECT_EQ(jHistory[1]["number"], 2);
    EXPECT_EQ(jHistory[1]["profiles"], nlohmann::json(kDefaults));
    EXPECT_EQ(jHistory[0]["time"].get<std::string>().size(), 19u); // YYYY-MM-DD HH:MM:SS

    ASSERT_EQ(Run("profiles restore 2").nStatus, 0);
    EXPECT_EQ(Names(), kDefaults);
    jHistory = Json("profiles history");
    ASSERT_EQ(jHistory.size(), 3u);
    EXPECT_EQ(jHistory[0]["profiles"], nlohmann::json(WithAB(kDefaults, 2)));
    ASSERT_EQ(Run("profiles restore 1").nStatus, 0); // undone
    EXPECT_EQ(Names(), WithAB(kDefaults, 2));

    const CRunResult rMissing = Run("profiles restore 9");
    EXPECT_EQ(rMissing.nStatus, 1);
    EXPECT_NE(rMissing.strErr.find("no version 9"), std::string::npos) << rMissing.strErr;
    EXPECT_EQ(Run("profiles restore 0").nStatus, 2);
    EXPECT_EQ(Names(), WithAB(kDefaults, 2));
}

// A key configuration holding two macros of one name: one preset of that name, and every key
// that used either plays it. A preset that exists is replaced only with --yes and keeps its
// id either way.
TEST_F(StoreCommandsTest, KeyConfigurationImportKeepsOneMacroPerNameAndAsks) {
    auto pProfile = std::make_unique<Profile>();
    std::memset(pProfile.get(), 0, sizeof(Profile));
    pProfile->dwMagic = PROFILE_MAGIC;
    pProfile->dwId = 1;
    CMacroStore macros, bullets;
    for (uint32_t dwId : {7u, 8u}) {
        StMacro m;
        NewMacroRecord(m, "Dup");
        m.dwId = dwId;
        m.wLoopCount = uint16_t(dwId);
        macros.Add(m);
    }
    for (int nKey : {2, 3}) {
        KeyFun& kf = pProfile->Ms.Mode[0].Keys[0][nKey].Main;
        kf.dwFun = MakeFun(FUN_CLASS_MACRO, 0);
        kf.dwMacroId = nKey == 2 ? 7 : 8;
    }
    const auto vKyg = BuildKeyCfgFile(*pProfile, macros, bullets);
    ASSERT_TRUE(FileLookup::WriteAtomic(m_data.Path() + "dup.kyg", vKyg.data(), vKyg.size()));

    // The keys of the current profile as stored, against the macros the stores hold.
    auto BoundIds = [this] {
        std::string strCur;
        for (const auto& j : Json("profiles list"))
            if (j["current"].get<bool>())
                strCur = j["dwId"].get<std::string>();
        const auto jShow = Json("profiles show " + strCur);
        std::vector<uint32_t> v;
        for (int nKey : {2, 3})
            v.push_back(
                jShow["Ms"]["Mode"][0]["Keys"][0][nKey]["Main"]["dwMacroId"].get<uint32_t>());
        return v;
    };
    auto MacroIds = [this] {
        std::vector<uint32_t> v;
        for (const auto& j : Json("macros list"))
            v.push_back(uint32_t(std::stoul(j["dwId"].get<std::string>(), nullptr, 16)));
        return v;
    };

    const CRunResult r = Run("keycfg import " + m_data.Path() + "dup.kyg");
    ASSERT_EQ(r.nStatus, 0) << r.strErr;
    const std::vector<uint32_t> vMacros = MacroIds();
    ASSERT_EQ(vMacros.size(), 1u);
    EXPECT_EQ(BoundIds(), std::vector<uint32_t>(2, vMacros[0]));

    // Again: the preset is there. Without an answer it is kept, with --no as well.
    for (const char* pszAnswer : {"", "--no "}) {
        SCOPED_TRACE(pszAnswer);
        const CRunResult rKeep =
            Run(std::string("keycfg import ") + pszAnswer + m_data.Path() + "dup.kyg");
        EXPECT_EQ(rKeep.nStatus, 0) << rKeep.strErr;
        EXPECT_NE(rKeep.strErr.find("Dup"), std::string::npos) << rKeep.strErr;
        EXPECT_EQ(MacroIds(), vMacros);
        EXPECT_EQ(BoundIds(), std::vector<uint32_t>(2, vMacros[0]));
    }
    ASSERT_EQ(Run("keycfg import --yes " + m_data.Path() + "dup.kyg").nStatus, 0);
    EXPECT_EQ(MacroIds(), vMacros);
    EXPECT_EQ(BoundIds(), std::vector<uint32_t>(2, vMacros[0]));
    EXPECT_EQ(Run("keycfg import --yes --no " + m_data.Path() + "dup.kyg").nStatus, 2);
}

} // namespace
