// The real program with simulated devices and the real velkinctl beside it: while the
// program runs, velkinctl's commands reach it through its control socket; once it has
// ended, velkinctl works on the files again.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include "support/RunVelkinctl.h"
#include "support/TestDirs.h"

namespace {

class CtlProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        const fs::path bin = VELKIN_BINARY_DIR "/bin";
        for (const char* psz :
             {"velkin", "cfg.ini", "ProCfg.ini", "lang.ini", "Text", "skins", "dark", "light"})
            if (fs::exists(bin / psz))
                fs::copy(bin / psz, fs::path(m_prog.Path()) / psz, fs::copy_options::recursive);
        const char* psz = std::getenv("XDG_RUNTIME_DIR");
        m_bHadRuntime = psz != nullptr;
        m_strOldRuntime = psz ? psz : "";
        chmod(m_runtime.Path().c_str(), 0700);
        // velkinctl inherits it from this process, the program from its environment.
        setenv("XDG_RUNTIME_DIR", m_runtime.Path().c_str(), 1);
        m_home.Write("Desktop/.keep", "");
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert("HOME", QString::fromStdString(m_home.Path()));
        m_env.insert("XDG_DATA_HOME", QString::fromStdString(m_home.Path() + "data"));
        m_env.insert("XDG_CONFIG_HOME", QString::fromStdString(m_home.Path() + "config"));
        m_env.insert("QT_QPA_PLATFORM", "offscreen");
        m_env.remove("DISPLAY");
    }
    void TearDown() override {
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.kill();
            m_proc.waitForFinished(3000);
        }
        if (m_bHadRuntime)
            setenv("XDG_RUNTIME_DIR", m_strOldRuntime.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }
    CRunResult Velkinctl(const std::string& strArgs) {
        return RunVelkinctl("--program-dir " + m_prog.Path() + " --data-dir " + m_home.Path() +
                            "data " + strArgs);
    }
    // The control socket, once the program listens on it.
    bool WaitForSocket(int nMs) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < nMs) {
            const std::filesystem::path dir = m_runtime.Path() + "velkin";
            std::error_code ec;
            if (std::filesystem::exists(dir, ec))
                for (const auto& e : std::filesystem::directory_iterator(dir, ec))
                    if (e.path().filename().string().rfind("ctl-", 0) == 0 &&
                        std::filesystem::is_socket(e.status()))
                        return true;
            QThread::msleep(50);
        }
        return false;
    }

    CTempDir m_prog, m_home, m_runtime;
    QProcessEnvironment m_env;
    QProcess m_proc;
    std::string m_strOldRuntime;
    bool m_bHadRuntime = false;
};

TEST_F(CtlProgramTest, CommandsReachTheRunningProgramAndTheFilesOnceItHasEnded) {
    m_proc.setProcessEnvironment(m_env);
    m_proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_proc.start(QString::fromStdString(m_prog.Path() + "velkin"), {"--simulate"});
    ASSERT_TRUE(m_proc.waitForStarted(5000));
    ASSERT_TRUE(WaitForSocket(20000)) << "the program never listened";

    const CRunResult rNew = Velkinctl("profiles new Running");
    ASSERT_EQ(rNew.nStatus, 0) << rNew.strErr;
    // The program answers from its own devices: it says so, and velkinctl opened none.
    const CRunResult rDevices = Velkinctl("devices");
    ASSERT_EQ(rDevices.nStatus, 0) << rDevices.strErr;
    EXPECT_EQ(nlohmann::json::parse(rDevices.strOut)["program"], true);
    const CRunResult rApply = Velkinctl("apply --family mouse");
    EXPECT_EQ(rApply.nStatus, 0) << rApply.strErr;
    EXPECT_NE(rApply.strOut.find("\"Running\""), std::string::npos) << rApply.strOut;

    // A mouse button changed through the running program, written by its apply thread, and
    // refused there with the window's message when the last left click would go.
    const CRunResult rKey = Velkinctl("mouse key 4 back --apply");
    EXPECT_EQ(rKey.nStatus, 0) << rKey.strErr;
    const CRunResult rShow = Velkinctl("mouse show");
    ASSERT_EQ(rShow.nStatus, 0) << rShow.strErr;
    const auto jButton = nlohmann::json::parse(rShow.strOut)["buttons"][3];
    EXPECT_EQ(jButton["dwFun"], "0x01000015") << rShow.strOut;
    const CRunResult rRefused = Velkinctl("mouse key 1 menu");
    EXPECT_EQ(rRefused.nStatus, 1);
    EXPECT_NE(rRefused.strErr.find("left click"), std::string::npos) << rRefused.strErr;

    // Killed: its socket stays behind, answered by nobody; velkinctl then reads the files,
    // which hold what the program saved of the command.
    m_proc.kill();
    ASSERT_TRUE(m_proc.waitForFinished(5000));
    const CRunResult rList = Velkinctl("profiles list");
    ASSERT_EQ(rList.nStatus, 0) << rList.strErr;
    const auto jList = nlohmann::json::parse(rList.strOut);
    ASSERT_FALSE(jList.empty());
    EXPECT_EQ(jList.back()["szName"], "Running");
    EXPECT_EQ(jList.back()["dwId"], nlohmann::json::parse(rNew.strOut)["dwId"]);
    EXPECT_EQ(jList.back()["current"], true);
    const CRunResult rShowAfter = Velkinctl("mouse show");
    ASSERT_EQ(rShowAfter.nStatus, 0) << rShowAfter.strErr;
    EXPECT_EQ(nlohmann::json::parse(rShowAfter.strOut)["buttons"][3]["dwFun"], "0x01000015");
}

