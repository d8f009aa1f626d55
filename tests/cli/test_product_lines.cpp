// Product lines from their own installation files: a line made on Windows (upper-case names,
// CRLF, byte-order marks, GBK in cfg.ini, text.xml in UTF-16 LE, backslashes in paths, every
// file executable) loads as the program on Windows reads it, `velkinctl lines add` takes it,
// and refuses a folder the program cannot run on without changing anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/stat.h>

#include "config/GlobalVar.h"
#include "config/ProductLines.h"
#include "config/Startup.h"
#include "config/TextCatalogue.h"
#include "config/TextEncoding.h"
#include "support/RunVelkinctl.h"
#include "support/TestDirs.h"

namespace fs = std::filesystem;

namespace {
// Folder of the built programs, also holding the demo line's files; the trailing slash lets names
// be appended directly, as in kBin + "velkin".
const std::string kBin = VELKIN_BINARY_DIR "/bin/";
// 中文标题 and 简体中文 in GBK.
const std::string kGbkTitle = "\xd6\xd0\xce\xc4\xb1\xea\xcc\xe2";
const std::string kGbkLang = "\xbc\xf2\xcc\xe5\xd6\xd0\xce\xc4";
// Becomes the catalogue's tc_title. It is expected back as the loaded title and as the menu
// entry's Name, so non-ASCII text must survive UTF-16 decoding.
const std::string kXmlTitle = "测试线 Control";

// Binary mode returns CR, byte-order marks and UTF-16 bytes exactly as stored, so the tests can
// rewrite them byte for byte.
std::string ReadFile(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}
// Binary mode writes "\n" as one byte on every platform, so Crlf alone decides the line ends. An
// existing file is truncated.
void WriteFile(const fs::path& path, const std::string& str) {
    std::ofstream(path, std::ios::binary) << str;
}
// Puts a CR before every LF, so "a\nb" becomes "a\r\nb". Text that already has CRLF would get
// "\r\r\n", so callers pass LF-only text.
std::string Crlf(const std::string& str) {
    std::string out;
    for (char c : str) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}
// Replaces the whole line starting with strKey= (the first one).
std::string SetKey(std::string str, const std::string& strKey, const std::string& strValue) {
    // Only a key that follows a newline matches, so a key on the very first line is not found and
    // is appended instead. Example: "[OPT]\nLang2=x\n" with Lang2 and "" finds n=5 and nEnd=13,
    // and replacing 7 bytes at 6 gives "[OPT]\nLang2=\n".
    const size_t n = str.find("\n" + strKey + "=");
    if (n == std::string::npos)
        return str + strKey + "=" + strValue + "\n";
    // The replaced span runs up to the LF, so on CRLF text the old CR goes too; callers editing
    // CRLF files put "\r" back in the value.
    const size_t nEnd = str.find('\n', n + 1);
    return str.replace(n + 1, nEnd - n - 1, strKey + "=" + strValue);
}
// FF FE marks little-endian UTF-16; each unit is then written low byte first. A character outside
// the BMP arrives as two units, each written the same way.
std::string Utf16LeWithBom(const std::string& strUtf8) {
    std::string out = "\xff\xfe";
    for (char16_t c : TextEncoding::Utf8ToUtf16(strUtf8)) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}
// Paths are gathered before any rename, because renaming while the recursive iterator walks the
// tree would change entries under it.
void UpperCaseNames(const fs::path& dir) {
    std::vector<fs::path> v;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        v.push_back(e.path());
    // Deepest first, so a folder is renamed after what it holds.
    std::sort(v.begin(), v.end(), [](const fs::path& a, const fs::path& b) {
        // A path inside a folder is always longer than the folder's own path, so children sort
        // ahead of their parent. If the parent were renamed first, the stored child paths would no
        // longer exist.
        return a.string().size() > b.string().size();
    });
    for (const fs::path& p : v) {
        std::string strName = p.filename().string();
        for (char& c : strName)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Only entries whose name actually changes are renamed, e.g. "dark" to "DARK".
        if (strName != p.filename().string())
            fs::rename(p, p.parent_path() / strName);
    }
}

// The Windows-made line is the demo with its drawn skins; a build without the window (the
// ThreadSanitizer run's) draws none, and these tests are left to the builds that do.
bool DrawnSkinsBuilt() {
    // Both skin folders must lie beside the executables, since MakeWindowsLine moves them into the
    // line.
    return fs::is_directory(fs::path(kBin) / "dark") && fs::is_directory(fs::path(kBin) / "light");
}
constexpr const char* kNoSkins = "the demo's skins are drawn only in builds with the window";

// The demo line beside the executables, remade as a Chinese line's Windows installation.
void MakeWindowsLine(const fs::path& dir) {
    fs::create_directories(dir);
    // Everything but the two programs and any name containing ".so" is copied, recursively, so the
    // Text folder and the skin folders come along.
    for (const auto& e : fs::directory_iterator(kBin)) {
        const std::string strName = e.path().filename().string();
        if (strName == "velkin" || strName == "velkinctl" ||
            strName.find(".so") != std::string::npos)
            continue;
        fs::copy(e.path(), dir / strName, fs::copy_options::recursive);
    }
    fs::create_directories(dir / "skin");
    // The skins move under skin/, while cfg.ini below names them "Skin\Dark" and "skin\light\".
    // After upper-casing, both must resolve to SKIN/DARK and SKIN/LIGHT despite the different
    // case, the backslashes and a trailing separator.
    fs::rename(dir / "dark", dir / "skin" / "dark");
    fs::rename(dir / "light", dir / "skin" / "light");
    std::string strXml = ReadFile(dir / "Text" / "en" / "text.xml");
    // The UTF-8 mark is dropped so that it is not carried into the UTF-16 text as a character
    // after the FF FE mark.
    if (strXml.rfind("\xef\xbb\xbf", 0) == 0)
        strXml.erase(0, 3);
    const size_t nTitle = strXml.find("<tc_title>");
    // The replacement runs from the opening tag up to the closing one, so the old title goes and
    // </tc_title> stays. This relies on the demo catalogue having that element.
    strXml.replace(nTitle, strXml.find("</tc_title>") - nTitle, "<tc_title>" + kXmlTitle);
    fs::remove_all(dir / "Text");
    fs::create_directories(dir / "Text" / "cn");
    // CR is added before conversion. Inserting single CR bytes into UTF-16 text would misalign
    // every unit after them.
    WriteFile(dir / "Text" / "cn" / "text.xml", Utf16LeWithBom(Crlf(strXml)));
    std::string strCfg = ReadFile(dir / "cfg.ini");
    // Each skin entry is "name,folder". The names are GBK bytes, so the loader has to pick the
    // code page from the Lang1 entry.
    strCfg = SetKey(strCfg, "Skins1", kGbkLang + "1,Skin\\Dark");
    strCfg = SetKey(strCfg, "Skins2", kGbkLang + "2,skin\\light\\");
    strCfg = SetKey(strCfg, "Lang1", kGbkLang + ",CN");
    // Emptying Lang2 leaves the single language that the load test counts. appdir names the
    // profile folder, the copy and the menu entry.
    strCfg = SetKey(strCfg, "Lang2", "");
    strCfg = SetKey(strCfg, "appdir", "WinLine");
    // Keys are set on LF text, and CRLF is applied once to the finished file.
    WriteFile(dir / "cfg.ini", Crlf(strCfg));
    if (fs::exists(dir / "lang.ini"))
        WriteFile(dir / "lang.ini", "\xef\xbb\xbf" + Crlf(ReadFile(dir / "lang.ini")));
    // Upper-casing comes last, so every path written above can still use its lower-case name.
    UpperCaseNames(dir);
    // As a FAT partition shows them: everything executable and writable by all.
    for (const auto& e : fs::recursive_directory_iterator(dir))
        fs::permissions(e.path(), fs::perms::all);
}

// Every file under a folder with its size and mode, to see that nothing changed.
std::string Snapshot(const fs::path& dir) {
    // One line per entry with size and mode. Content changed at the same size goes unseen.
    std::string str;
    std::vector<std::string> v;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        struct stat st {};
        // lstat describes a symbolic link itself rather than its target, so a link added or
        // changed inside the folder shows up.
        lstat(e.path().c_str(), &st);
        v.push_back(e.path().string() + " " + std::to_string(st.st_size) + " " +
                    std::to_string(st.st_mode));
    }
    // Directory iteration order is unspecified, so the lines are sorted to make two snapshots
    // comparable.
    std::sort(v.begin(), v.end());
    for (const std::string& s : v)
        str += s + "\n";
    return str;
}

