// The simulation file of --simulate is read like every file from outside: a FIFO or a link to
// /dev/zero in its place is refused at once with its name and why, and changes nothing.
#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "config/GlobalVar.h"
#include "device/sim/SimInstallation.h"
#include "support/ChildRun.h"
#include "support/FakeClock.h"
#include "support/TestDirs.h"

TEST(SimulationFileRead, StandInsAreRefusedAtOnce) {
    CFakeClock clock;
    CTempDir dir;
    ASSERT_EQ(mkfifo((dir.Path() + "fifo.json").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", (dir.Path() + "zero.json").c_str()), 0);
    dir.Write("ok.json", R"({"devices": []})");
    struct {
        const char* pszName;
        const char* pszResult;
    } kCases[] = {
        {"fifo.json", "not a regular file (a FIFO, device or socket)"},
        {"zero.json", "not a regular file (a FIFO, device or socket)"},
        {"missing.json", "No such file or directory"},
        {"ok.json", "loaded"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        const std::string strPath = dir.Path() + c.pszName;
        CChildResult r = RunInChildWithin(10, [&] {
            auto pVar = std::make_unique<CGlobalVar>();
            CSimBackend backend;
            std::string strError;
            if (LoadSimulationFile(strPath, *pVar, backend, strError))
                return std::string("loaded");
            return strError;
        });
        ASSERT_TRUE(r.bEnded) << "the read hung or aborted";
        EXPECT_EQ(r.strOut, std::string(c.pszResult) == "loaded"
                                ? std::string("loaded")
                                : "cannot read " + strPath + ": " + c.pszResult);
    }
}