// The running program's simulated devices answer sim-control state with every table they
// hold, in the form velkinctl --simulate sim-state prints: the same devices with the same
// fields, so a device can be compared with a profile either way.
TEST_F(CtlProgramTest, SimControlStateHasTheTablesOfSimState) {
    m_proc.setProcessEnvironment(m_env);
    m_proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_proc.start(QString::fromStdString(m_prog.Path() + "velkin"), {"--simulate"});
    ASSERT_TRUE(m_proc.waitForStarted(5000));
    ASSERT_TRUE(WaitForSocket(20000)) << "the program never listened";
    ASSERT_EQ(Velkinctl("apply").nStatus, 0);

    const CRunResult rRunning = Velkinctl("sim-control state");
    ASSERT_EQ(rRunning.nStatus, 0) << rRunning.strErr;
    ASSERT_EQ(rRunning.strOut.rfind("ok ", 0), 0u) << rRunning.strOut;
    const auto jRunning = nlohmann::json::parse(rRunning.strOut.substr(3));
    CTempDir other;
    const CRunResult rOwn = RunVelkinctl("--program-dir " + m_prog.Path() + " --data-dir " +
                                         other.Path() + " --simulate sim-state");
    ASSERT_EQ(rOwn.nStatus, 0) << rOwn.strErr;
    const auto jOwn = nlohmann::json::parse(rOwn.strOut);

    ASSERT_EQ(jRunning["devices"].size(), jOwn["devices"].size());
    for (size_t i = 0; i < jOwn["devices"].size(); ++i) {
        const auto& a = jRunning["devices"][i];
        const auto& b = jOwn["devices"][i];
        SCOPED_TRACE(b["name"].get<std::string>());
        EXPECT_EQ(a["name"], b["name"]);
        for (const auto& [strKey, value] : b.items())
            EXPECT_TRUE(a.contains(strKey)) << strKey << " is missing";
        for (const auto& [strKey, value] : a.items())
            EXPECT_TRUE(b.contains(strKey)) << strKey << " is extra";
    }
    // The tables an apply writes, with what the apply wrote.
    for (const auto& d : jRunning["devices"]) {
        if (d["family"] == "8948") {
            EXPECT_EQ(d["modes"].size(), 3u);
            EXPECT_EQ(d["modes"][0]["matrix"].size(), 20u);
            EXPECT_NE(d["modes"][0]["matrix"][0], "0x00000000") << "the apply wrote no matrix";
            EXPECT_TRUE(d.contains("macros"));
            EXPECT_EQ(d["levels"].size(), 3u);
        } else if (d["family"] == "816") {
            for (const char* psz : {"cfg", "matrix", "macros", "led", "colorTable"})
                EXPECT_TRUE(d.contains(psz)) << psz;
        } else if (d["family"] == "pad") {
            EXPECT_TRUE(d.contains("general"));
        }
    }
}

} // namespace

