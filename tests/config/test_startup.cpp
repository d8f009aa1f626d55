// The configuration steps of start-up against small installations.
#include <gtest/gtest.h>

#include <filesystem>

#include "config/GlobalVar.h"
#include "config/Log.h"
#include "config/Startup.h"
#include "config/TextCatalogue.h"
#include "platform/FileLookup.h"
#include "platform/MessageBox.h"
#include "support/TestDirs.h"

namespace {
// Fixture giving each test three empty temporary folders for the program, the user data and the
// desktop. It also provides a sink that collects message boxes instead of showing them, and fresh
// records for the loaded settings and the macro limits.
class StartupTest : public ::testing::Test {
protected:
    // The sink is installed before any load, so Texts() sees every message raised during start-up.
    void SetUp() override { SetMessageBoxSink(&m_sink); }
    // Both global hooks are undone so that messages and log state from one test never reach the
    // next.
    void TearDown() override {
        SetMessageBoxSink(nullptr);
        LogReset();
    }
    // cfg.ini goes into the program folder and lang.ini goes under Demo in the data folder, each
    // only when given. An empty argument therefore leaves any file an earlier call wrote. Demo
    // matches the appdir the tests configure.
    bool Load(const std::string& strCfg, const std::string& strLang = "") {
        if (!strCfg.empty())
            m_prog.Write("cfg.ini", strCfg);
        if (!strLang.empty())
            m_data.Write("Demo/lang.ini", strLang);
        return LoadConfiguration(StartupDirs{m_prog.Path(), m_data.Path(), m_desk.Path()}, m_var,
                                 m_limits);
    }
    // Joins each collected message as "title: text" so a whole sequence can be compared with one
    // vector.
    std::vector<std::string> Texts() const {
        std::vector<std::string> v;
        for (const auto& e : m_sink.m_vEntries)
            v.push_back(e.strTitle + ": " + e.strText);
        return v;
    }
    CTempDir m_prog, m_data, m_desk;
    CCollectingMessageSink m_sink;
    CGlobalVar m_var;
    CMacroLimits m_limits;
};

// A minimal catalogue for the program folder. It supplies the title when cfg.ini sets none, the
// word placed before Ver, and a mutex text.
const char* kText = "<?xml version=\"1.0\"?><root><config><tc_title>From texts</tc_title>"
                    "<tc_version>Version</tc_version><tc_mutex>M1</tc_mutex></config></root>";
} // namespace

TEST_F(StartupTest, NoCfgIniGivesEveryDefault) {
    // A nonzero value set beforehand shows that the load resets the record rather than leaving old
    // values.
    m_var.MsFw = 99; // the record starts cleared whatever it held
    m_prog.Write("text.xml", kText);
    // An empty string writes no cfg.ini, so every value checked below is a default.
    ASSERT_TRUE(Load(""));
    EXPECT_EQ(m_var.MsFw, 0);
    EXPECT_EQ(m_var.KbFw, 0);
    EXPECT_EQ(m_var.PadFw, 0);
    EXPECT_EQ(m_var.TrayIcon, 2);
    EXPECT_EQ(m_var.ProfileNum, 3);
    EXPECT_EQ(m_var.FontSize, 14);
    EXPECT_EQ(m_var.ShowDevList, 1);
    EXPECT_EQ(m_var.HideDrvOpt, 1);
    EXPECT_EQ(m_var.ptMinBtn, (POINT{960, 12}));
    // The expected value packs 67, 156 and 200 into successive bytes, from the lowest up.
    EXPECT_EQ(m_var.Btn_txt_clr_dn, 67u + 156u * 256 + 200u * 65536);
    EXPECT_EQ(m_var.rcMacroList, (RECT{40, 46, 230, 356}));
    EXPECT_EQ(m_var.rcKeyList, (RECT{250, 46, 440, 356}));
    EXPECT_EQ(m_var.pszTitle, "From texts");
    // There is no Ver key, so the version text stays empty even though the catalogue holds a
    // version word.
    EXPECT_EQ(m_var.szVersionText, "");
    // With no skin list, the skin folder falls back to skins/ under the program folder.
    EXPECT_EQ(GetSkinDir(m_var), m_prog.Path() + "skins/");
    // No appdir and no MacProtocol are reported, in reading order.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Error: APPDATA=NULL",
                                                 "Error: Macro Protocol is unknown"}));
    // With no appdir, the user data folder is the data folder itself, with no subfolder.
    EXPECT_EQ(m_var.szUserDataDir, m_data.Path());
    // No mouse, no keyboard.
    EXPECT_EQ(m_limits.nMaxMacros, 0);
    EXPECT_EQ(m_limits.nMaxLoop, 65535);
    EXPECT_EQ(m_limits.nMaxUnits, 128);
}