class CodePageReset : public ::testing::Test {
protected:
    // Tests using this fixture load lines whose language entries choose a code page; resetting it
    // after each test keeps one test's choice out of the next.
    void TearDown() override { TextEncoding::SetSystemCodePage({}); }
};
} // namespace

// The table covers language codes with and without region, English names, surrounding spaces (" kr
// ") and an unknown region of a known language (zh-XX). Western languages, empty and unknown names
// expect an empty result.
TEST(SystemCodePage, LanguageEntriesNameTheirCodePage) {
    const struct {
        const char* pszName;
        const char* pszCodePage;
    } aCases[] = {
        {"cn", "CP936"},     {"CHS", "CP936"},
        {"zh-CN", "CP936"},  {"zh-TW", "CP950"},
        {"tw", "CP950"},     {"Chinese", "CP936"},
        {"ru_RU", "CP1251"}, {"Japanese", "CP932"},
        {" kr ", "CP949"},   {"pl", "CP1250"},
        {"en", ""},          {"de", ""},
        {"English", ""},     {"", ""},
        {"zh-XX", "CP936"},  {"xx", ""},
    };
    for (const auto& c : aCases)
        EXPECT_EQ(TextEncoding::CodePageForLanguage(c.pszName), c.pszCodePage) << c.pszName;
}

