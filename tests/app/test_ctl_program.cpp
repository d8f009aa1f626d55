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

#include "support/ProgramProcessFixture.h"

namespace {

class CtlProgramTest : public CProgramProcessTest {};

TEST_F(CtlProgramTest, CommandsReachTheRunningProgramAndTheFilesOnceItHasEnded) {
    Start();
    ASSERT_TRUE(WaitForSocket(RuntimeVelkin(), 20000)) << "the program never listened";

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
    Start();
    ASSERT_TRUE(WaitForSocket(RuntimeVelkin(), 20000)) << "the program never listened";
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

