// Exports name the file the user gave: a folder on its way that does not exist is not made
// (a mistyped path would silently make a tree of folders); the command fails naming the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "support/RunVelkinctl.h"
#include "support/TestDirs.h"

namespace {

class ExportTargetTest : public ::testing::Test {
protected:
    CRunResult Run(const std::string& strArgs) {
        return RunVelkinctl("--program-dir " VELKIN_SOURCE_DIR "/install/demo --data-dir " +
                            m_data.Path() + " --desktop-dir " + m_data.Path() + " " + strArgs);
    }
    CTempDir m_data, m_out;
};

TEST_F(ExportTargetTest, AMissingFolderIsNotMadeAndTheFileIsNamed) {
    const CRunResult rMacro = Run("macros new Sample");
    ASSERT_EQ(rMacro.nStatus, 0) << rMacro.strErr;
    const std::string strMacroId =
        nlohmann::json::parse(rMacro.strOut)["dwId"].get<std::string>();
    const CRunResult rList = Run("profiles list");
    ASSERT_EQ(rList.nStatus, 0) << rList.strErr;
    const std::string strProfile =
        nlohmann::json::parse(rList.strOut)[0]["dwId"].get<std::string>();
    const std::string strMissing = m_out.Path() + "no/such/dir";
    struct {
        std::string strArgs;
        std::string strFile;
    } kCases[] = {
        {"profiles export " + strProfile + " ", strMissing + "/p.bkm"},
        {"keycfg export ", strMissing + "/k.kyg"},
        {"macros export " + strMacroId + " ", strMissing + "/m.mcf"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.strArgs);
        const CRunResult r = Run(c.strArgs + c.strFile);
        EXPECT_EQ(r.nStatus, 1) << r.strErr;
        EXPECT_NE(r.strErr.find(c.strFile), std::string::npos) << r.strErr;
        EXPECT_NE(r.strErr.find("No such file or directory"), std::string::npos) << r.strErr;
        EXPECT_FALSE(std::filesystem::exists(m_out.Path() + "no")) << "a folder was made";
    }
    // The same exports into a folder that exists write their files.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.strArgs);
        const std::string strFile = m_out.Path() + std::filesystem::path(c.strFile).filename().string();
        const CRunResult r = Run(c.strArgs + strFile);
        EXPECT_EQ(r.nStatus, 0) << r.strErr;
        EXPECT_TRUE(std::filesystem::is_regular_file(strFile));
    }
}

} // namespace
