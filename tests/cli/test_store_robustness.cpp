// velkinctl over a store that has been damaged, a data folder it cannot write, hostile input
// and a careless umask: nothing the user made is lost or doubled, every refusal says what and
// why, and nothing the user keeps is readable by others.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/FileLookup.h"
#include "storage/MacroFile.h"
#include "storage/Profile.h"
#include "support/OtherUser.h"
#include "support/RunVelkinctl.h"
#include "support/TestDirs.h"

namespace {

namespace fs = std::filesystem;

class StoreRobustnessTest : public ::testing::Test {
protected:
    std::string Dirs() const {
        return "--program-dir " VELKIN_SOURCE_DIR "/install/demo --data-dir " + m_data.Path() +
               " --desktop-dir " + m_data.Path();
    }
    CRunResult Run(const std::string& strArgs, const std::string& strPrefix = "") {
        return RunVelkinctl(Dirs() + " " + strArgs, strPrefix);
    }
    // The profiles' names, as `profiles list` prints them; stderr of the run in pstrErr.
    std::vector<std::string> Names(std::string* pstrErr = nullptr) {
        const CRunResult r = Run("profiles list");
        EXPECT_EQ(r.nStatus, 0) << r.strErr;
        if (pstrErr)
            *pstrErr = r.strErr;
        std::vector<std::string> v;
        if (r.nStatus == 0)
            for (const auto& j : nlohmann::json::parse(r.strOut))
                v.push_back(j["szName"].get<std::string>());
        return v;
    }
    // A shell line with $V standing for velkinctl with this test's folders, within a time
    // limit; standard error apart.
    CRunResult Shell(const std::string& strLine, int nSeconds = 30) {
        const std::string strScript =
            m_data.Write("script.sh", "V=\"" VELKIN_BINARY_DIR "/bin/velkinctl " + Dirs() + "\"\n" +
                                          strLine + "\n");
        return RunCommandLine("timeout " + std::to_string(nSeconds) + " bash " + strScript);
    }
    std::string User(const std::string& strName) const {
        return m_data.Path() + "VelkinDemo/" + strName;
    }
    std::vector<uint8_t> Bytes(const std::string& strPath) const {
        auto v = FileLookup::ReadAll(strPath);
        return v ? *v : std::vector<uint8_t>();
    }
    std::vector<std::string> FilesStarting(const std::string& strPrefix) const {
        std::vector<std::string> v;
        for (const auto& e : fs::directory_iterator(User("")))
            if (e.path().filename().string().rfind(strPrefix, 0) == 0)
                v.push_back(e.path().string());
        return v;
    }

    CTempDir m_data;
};

const std::vector<std::string> kDefaults = {"Profile 1", "Profile 2", "Profile 3", "Profile 4",
                                            "Profile 5"};

// curid.dct only names the current profile: whatever became of it, the store's profiles are
// the profiles (never the first start's added to them), the first is current, and the file is
// named with what is wrong with it.
TEST_F(StoreRobustnessTest, AnUnusableCurrentIdFileNeverAddsTheFirstStartsProfiles) {
    struct Case {
        const char* pszForm;
        std::function<void(const std::string&)> fnMake;
        const char* pszWhy;
    };
    auto Write = [](const std::string& strBytes) {
        return [strBytes](const std::string& strPath) {
            FileLookup::WriteAtomic(strPath, strBytes.data(), strBytes.size());
        };
    };
    const Case aCases[] = {
        {"missing", [](const std::string&) {}, "No such file or directory"},
        {"empty", Write(""), "holds 0 bytes"},
        {"short", Write("ab"), "holds 2 bytes"},
        {"zero", Write(std::string(4, '\0')), "the id 0"},
        {"no such profile", Write("\x11\x22\x33\x44"), "the id 0x44332211"},
        {"a FIFO", [](const std::string& p) { mkfifo(p.c_str(), 0600); }, "not a regular file"},
        {"a link to /dev/zero",
         [](const std::string& p) { (void)!symlink("/dev/zero", p.c_str()); },
         "not a regular file"},
        {"a link loop", [](const std::string& p) { (void)!symlink(p.c_str(), p.c_str()); },
         "symbolic links"},
        {"a folder", [](const std::string& p) { mkdir(p.c_str(), 0700); }, "Is a directory"},
    };
    ASSERT_EQ(Names(), kDefaults);
    ASSERT_EQ(Run("profiles new Mine").nStatus, 0);
    ASSERT_EQ(Run("profiles select 'Profile 3'").nStatus, 0);
    const std::vector<std::string> vStore = Names();
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.pszForm);
        std::error_code ec;
        fs::remove_all(User("curid.dct"), ec);
        c.fnMake(User("curid.dct"));
        std::string strErr;
        EXPECT_EQ(Names(&strErr), vStore);
        EXPECT_NE(strErr.find(User("curid.dct")), std::string::npos) << strErr;
        EXPECT_NE(strErr.find(c.pszWhy), std::string::npos) << strErr;
        EXPECT_NE(strErr.find("Profile 1, is current"), std::string::npos) << strErr;
        if (std::string(c.pszForm) == "a folder")
            continue; // nothing can be saved over it
        // A command that changes the store keeps exactly its profiles, and writes the id.
        const CRunResult r = Run("profiles rename 'Profile 2' Renamed");
        EXPECT_EQ(r.nStatus, 0) << r.strErr;
        std::vector<std::string> vWant = vStore;
        vWant[1] = "Renamed";
        EXPECT_EQ(Names(&strErr), vWant);
        EXPECT_EQ(strErr, "");
        ASSERT_EQ(Run("profiles rename Renamed 'Profile 2'").nStatus, 0);
    }
}

