// velkinctl devices, udev-rules, --simulate and --trace against an installation of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "support/RunVelkinctl.h"
#include "support/TestDirs.h"

namespace {

// Each test has fresh program, data and desktop folders. The cfg.ini describes three devices,
// [MS], [KB] and [PAD], all with the same VID.
class CDeviceCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_prog.Write("cfg.ini", "[OPT]\nMsFw=0x12\nKbFw=20\nPadFw=40\n"
                                "[MS]\nVID=0x258A\nPID=0x1011\nSensor=0x3360\nPSD=11,22,33,44\n"
                                "[SENSOR_1]\nSensor=0x3360\n"
                                "[KB]\nVID=0x258A\nPID=0x0090\n"
                                "[PAD]\nVID=0x258A\nPID=0x00A0\nPSD=40,01\n");
    }
    CRunResult Run(const std::string& strArgs) {
        return RunVelkinctl("--program-dir " + m_prog.Path() + " --data-dir " + m_data.Path() +
                            " --desktop-dir " + m_desk.Path() + " " + strArgs);
    }
    // Returns the first entry of that family, or JSON null. Indexing a non-const null with
    // ["FindDev"] gives null rather than throwing, so a missing family fails the comparison as a
    // plain mismatch.
    static nlohmann::json Family(const nlohmann::json& j, const std::string& strFamily) {
        for (const auto& d : j["devices"])
            if (d["family"] == strFamily)
                return d;
        return nullptr;
    }
    CTempDir m_prog, m_data, m_desk;
};

// Plain --simulate attaches every configured family. The entry of family "8948" carries the [MS]
// section's ids, and its code "11223344" is the PSD list 11,22,33,44 written without separators.
TEST_F(CDeviceCommandsTest, SimulatedInstallationIsFoundWithItsState) {
    CRunResult r = Run("--simulate devices");
    ASSERT_EQ(r.nStatus, 0) << r.strOut;
    nlohmann::json j = nlohmann::json::parse(r.strOut);
    EXPECT_EQ(j["backend"], "sim");
    nlohmann::json ms = Family(j, "8948");
    EXPECT_EQ(ms["FindDev"], 1);
    EXPECT_EQ(ms["vid"], "258a");
    EXPECT_EQ(ms["pid"], "1011");
    EXPECT_EQ(ms["code"], "11223344");
    EXPECT_EQ(ms["mode"], 1);
    EXPECT_EQ(ms["sensor"], "3360");
    EXPECT_EQ(ms["product"], "Gaming Mouse");
    EXPECT_EQ(Family(j, "816")["FindDev"], 1);
    EXPECT_EQ(Family(j, "pad")["FindDev"], 1);
}

// An id in the description that is no USB id keeps its family from being looked for: devices
// says so on standard error, as check does, besides the JSON's messages.
TEST_F(CDeviceCommandsTest, AnIdThatIsNoUsbIdIsToldOnStandardError) {
    struct Case {
        const char* pszOld;
        const char* pszNew;
        const char* pszTold;
    } const kCases[] = {
        {"[PAD]\nVID=0x258A", "[PAD]\nVID=-1", "[PAD] VID=-1 is not a USB id"},
        {"PID=0x00A0", "PID=0x10000", "[PAD] PID=0x10000 is not a USB id"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pszNew);
        std::string strCfg = "[OPT]\nMsFw=0x12\nKbFw=20\nPadFw=40\n"
                             "[MS]\nVID=0x258A\nPID=0x1011\nSensor=0x3360\nPSD=11,22,33,44\n"
                             "[SENSOR_1]\nSensor=0x3360\n"
                             "[KB]\nVID=0x258A\nPID=0x0090\n"
                             "[PAD]\nVID=0x258A\nPID=0x00A0\nPSD=40,01\n";
        // Only the first match is replaced. VID=0x258A appears in three sections, so the first
        // case includes "[PAD]\n" to reach the pad's line; PID=0x00A0 appears once.
        strCfg.replace(strCfg.find(c.pszOld), std::string(c.pszOld).size(), c.pszNew);
        m_prog.Write("cfg.ini", strCfg);
        const CRunResult r = Run("--simulate devices");
        EXPECT_NE(r.strErr.find(std::string("velkinctl: ") + c.pszTold), std::string::npos)
            << r.strErr;
        const nlohmann::json j = nlohmann::json::parse(r.strOut);
        EXPECT_EQ(Family(j, "pad")["FindDev"], 0);
    }
}

