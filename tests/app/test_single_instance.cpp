// Two real copies of the program: the second hands over to the first and ends; a copy that
// crashed leaves a socket behind that does not block the next start.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "support/TestDirs.h"

namespace {
// Fixture that runs a copied program: SetUp writes its config and a fake home, and Start keeps
// every QProcess it launches so TearDown can kill any copy still running.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The program is copied into m_prog so that the skins, cfg.ini and text.xml placed beside
        // it below belong to this test alone.
        std::filesystem::copy_file(VELKIN_BINARY_DIR "/bin/velkin", m_prog.Path() + "velkin");
        // owner_all gives the owner read, write and execute; without execute the copied file could
        // not be started.
        std::filesystem::permissions(m_prog.Path() + "velkin", std::filesystem::perms::owner_all);
        // The main window needs its background; without it start-up stops.
        std::filesystem::copy(VELKIN_BINARY_DIR "/bin/skins", m_prog.Path() + "skins",
                              std::filesystem::copy_options::recursive);
        m_prog.Write("cfg.ini",
                     "[OPT]\nDebug=2\nappdir=SI\nMacProtocol=1\nTitle=Single Test\nSuwnd=1\n");
        // The test's process id goes into the mutex name, so two test runs at the same time get
        // different names and, through SocketPath, different sockets.
        std::string strMutex = "VELKIN_TEST_" + std::to_string(getpid());
        // The tc_mutex value is the tail of the socket name that SocketPath builds
        // (instance-<mutex>).
        m_prog.Write("text.xml", "<r><config><tc_mutex>" + strMutex + "</tc_mutex></config></r>");
        // Writing a placeholder creates the Desktop folder, where Log() looks for Log.txt.
        m_home.Write("Desktop/.keep", "");
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert("HOME", QString::fromStdString(m_home.Path()));
        m_env.insert("XDG_DATA_HOME", QString::fromStdString(m_home.Path() + "data"));
        m_env.insert("XDG_CONFIG_HOME", QString::fromStdString(m_home.Path() + "config"));
        // With XDG_RUNTIME_DIR inside the temporary home, the socket folder is run/velkin under it
        // (see SocketPath) and not in the real user's runtime folder.
        m_env.insert("XDG_RUNTIME_DIR", QString::fromStdString(m_home.Path() + "run"));
        m_home.Write("run/.keep", "");
        m_strMutex = strMutex;
        // The offscreen platform, together with removing DISPLAY, lets the window start without
        // any display server.
        m_env.insert("QT_QPA_PLATFORM", "offscreen");
        m_env.remove("DISPLAY");
    }
    void TearDown() override {
        // Each copy still running is killed and given up to 3 s to end; this runs before the
        // members are destroyed, so no process outlives its temporary folders.
        for (auto& p : m_vProcs)
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(3000);
            }
    }
    // m_vProcs owns each QProcess, so the returned pointer stays valid until the fixture ends;
    // pEnv replaces the fixture environment for this one launch.
    QProcess* Start(const QProcessEnvironment* pEnv = nullptr) {
        m_vProcs.push_back(std::make_unique<QProcess>());
        QProcess* p = m_vProcs.back().get();
        p->setProcessEnvironment(pEnv ? *pEnv : m_env);
        // The child's standard error goes to the test's own; standard output is captured and never
        // read.
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QString::fromStdString(m_prog.Path() + "velkin"), {});
        // EXPECT rather than ASSERT because the helper returns a value: a failed start is recorded
        // and the pointer is still returned.
        EXPECT_TRUE(p->waitForStarted(5000));
        return p;
    }
    std::string Log() const { return m_home.Read("Desktop/Log.txt"); }
    // Counts hits that do not overlap: after each hit the search moves on by strWhat.size(), so
    // "aa" in "aaa" counts 1.
    static int Count(const std::string& strText, const std::string& strWhat) {
        int n = 0;
        for (size_t nPos = 0; (nPos = strText.find(strWhat, nPos)) != std::string::npos;
             nPos += strWhat.size())
            ++n;
        return n;
    }
    // Polls every 50 ms, rereading the whole log each time, until strWhat appears at least nCount
    // times; returns false after nTimeoutMs, 15 s by default.
    bool WaitForLog(const std::string& strWhat, int nCount, int nTimeoutMs = 15000) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < nTimeoutMs) {
            if (Count(Log(), strWhat) >= nCount)
                return true;
            QThread::msleep(50);
        }
        return false;
    }
    // Where the first copy listens.
    std::string SocketPath() const { return m_home.Path() + "run/velkin/instance-" + m_strMutex; }
    // m_prog holds the program copy and its files; m_home is the fake home with the log and the
    // runtime folder.
    CTempDir m_prog, m_home;
    std::string m_strMutex;
    QProcessEnvironment m_env;
    std::vector<std::unique_ptr<QProcess>> m_vProcs;
};
} // namespace