// A store with one slot that can no longer be read: the others are kept and listed, the
// slot is named, and the file as it was found is kept before a save writes over it.
TEST_F(StoreRobustnessTest, AnUnreadableSlotIsNamedAndTheFileAsFoundIsKept) {
    ASSERT_EQ(Names(), kDefaults);
    std::vector<uint8_t> v = Bytes(User("pro.dct"));
    ASSERT_EQ(v.size(), 12 * sizeof(Profile));
    std::memset(v.data() + 2 * sizeof(Profile) + 4, 0, 4); // slot 3's magic
    ASSERT_TRUE(FileLookup::WriteAtomic(User("pro.dct"), v.data(), v.size()));

    std::string strErr;
    const std::vector<std::string> vReadable = {"Profile 1", "Profile 2", "Profile 4", "Profile 5"};
    EXPECT_EQ(Names(&strErr), vReadable);
    EXPECT_NE(strErr.find(User("pro.dct") + ": the profile in slot 3 cannot be read"),
              std::string::npos)
        << strErr;
    EXPECT_TRUE(FilesStarting("pro.dct.bad-").empty()); // a reading command writes nothing

    const CRunResult r = Run("profiles new Later");
    EXPECT_EQ(r.nStatus, 0) << r.strErr;
    const std::vector<std::string> vKept = FilesStarting("pro.dct.bad-");
    ASSERT_EQ(vKept.size(), 1u);
    EXPECT_EQ(Bytes(vKept[0]), v);
    EXPECT_NE(r.strErr.find("kept as " + vKept[0]), std::string::npos) << r.strErr;
    std::vector<std::string> vNow = vReadable;
    vNow.push_back("Later");
    EXPECT_EQ(Names(), vNow);
}

// Saves that fail write nothing, so they keep no version: the history keeps the versions
// the user had, and the numbers `profiles restore` takes stay.
TEST_F(StoreRobustnessTest, RepeatedFailedSavesKeepEveryEarlierVersion) {
    ASSERT_EQ(Names(), kDefaults);
    for (const char* psz : {"A", "B", "C"})
        ASSERT_EQ(Run(std::string("profiles new ") + psz).nStatus, 0);
    const CRunResult rBefore = Run("profiles history");
    ASSERT_EQ(rBefore.nStatus, 0);
    ASSERT_EQ(nlohmann::json::parse(rBefore.strOut).size(), 3u);
    // The data folder cannot be written, its history folder can.
    GiveTreeToOtherUser(m_data.Path());
    chmod(User("").c_str(), 0500);
    for (int i = 0; i < 10; ++i) {
        const CRunResult r = Run("profiles new Lost" + std::to_string(i), AsOtherUserPrefix());
        EXPECT_EQ(r.nStatus, 1) << r.strErr;
        EXPECT_NE(r.strErr.find("cannot write " + User("pro.dct")), std::string::npos) << r.strErr;
    }
    const CRunResult rAfter = Run("profiles history", AsOtherUserPrefix());
    chmod(User("").c_str(), 0700);
    EXPECT_EQ(rAfter.strOut, rBefore.strOut);
    ASSERT_EQ(Run("profiles restore 3").nStatus, 0);
    EXPECT_EQ(Names(), kDefaults);
}