// What a Windows of the line's language makes of 8-bit text the file does not name an
// encoding for: GBK with a Chinese language entry, Windows-1252 without one, UTF-8 always
// when the bytes are valid UTF-8.
TEST_F(CodePageReset, EightBitFilesAreReadInTheLinesCodePage) {
    const struct {
        const char* pszCase;
        std::string strLang, strTitleBytes, strExpected;
    } aCases[] = {
        {"GBK with a Chinese entry", kGbkLang + ",cn", kGbkTitle, "中文标题"},
        {"GBK, entry by its English name", "Chinese,x1", kGbkTitle, "中文标题"},
        {"no Chinese entry: Windows-1252", "English,en", kGbkTitle,
         "\xc3\x96\xc3\x90\xc3\x8e\xc3\x84\xc2\xb1\xc3\xaa\xc3\x8c\xc3\xa2"},
        {"valid UTF-8 stays UTF-8", "简体中文,cn", "中文标题", "中文标题"},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszCase);
        // Fresh folders per case, so no catalogue folder from an earlier case is found.
        CTempDir prog, data;
        prog.Write("cfg.ini", Crlf("[OPT]\nTitle=" + c.strTitleBytes +
                                   "\nappdir=T\nHideDrvOpt=0\nMacProtocol=1\n"
                                   "Lang1=" +
                                   c.strLang + "\n"));
        // The catalogue in the same code page, naming no encoding.
        const std::string strFolder = c.strLang.substr(c.strLang.find(',') + 1);
        prog.Write("Text/" + strFolder + "/text.xml",
                   "<texts><config><tc_ok>" + c.strTitleBytes + "</tc_ok></config></texts>");
        CGlobalVar var;
        CMacroLimits limits;
        ASSERT_TRUE(LoadConfiguration({prog.Path(), data.Path(), data.Path()}, var, limits));
        EXPECT_EQ(var.pszTitle, c.strExpected);
        // Txt reads the catalogue just loaded, so title and catalogue text must decode alike.
        EXPECT_EQ(Txt("tc_ok"), c.strExpected);
    }
}

TEST_F(CodePageReset, WindowsMadeLineLoadsAsOnWindows) {
    if (!DrawnSkinsBuilt())
        GTEST_SKIP() << kNoSkins;
    CTempDir work;
    const fs::path dir = fs::path(work.Path()) / "WinLine";
    MakeWindowsLine(dir);
    ASSERT_TRUE(fs::exists(dir / "CFG.INI"));
    // Both asserts confirm that the renaming reached files and nested folders before the line is
    // checked.
    ASSERT_TRUE(fs::exists(dir / "SKIN" / "DARK" / "MAIN_NR.PNG"));
    const CLineCheck check = CheckLineFolder(dir.string());
    // Each reason becomes its own failure, so a refused line shows why.
    for (const std::string& s : check.vReasons)
        ADD_FAILURE() << s;
    EXPECT_EQ(check.var.pszTitle, kXmlTitle); // from the UTF-16 catalogue
    ASSERT_EQ(check.var.Langs.size(), 1u);
    EXPECT_EQ(check.var.Langs[0].szName, "简体中文");
    ASSERT_EQ(check.var.Skins.size(), 2u);
    // kGbkLang + "1" in cfg.ini comes back as UTF-8.
    EXPECT_EQ(check.var.Skins[0].szName, "简体中文1");
    // "Skin\Dark" resolves to the on-disk upper-case folder, with a forward slash and one trailing
    // separator.
    EXPECT_EQ(GetSkinDir(check.var), dir.string() + "/SKIN/DARK/");
    CGlobalVar var = check.var; // the second skin's folder is written "skin\light\"
    var.nSkinsIndex = 1;
    // The trailing backslash must not yield a doubled separator.
    EXPECT_EQ(GetSkinDir(var), dir.string() + "/SKIN/LIGHT/");
    EXPECT_FALSE(Txt("tc_ok").empty());
    EXPECT_EQ(check.var.appdir, "WinLine");
}