// An empty program folder makes the load fail at once; messages are not checked.
TEST_F(StartupTest, NoProgramDirectoryEndsAtOnce) {
    EXPECT_FALSE(LoadConfiguration(StartupDirs{"", m_data.Path(), m_desk.Path()}, m_var, m_limits));
}

// No home folder: no data folder, rather than one in whatever folder the program runs in.
TEST_F(StartupTest, NoDataFolderEndsWithAReason) {
    // An empty data folder and a relative one are both refused. Each run must end with a message
    // that names HOME.
    for (const std::string& strData : {std::string(), std::string("relative/share/")}) {
        // Cleared each round so that back() refers to this round's last message.
        m_sink.m_vEntries.clear();
        EXPECT_FALSE(
            LoadConfiguration(StartupDirs{m_prog.Path(), strData, m_desk.Path()}, m_var, m_limits));
        ASSERT_FALSE(Texts().empty());
        EXPECT_NE(Texts().back().find("HOME"), std::string::npos) << Texts().back();
    }
}

TEST_F(StartupTest, TitleOverridesTextAndVersionText) {
    m_prog.Write("text.xml", kText);
    // Title takes precedence over the catalogue's tc_title. Ver is appended to the catalogue's
    // tc_version after one space, giving "Version 2.1".
    ASSERT_TRUE(Load("[OPT]\nappdir=Demo\nMacProtocol=1\nTitle=My Mouse\nVer=2.1\n"));
    EXPECT_EQ(m_var.pszTitle, "My Mouse");
    EXPECT_EQ(m_var.szVersionText, "Version 2.1");
    // With appdir and MacProtocol both set, neither of the two errors from the default test
    // appears.
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(m_var.szUserDataDir, m_data.Path() + "Demo/");
    // The load creates the appdir folder under the data folder.
    EXPECT_TRUE(FileLookup::IsDirectory(m_data.Path() + "Demo"));
}

TEST_F(StartupTest, RectKeyListFollowsMacroList) {
    // Only rcMacroList is given. The key list keeps the default width of 190, starts 20 right of
    // the macro list (110 + 20 = 130), and takes its top and bottom from it. Macro_Opt_X lies 50
    // right of the key list's right edge: 320 + 50 = 370.
    ASSERT_TRUE(Load("[OPT]\nappdir=Demo\nMacProtocol=2\nrcMacroList=10,20,110,220\n"));
    EXPECT_EQ(m_var.rcKeyList, (RECT{130, 20, 320, 220}));
    EXPECT_EQ(m_var.Macro_Opt_X, 370);
    // A macro list with only two numbers is malformed and ignored. The explicit rcKeyList and
    // Macro_Opt_X replace the values that would be derived.
    ASSERT_TRUE(Load("[OPT]\nappdir=Demo\nMacProtocol=2\nrcMacroList=10,20\nrcKeyList=1,2,3,"
                     "4\nMacro_Opt_X=5\n"));
    EXPECT_EQ(m_var.rcMacroList, (RECT{40, 46, 230, 356})); // malformed: the default stays
    EXPECT_EQ(m_var.rcKeyList, (RECT{1, 2, 3, 4}));
    EXPECT_EQ(m_var.Macro_Opt_X, 5);
}

