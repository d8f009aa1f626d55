// The sockets' folder: private to the user, and never one that someone else made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/Paths.h"
#include "platform/RuntimeDir.h"
#include "support/TestDirs.h"

namespace {
// Sets an environment variable for one test and puts the old value back.
class CEnvVar {
public:
    CEnvVar(const char* pszName, const char* pszValue) : m_strName(pszName) {
        const char* pszOld = std::getenv(pszName);
        m_bHad = pszOld != nullptr;
        if (m_bHad)
            m_strOld = pszOld;
        if (pszValue)
            setenv(pszName, pszValue, 1);
        else
            unsetenv(pszName);
    }
    ~CEnvVar() {
        if (m_bHad)
            setenv(m_strName.c_str(), m_strOld.c_str(), 1);
        else
            unsetenv(m_strName.c_str());
    }

private:
    std::string m_strName, m_strOld;
    bool m_bHad = false;
};

mode_t ModeOf(const std::string& strPath) {
    struct stat st {};
    lstat(strPath.c_str(), &st);
    return st.st_mode & 07777;
}
} // namespace

TEST(RuntimeDir, PrivateFolderUnderTheRuntimeDirOrTheTemporaryFolder) {
    CTempDir dir;
    struct {
        const char* pszRuntime;
        std::string strExpected;
    } aCases[] = {
        {dir.Path().c_str(), dir.Path() + "velkin/"},
        // Unset or relative: a per-user folder in TMPDIR.
        {nullptr, dir.Path() + "tmp/velkin-" + std::to_string(getuid()) + "/"},
        {"relative/run", dir.Path() + "tmp/velkin-" + std::to_string(getuid()) + "/"},
    };
    dir.Write("tmp/.keep", "");
    CEnvVar tmp("TMPDIR", (dir.Path() + "tmp").c_str());
    for (const auto& c : aCases) {
        CEnvVar run("XDG_RUNTIME_DIR", c.pszRuntime);
        std::string strError;
        const std::string strDir = RuntimeDir::Private(strError);
        EXPECT_EQ(strDir, c.strExpected) << strError;
        EXPECT_EQ(ModeOf(strDir), 0700u) << strDir;
        // Made once, found again.
        EXPECT_EQ(RuntimeDir::Private(strError), c.strExpected);
    }
}

TEST(RuntimeDir, OwnFolderOpenToOthersIsClosedAndOtherThingsAreRefused) {
    CTempDir dir;
    CEnvVar run("XDG_RUNTIME_DIR", dir.Path().c_str());
    const std::string strFolder = dir.Path() + "velkin";
    ASSERT_EQ(mkdir(strFolder.c_str(), 0777), 0);
    chmod(strFolder.c_str(), 0777);
    std::string strError;
    EXPECT_EQ(RuntimeDir::Private(strError), strFolder + "/");
    EXPECT_EQ(ModeOf(strFolder), 0700u);

    // A link to a folder (someone else's, say) is not our folder, nor is a file, nor one made
    // first by another user: none is used, and the private folder in the user's cache folder,
    // which only the user can make, takes its place at once. Said once per process.
    CTempDir cache;
    CEnvVar cacheEnv("XDG_CACHE_HOME", cache.Path().c_str());
    char szHost[256] = {};
    gethostname(szHost, sizeof szHost - 1);
    const std::string strFallback = cache.Path() + "velkin/run-" + szHost + "/";
    rmdir(strFolder.c_str());
    dir.Write("elsewhere/.keep", "");
    ASSERT_EQ(symlink((dir.Path() + "elsewhere").c_str(), strFolder.c_str()), 0);
    EXPECT_EQ(RuntimeDir::Private(strError), strFallback);
    EXPECT_EQ(ModeOf(strFallback), 0700u);
    const std::string strNote = RuntimeDir::TakeNote();
    EXPECT_NE(strNote.find(strFolder + " is not a folder"), std::string::npos) << strNote;
    EXPECT_NE(strNote.find(strFallback), std::string::npos) << strNote;
    EXPECT_EQ(RuntimeDir::TakeNote(), "");
    unlink(strFolder.c_str());
    // Made first by another user (only root can stage that here).
    if (getuid() == 0) {
        ASSERT_EQ(mkdir(strFolder.c_str(), 0700), 0);
        ASSERT_EQ(chown(strFolder.c_str(), 65534, 65534), 0);
        EXPECT_EQ(RuntimeDir::Private(strError), strFallback);
        rmdir(strFolder.c_str());
    }
    dir.Write("velkin", "file");
    EXPECT_EQ(RuntimeDir::Private(strError), strFallback);
    // Where not even the cache folder can take it, nothing is used and both are named.
    const std::string strNoCache = cache.Write("plainfile", "x");
    CEnvVar badCache("XDG_CACHE_HOME", strNoCache.c_str());
    strError.clear();
    EXPECT_EQ(RuntimeDir::Private(strError), "");
    EXPECT_NE(strError.find(strFolder), std::string::npos) << strError;
    EXPECT_NE(strError.find(strNoCache), std::string::npos) << strError;
}

TEST(RuntimeDir, OwnSocketOnly) {
    CTempDir dir;
    const std::string strSock = dir.Path() + "s";
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(strSock.size(), sizeof addr.sun_path);
    strcpy(addr.sun_path, strSock.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_TRUE(RuntimeDir::IsOwnSocket(strSock));
    // A file, a link to the socket and nothing at all are not.
    dir.Write("f", "x");
    ASSERT_EQ(symlink(strSock.c_str(), (dir.Path() + "l").c_str()), 0);
    EXPECT_FALSE(RuntimeDir::IsOwnSocket(dir.Path() + "f"));
    EXPECT_FALSE(RuntimeDir::IsOwnSocket(dir.Path() + "l"));
    EXPECT_FALSE(RuntimeDir::IsOwnSocket(dir.Path() + "none"));
    if (getuid() == 0) {
        ASSERT_EQ(lchown(strSock.c_str(), 65534, 65534), 0);
        EXPECT_FALSE(RuntimeDir::IsOwnSocket(strSock));
    }
    close(fd);
}

// Without HOME the user's folders come from the user database, never a shared folder.
TEST(HomeFolders, WithoutHomeTheUserDatabaseNamesThem) {
    const passwd* pw = getpwuid(getuid());
    ASSERT_TRUE(pw && pw->pw_dir && pw->pw_dir[0] == '/');
    const std::string strHome = Paths::WithSlash(pw->pw_dir);
    CEnvVar data("XDG_DATA_HOME", nullptr);
    CEnvVar config("XDG_CONFIG_HOME", nullptr);
    for (const char* pszHome : {static_cast<const char*>(nullptr), "", "relative/home"}) {
        SCOPED_TRACE(pszHome ? pszHome : "(unset)");
        CEnvVar home("HOME", pszHome);
        EXPECT_EQ(Paths::LocalAppDataDir(), strHome + ".local/share/");
        EXPECT_EQ(Paths::DesktopDir().rfind(strHome, 0), 0u) << Paths::DesktopDir();
    }
}
