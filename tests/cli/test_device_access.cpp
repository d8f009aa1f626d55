// velkinctl devices over hidraw when a configured device is attached but its node refuses
// to open (the access rule is missing): the JSON names the node and standard error tells
// what to do, instead of a device that merely looks absent.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "cli/CliApp.h"
#include "device/hid/HidBackend.h"
#include "device/hid/HidrawBackend.h"
#include "support/FakeClock.h"
#include "support/NoAccessSysCalls.h"
#include "support/TestDirs.h"

namespace {

std::string ReadAll(FILE* pFile) {
    std::string s;
    std::rewind(pFile);
    char sz[4096];
    size_t n;
    while ((n = std::fread(sz, 1, sizeof sz, pFile)) > 0)
        s.append(sz, n);
    return s;
}

TEST(CDeviceAccessTest, DevicesExplainsANodeThatRefusesToOpen) {
    CTempDir prog, data, desk;
    prog.Write("cfg.ini", "[OPT]\nMsFw=0x12\n[MS]\nVID=0x258A\nPID=0x1011\nSensor=0x3360\n"
                          "[SENSOR_1]\nSensor=0x3360\n");
    CFakeClock clock; // the back-end's retries for a just-plugged device do not wait
    CNoAccessSysCalls sys;
    CHidrawBackend backend(sys);
    SetHidBackend(&backend);
    FILE* pOut = std::tmpfile();
    FILE* pErr = std::tmpfile();
    ASSERT_TRUE(pOut && pErr);
    int nStatus = -1;
    {
        CCliIoScope scope({pOut, pErr, false, {}, {}});
        CCliContext ctx;
        ctx.vArgs = {"--program-dir", prog.Path(), "--data-dir", data.Path(),
                     "--desktop-dir", desk.Path(), "devices"};
        nStatus = RunCliCommandLine(ctx);
    }
    SetHidBackend(nullptr);
    const std::string strOut = ReadAll(pOut), strErr = ReadAll(pErr);
    std::fclose(pOut);
    std::fclose(pErr);

    EXPECT_EQ(nStatus, 1) << "a device out of reach is no success: " << strErr;
    EXPECT_GT(sys.nOpens, 0);
    const nlohmann::json j = nlohmann::json::parse(strOut);
    EXPECT_EQ(j["backend"], "hidraw");
    ASSERT_EQ(j["noAccess"].size(), 1u) << strOut;
    EXPECT_EQ(j["noAccess"][0]["node"], "/dev/hidraw5");
    EXPECT_EQ(j["noAccess"][0]["vid"], "258a");
    EXPECT_EQ(j["noAccess"][0]["pid"], "1011");
    EXPECT_EQ(j["devices"][0]["FindDev"], 0) << strOut; // absent to the driver
    for (const char* psz :
         {"/dev/hidraw5 (258a:1011 Gaming Mouse): permission denied",
          "velkinctl udev-rules --install", "udevadm control --reload", "plug it in again"})
        EXPECT_NE(strErr.find(psz), std::string::npos) << psz << " in\n" << strErr;
}

} // namespace