// HideDrvOpt decides whether the skin and language lists are read. An entry needs a name, a comma
// and a folder, and an invalid entry ends its list with a message. In these cases a skin error
// also leaves the language list empty.
TEST_F(StartupTest, SkinAndLanguageLists) {
    struct Case {
        const char* pszName;
        std::string strOpt;
        std::string strLang;
        size_t nSkins, nLangs;
        std::vector<std::string> vMessages;
    } cases[] = {
        {"hidden by default", "Skins1=Dark,dark\nLang1=English,en\n", "", 0, 0, {}},
        {"even HideDrvOpt reads both",
         "HideDrvOpt=2\nSkins1=Dark,dark\nSkins2=Light,light\nLang1=English,en\n",
         "[OPT]\nSkinsIndex=1\n",
         2,
         1,
         {}},
        {"first skin without comma",
         "HideDrvOpt=0\nSkins1=Black\nLang1=English,en\n",
         "",
         0,
         0,
         {"Error: Skins1 is invalidate"}},
        {"nothing after the comma",
         "HideDrvOpt=0\nSkins1=Dark,dark\nSkins2=Light,\nLang1=English,en\n",
         "",
         1,
         0,
         {"Error: Skins2 is invalidate"}},
        {"bad language entry",
         "HideDrvOpt=0\nSkins1=Dark,dark\nLang1=English\n",
         "",
         1,
         0,
         {"Error: Lang1 is invalidate"}},
        {"a gap ends the list", "HideDrvOpt=2\nSkins1=A,a\nSkins3=C,c\n", "", 1, 0, {}},
        {"indexes out of range",
         "HideDrvOpt=4\nSkins1=Dark,dark\nLang1=English,en\n",
         "[OPT]\nSkinsIndex=3\nLangIndex=-1\n",
         1,
         1,
         {"Error: SkinsIndex is invalidate", "Error: LangIndex is invalidate"}},
    };
    for (const Case& c : cases) {
        m_sink.m_vEntries.clear();
        // The Demo lang.ini is rewritten every round, as an empty [OPT] when the case gives none,
        // so an index from an earlier case cannot carry over.
        ASSERT_TRUE(Load("[OPT]\nappdir=Demo\nMacProtocol=1\n" + c.strOpt,
                         c.strLang.empty() ? "[OPT]\n" : c.strLang));
        EXPECT_EQ(m_var.Skins.size(), c.nSkins) << c.pszName;
        EXPECT_EQ(m_var.Langs.size(), c.nLangs) << c.pszName;
        EXPECT_EQ(Texts(), c.vMessages) << c.pszName;
    }
    // An index out of range uses the first skin instead of reading beyond the list.
    EXPECT_EQ(m_var.nSkinsIndex, 3);
    // The out-of-range index falls back to the folder of the first skin, dark.
    EXPECT_EQ(GetSkinDir(m_var), m_prog.Path() + "dark/");
    // This creates a folder whose name differs from the configured one only in letter case.
    m_prog.Write("DARK/main_nr.png", "");
    EXPECT_EQ(GetSkinDir(m_var), m_prog.Path() + "DARK/"); // spelt as on disk
}

// Eleven skins are given but only ten are kept. The 40-character first name is cut to 29
// characters, while folder names stay whole.
TEST_F(StartupTest, ElevenSkinsAndLongNames) {
    std::string strOpt = "[OPT]\nappdir=Demo\nMacProtocol=1\nHideDrvOpt=2\n";
    for (int n = 1; n <= 11; ++n)
        strOpt += "Skins" + std::to_string(n) + "=" +
                  (n == 1 ? std::string(40, 'N') : "S" + std::to_string(n)) + ",f" +
                  std::to_string(n) + "\n";
    ASSERT_TRUE(Load(strOpt));
    ASSERT_EQ(m_var.Skins.size(), 10u);
    EXPECT_EQ(m_var.Skins[0].szName, std::string(29, 'N'));
    EXPECT_EQ(m_var.Skins[9].szFolder, "f10");
}

