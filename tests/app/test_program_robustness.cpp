// The real program, started as its own process on simulated devices, with the real
// velkinctl beside it: an apply velkinctl asked for answers velkinctl whatever happens to the
// device meanwhile, and never leaves the program waiting for a click; the program ends
// cleanly on the signals of a logout or a kill command, with its control socket gone; a kill
// at any moment of the first start never doubles the store; a runtime folder another user
// made first is passed over without waiting.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/OtherUser.h"
#include "support/ProgramProcessFixture.h"
#include "support/RunVelkinctl.h"
#include "support/TestDirs.h"

namespace {

namespace fs = std::filesystem;

class ProgramRobustnessTest : public CProgramProcessTest {
protected:
    std::string Store() const { return DataDir() + "/VelkinDemo/pro.dct"; }
    // The names in the store file, or nullopt when there is none.
    std::optional<std::vector<std::string>> StoredNames() {
        if (!fs::exists(Store()))
            return std::nullopt;
        const CRunResult r = Velkinctl("profiles list");
        EXPECT_EQ(r.nStatus, 0) << r.strErr;
        std::vector<std::string> v;
        if (r.nStatus == 0)
            for (const auto& j : nlohmann::json::parse(r.strOut))
                v.push_back(j["szName"].get<std::string>());
        return v;
    }
};

const std::vector<std::string> kDefaults = {"Profile 1", "Profile 2", "Profile 3", "Profile 4",
                                            "Profile 5"};

// The mouse goes away at a random moment of an apply velkinctl handed to the program: the
// outcome comes back to velkinctl within seconds, nothing waits for a click in the window
// (a box there would make the next command be refused as busy), and every later command is
// answered.
TEST_F(ProgramRobustnessTest, UnplugDuringAForwardedApplyAnswersVelkinctlAndBlocksNothing) {
    Start();
    ASSERT_TRUE(WaitForSocket(RuntimeVelkin(), 30000)) << "the program never listened";
    ASSERT_EQ(Velkinctl("profiles list").nStatus, 0);
    std::mt19937 rng(20261214);
    int nFailed = 0, nDone = 0;
    constexpr int kCycles = 30;
    for (int i = 0; i < kCycles; ++i) {
        SCOPED_TRACE("cycle " + std::to_string(i));
        std::atomic<bool> bEnded{false};
        CRunResult rApply{-1, "", ""};
        const auto tStart = std::chrono::steady_clock::now();
        std::thread t([&] {
            rApply = Velkinctl("apply --family mouse");
            bEnded = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(rng() % 120));
        const CRunResult rUnplug = Velkinctl("sim-control unplug mouse");
        t.join();
        const auto dt = std::chrono::steady_clock::now() - tStart;
        EXPECT_LT(dt, std::chrono::seconds(15));
        EXPECT_EQ(rUnplug.nStatus, 0) << rUnplug.strErr;
        ASSERT_TRUE(rApply.nStatus == 0 || rApply.nStatus == 1) << rApply.strErr;
        if (rApply.nStatus == 1) {
            ++nFailed;
            // Said on velkinctl's standard error: the program's box or the missing mouse.
            EXPECT_TRUE(rApply.strErr.find("Update settings failed") != std::string::npos ||
                        rApply.strErr.find("no mouse is connected") != std::string::npos)
                << rApply.strErr;
        } else {
            ++nDone;
        }
        const CRunResult rPlug = Velkinctl("sim-control plug mouse");
        EXPECT_EQ(rPlug.nStatus, 0) << rPlug.strErr;
        const CRunResult rList = Velkinctl("profiles list");
        EXPECT_EQ(rList.nStatus, 0) << rList.strErr;
        EXPECT_EQ(rList.strErr.find("busy"), std::string::npos) << rList.strErr;
    }
    // The unplug came both before and after the writes ended.
    EXPECT_GT(nFailed, 0);
    // Plugged back in, the mouse takes the next apply (once the program has seen it come).
    CRunResult rLast{-1, "", ""};
    for (int i = 0; i < 40 && rLast.nStatus != 0; ++i) {
        rLast = Velkinctl("apply --family mouse");
        if (rLast.nStatus != 0)
            QThread::msleep(250);
    }
    EXPECT_EQ(rLast.nStatus, 0) << rLast.strErr;
    RecordProperty("failed", nFailed);
    RecordProperty("applied", nDone);
}

// The signals of a logout, a shut-down, a terminal closing and Ctrl+C end the program as its
// exit command does: what was changed is saved, the control socket is gone, status 0.
TEST_F(ProgramRobustnessTest, TerminationSignalsSaveAndRemoveTheControlSocket) {
    for (int nSignal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(nSignal));
        Start();
        ASSERT_TRUE(WaitForSocket(RuntimeVelkin(), 30000)) << "the program never listened";
        const std::string strName = std::string("Sig") + std::to_string(nSignal);
        ASSERT_EQ(Velkinctl("profiles new " + strName).nStatus, 0);
        ::kill(pid_t(m_proc.processId()), nSignal);
        ASSERT_TRUE(m_proc.waitForFinished(15000));
        EXPECT_EQ(m_proc.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_proc.exitCode(), 0);
        EXPECT_TRUE(Sockets(RuntimeVelkin()).empty());
        const auto vNames = StoredNames();
        ASSERT_TRUE(vNames);
        EXPECT_EQ(vNames->back(), strName);
    }
}

// Killed at a random moment of its very first start, the program (or velkinctl) leaves
// either no store or the whole first start: never the first start's profiles twice.
TEST_F(ProgramRobustnessTest, KillsDuringTheFirstStartNeverDoubleTheStore) {
    std::mt19937 rng(1214);
    auto CheckStore = [&](const std::string& strWhat) {
        SCOPED_TRACE(strWhat);
        const auto vNames = StoredNames();
        if (!vNames)
            return false;
        EXPECT_EQ(*vNames, kDefaults);
        return true;
    };
    auto Fresh = [&] {
        std::error_code ec;
        fs::remove_all(DataDir(), ec);
    };
    int nKills = 0, nWhole = 0, nNone = 0;
    // The program: from its process start to its first save takes it a second or two.
    for (int i = 0; i < 40; ++i) {
        Fresh();
        Start();
        const int nMs = int(rng() % 2500);
        QThread::msleep(unsigned(nMs));
        m_proc.kill();
        ASSERT_TRUE(m_proc.waitForFinished(5000));
        ++nKills;
        (CheckStore("program killed after " + std::to_string(nMs) + " ms") ? nWhole : nNone)++;
    }
    // velkinctl's first start saves within a few milliseconds.
    for (int i = 0; i < 30; ++i) {
        Fresh();
        const int nUs = int(rng() % 60000);
        const std::string strBin = VELKIN_BINARY_DIR "/bin/velkinctl";
        const std::string strProg = m_prog.Path(), strData = DataDir();
        const pid_t pid = fork();
        if (pid == 0) {
            const int fd = open("/dev/null", O_RDWR);
            dup2(fd, 0);
            dup2(fd, 1);
            dup2(fd, 2);
            execl(strBin.c_str(), "velkinctl", "--program-dir", strProg.c_str(), "--data-dir",
                  strData.c_str(), "profiles", "list", static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(pid, 0);
        usleep(useconds_t(nUs));
        ::kill(pid, SIGKILL);
        int nStatus = 0;
        waitpid(pid, &nStatus, 0);
        ++nKills;
        (CheckStore("velkinctl killed after " + std::to_string(nUs) + " us") ? nWhole : nNone)++;
    }
    EXPECT_GE(nKills, 60);
    // Both ends of the range were reached.
    EXPECT_GT(nWhole, 0);
    EXPECT_GT(nNone, 0);
    RecordProperty("whole", nWhole);
    RecordProperty("none", nNone);
}

// Another user made the runtime folder first (without XDG_RUNTIME_DIR the sockets go to a
// folder in /tmp every user can create): the program and velkinctl pass it over for a
// private folder of their own, say so once, and reach each other at once.
TEST_F(ProgramRobustnessTest, ARuntimeFolderOfAnotherUserIsPassedOverWithoutWaiting) {
    if (geteuid() != 0)
        GTEST_SKIP() << "a folder of another user needs root to make";
    CTempDir tmp;
    chmod(tmp.Path().c_str(), 01777);
    const std::string strSquat = tmp.Path() + "velkin-" + std::to_string(getuid());
    ASSERT_EQ(mkdir(strSquat.c_str(), 0777), 0);
    chmod(strSquat.c_str(), 0777);
    ASSERT_EQ(chown(strSquat.c_str(), kOtherUid, kOtherUid), 0);
    unsetenv("XDG_RUNTIME_DIR");
    setenv("TMPDIR", tmp.Path().c_str(), 1);
    m_env.remove("XDG_RUNTIME_DIR");
    m_env.insert("TMPDIR", QString::fromStdString(tmp.Path()));
    m_env.insert("XDG_CACHE_HOME", QString::fromStdString(m_home.Path() + "cache"));
    setenv("XDG_CACHE_HOME", (m_home.Path() + "cache").c_str(), 1);
    setenv("HOME", m_home.Path().c_str(), 1);
    Start();
    char szHost[256] = {};
    gethostname(szHost, sizeof szHost - 1);
    const std::string strPrivate = m_home.Path() + "cache/velkin/run-" + szHost;
    const bool bListened = WaitForSocket(strPrivate, 30000);
    const auto tStart = std::chrono::steady_clock::now();
    const CRunResult r = Velkinctl("profiles new Reached");
    const auto dt = std::chrono::steady_clock::now() - tStart;
    const CRunResult rDevices = Velkinctl("devices");
    unsetenv("TMPDIR");
    unsetenv("XDG_CACHE_HOME");
    ASSERT_TRUE(bListened) << "no socket in " << strPrivate;
    EXPECT_EQ(r.nStatus, 0) << r.strErr;
    EXPECT_LT(dt, std::chrono::seconds(3));
    EXPECT_NE(r.strErr.find(strSquat + " belongs to another user"), std::string::npos) << r.strErr;
    EXPECT_NE(r.strErr.find(strPrivate), std::string::npos) << r.strErr;
    // Said once per run of velkinctl, not once per look at the folder.
    EXPECT_EQ(r.strErr.find("belongs to another user"), r.strErr.rfind("belongs to another user"));
    ASSERT_EQ(rDevices.nStatus, 0) << rDevices.strErr;
    EXPECT_EQ(nlohmann::json::parse(rDevices.strOut)["program"], true);
    struct stat st {};
    ASSERT_EQ(stat(strPrivate.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, getuid());
}

} // namespace