// Input that is too large, empty where a file is named, outside its range or unknown: each
// refused at once with what and why, with the status of a usage error or a failure.
TEST_F(StoreRobustnessTest, BadInputIsRefusedAtOnceWithWhatAndWhy) {
    ASSERT_EQ(Names(), kDefaults);
    struct Case {
        const char* pszLine; // after $V
        int nStatus;
        const char* pszSaid;
    };
    const Case aCases[] = {
        {"macros new Endless --from - </dev/zero", 1, "more than a macro text can be"},
        {"macros new Big --from /dev/zero", 1, "not a regular file"},
        {"@--program-dir " VELKIN_SOURCE_DIR "/install/demo --data-dir '' profiles new X", 2,
         "--data-dir: an empty name"},
        {"@--program-dir '' profiles list", 2, "--program-dir: an empty name"},
        {"profiles export 'Profile 1' ''", 2, "empty"},
        {"macros new Empty --from ''", 2, "empty"},
        {"bullets new TooMany --shots 1000", 1, "1 to 56 shots"},
        {"bullets new TooLong --shots 5 --hold 70000", 1, "at most 65535 ms"},
        {"funname 0xFFFFFFFF", 1, "no function"},
        {"funname 0x05000000 7", 1, "no macro has the id 7"},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.pszLine);
        const auto tStart = std::chrono::steady_clock::now();
        // '@': velkinctl without this test's folders, in a home of its own whose data
        // folder must stay untouched.
        const std::string strLine =
            c.pszLine[0] == '@' ? "HOME=" + m_data.Path() +
                                      "home XDG_DATA_HOME= " VELKIN_BINARY_DIR "/bin/velkinctl " +
                                      std::string(c.pszLine + 1)
                                : std::string("$V ") + c.pszLine;
        const CRunResult r = Shell(strLine, 20);
        EXPECT_LT(std::chrono::steady_clock::now() - tStart, std::chrono::seconds(10));
        EXPECT_EQ(r.nStatus, c.nStatus) << r.strErr;
        EXPECT_EQ(r.strOut, "");
        EXPECT_NE(r.strErr.find(c.pszSaid), std::string::npos) << r.strErr;
    }
    EXPECT_EQ(Names(), kDefaults);
    EXPECT_FALSE(fs::exists(m_data.Path() + "home"));
    // What the new-bullet dialog's rules change is said.
    const CRunResult rSaid = Run("bullets new Said --shots 3 --hold 0");
    EXPECT_EQ(rSaid.nStatus, 0) << rSaid.strErr;
    EXPECT_NE(rSaid.strErr.find("A fire hold time of 0 ms becomes 10 ms."), std::string::npos)
        << rSaid.strErr;
}

