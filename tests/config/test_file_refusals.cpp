// Start-up with a FIFO or a link to /dev/zero in place of the installation's and the user's
// files: it ends at once, a file that cannot be read counts as missing (with a log line), and
// a settings file that cannot be read is never replaced by the one line a change writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "config/GlobalVar.h"
#include "config/IniFile.h"
#include "config/Log.h"
#include "config/PngSize.h"
#include "config/Startup.h"
#include "config/TextCatalogue.h"
#include "platform/FileLookup.h"
#include "platform/MessageBox.h"
#include "support/ChildRun.h"
#include "support/TestDirs.h"

namespace {

class ConfigRefusalTest : public ::testing::TestWithParam<bool> {
protected:
    void TearDown() override { LogReset(); }
    std::string PutStandIn(const std::string& strPath) {
        std::filesystem::create_directories(std::filesystem::path(strPath).parent_path());
        if (GetParam())
            EXPECT_EQ(mkfifo(strPath.c_str(), 0600), 0);
        else
            EXPECT_EQ(symlink("/dev/zero", strPath.c_str()), 0);
        return strPath;
    }
    CTempDir m_prog, m_data, m_desk;
};

TEST_P(ConfigRefusalTest, InstallationFilesInTheWay) {
    PutStandIn(m_prog.Path() + "cfg.ini");
    PutStandIn(m_prog.Path() + "ProCfg.ini");
    PutStandIn(m_prog.Path() + "text.xml");
    PutStandIn(m_prog.Path() + "lang.ini");
    CChildResult r = RunInChildWithin(10, [&] {
        CCollectingMessageSink sink;
        SetMessageBoxSink(&sink);
        CGlobalVar var;
        CMacroLimits limits;
        const bool bLoaded = LoadConfiguration(
            StartupDirs{m_prog.Path(), m_data.Path(), m_desk.Path()}, var, limits);
        CTextCatalogue texts;
        std::string str = std::to_string(bLoaded) + std::to_string(var.MsFw) +
                          std::to_string(texts.Load(m_prog.Path() + "text.xml")) +
                          std::to_string(CIniFile().Load(m_prog.Path() + "cfg.ini")) +
                          std::to_string(ReadPngSizeFile(m_prog.Path() + "text.xml").has_value());
        for (const auto& e : sink.m_vEntries)
            str += "\n" + e.strTitle + ": " + e.strText;
        SetMessageBoxSink(nullptr);
        return str;
    });
    ASSERT_TRUE(r.bEnded) << "start-up hung or aborted";
    // Loaded as without those files (every default, no texts, no description), and each of
    // them named with the reason.
    const std::string strWhy = " cannot be read: not a regular file (a FIFO, device or socket)";
    EXPECT_EQ(r.strOut.substr(0, 5), "10000");
    for (const char* pszName : {"cfg.ini", "ProCfg.ini", "text.xml"})
        EXPECT_NE(r.strOut.find("\nError: " + m_prog.Path() + pszName + strWhy), std::string::npos)
            << r.strOut;
    // The shipped lang.ini that could not be read is not copied as the user's first choice.
    EXPECT_FALSE(FileLookup::Exists(m_data.Path() + "lang.ini"));
}

TEST_P(ConfigRefusalTest, UsersFilesInTheWay) {
    m_prog.Write("cfg.ini", "[OPT]\nDebug=2\nappdir=Demo\nMacProtocol=1\n");
    const std::string strLang = PutStandIn(m_data.Path() + "Demo/lang.ini");
    const std::string strLog = PutStandIn(m_desk.Path() + "Log.txt");
    CChildResult r = RunInChildWithin(10, [&] {
        CCollectingMessageSink sink;
        SetMessageBoxSink(&sink);
        CGlobalVar var;
        CMacroLimits limits;
        const bool bLoaded = LoadConfiguration(
            StartupDirs{m_prog.Path(), m_data.Path(), m_desk.Path()}, var, limits);
        LogPrint("one more line");
        const bool bWritten = WriteIniValue(strLang, "OPT", "PlaySound", "1");
        std::string str =
            std::to_string(bLoaded) + std::to_string(var.nPlaySound) + std::to_string(bWritten);
        for (const auto& e : sink.m_vEntries)
            str += "\n" + e.strTitle + ": " + e.strText;
        SetMessageBoxSink(nullptr);
        return str;
    });
    ASSERT_TRUE(r.bEnded) << "start-up hung or aborted";
    EXPECT_EQ(r.strOut, "100\nError: " + strLang +
                            " cannot be read: not a regular file (a FIFO, device or socket)");
    struct stat st;
    ASSERT_EQ(lstat(strLang.c_str(), &st), 0);
    EXPECT_EQ(S_ISREG(st.st_mode), false) << "what stood there is left as it was";
}

// A settings file too large to be one is not read, and not replaced by a change either.
TEST(ConfigRefusal, OversizedSettingsFileIsLeftAlone) {
    CTempDir dir;
    const std::string strPath = dir.Path() + "lang.ini";
    {
        std::string str = "[OPT]\nPlaySound=0\n";
        str.resize(17u * 1024 * 1024, ';');
        dir.Write("lang.ini", str);
    }
    CIniFile ini;
    EXPECT_FALSE(ini.Load(strPath));
    EXPECT_FALSE(WriteIniValue(strPath, "OPT", "PlaySound", "1"));
    EXPECT_EQ(std::filesystem::file_size(strPath), 17u * 1024 * 1024);
}

INSTANTIATE_TEST_SUITE_P(StandIns, ConfigRefusalTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Fifo" : "DevZero"; });

} // namespace
