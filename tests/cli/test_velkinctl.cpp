// velkinctl as a user runs it: exit status, JSON on standard output, clear errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "support/RunVelkinctl.h"
#include "support/TestDirs.h"

namespace {} // namespace

TEST(Velkinctl, ConfigReportsOptionsAndMessagesInOrder) {
    CTempDir prog, data, desk;
    prog.Write("cfg.ini", "[OPT]\nappdir=\nMacProtocol=7\nrcHomePageBtn=1,2\nProfileNum=5\n");
    CRunResult r = RunVelkinctl("--program-dir " + prog.Path() + " --data-dir " + data.Path() +
                                " --desktop-dir " + desk.Path() + " config");
    ASSERT_EQ(r.nStatus, 0);
    auto j = nlohmann::json::parse(r.strOut);
    EXPECT_EQ(j["OPT"]["ProfileNum"], 5);
    EXPECT_EQ(j["OPT"]["TrayIcon"], 2);
    EXPECT_EQ(j["OPT"]["ProgramDir"], prog.Path());
    EXPECT_EQ(j["MacroLimits"]["nMaxUnits"], 128);
    ASSERT_EQ(j["messages"].size(), 3u);
    EXPECT_EQ(j["messages"][0]["text"], "APPDATA=NULL");
    EXPECT_EQ(j["messages"][1]["text"], "Wrong rect num");
    EXPECT_EQ(j["messages"][2]["text"], "Macro Protocol is unknown");
    EXPECT_EQ(j["messages"][2]["title"], "Error");
}

TEST(Velkinctl, TextsListsEveryId) {
    CTempDir prog, data;
    prog.Write("cfg.ini", "[OPT]\nappdir=X\nMacProtocol=1\n");
    prog.Write("text.xml", "<r><config><tc_ok>OK &amp; go</tc_ok></config></r>");
    CRunResult r =
        RunVelkinctl("--program-dir " + prog.Path() + " --data-dir " + data.Path() + " texts");
    ASSERT_EQ(r.nStatus, 0);
    auto j = nlohmann::json::parse(r.strOut);
    EXPECT_EQ(j.size(), 329u);
    EXPECT_EQ(j["tc_ok"], "OK & go");
    EXPECT_EQ(j["tc_hz"], "Hz");
    EXPECT_EQ(j["tc_title"], "");
}

TEST(Velkinctl, MissingDirectoryIsAClearError) {
    CTempDir data;
    for (const char* pszOpt : {"--program-dir", "--data-dir", "--desktop-dir"}) {
        CRunResult r = RunVelkinctl(std::string(pszOpt) + " /nonexistent/velkin config");
        EXPECT_NE(r.nStatus, 0) << pszOpt;
        EXPECT_TRUE(r.strOut.empty()) << pszOpt;
    }
}

TEST(Velkinctl, CheckPassesOnTheDemoAndFailsOnProblems) {
    CTempDir data;
    // The demo's skins are drawn by the GUI build; without them the check rightly complains.
    if (std::filesystem::exists(VELKIN_BINARY_DIR "/bin/dark/main_nr.png")) {
        CRunResult r = RunVelkinctl("--program-dir " VELKIN_BINARY_DIR "/bin --data-dir " +
                                    data.Path() + " check");
        EXPECT_EQ(r.nStatus, 0) << r.strOut;
    }

    CTempDir prog;
    prog.Write("cfg.ini", "[OPT]\nappdir=X\nMacProtocol=9\n");
    CRunResult r = RunVelkinctl("--program-dir " + prog.Path() + " --data-dir " + data.Path() +
                                " check --json");
    EXPECT_EQ(r.nStatus, 1);
    auto j = nlohmann::json::parse(r.strOut);
    ASSERT_EQ(j["messages"].size(), 1u);
    EXPECT_EQ(j["messages"][0]["text"], "Macro Protocol is unknown");
}

namespace {
// A copy of the built demo installation (its files and drawn skins, not the executables).
void CopyDemoInstallation(const CTempDir& prog) {
    namespace fs = std::filesystem;
    const fs::path src = VELKIN_BINARY_DIR "/bin";
    for (const char* psz : {"cfg.ini", "ProCfg.ini", "lang.ini", "Text", "dark", "light", "skins"})
        fs::copy(src / psz, fs::path(prog.Path()) / psz, fs::copy_options::recursive);
}

void ReplaceInFile(const std::string& strPath, const std::string& strOld,
                   const std::string& strNew) {
    std::ifstream in(strPath, std::ios::binary);
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t n = s.find(strOld);
    ASSERT_NE(n, std::string::npos) << strOld;
    s.replace(n, strOld.size(), strNew);
    std::ofstream(strPath, std::ios::binary | std::ios::trunc) << s;
}
} // namespace

// What the program would refuse is what check reports: a pad id that is no USB id (the pad
// is then not looked for, and a simulated run goes on without it), a skin background that is
// cut short and a mouse picture with a damaged chunk (the window would not load either).
TEST(Velkinctl, CheckNamesBadIdsAndSkinImagesTheProgramRefuses) {
    if (!std::filesystem::exists(VELKIN_BINARY_DIR "/bin/dark/main_nr.png"))
        GTEST_SKIP() << "the demo skins are drawn by the GUI build";
    CTempDir prog, data;
    CopyDemoInstallation(prog);
    ReplaceInFile(prog.Path() + "cfg.ini", "[PAD]\nVID=0x258A\n", "[PAD]\nVID=0x10000\n");
    const std::string strMain = prog.Path() + "light/main_nr.png";
    std::filesystem::resize_file(strMain, std::filesystem::file_size(strMain) / 2);
    {
        // A bit of the header's width flipped: the header's checksum no longer matches.
        std::fstream f(prog.Path() + "dark/mouse/mouse_nr.png",
                       std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(19);
        f.put(static_cast<char>(0x7F));
    }
    const std::string strDirs = "--program-dir " + prog.Path() + " --data-dir " + data.Path();
    CRunResult r = RunVelkinctl(strDirs + " check");
    EXPECT_EQ(r.nStatus, 1);
    EXPECT_NE(r.strOut.find("message: [Error] [PAD] VID=0x10000 is not a USB id (0 to 0xFFFF)"),
              std::string::npos)
        << r.strOut;
    EXPECT_NE(r.strOut.find("light/: main_nr.png cannot be loaded: it is cut short"),
              std::string::npos)
        << r.strOut;
    EXPECT_NE(r.strOut.find("dark/: mouse/mouse_nr.png cannot be loaded: its chunk IHDR is "
                            "damaged (wrong checksum)"),
              std::string::npos)
        << r.strOut;
    EXPECT_NE(r.strOut.find("problem: PAD: VID and PID must both be set to find the pad"),
              std::string::npos)
        << r.strOut;
    EXPECT_NE(r.strOut.find("1 message(s), 3 problem(s)"), std::string::npos) << r.strOut;

    // Simulated, the installation runs without its pad instead of ending in an exception.
    r = RunVelkinctl(strDirs + " --simulate devices");
    EXPECT_EQ(r.nStatus, 0) << r.strErr;
    auto j = nlohmann::json::parse(r.strOut, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << r.strOut;
    std::map<std::string, int> mapFound;
    for (const auto& d : j["devices"])
        mapFound[d["family"].get<std::string>()] = d["FindDev"].get<int>();
    EXPECT_EQ(mapFound, (std::map<std::string, int>{{"8948", 1}, {"816", 1}, {"pad", 0}}));
}