// LangIndex 1 selects the second language, so the catalogue comes from Text/de and not from the
// program folder's text.xml.
TEST_F(StartupTest, TextsComeFromTheLanguageFolder) {
    m_prog.Write("text.xml", kText);
    m_prog.Write("Text/de/text.xml", "<r><config><tc_title>Deutsch</tc_title></config></r>");
    ASSERT_TRUE(Load(
        "[OPT]\nappdir=Demo\nMacProtocol=1\nHideDrvOpt=2\nLang1=English,en\nLang2=Deutsch,de\n",
        "[OPT]\nLangIndex=1\n"));
    EXPECT_EQ(m_var.pszTitle, "Deutsch");
    // The German file has no tc_hz, so the built-in fallback answers.
    EXPECT_EQ(Txt("tc_hz"), "Hz");
    // The top-level text.xml with M1 is not consulted once the language folder's catalogue is
    // loaded.
    EXPECT_EQ(MutexName(), "MUTEX_QV_COMBO8948"); // tc_mutex missing in this catalogue
}

// The braces fill CMacroLimits in its declaration order, which the field-by-field comparisons
// below depend on. The expected numbers change with which of MsFw and KbFw are set.
TEST_F(StartupTest, MacroLimitsFollowTheDevices) {
    struct Case {
        const char* pszOpt;
        CMacroLimits expected;
    } cases[] = {
        {"MsFw=1\nKbFw=20\n", {1, 128, 64, 255, 25627, 32}},
        {"MsFw=1\n", {1, 506, 20, 255, 4095, 168}},
        {"KbFw=20\n", {1, 128, 32, 65535, 65280, 60}},
        {"", {1, 128, 0, 65535, 0, 0}},
    };
    for (const Case& c : cases) {
        // cfg.ini is rewritten every round, so settings from the previous case cannot leak in.
        ASSERT_TRUE(Load(std::string("[OPT]\nappdir=Demo\nMacProtocol=1\n") + c.pszOpt));
        EXPECT_EQ(m_limits.nMaxUnits, c.expected.nMaxUnits) << c.pszOpt;
        EXPECT_EQ(m_limits.nMaxMacros, c.expected.nMaxMacros) << c.pszOpt;
        EXPECT_EQ(m_limits.nMaxLoop, c.expected.nMaxLoop) << c.pszOpt;
        EXPECT_EQ(m_limits.nMaxDelay, c.expected.nMaxDelay) << c.pszOpt;
        EXPECT_EQ(m_limits.nMaxEvents, c.expected.nMaxEvents) << c.pszOpt;
        EXPECT_EQ(m_limits.nMinDelay, 1);
    }
}

TEST_F(StartupTest, LaunchLinesReachTheLog) {
    // With Debug=2 the start-up writes Log.txt to the desktop folder. The searches look for a
    // separator line, a line with version and title, and a launch line.
    ASSERT_TRUE(Load("[OPT]\nDebug=2\nappdir=Demo\nMacProtocol=1\nTitle=T\nVer=9\n"));
    std::string strLog = m_desk.Read("Log.txt");
    EXPECT_NE(strLog.find("   " + std::string(50, '-')), std::string::npos);
    EXPECT_NE(strLog.find("H, Ver=9, Title=T"), std::string::npos);
    EXPECT_NE(strLog.find("   Launch "), std::string::npos);
}

// A lang.ini shipped in the program folder, here spelt LANG.INI, supplies the settings when the
// user has none of their own.
TEST_F(StartupTest, ShippedLangIniIsTheUsersFirstChoice) {
    m_prog.Write("text.xml", kText);
    m_prog.Write("Text/de/text.xml", "<r><config><tc_title>Deutsch</tc_title></config></r>");
    m_prog.Write("LANG.INI", "[OPT]\nLangIndex=1\nPlaySound=1\n");
    const std::string strCfg =
        "[OPT]\nappdir=Demo\nMacProtocol=1\nHideDrvOpt=2\nLang1=English,en\nLang2=Deutsch,de\n";
    ASSERT_TRUE(Load(strCfg));
    EXPECT_EQ(m_var.pszTitle, "Deutsch");
    EXPECT_EQ(m_var.nPlaySound, 1);
    // The user's own choice is never replaced by the shipped one.
    m_data.Write("Demo/lang.ini", "[OPT]\nLangIndex=0\n");
    ASSERT_TRUE(Load(strCfg));
    EXPECT_EQ(m_var.nLangIndex, 0);
    EXPECT_EQ(m_var.nPlaySound, 0);
}