// Control characters never become part of a name, and a name that holds them (from an older
// store or another program) reaches the terminal written out, never as the characters.
TEST_F(StoreRobustnessTest, ControlCharactersAreRefusedInNamesAndNeverPrintedRaw) {
    ASSERT_EQ(Names(), kDefaults);
    m_data.Write("steps.txt", "down A\nup A\n");
    for (const char* pszName : {"$'Two\\nLines'", "$'Esc\\033[2J'", "$'Tab\\tbed'"}) {
        const std::vector<std::string> vCommands = {
            "profiles new NAME", "profiles rename 'Profile 1' NAME",
            "macros new NAME --from " + m_data.Path() + "steps.txt", "macros folder new NAME",
            "bullets new NAME --shots 2"};
        for (const std::string& strCmd : vCommands) {

            std::string strLine = strCmd;
            strLine.replace(strLine.find("NAME"), 4, pszName);
            SCOPED_TRACE(strLine);
            const CRunResult r = Shell("$V " + strLine);
            EXPECT_EQ(r.nStatus, 1) << r.strErr;
            EXPECT_EQ(r.strErr.find('\033'), std::string::npos);
        }
    }
    EXPECT_EQ(Run("macros list").strOut, "[]\n");
    EXPECT_EQ(Names(), kDefaults);
    // A profile file whose name holds ESC is refused before it is read.
    ASSERT_EQ(Run("profiles export 'Profile 2' " + m_data.Path() + "plain.bkm").nStatus, 0);
    const std::string strEsc = m_data.Path() + "Evil\033[2J.bkm";
    fs::copy_file(m_data.Path() + "plain.bkm", strEsc);
    const CRunResult rImport =
        Shell("$V profiles import \"$(printf '" + m_data.Path() + "Evil\\033[2J.bkm')\"");
    EXPECT_EQ(rImport.nStatus, 1);
    EXPECT_NE(rImport.strErr.find("Evil\\x1B[2J"), std::string::npos) << rImport.strErr;
    EXPECT_EQ(rImport.strErr.find('\033'), std::string::npos);
    EXPECT_EQ(Names(), kDefaults);

    // A name with ESC from elsewhere: apply says it written out.
    std::vector<uint8_t> v = Bytes(User("pro.dct"));
    char16_t* pName = reinterpret_cast<char16_t*>(v.data() + 532);
    const char16_t szEvil[] = u"Ev\x1b[2Jil";
    std::memcpy(pName, szEvil, sizeof szEvil);
    ASSERT_TRUE(FileLookup::WriteAtomic(User("pro.dct"), v.data(), v.size()));
    const CRunResult rApply = Run("--simulate apply --family pad --profile " + std::to_string([&] {
                                      uint32_t dw = 0;
                                      std::memcpy(&dw, v.data() + 8, 4);
                                      return dw;
                                  }()));
    EXPECT_EQ(rApply.nStatus, 0) << rApply.strErr;
    EXPECT_NE(rApply.strOut.find("Ev\\x1B[2Jil"), std::string::npos) << rApply.strOut;
    EXPECT_EQ(rApply.strOut.find('\033'), std::string::npos);
}

// A macro whose key code no device plays is refused at import, as the editor refuses such a
// key: alone and inside a profile file.
TEST_F(StoreRobustnessTest, AMacroWithAKeyNoDeviceCanPlayIsRefusedAtImport) {
    ASSERT_EQ(Names(), kDefaults);
    StMacro rec;
    NewMacroRecord(rec, "Bad");
    rec.Events[0] = {0x41, 0, 1, 10};
    rec.Events[1] = {0xFF, 0, 1, 10}; // no key of any keyboard
    rec.Events[2] = {0xFF, 0, 0, 10};
    rec.Events[3] = {0x41, 0, 0, 10};
    uint8_t buf[MACRO_FILE_SIZE];
    EncodeMacroBytes(rec, buf);
    const std::string strFile = m_data.Path() + "Bad.mcf";
    ASSERT_TRUE(FileLookup::WriteAtomic(strFile, buf, sizeof buf));
    const CRunResult r = Run("macros import " + strFile);
    EXPECT_EQ(r.nStatus, 1) << r.strErr;
    EXPECT_NE(r.strErr.find("unsupported key"), std::string::npos) << r.strErr;
    EXPECT_EQ(Run("macros list").strOut.find("\"Bad\""), std::string::npos);

    // The same events played by a key of a profile file.
    rec.Events[1].byCode = 0x42;
    rec.Events[2].byCode = 0x42;
    EncodeMacroBytes(rec, buf);
    ASSERT_TRUE(FileLookup::WriteAtomic(strFile, buf, sizeof buf));
    ASSERT_EQ(Run("macros import " + strFile).nStatus, 0);
    const std::string strId =
        nlohmann::json::parse(Run("macros list").strOut)[0]["dwId"].get<std::string>();
    ASSERT_EQ(Run("mouse key 3 macro --macro " + strId).nStatus, 0);
    ASSERT_EQ(Run("profiles export 'Profile 1' " + m_data.Path() + "Carry.bkm").nStatus, 0);
    std::vector<uint8_t> vBkm = Bytes(m_data.Path() + "Carry.bkm");
    StMacro slot;
    ASSERT_TRUE(DecodeMacroBytes(vBkm.data() + sizeof(Profile), MACRO_FILE_SIZE,
                                 EMacroForm::Enciphered, slot));
    slot.Events[1].byCode = 0xFE;
    EncodeMacroBytes(slot, vBkm.data() + sizeof(Profile));
    ASSERT_TRUE(FileLookup::WriteAtomic(m_data.Path() + "Carry.bkm", vBkm.data(), vBkm.size()));
    const CRunResult rBkm = Run("profiles import " + m_data.Path() + "Carry.bkm");
    EXPECT_EQ(rBkm.nStatus, 1) << rBkm.strErr;
    EXPECT_NE(rBkm.strErr.find("unsupported key"), std::string::npos) << rBkm.strErr;
    EXPECT_EQ(Names().size(), kDefaults.size());
}

