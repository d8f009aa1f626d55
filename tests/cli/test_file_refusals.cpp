// velkinctl with a FIFO or a link to /dev/zero where it reads a file: every command ends at
// once, names the file and why, and a store standing in the way is kept aside, not lost.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/FileLookup.h"
#include "support/RunVelkinctl.h"
#include "support/TestDirs.h"

namespace {

struct CTimedResult {
    int nStatus; // exit status; -1 when it did not end by itself within the time
    std::string strErr;
};

class FileRefusalCommandTest : public ::testing::TestWithParam<bool> {
protected:
    // velkinctl on the demo installation, killed when it has not ended within 30 seconds: a
    // command waiting on a FIFO fails the test instead of hanging it.
    CTimedResult Run(const std::string& strArgs) {
        const std::string strErr = m_out.Path() + "stderr";
        const std::string strCmd = "timeout -s KILL 30 " VELKIN_BINARY_DIR "/bin/velkinctl "
                                   "--program-dir " VELKIN_SOURCE_DIR "/install/demo --data-dir " +
                                   m_data.Path() + " --desktop-dir " + m_out.Path() + " " +
                                   strArgs + " >/dev/null 2>" + strErr + " </dev/null";
        const int nRaw = std::system(strCmd.c_str());
        CTimedResult r{-1, ""};
        if (WIFEXITED(nRaw) && WEXITSTATUS(nRaw) != 137 && WEXITSTATUS(nRaw) != 124)
            r.nStatus = WEXITSTATUS(nRaw);
        if (auto v = FileLookup::ReadAll(strErr))
            r.strErr.assign(v->begin(), v->end());
        return r;
    }
    std::string User(const std::string& strName) { return m_data.Path() + "VelkinDemo/" + strName; }
    // A FIFO or a link to /dev/zero where the file is expected.
    std::string PutStandIn(const std::string& strPath) {
        std::filesystem::create_directories(std::filesystem::path(strPath).parent_path());
        if (GetParam())
            EXPECT_EQ(mkfifo(strPath.c_str(), 0600), 0);
        else
            EXPECT_EQ(symlink("/dev/zero", strPath.c_str()), 0);
        return strPath;
    }

    CTempDir m_data, m_out;
};

const char kNotRegular[] = "not a regular file (a FIFO, device or socket)";

// Files given on the command line: refused with the file's name and the reason.
TEST_P(FileRefusalCommandTest, GivenFilesAreRefusedAtOnce) {
    ASSERT_EQ(Run("profiles list").nStatus, 0); // the user's folder and store exist
    const std::string strIn = PutStandIn(m_out.Path() + "in/file");
    struct {
        const char* pszArgs;
        int nStatus;
        std::string strErr;
    } kCases[] = {
        {"macros show FILE", 1, "cannot read " + strIn + ": " + kNotRegular},
        {"macros import FILE", 1, "cannot read " + strIn + ": " + kNotRegular},
        {"keycfg import FILE", 1, "cannot read " + strIn + ": " + kNotRegular},
        {"profiles import FILE", 1, "Open profile failed: " + strIn + " (" + kNotRegular + ")"},
        {"--simulate=FILE devices", 2,
         "cannot read the simulation file " + strIn + ": " + kNotRegular},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszArgs);
        std::string strArgs = c.pszArgs;
        strArgs.replace(strArgs.find("FILE"), 4, strIn);
        CTimedResult r = Run(strArgs);
        EXPECT_EQ(r.nStatus, c.nStatus) << r.strErr;
        EXPECT_NE(r.strErr.find(c.strErr), std::string::npos) << r.strErr;
    }
}

// The user's own files replaced by a stand-in: commands still end, a changing command keeps
// the unusable store aside and saves a new one.
TEST_P(FileRefusalCommandTest, StandInsAmongTheUsersFiles) {
    ASSERT_EQ(Run("profiles list").nStatus, 0);
    ASSERT_EQ(unlink(User("pro.dct").c_str()), 0);
    unlink(User("curid.dct").c_str());
    PutStandIn(User("pro.dct"));
    PutStandIn(User("curid.dct"));
    PutStandIn(User("keycfg.kyg"));
    PutStandIn(User("Mac/stand-in.mcf"));

    CTimedResult r = Run("macros list");
    EXPECT_EQ(r.nStatus, 0) << r.strErr;
    EXPECT_NE(r.strErr.find(User("Mac/stand-in.mcf") + ": " + kNotRegular +
                            "; the macro file is left out."),
              std::string::npos)
        << r.strErr;
    r = Run("profiles list");
    EXPECT_EQ(r.nStatus, 0) << r.strErr;
    EXPECT_NE(r.strErr.find(User("pro.dct") + " holds no usable profile"), std::string::npos)
        << r.strErr;
    r = Run("profiles new Fresh");
    EXPECT_EQ(r.nStatus, 0) << r.strErr;
    EXPECT_NE(r.strErr.find("unusable " + User("pro.dct") + " kept as " + User("pro.dct.bad-")),
              std::string::npos)
        << r.strErr;
    struct stat st;
    ASSERT_EQ(lstat(User("pro.dct").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    r = Run("profiles list");
    EXPECT_EQ(r.nStatus, 0) << r.strErr;
}

// A command clears what saves killed more than a day ago left in the user's folders and
// leaves fresh ones (another process may be saving right now); a save of pro.dct takes what
// an abandoned save of pro.dct left, however fresh (no save holds it any more).
TEST(StaleTemporaries, ClearedWhenVelkinctlStarts) {
    CTempDir data;
    const std::string strDir = data.Path() + "VelkinDemo/";
    const std::string strOld = strDir + "keycfg.kyg.tmp-Ab12Cd",
                      strFresh = strDir + "keycfg.kyg.tmp-Xy34Zw",
                      strOldMacro = strDir + "Mac/sub/m.mcf.tmp-q1w2e3",
                      strAbandoned = strDir + "pro.dct.tmp-Left01";
    for (const auto& s : {strOld, strFresh, strOldMacro, strAbandoned}) {
        std::filesystem::create_directories(s.substr(0, s.rfind('/')));
        std::ofstream(s) << "x";
    }
    const timespec t[2] = {{time(nullptr) - 2 * 86400, 0}, {time(nullptr) - 2 * 86400, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, strOld.c_str(), t, 0), 0);
    ASSERT_EQ(utimensat(AT_FDCWD, strOldMacro.c_str(), t, 0), 0);
    // A fresh data folder: the first start's profiles are saved at once.
    CRunResult r = RunVelkinctl("--program-dir " VELKIN_SOURCE_DIR "/install/demo --data-dir " +
                                data.Path() + " --desktop-dir " + data.Path() + " profiles list");
    EXPECT_EQ(r.nStatus, 0) << r.strErr;
    EXPECT_FALSE(FileLookup::Exists(strOld));
    EXPECT_FALSE(FileLookup::Exists(strOldMacro));
    EXPECT_TRUE(FileLookup::Exists(strFresh));
    EXPECT_FALSE(FileLookup::Exists(strAbandoned));
    EXPECT_TRUE(FileLookup::Exists(strDir + "pro.dct"));
}

INSTANTIATE_TEST_SUITE_P(StandIns, FileRefusalCommandTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Fifo" : "DevZero"; });

} // namespace