// The file attaches only family 8948, with a code of 1,2,3,4 that differs from the PSD
// 11,22,33,44, so that device reports FindDev -1 and the last message is "Psd Unmatch". The trace
// file holds one JSON object per line.
TEST_F(CDeviceCommandsTest, SimulationFileAndTrace) {
    std::string strSim =
        m_data.Write("sim.json", R"({"devices": [{"family": "8948", "code": [1, 2, 3, 4]}]})");
    std::string strTrace = m_data.Path() + "trace.jsonl";
    CRunResult r = Run("--simulate=" + strSim + " --trace " + strTrace + " devices");
    ASSERT_EQ(r.nStatus, 0) << r.strOut;
    nlohmann::json j = nlohmann::json::parse(r.strOut);
    EXPECT_EQ(Family(j, "8948")["FindDev"], -1);
    EXPECT_EQ(Family(j, "816")["FindDev"], 0); // not attached by the file
    ASSERT_FALSE(j["messages"].empty());
    EXPECT_EQ(j["messages"].back()["text"], "Psd Unmatch");

    std::ifstream f(strTrace);
    std::string strLine;
    std::vector<nlohmann::json> vLines;
    while (std::getline(f, strLine))
        vLines.push_back(nlohmann::json::parse(strLine));
    ASSERT_GE(vLines.size(), 2u);
    EXPECT_EQ(vLines[0]["device"], "HID#VID_258A&PID_1011#sim/8948");
    EXPECT_EQ(vLines[0]["collection"], 1);
    EXPECT_EQ(vLines[0]["direction"], "out");
    EXPECT_EQ(vLines[0]["operation"], "SetFeature");
    EXPECT_EQ(vLines[0]["report"], "050100000000");
    EXPECT_EQ(vLines[0]["result"], 1);
    EXPECT_EQ(vLines[1]["report"], "050101020304");
}

// An unknown family in the file and a file that does not exist both end with status 2, the same as
// other usage errors.
TEST_F(CDeviceCommandsTest, BadSimulationFileEndsWithStatusTwo) {
    std::string strSim = m_data.Write("bad.json", R"({"devices": [{"family": "9999"}]})");
    EXPECT_EQ(Run("--simulate=" + strSim + " devices").nStatus, 2);
    EXPECT_EQ(Run("--simulate=" + m_data.Path() + "missing.json devices").nStatus, 2);
}

TEST_F(CDeviceCommandsTest, UdevRulesNameTheConfiguredDevices) {
    CRunResult r = Run("udev-rules");
    ASSERT_EQ(r.nStatus, 0);
    // Besides the three PIDs of cfg.ini, the rules must also name 1007 and 0028, each with a
    // uaccess tag.
    for (const char* psz : {"1011", "1007", "0028", "0090", "00A0"})
        EXPECT_NE(r.strOut.find(std::string("KERNELS==\"0003:258A:") + psz + ".*\", TAG+=\"uaccess\""),
                  std::string::npos)
            << psz;
}

// --install writes what udev-rules prints; a file outside udev's folders is written without
// root and without reloading udev, and the user is told it is not used there.
TEST_F(CDeviceCommandsTest, UdevRulesInstallWritesThePrintedRule) {
    const std::string strPrinted = Run("udev-rules").strOut;
    const std::string strFile = m_data.Path() + "rules/70-velkin.rules";
    m_data.Write("rules/old.txt", "");
    // The rules file lies outside udev's folders, so it is written without root and without
    // reloading udev.
    CRunResult r = Run("udev-rules --install --rules-file " + strFile);
    ASSERT_EQ(r.nStatus, 0) << r.strOut;
    EXPECT_EQ(m_data.Read("rules/70-velkin.rules"), strPrinted);
    EXPECT_NE(r.strOut.find("not used until it is copied"), std::string::npos) << r.strOut;
    EXPECT_EQ(r.strOut.find("running:"), std::string::npos) << r.strOut; // no udevadm, no root

    // Only the two known ways to become root are run.
    EXPECT_EQ(Run("udev-rules --install --via sh --rules-file " + strFile).nStatus, 2);
}

} // namespace