TEST(ProductLines, AddRefusesAFolderTheProgramCannotRunOnAndChangesNothing) {
    if (!DrawnSkinsBuilt())
        GTEST_SKIP() << kNoSkins;
    const struct {
        const char* pszCase;
        std::function<void(const fs::path&)> fnBreak;
        const char* pszReason;
    } aCases[] = {
        {"no cfg.ini", [](const fs::path& d) { fs::remove(d / "CFG.INI"); }, "no cfg.ini"},
        {"a malformed skin entry",
         [](const fs::path& d) {
             // "Black" names no folder, and the "\r" restores the CR that SetKey removed from the
             // CRLF line.
             WriteFile(d / "CFG.INI", SetKey(ReadFile(d / "CFG.INI"), "Skins1", "Black\r"));
         },
         "Skins1 is invalidate"},
        {"no device",
         [](const fs::path& d) {
             std::string str = ReadFile(d / "CFG.INI");
             for (const char* psz : {"MsFw", "KbFw", "PadFw"})
                 str = SetKey(str, psz, "0\r");
             WriteFile(d / "CFG.INI", str);
         },
         "names no device"},
        {"the background picture missing",
         [](const fs::path& d) { fs::remove(d / "SKIN" / "DARK" / "MAIN_NR.PNG"); }, "main_nr.png"},
        {"a file, not a folder",
         [](const fs::path& d) {
             fs::remove_all(d);
             // The line's path becomes a plain file.
             WriteFile(d, "x");
         },
         "not a folder"},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszCase);
        CTempDir work, data;
        const fs::path dir = fs::path(work.Path()) / "Line";
        MakeWindowsLine(dir);
        c.fnBreak(dir);
        // Both the data folder and the folder holding the source line are recorded, so neither may
        // change on refusal.
        const std::string strBefore = Snapshot(data.Path()) + Snapshot(work.Path());
        const CRunResult r =
            RunVelkinctl("--data-dir " + data.Path() + " lines add " + dir.string() + " --name L");
        EXPECT_EQ(r.nStatus, 1);
        EXPECT_NE(r.strErr.find("was not added"), std::string::npos) << r.strErr;
        EXPECT_NE(r.strErr.find(c.pszReason), std::string::npos) << r.strErr;
        EXPECT_EQ(Snapshot(data.Path()) + Snapshot(work.Path()), strBefore);
    }
}

