// The built program started as a process of its own on a copy of the demo installation,
// with its own home, data and runtime folders, and velkinctl beside it on the same folders.
#pragma once

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "support/RunVelkinctl.h"
#include "support/TestDirs.h"

class CProgramProcessTest : public ::testing::Test {
protected:
    // Copies whichever of the program's files exist in the build's bin folder into m_prog,
    // recursing into folders.
    void SetUp() override {
        namespace fs = std::filesystem;
        const fs::path bin = VELKIN_BINARY_DIR "/bin";
        for (const char* psz :
             {"velkin", "cfg.ini", "ProCfg.ini", "lang.ini", "Text", "skins", "dark", "light"})
            if (fs::exists(bin / psz))
                fs::copy(bin / psz, fs::path(m_prog.Path()) / psz, fs::copy_options::recursive);
        // Remembered so that TearDown can restore the variable, or unset it if it was absent,
        // because setenv changes it for the whole test process.
        const char* psz = std::getenv("XDG_RUNTIME_DIR");
        m_bHadRuntime = psz != nullptr;
        m_strOldRuntime = psz ? psz : "";
        chmod(m_runtime.Path().c_str(), 0700);
        // velkinctl inherits it from this process, the program from its environment.
        setenv("XDG_RUNTIME_DIR", m_runtime.Path().c_str(), 1);
        // Gives the home a Desktop folder by writing an empty file into it.
        m_home.Write("Desktop/.keep", "");
        // Taken after the setenv above, so the program inherits the same runtime folder that
        // velkinctl uses.
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert("HOME", QString::fromStdString(m_home.Path()));
        m_env.insert("XDG_DATA_HOME", QString::fromStdString(DataDir()));
        m_env.insert("XDG_CONFIG_HOME", QString::fromStdString(m_home.Path() + "config"));
        // The program runs without any display server.
        m_env.insert("QT_QPA_PLATFORM", "offscreen");
        m_env.remove("DISPLAY");
    }
    void TearDown() override {
        // A program still running would outlive the test, so it is killed and given up to 5 s to
        // end.
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.kill();
            m_proc.waitForFinished(5000);
        }
        if (m_bHadRuntime)
            setenv("XDG_RUNTIME_DIR", m_strOldRuntime.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }

    std::string DataDir() const { return m_home.Path() + "data"; }
    // Points velkinctl at the same program and data folders the program gets through
    // XDG_DATA_HOME.
    CRunResult Velkinctl(const std::string& strArgs) {
        return RunVelkinctl("--program-dir " + m_prog.Path() + " --data-dir " + DataDir() + " " +
                            strArgs);
    }
    // Its stderr goes to the test's own; an ASSERT failure here returns only from Start.
    void Start(const QStringList& vArgs = {"--simulate"}) {
        m_proc.setProcessEnvironment(m_env);
        m_proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_proc.start(QString::fromStdString(m_prog.Path() + "velkin"), vArgs);
        ASSERT_TRUE(m_proc.waitForStarted(5000));
    }
    // The control sockets in a runtime folder.
    std::vector<std::string> Sockets(const std::string& strDir) const {
        std::vector<std::string> v;
        std::error_code ec;
        // The error-code form yields an empty list for a missing folder instead of throwing.
        for (const auto& e : std::filesystem::directory_iterator(strDir, ec))
            if (e.path().filename().string().rfind("ctl-", 0) == 0)
                v.push_back(e.path().string());
        return v;
    }
    // Once the program listens on a control socket in strDir.
    bool WaitForSocket(const std::string& strDir, int nMs) {
        QElapsedTimer t;
        t.start();
        // Polls every 20 ms; a ctl- name counts only once it is a socket.
        while (t.elapsed() < nMs) {
            for (const std::string& str : Sockets(strDir))
                if (std::filesystem::is_socket(str))
                    return true;
            QThread::msleep(20);
        }
        return false;
    }
    std::string RuntimeVelkin() const { return m_runtime.Path() + "velkin"; }

    CTempDir m_prog, m_home, m_runtime;
    QProcessEnvironment m_env;
    QProcess m_proc;
    std::string m_strOldRuntime;
    bool m_bHadRuntime = false;
};