// Under the common umask 022 what the user keeps is still the user's alone: folders 0700 and
// files 0600 when they are made; a file that is there keeps the mode the user gave it.
TEST_F(StoreRobustnessTest, TheUsersFilesAreMadePrivateWhateverTheUmask) {
    m_data.Write("steps.txt", "down A\nup A\n");
    const std::string strSteps = m_data.Path() + "steps.txt";
    const CRunResult r = Shell("umask 022; $V profiles list >/dev/null && $V profiles new A && "
                               "$V macros new Typed --from - <" +
                               strSteps +
                               " && $V macros folder new Sub && $V macros new Inner --folder Sub "
                               "--from " +
                               strSteps + " && $V bullets new Shot --shots 2");
    ASSERT_EQ(r.nStatus, 0) << r.strErr;
    auto Mode = [](const std::string& strPath) {
        struct stat st {};
        EXPECT_EQ(lstat(strPath.c_str(), &st), 0) << strPath;
        return st.st_mode & 07777;
    };
    EXPECT_EQ(Mode(User("")), 0700u);
    EXPECT_EQ(Mode(User("pro.dct")), 0600u);
    EXPECT_EQ(Mode(User("curid.dct")), 0600u);
    EXPECT_EQ(Mode(User("pro.dct.history")), 0700u);
    for (const auto& e : fs::recursive_directory_iterator(User(""))) {
        SCOPED_TRACE(e.path().string());
        if (e.is_directory()) {
            EXPECT_EQ(Mode(e.path()), 0700u);
        } else if (e.is_regular_file()) {
            EXPECT_EQ(Mode(e.path()), 0600u);
        }
    }
    chmod(User("pro.dct").c_str(), 0640);
    ASSERT_EQ(Shell("umask 077; $V profiles new B").nStatus, 0);
    EXPECT_EQ(Mode(User("pro.dct")), 0640u);
}

// A failed file operation names the file and the system's reason, and an export into a
// folder that cannot be written says why.
TEST_F(StoreRobustnessTest, FileFailuresNameTheFileAndTheReason) {
    ASSERT_EQ(Names(), kDefaults);
    const std::string strLocked = m_data.Path() + "locked";
    ASSERT_EQ(mkdir(strLocked.c_str(), 0500), 0);
    GiveTreeToOtherUser(m_data.Path());
    struct Case {
        std::string strArgs;
        std::string strSaid;
    };
    const Case aCases[] = {
        {"profiles export 'Profile 1' " + strLocked + "/p.bkm",
         "cannot write " + strLocked + "/p.bkm: Permission denied"},
        {"keycfg export " + strLocked + "/k.kyg",
         "cannot write " + strLocked + "/k.kyg: Permission denied"},
        {"profiles defaults --out " + strLocked + "/d.pro",
         "cannot write " + strLocked + "/d.pro: Permission denied"},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.strArgs);
        const CRunResult r = Run(c.strArgs, AsOtherUserPrefix());
        EXPECT_EQ(r.nStatus, 1);
        EXPECT_NE(r.strErr.find(c.strSaid), std::string::npos) << r.strErr;
    }
    // An empty data folder nobody may write: the reason is the folder's, not a missing file.
    const std::string strEmpty = m_data.Path() + "empty/";
    ASSERT_EQ(mkdir(strEmpty.c_str(), 0500), 0);
    GiveTreeToOtherUser(strEmpty);
    const CRunResult r =
        RunVelkinctl("--program-dir " VELKIN_SOURCE_DIR "/install/demo --data-dir " + strEmpty +
                         " profiles new X",
                     AsOtherUserPrefix());
    EXPECT_EQ(r.nStatus, 1);
    EXPECT_EQ(r.strErr.find("No such file or directory"), std::string::npos) << r.strErr;
    EXPECT_NE(r.strErr.find("Permission denied"), std::string::npos) << r.strErr;
}

} // namespace