TEST_F(CodePageReset, AddCopiesOrLinksListsAndRemoves) {
    if (!DrawnSkinsBuilt())
        GTEST_SKIP() << kNoSkins;
    CTempDir work, data;
    // The space in "From Windows" is why the command below quotes the path.
    const fs::path dir = fs::path(work.Path()) / "From Windows" / "Line";
    MakeWindowsLine(dir);
    CRunResult r = RunVelkinctl("--data-dir " + data.Path() + " lines add '" + dir.string() + "'");
    ASSERT_EQ(r.nStatus, 0) << r.strErr;
    // With no --name, the copy is named by appdir.
    const fs::path copy = fs::path(data.Path()) / "velkin/lines/WinLine";
    EXPECT_NE(r.strOut.find("SUBSYSTEM==\"hidraw\""), std::string::npos) << r.strOut;
    // No Note yet, since no other added line shares this appdir.
    EXPECT_EQ(r.strOut.find("Note:"), std::string::npos) << r.strOut;
    EXPECT_NE(r.strOut.find("udev-rules --install --rules-file "
                            "/etc/udev/rules.d/70-velkin-WinLine.rules"),
              std::string::npos)
        << r.strOut;
    // The copy reads as the original and its files lost the partition's modes.
    EXPECT_TRUE(CheckLineFolder(copy.string()).vReasons.empty());
    EXPECT_EQ(fs::status(copy / "CFG.INI").permissions(), fs::perms(0644));
    // The copy gets 0644 for files and 0755 for folders instead of 0777.
    EXPECT_EQ(fs::status(copy / "SKIN" / "DARK").permissions(), fs::perms(0755));
    const std::string strEntry =
        ReadFile(fs::path(data.Path()) / "applications/velkin-line-WinLine.desktop");
    EXPECT_NE(strEntry.find("\nName=" + kXmlTitle + "\n"), std::string::npos) << strEntry;
    // The Exec line points at the copy, not at the source folder.
    EXPECT_NE(strEntry.find("\nExec=" + kBin + "velkin --program-dir " + copy.string() + "/\n"),
              std::string::npos)
        << strEntry;

    // The same name again is refused; a link under another name is taken.
    r = RunVelkinctl("--data-dir " + data.Path() + " lines add '" + dir.string() + "'");
    // The copy's name WinLine is already taken.
    EXPECT_EQ(r.nStatus, 1);
    EXPECT_NE(r.strErr.find("exists already"), std::string::npos) << r.strErr;
    r = RunVelkinctl("--data-dir " + data.Path() + " lines add --link --name Linked '" +
                     dir.string() + "'");
    ASSERT_EQ(r.nStatus, 0) << r.strErr;
    // --link adds a symbolic link to the source rather than a copy.
    EXPECT_TRUE(fs::is_symlink(fs::path(data.Path()) / "velkin/lines/Linked"));
    // Both keep their profiles in one data folder: the user is told.
    EXPECT_NE(r.strOut.find("Note: the line WinLine keeps its profiles in the same data folder "
                            "(appdir=WinLine)"),
              std::string::npos)
        << r.strOut;

    r = RunVelkinctl("--data-dir " + data.Path() + " lines list");
    ASSERT_EQ(r.nStatus, 0) << r.strErr;
    const nlohmann::json j = nlohmann::json::parse(r.strOut);
    // The packaged demo line plus the two just added.
    ASSERT_EQ(j.size(), 3u) << r.strOut;
    EXPECT_EQ(j[0]["kind"], "packaged");
    EXPECT_EQ(j[1]["name"], "Linked");
    EXPECT_EQ(j[1]["kind"], "link");
    EXPECT_EQ(j[2]["name"], "WinLine");
    EXPECT_EQ(j[2]["kind"], "copy");

    // Removing the link leaves the folder it named; the packaged line is not ours to remove.
    r = RunVelkinctl("--data-dir " + data.Path() + " lines remove Linked");
    EXPECT_EQ(r.nStatus, 0) << r.strErr;
    // The link's source folder is left in place.
    EXPECT_TRUE(fs::exists(dir / "CFG.INI"));
    r = RunVelkinctl("--data-dir " + data.Path() + " lines remove " +
                     j[0]["name"].get<std::string>());
    EXPECT_EQ(r.nStatus, 1);
    EXPECT_NE(r.strErr.find("packaged"), std::string::npos) << r.strErr;
    r = RunVelkinctl("--data-dir " + data.Path() + " lines remove WinLine");
    EXPECT_EQ(r.nStatus, 0) << r.strErr;
    EXPECT_FALSE(fs::exists(copy));
    // Removing a copy deletes its folder and its menu entry.
    EXPECT_FALSE(fs::exists(fs::path(data.Path()) / "applications/velkin-line-WinLine.desktop"));
}

TEST(ProductLines, MenuEntryQuotesWhatTheFolderHolds) {
    CLinePlaces places;
    places.strProgram = "velkin";
    const struct {
        std::string strDir, strExec;
    } aCases[] = {
        {"/home/u/.local/share/velkin/lines/A/",
         "Exec=velkin --program-dir /home/u/.local/share/velkin/lines/A/"},
        {"/l/My Line/", "Exec=velkin --program-dir \"/l/My Line/\""},
        {"/l/100%/", "Exec=velkin --program-dir \"/l/100%%/\""},
        {"/l/a\"b$c/", "Exec=velkin --program-dir \"/l/a\\\\\"b\\\\$c/\""},
        {"/l/a\\b/", "Exec=velkin --program-dir \"/l/a\\\\\\\\b/\""},
    };
    for (const auto& c : aCases) {
        // A newline in the title must come out as the two characters \n, so the entry keeps one
        // Name line.
        const std::string str = LineDesktopEntry(places, "A", "T\nX", c.strDir, "");
        // Newlines on both sides make only a whole line match.
        EXPECT_NE(str.find("\n" + c.strExec + "\n"), std::string::npos) << str;
        EXPECT_NE(str.find("\nName=T\\nX\n"), std::string::npos) << str;
    }
}