TEST_F(SingleInstanceTest, SecondCopyShowsTheFirstAndEnds) {
    QProcess* pFirst = Start();
    // The first copy listens before its window exists; its launch line comes before that.
    ASSERT_TRUE(WaitForLog("Launch ", 1));
    // The fixed 700 ms covers the gap between the launch line and the moment the socket is open,
    // which WaitForLog alone cannot see.
    QThread::msleep(700);

    QProcess* pSecond = Start();
    // Both copies share one HOME and so one Log.txt; the second copy must end on its own within 15
    // s, and exit code 0 counts the hand-over as a normal end.
    ASSERT_TRUE(pSecond->waitForFinished(15000)) << "the second copy must end by itself";
    EXPECT_EQ(pSecond->exitCode(), 0);
    EXPECT_TRUE(WaitForLog("ALREADY_EXISTS, hWnd=", 1));
    // The window was shown at start; the hand-over shows it again.
    EXPECT_TRUE(WaitForLog("OnConfig hWnd=", 2));
    EXPECT_EQ(pFirst->state(), QProcess::Running);
}

// A launcher's activation token and startup id go along with the hand-over, so the desktop
// lets the first copy come forward; what is not a token never crosses.
TEST_F(SingleInstanceTest, SecondCopyHandsOverItsLaunchTokens) {
    QProcess* pFirst = Start();
    ASSERT_TRUE(WaitForLog("Launch ", 1));
    QThread::msleep(700);
    // Each case gives the token, the startup id (empty means the variable is unset) and the text
    // expected after "Hand-over: "; a token with blanks is expected to be logged as none.
    struct Case {
        const char *pszToken, *pszStartupId, *pszLogged;
    } aCases[] = {
        {"4b1d2e3f_velkin", "menu/velkin-7_TIME4242", "activation token given, startup id given"},
        {"has blanks", "", "activation token none, startup id none"},
        {"", "dock-1_TIME9", "activation token none, startup id given"},
    };
    // n counts the hand-overs so far; each adds one OnConfig line to the one logged at start, so 1
    // + n are awaited.
    int n = 0;
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.pszToken);
        // Both variables are removed from the copy first, so a value inherited from the test's own
        // session cannot reach a case.
        QProcessEnvironment env = m_env;
        env.remove("XDG_ACTIVATION_TOKEN");
        env.remove("DESKTOP_STARTUP_ID");
        if (*c.pszToken)
            env.insert("XDG_ACTIVATION_TOKEN", c.pszToken);
        if (*c.pszStartupId)
            env.insert("DESKTOP_STARTUP_ID", c.pszStartupId);
        QProcess* pSecond = Start(&env);
        ASSERT_TRUE(pSecond->waitForFinished(15000));
        EXPECT_EQ(pSecond->exitCode(), 0);
        ++n;
        ASSERT_TRUE(WaitForLog("OnConfig hWnd=", 1 + n));
        const std::string strLog = Log();
        const std::string strLine = std::string("Hand-over: ") + c.pszLogged;
        // For a case with nothing given, no Hand-over line may be added: with n = 2 in the second
        // case, the count must stay at 1, the line from case one.
        if (std::string(c.pszLogged).find("given") == std::string::npos)
            EXPECT_EQ(Count(strLog, "Hand-over: "), n - 1) << "no tokens, no token line";
        else
            EXPECT_EQ(Count(strLog, strLine), 1) << strLine;
    }
    EXPECT_EQ(pFirst->state(), QProcess::Running);
}

