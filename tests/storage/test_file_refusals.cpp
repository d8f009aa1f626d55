// Every file the store reads from outside, with a FIFO or a link to /dev/zero in its place:
// the reading ends at once, the file is named with the reason, and nothing else is lost.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "StorageTestUtil.h"
#include "config/Log.h"
#include "platform/FileLookup.h"
#include "storage/KeyCfgFile.h"
#include "storage/KeyCfgStartup.h"
#include "storage/MacroFile.h"
#include "storage/MacroFolders.h"
#include "storage/ProfileFile.h"
#include "storage/ProfileStore.h"
#include "storage/WideField.h"
#include "support/ChildRun.h"
#include "support/FakeClock.h"
#include "support/TestDirs.h"

namespace {

// Filled by CaptureLog while the reading runs. Within appends it to the returned text after a
// "--log--" marker, so the expectations can search the log lines as well as the result.
std::string g_strLog;
// Formats like printf into a 1024-byte buffer, so vsnprintf cuts a longer message at 1023
// characters. Each message is then appended with a newline, which keeps one logged message per
// line.
void CaptureLog(const char* pszFormat, ...) {
    char sz[1024];
    va_list ap;
    va_start(ap, pszFormat);
    vsnprintf(sz, sizeof(sz), pszFormat, ap);
    va_end(ap);
    g_strLog += sz;
    g_strLog += '\n';
}

enum class EStandIn { Fifo, DevZero };

class FileRefusalTest : public ::testing::TestWithParam<EStandIn> {
protected:
    // Points the program and user data folders at fresh temporary folders, so every path the code
    // under test builds from them lands inside those folders.
    FileRefusalTest() {
        m_var.szProgramDir = m_prog.Path();
        m_var.szUserDataDir = m_data.Path();
        m_var.MsFw = 0x10;
        m_var.MacroHasMsKey = 0x7F;
    }
    // Puts the stand-in where a file is expected.
    void PutStandIn(const std::string& strPath) {
        // Creates any missing parent folders first, because mkfifo and symlink fail when the
        // folder is absent, as for Mac/x.mcf in a new data folder.
        std::filesystem::create_directories(std::filesystem::path(strPath).parent_path());
        if (GetParam() == EStandIn::Fifo)
            ASSERT_EQ(mkfifo(strPath.c_str(), 0600), 0);
        else
            ASSERT_EQ(symlink("/dev/zero", strPath.c_str()), 0);
    }
    // Zeroes the whole record before setting magic, id and name, so every field the test does not
    // set is zero.
    static std::unique_ptr<Profile> MakeProfile(uint32_t dwId) {
        auto p = std::make_unique<Profile>();
        std::memset(p.get(), 0, sizeof(Profile));
        p->dwMagic = PROFILE_MAGIC;
        p->dwId = dwId;
        SetWideField(p->szName, PROFILE_NAME_LEN, "p");
        return p;
    }
    // Runs the reading in a child: a hang or an abort fails the test instead of stopping it.
    std::string Within(const std::function<std::string()>& fn) {
        // The limit of 10 is passed to RunInChildWithin. LogPrint is swapped for CaptureLog within
        // the child run, so the messages of the reading end up in the returned text.
        CChildResult r = RunInChildWithin(10, [&] {
            LogPrint = CaptureLog;
            std::string str = fn();
            return str + "\n--log--\n" + g_strLog;
        });
        // bEnded is false when the child did not finish within the limit or ended abnormally.
        // strOut is returned either way, so the expectations below can print whatever was
        // gathered.
        EXPECT_TRUE(r.bEnded) << "the reading hung or aborted";
        return r.strOut;
    }

