// Importing and exporting macro files and folders: what lands where, what is refused with
// which message, and that a refusal leaves the tree, the store and the folder as they were.
#include <cstring>
#include <filesystem>
#include <fstream>

#include "SessionFixture.h"
#include "config/Startup.h"
#include "config/TextCatalogue.h"
#include "storage/MacroFile.h"

namespace fs = std::filesystem;

namespace {

class SessionMacroFilesTest : public SessionTest {
protected:
    SessionMacroFilesTest() {
        S().LoadProfiles(false);
        S().OpenMacroLibrary(m_lib, false);
        m_strOut = m_data.Path() + "/outside";
        fs::create_directories(m_strOut);
    }
    std::string MacPath(const std::string& strRel) { return m_lib.strBase + "/" + strRel; }
    std::string LastTold() { return m_ui.vTold.empty() ? "" : m_ui.vTold.back(); }
    // A macro file outside the macro folder, with one key and a name of its own.
    std::string WriteOutside(const std::string& strRel, const std::string& strName) {
        StMacro m;
        NewMacroRecord(m, strName);
        m.Events[0] = {'K', 0, 1, 0};
        const std::string strPath = m_strOut + "/" + strRel;
        fs::create_directories(fs::path(strPath).parent_path());
        EXPECT_TRUE(save_macro_to_file_mcb(strPath, m, false));
        return strPath;
    }
    void WriteBytes(const std::string& strPath, size_t nLen) {
        std::ofstream f(strPath, std::ios::binary);
        f << std::string(nLen, 'x');
    }
    StMacro FileRecord(const std::string& strPath) {
        StMacro m{};
        EXPECT_EQ(ReadMacroFile(strPath, EMacroForm::PlainAllowed, 0x7F, m), EMacroRead::Ok)
            << strPath;
        return m;
    }