TEST_F(SingleInstanceTest, StaleSocketOfACrashedCopyDoesNotBlock) {
    QProcess* pFirst = Start();
    ASSERT_TRUE(WaitForLog("Launch ", 1));
    QThread::msleep(700);
    pFirst->kill(); // no clean-up: the socket file stays behind
    pFirst->waitForFinished(5000);

    QProcess* pNext = Start();
    // Two launch lines are awaited because the log still holds the killed copy's line.
    ASSERT_TRUE(WaitForLog("Launch ", 2));
    // waitForFinished returning false after 2 s means the process is still running.
    EXPECT_FALSE(pNext->waitForFinished(2000)) << "the next copy must keep running";
    EXPECT_EQ(Count(Log(), "ALREADY_EXISTS"), 0);
}

namespace {
// A listening socket at strPath, as someone else might put there: counts who connects.
class CForeignListener {
public:
    // A non-blocking socket lets Accepted() drain pending connections without waiting; m_bOk is
    // true only when both bind and listen succeed.
    explicit CForeignListener(const std::string& strPath) {
        m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", strPath.c_str());
        m_bOk = bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                listen(m_fd, 8) == 0;
    }
    // close releases the descriptor, but the socket file stays; the next case's remove_all clears
    // it.
    ~CForeignListener() { close(m_fd); }
    // accept is repeated until it returns a negative value (no connection pending on the
    // non-blocking socket), and each accepted connection is closed and counted.
    int Accepted() {
        int n = 0;
        for (int fd; (fd = accept(m_fd, nullptr, nullptr)) >= 0; ++n)
            close(fd);
        return n;
    }
    bool m_bOk = false;

private:
    int m_fd = -1;
};
} // namespace

// Another user who puts a socket (or the whole socket folder) in place first gets no
// hand-over, and the program starts its window all the same.
TEST_F(SingleInstanceTest, SocketOrFolderOfAnotherUserIsNeverTrusted) {
    // Only root may hand a file to another owner with chown.
    if (getuid() != 0)
        GTEST_SKIP() << "making files of another user needs root";
    struct {
        const char* pszCase;
        bool bForeignFolder;
    } aCases[] = {{"socket of another user", false}, {"folder of another user", true}};
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszCase);
        // The folder is rebuilt with mode 0700 in each case, so the first case's socket and owners
        // do not carry into the second.
        const std::string strFolder = m_home.Path() + "run/velkin";
        std::filesystem::remove_all(strFolder);
        ASSERT_EQ(mkdir(strFolder.c_str(), 0700), 0);
        CForeignListener foreign(SocketPath());
        ASSERT_TRUE(foreign.m_bOk);
        // lchown changes the socket file itself to owner and group 65534, which differ from the
        // root user the test runs as.
        ASSERT_EQ(lchown(SocketPath().c_str(), 65534, 65534), 0);
        if (c.bForeignFolder) {
            ASSERT_EQ(chown(strFolder.c_str(), 65534, 65534), 0);
        }
        // The log adds up over the cases, so the launch count is taken before this start.
        const int nLaunches = Count(Log(), "Launch ");
        QProcess* p = Start();
        ASSERT_TRUE(WaitForLog("Launch ", nLaunches + 1));
        EXPECT_FALSE(p->waitForFinished(2000)) << "the program must keep running";
        // Zero accepted connections means the program never connected to the socket placed there.
        EXPECT_EQ(foreign.Accepted(), 0);
        EXPECT_EQ(Count(Log(), "ALREADY_EXISTS"), 0);
        // Killed here so the next case starts with no copy running.
        p->kill();
        p->waitForFinished(5000);
    }
}