    CFakeClock m_clock;
    CTempDir m_prog, m_data;
    CGlobalVar m_var;
    CScriptedUi m_ui;
};

TEST_P(FileRefusalTest, ProfileStoreIsKeptAsideAndCurrentIdIgnored) {
    PutStandIn(m_data.Path() + "pro.dct");
    PutStandIn(m_data.Path() + "curid.dct");
    std::string str = Within([&] {
        CProList store(m_var);
        store.AddCopy(*MakeProfile(7));
        // Loads twice, with false and with true. The expected "0 0 1 0 " means two loads of 0, one
        // profile still held and a current id of 0.
        const int nInPlace = store.Load(false);
        const int nAside = store.Load(true);
        return std::to_string(nInPlace) + " " + std::to_string(nAside) + " " +
               std::to_string(store.Count()) + " " + std::to_string(store.ReadCurrentId()) + " " +
               store.KeptAsidePath();
    });
    // Unusable: the list stays as it was, and what stood there is moved out of the way so
    // the defaults saved next do not land on it.
    EXPECT_EQ(str.substr(0, 8), "0 0 1 0 ") << str;
    // The file set aside is named pro.dct.bad- plus a suffix, and the original name must be gone
    // afterwards.
    EXPECT_NE(str.find(m_data.Path() + "pro.dct.bad-"), std::string::npos) << str;
    EXPECT_NE(str.find("pro.dct: not a regular file"), std::string::npos) << str;
    EXPECT_FALSE(FileLookup::Exists(m_data.Path() + "pro.dct"));
}

TEST_P(FileRefusalTest, MacroFolderSkipsTheStandInAndKeepsTheRest) {
    StMacro m;
    NewMacroRecord(m, "Good");
    m.dwId = 0x101;
    ASSERT_TRUE(save_macro_to_file_mcb(m_data.Path() + "Mac/good.mcf", m, false));
    m.dwId = 0x102;
    ASSERT_TRUE(save_macro_to_file_mcb(m_data.Path() + "OrgMac/preset.mcf", m, false));
    PutStandIn(m_data.Path() + "Mac/x.mcf");
    PutStandIn(m_data.Path() + "OrgMac/y.mcf");
    std::string str = Within([&] {
        CMacroStore macros(MACRO_STORE_MAX), bullets(MACRO_STORE_MAX);
        LoadMacroStores(m_var, macros, bullets);
        StMacro rec;
        int nErr = 0;
        EMacroRead res =
            ReadMacroFile(m_data.Path() + "Mac/x.mcf", EMacroForm::PlainAllowed, 0x7F, rec, &nErr);
        return std::to_string(macros.Count()) + " " + std::to_string(static_cast<int>(res)) + " " +
               FileLookup::ErrorText(nErr);
    });
    // Only the text before the first newline is compared, because the captured log follows it.
    EXPECT_EQ(str.substr(0, str.find('\n')),
              "2 " + std::to_string(static_cast<int>(EMacroRead::OpenFailed)) +
                  " not a regular file (a FIFO, device or socket)");
    EXPECT_NE(str.find("Macro file " + m_data.Path() + "Mac/x.mcf skipped: not a regular file"),
              std::string::npos)
        << str;
    EXPECT_NE(str.find("Macro file " + m_data.Path() + "OrgMac/y.mcf skipped"), std::string::npos)
        << str;
}

// The tree the macro pickers show: a stand-in, a folder link back up the tree (which would
// never end if followed) and a sparse file of 4 GiB are passed over; the real macros of the
// folder and its sub-folder are listed.
TEST_P(FileRefusalTest, MacroTreeSkipsStandInsFolderLinksAndHugeFiles) {
    StMacro m;
    NewMacroRecord(m, "Good");
    m.dwId = 0x201;
    ASSERT_TRUE(save_macro_to_file_mcb(m_data.Path() + "Mac/good.mcf", m, false));
    m.dwId = 0x202;
    ASSERT_TRUE(save_macro_to_file_mcb(m_data.Path() + "Mac/sub/inner.mcf", m, false));
    PutStandIn(m_data.Path() + "Mac/x.mcf");
    PutStandIn(m_data.Path() + "Mac/sub/y.mcf");
    // sub/loop points back at Mac, so following folder links would recurse through
    // Mac/sub/loop/sub/loop and so on without end.
    ASSERT_EQ(symlink((m_data.Path() + "Mac").c_str(), (m_data.Path() + "Mac/sub/loop").c_str()),
              0);
    const std::string strHuge = m_data.Path() + "Mac/huge.mcf";
    m_data.Write("Mac/huge.mcf", "");
    // Extends the empty file to 1 << 32 bytes, which is 4 GiB. truncate writes no data, so the
    // file stays sparse.
    ASSERT_EQ(truncate(strHuge.c_str(), off_t(1) << 32), 0);
    std::string str = Within([&] {
        CMacroTree tree;
        CMacroStore scratch;
        MacroFolderFlags flags;
        flags.bSubFolders = true;
        const int n =
            ReadMacroFolder(m_data.Path() + "Mac", &tree, nullptr, flags, scratch, "mcf", 0x7F);
        std::string strItems;
        // Walks the tree depth-first. Each child is written as a space, its path prefix, a plus
        // sign for folders and its text. For example, the folder shows as " +sub" and the macro
        // inside it as " sub/inner".
        std::function<void(const CMacroTreeItem&, const std::string&)> fnList =
            [&](const CMacroTreeItem& item, const std::string& strPrefix) {
                for (const auto& p : item.vChildren) {
                    strItems += " " + strPrefix + (p->bFolder ? "+" : "") + p->strText;
                    fnList(*p, strPrefix + p->strText + "/");
                }
            };
        fnList(*tree.Root(), "");
        return std::to_string(n) + strItems;
    });
    const std::string strFirst = str.substr(0, str.find('\n'));
    EXPECT_EQ(strFirst.substr(0, 2), "2 ") << str;
    for (const char* psz : {" good", " +sub", " sub/inner"})
        EXPECT_NE(strFirst.find(psz), std::string::npos) << psz << " in " << strFirst;
    EXPECT_EQ(strFirst.find("loop"), std::string::npos) << strFirst;
    EXPECT_EQ(strFirst.find("huge"), std::string::npos) << strFirst;
}

TEST_P(FileRefusalTest, StartupKeycfgIsIgnored) {
    PutStandIn(m_data.Path() + "keycfg.kyg");
    std::string str = Within([&] {
        KeyAssign keys[MS_MODE_NUM][MS_KEY_MAX];
        return std::string(ReadStartupKeycfg(m_data.Path(), keys) ? "read" : "ignored");
    });
    EXPECT_EQ(str.substr(0, str.find('\n')), "ignored");
}

TEST_P(FileRefusalTest, ImportsNameTheFileAndWhy) {
    const std::string strBkm = m_prog.Path() + "in.bkm", strKyg = m_prog.Path() + "in.kyg";
    PutStandIn(strBkm);
    PutStandIn(strKyg);
    std::string str = Within([&] {
        CProList store(m_var);
        store.SetCurrent(store.AddCopy(*MakeProfile(7)));
        CMacroStore macros(MACRO_STORE_MAX), bullets(MACRO_STORE_MAX);
        const bool bBkm = ImportProfile(store, m_var, macros, bullets, strBkm, m_ui) != nullptr;
        const bool bKyg = ImportKeyCfg(store, m_var, macros, bullets, strKyg, m_ui);
        std::string strOut =
            std::to_string(bBkm) + std::to_string(bKyg) + " " + std::to_string(store.Count());
        for (const auto& s : m_ui.m_vMessages)
            strOut += "\n" + s;
        return strOut;
    });
    const std::string strWhy = " (not a regular file (a FIFO, device or socket))";
    // "00 1" means both imports failed and the one profile remains. Then comes one message per
    // file, giving its path and the reason in parentheses.
    EXPECT_EQ(str.substr(0, str.find("\n--log--")), "00 1\nOpen profile failed: " + strBkm +
                                                        strWhy + "\nOpen keycfg failed: " + strKyg +
                                                        strWhy);
    EXPECT_FALSE(FileLookup::Exists(m_data.Path() + "keycfg.kyg"));
    EXPECT_FALSE(FileLookup::Exists(m_data.Path() + "pro.dct"));
}

INSTANTIATE_TEST_SUITE_P(StandIns, FileRefusalTest,
                         ::testing::Values(EStandIn::Fifo, EStandIn::DevZero),
                         [](const auto& info) {
                             return info.param == EStandIn::Fifo ? "Fifo" : "DevZero";
                         });

} // namespace