// On a first start, the language matching the session's locale is chosen when it is among the
// configured languages. The choice is stored, so later starts keep it.
TEST_F(StartupTest, AFirstStartSpeaksTheSessionsLanguage) {
    m_prog.Write("text.xml", kText);
    m_prog.Write("Text/en/text.xml", "<r><config><tc_title>English</tc_title></config></r>");
    m_prog.Write("Text/de/text.xml", "<r><config><tc_title>Deutsch</tc_title></config></r>");
    m_prog.Write("cfg.ini", "[OPT]\nappdir=Demo\nMacProtocol=1\nHideDrvOpt=2\nLang1=English,en\n"
                            "Lang2=Deutsch,de\n");
    auto start = [this](std::vector<std::string> vLocales) {
        return LoadConfiguration(StartupDirs{m_prog.Path(), m_data.Path(), m_desk.Path()}, m_var,
                                 m_limits, vLocales);
    };
    // With the product line's lang.ini shipped (English) and without one.
    for (const bool bShipped : {true, false}) {
        SCOPED_TRACE(bShipped);
        // Removing the user's Demo folder and any shipped lang.ini makes every round a first
        // start.
        std::filesystem::remove_all(m_data.Path() + "Demo");
        std::filesystem::remove(m_prog.Path() + "lang.ini");
        if (bShipped)
            m_prog.Write("lang.ini", "[OPT]\nLangIndex=0\nPlaySound=1\n");
        ASSERT_TRUE(start({"de_DE.UTF-8"}));
        EXPECT_EQ(m_var.nLangIndex, 1);
        EXPECT_EQ(m_var.pszTitle, "Deutsch");
        // The shipped file's other settings, here PlaySound, still apply even though the locale
        // overrides its LangIndex 0.
        EXPECT_EQ(m_var.nPlaySound, bShipped ? 1 : 0);
        // The choice stays: the next start in another locale keeps German.
        ASSERT_TRUE(start({"en_GB.UTF-8"}));
        EXPECT_EQ(m_var.pszTitle, "Deutsch");
    }
    // A language the installation does not ship leaves the shipped choice.
    std::filesystem::remove_all(m_data.Path() + "Demo");
    // French matches no configured language, and the last round left no shipped lang.ini. Index 0,
    // English, therefore remains.
    ASSERT_TRUE(start({"fr_FR.UTF-8"}));
    EXPECT_EQ(m_var.pszTitle, "English");
    // A user who chose a language keeps it, whatever the session says.
    m_data.Write("Demo/lang.ini", "[OPT]\nLangIndex=0\n");
    // The user's own lang.ini keeps English although the session asks for German.
    ASSERT_TRUE(start({"de_DE.UTF-8"}));
    EXPECT_EQ(m_var.pszTitle, "English");
}

// The data folder does not exist yet, so the load must create fresh/share and Demo below it.
TEST_F(StartupTest, UserDataFolderIsCreatedWithItsParent) {
    const std::string strFresh = m_data.Path() + "fresh/share/";
    m_prog.Write("cfg.ini", "[OPT]\nappdir=Demo\nMacProtocol=1\n");
    ASSERT_TRUE(
        LoadConfiguration(StartupDirs{m_prog.Path(), strFresh, m_desk.Path()}, m_var, m_limits));
    EXPECT_EQ(m_var.szUserDataDir, strFresh + "Demo/");
    EXPECT_TRUE(FileLookup::IsDirectory(strFresh + "Demo"));
}