    CMacroLibrary m_lib;
    std::string m_strOut;
};

TEST_F(SessionMacroFilesTest, AnImportedFileIsANewMacroNamedByTheFile) {
    CMacroTreeItem* pFolder = S().NewMacroFolder(m_lib, nullptr, "F", m_ui);
    CMacroTreeItem* pOld = S().NewMacro(m_lib, pFolder, "Old", m_ui);
    ASSERT_TRUE(pFolder && pOld);
    const std::string strFile = WriteOutside("Reload fast.mcf", "inner name");
    StMacro orig = FileRecord(strFile);
    // Imported twice: into the folder (the selected macro's folder does not count), then at
    // the top, each with its own id.
    CMacroTreeItem* pTop = S().ImportMacroFile(m_lib, pOld, strFile, m_ui);
    CMacroTreeItem* pIn = S().ImportMacroFile(m_lib, pFolder, strFile, m_ui);
    ASSERT_TRUE(pTop && pIn);
    EXPECT_EQ(pTop->pParent, m_lib.tree.Root());
    EXPECT_EQ(pIn->pParent, pFolder);
    EXPECT_NE(pTop->dwValue, pIn->dwValue);
    EXPECT_NE(pTop->dwValue, orig.dwId & MACRO_ID_MASK);
    for (const char* psz : {"Reload fast.mcf", "F/Reload fast.mcf"}) {
        StMacro m = FileRecord(MacPath(psz));
        EXPECT_EQ(MacroName(m), "Reload fast") << psz;
        EXPECT_EQ(m.Events[0].byCode, 'K') << psz;
        EXPECT_EQ(m.dwDirty, 0u) << psz;
    }
    ASSERT_NE(m_macros.FindByItemValue(pIn->dwValue), nullptr);
    EXPECT_EQ(MacroName(*m_macros.FindByItemValue(pIn->dwValue)), "Reload fast");
}

TEST_F(SessionMacroFilesTest, ABadImportIsRefusedAndChangesNothing) {
    ASSERT_NE(S().NewMacro(m_lib, nullptr, "Taken", m_ui), nullptr);
    const std::string strTaken = WriteOutside("TAKEN.mcf", "x");
    const std::string strShort = m_strOut + "/Short.mcf";
    WriteBytes(strShort, 1479);
    const std::string strLong = m_strOut + "/Long.mcf";
    WriteBytes(strLong, 1481);
    const std::string strJunk = m_strOut + "/Junk.mcf";
    WriteBytes(strJunk, MACRO_FILE_SIZE);
    StMacro mouse;
    NewMacroRecord(mouse, "m");
    mouse.Events[0] = {242, 0, 1, 0}; // middle button: not allowed by the demo's mouse codes
    const std::string strMouse = m_strOut + "/Mouse.mcf";
    ASSERT_TRUE(save_macro_to_file_mcb(strMouse, mouse, false));
    struct {
        std::string strFile;
        const char* pszTold;
    } aCases[] = {
        {strTaken, "This name already exists"},
        {strShort, "Read macro file failed. error=0x16"},
        {strLong, "Read macro file failed. error=0x16"},
        {m_strOut + "/Missing.mcf", "Open macro file failed. error=0x2"},
        {strJunk, "This is not a valid macro file."},
        {strMouse, "This macro contains unsupported key."},
    };
    const size_t nStore = m_macros.Count();
    for (const auto& c : aCases) {
        EXPECT_EQ(S().ImportMacroFile(m_lib, nullptr, c.strFile, m_ui), nullptr) << c.strFile;
        EXPECT_EQ(LastTold(), c.pszTold) << c.strFile;
        EXPECT_FALSE(fs::exists(MacPath(FileTitle(c.strFile) + ".mcf")) &&
                     FileTitle(c.strFile) != "TAKEN")
            << c.strFile;
    }
    EXPECT_EQ(m_macros.Count(), nStore);
    EXPECT_EQ(m_lib.tree.MacroCount(), 1u);
}

TEST_F(SessionMacroFilesTest, ExportCopiesTheSavedMacroOverAnExistingFile) {
    CMacroTreeItem* pItem = S().NewMacro(m_lib, nullptr, "Out", m_ui);
    ASSERT_NE(pItem, nullptr);
    // An unsaved change is written before the copy, so the copy holds it.
    StMacro* pRec = m_macros.FindByItemValue(pItem->dwValue);
    pRec->Events[0] = {'E', 0, 1, 0};
    pRec->dwDirty |= MACRO_DIRTY_EVENTS;
    const std::string strDest = m_strOut + "/copy.mcf";
    WriteBytes(strDest, 3);
    ASSERT_TRUE(S().ExportMacroFile(m_lib, pItem, strDest, m_ui));
    EXPECT_EQ(FileRecord(strDest).Events[0].byCode, 'E');
    EXPECT_EQ(fs::file_size(strDest), fs::file_size(MacPath("Out.mcf")));
    // A place that cannot be written is told, not passed over.
    EXPECT_FALSE(S().ExportMacroFile(m_lib, pItem, m_strOut + "/no/such/dir/x.mcf", m_ui));
    EXPECT_NE(LastTold().find("cannot write"), std::string::npos);
}

TEST_F(SessionMacroFilesTest, AFolderImportCopiesReadsAndKeepsExistingFiles) {
    WriteOutside("Pack/one.mcf", "one inside");
    WriteOutside("Pack/Sub/two.mcf", "two");
    WriteBytes(m_strOut + "/Pack/readme.txt", 5);
    CMacroTreeItem* pTarget = S().NewMacroFolder(m_lib, nullptr, "T", m_ui);
    ASSERT_NE(pTarget, nullptr);
    const size_t nStore = m_macros.Count();
    CMacroTreeItem* pPack = S().ImportMacroFolder(m_lib, pTarget, m_strOut + "/Pack/", m_ui);
    ASSERT_NE(pPack, nullptr);
    EXPECT_EQ(pPack->strText, "Pack");
    EXPECT_EQ(pPack->pParent, pTarget);
    EXPECT_TRUE(fs::exists(MacPath("T/Pack/readme.txt")));
    const auto vMacros = CMacroLibrary::MacrosOf(pPack);
    ASSERT_EQ(vMacros.size(), 2u); // the demo follows sub-folders
    EXPECT_EQ(m_macros.Count(), nStore + 2);
    // Names come from the file names, and the files hold them.
    EXPECT_EQ(MacroName(FileRecord(MacPath("T/Pack/one.mcf"))), "one");
    EXPECT_EQ(FileRecord(MacPath("T/Pack/Sub/two.mcf")).dwDirty, 0u);

    // The same name again in that target: refused, nothing copied.
    EXPECT_EQ(S().ImportMacroFolder(m_lib, pTarget, m_strOut + "/Pack", m_ui), nullptr);
    EXPECT_EQ(LastTold(), "This name already exists");
    EXPECT_EQ(m_macros.Count(), nStore + 2);
    // The macro folder itself cannot be imported into itself.
    EXPECT_EQ(S().ImportMacroFolder(m_lib, pPack, MacPath("T"), m_ui), nullptr);
    EXPECT_EQ(LastTold(), "A folder cannot be imported into itself.");
    // The refusal is the installation's text: German in a German installation.
    const int nEnglish = m_var.nLangIndex;
    for (size_t i = 0; i < m_var.Langs.size(); ++i)
        if (m_var.Langs[i].szFolder == std::string("de"))
            m_var.nLangIndex = int(i);
    ASSERT_NE(m_var.nLangIndex, nEnglish) << "the demo ships German texts";
    ASSERT_TRUE(g_Text.Load(TextCataloguePath(m_var)));
    EXPECT_EQ(S().ImportMacroFolder(m_lib, pPack, MacPath("T"), m_ui), nullptr);
    EXPECT_EQ(LastTold(), "Ein Ordner kann nicht in sich selbst importiert werden.");
    m_var.nLangIndex = nEnglish;
    ASSERT_TRUE(g_Text.Load(TextCataloguePath(m_var)));
    EXPECT_EQ(S().ImportMacroFolder(m_lib, nullptr, m_strOut + "/nothing", m_ui), nullptr);
}

TEST_F(SessionMacroFilesTest, FolderExportTakesTheSelectionsFolder) {
    CMacroTreeItem* pF = S().NewMacroFolder(m_lib, nullptr, "F", m_ui);
    CMacroTreeItem* pIn = S().NewMacro(m_lib, pF, "In", m_ui);
    CMacroTreeItem* pTop = S().NewMacro(m_lib, nullptr, "Top", m_ui);
    ASSERT_TRUE(pF && pIn && pTop);
    const std::string strMacName = fs::path(m_lib.strBase).filename().string();
    struct {
        CMacroTreeItem* pSel;
        const char* pszDest;
        std::string strWant; // below the destination
    } aCases[] = {{pIn, "a", "F/In.mcf"},
                  {pF, "b", "F/In.mcf"},
                  {pTop, "c", strMacName + "/F/In.mcf"},
                  {nullptr, "d", strMacName + "/Top.mcf"}};
    for (const auto& c : aCases) {
        const std::string strDest = m_strOut + "/" + c.pszDest;
        fs::create_directories(strDest);
        EXPECT_TRUE(S().ExportMacroFolder(m_lib, c.pSel, strDest, m_ui)) << c.pszDest;
        EXPECT_TRUE(fs::exists(strDest + "/" + c.strWant)) << c.pszDest;
    }
    // Files already at the destination stay as they are.
    WriteBytes(m_strOut + "/a/F/In.mcf", 7);
    EXPECT_TRUE(S().ExportMacroFolder(m_lib, pIn, m_strOut + "/a", m_ui));
    EXPECT_EQ(fs::file_size(m_strOut + "/a/F/In.mcf"), 7u);
    // Not into itself.
    EXPECT_FALSE(S().ExportMacroFolder(m_lib, pF, MacPath("F"), m_ui));
    EXPECT_EQ(LastTold(), "A folder cannot be exported into itself.");
}

TEST_F(SessionMacroFilesTest, BulletFolderExportedMarkedIsWrittenAnewAsLockedBullets) {
    CMacroLibrary lib;
    S().OpenMacroLibrary(lib, true);
    CMacroTreeItem* pF = S().NewMacroFolder(lib, nullptr, "Guns", m_ui);
    ASSERT_NE(pF, nullptr);
    ASSERT_NE(S().NewBullet(lib, pF, "ak", BulletRequest{5, 20, 15, 3, false}, m_ui), nullptr);
    ASSERT_NE(S().NewBullet(lib, pF, "m4", BulletRequest{4, 20, 15, 2, false}, m_ui), nullptr);
    const std::string strOwn = lib.strBase + "/Guns/ak.mcb";
    ASSERT_TRUE(fs::exists(strOwn));
    // A file already at the destination stays as it is.
    fs::create_directories(m_strOut + "/marked/Guns");
    WriteBytes(m_strOut + "/marked/Guns/m4.mcb", 7);

    ASSERT_TRUE(S().ExportMacroFolder(lib, pF, m_strOut + "/marked", m_ui, true)) << LastTold();
    const StMacro copy = FileRecord(m_strOut + "/marked/Guns/ak.mcb");
    const StMacro own = FileRecord(strOwn);
    EXPECT_EQ(copy.byKind, MACRO_KIND_CONVERTED);
    EXPECT_NE(own.byKind, MACRO_KIND_CONVERTED) << "the library's own bullet stays editable";
    EXPECT_EQ(0, std::memcmp(copy.Events, own.Events, sizeof own.Events)) << "the same shots";
    EXPECT_EQ(fs::file_size(m_strOut + "/marked/Guns/m4.mcb"), 7u);

    // Unmarked, the bytes are copied as they are.
    ASSERT_TRUE(S().ExportMacroFolder(lib, pF, m_strOut + "/plain", m_ui));
    EXPECT_NE(FileRecord(m_strOut + "/plain/Guns/ak.mcb").byKind, MACRO_KIND_CONVERTED);

    // A file that is no bullet cannot be written anew: said, not passed over in silence.
    WriteBytes(lib.strBase + "/Guns/notes.mcb", 12);
    EXPECT_FALSE(S().ExportMacroFolder(lib, pF, m_strOut + "/again", m_ui, true));
    EXPECT_NE(LastTold().find("notes.mcb"), std::string::npos) << LastTold();
}

} // namespace
