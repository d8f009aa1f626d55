// What velkinctl saves is the user's alone, and a file it replaces keeps its permissions.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include "platform/FileLookup.h"
#include "support/RunVelkinctl.h"
#include "support/TestDirs.h"

namespace {

mode_t ModeOf(const std::string& strPath) {
    struct stat st;
    return stat(strPath.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

CRunResult RunIn(const CTempDir& data, const std::string& strArgs) {
    return RunVelkinctl("--program-dir " VELKIN_SOURCE_DIR "/install/demo --data-dir " +
                        data.Path() + " --desktop-dir " + data.Path() + " " + strArgs);
}

} // namespace

TEST(SavedFileModes, UmaskForNewFilesOwnModeForReplacedOnes) {
    CTempDir data;
    const std::string strPro = data.Path() + "VelkinDemo/pro.dct";
    const mode_t nSaved = umask(077);
    CRunResult r = RunIn(data, "profiles new Private");
    umask(nSaved);
    ASSERT_EQ(r.nStatus, 0) << r.strErr;
    EXPECT_EQ(ModeOf(strPro), 0600u);
    EXPECT_EQ(ModeOf(data.Path() + "VelkinDemo/curid.dct"), 0600u);

    // A store the user made read-only stays so after a change (the folder allows the
    // replacement, so the change is saved).
    ASSERT_EQ(chmod(strPro.c_str(), 0444), 0);
    r = RunIn(data, "profiles new Second");
    ASSERT_EQ(r.nStatus, 0) << r.strErr;
    EXPECT_EQ(ModeOf(strPro), 0444u);
    r = RunIn(data, "profiles list");
    ASSERT_EQ(r.nStatus, 0) << r.strErr;
    const auto j = nlohmann::json::parse(r.strOut);
    ASSERT_FALSE(j.empty());
    EXPECT_EQ(j.back()["szName"], "Second");
}
