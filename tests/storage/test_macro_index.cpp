// The macro index: listing the macros gives what loading the stores gives, and reads a
// macro file again only when it changed; a damaged index is read afresh.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "StorageTestUtil.h"
#include "storage/MacroFile.h"
#include "storage/MacroFolders.h"
#include "storage/MacroIndex.h"
#include "support/FakeClock.h"
#include "support/TestDirs.h"

namespace {

namespace fs = std::filesystem;

class MacroIndexTest : public ::testing::Test {
protected:
    MacroIndexTest() {
        m_var.szProgramDir = m_prog.Path();
        m_var.szUserDataDir = m_data.Path();
        m_var.MacroHasMsKey = 0x01; // mouse code 240 only
        m_var.MacroDir = 1;
        m_paths = GetMacroFolders(m_var);
        m_strIndex = m_data.Path() + ".macro-index";
    }
    static StMacro Make(uint32_t dwId, const std::string& strName, uint8_t byCode = 0x41) {
        StMacro m;
        std::memset(&m, 0, sizeof(m));
        m.dwMagic = MACRO_MAGIC;
        m.dwId = dwId;
        m.wLoopCount = 1;
        SetMacroName(m, strName);
        m.Events[0] = {byCode, 0, 1, 10};
        return m;
    }
    void Put(const std::string& strPath, const StMacro& m) {
        ASSERT_TRUE(save_macro_to_file_mcb(strPath, m, false));
    }
    // A folder with what a user's folders hold: macros at the top and in a sub-folder, a
    // bullet, presets, a file that is no macro and one with a mouse code not allowed.
    void Fill() {
        Put(m_paths.strMac + "/b.mcf", Make(0x200, "bee"));
        Put(m_paths.strMac + "/a.mcf", Make(0x100, "ay"));
        Put(m_paths.strMac + "/sub/c.mcf", Make(0x300, "sea"));
        Put(m_paths.strMac + "/mouse.mcf", Make(0x400, "right click", 241));
        std::ofstream(m_paths.strMac + "/junk.mcf") << "not a macro";
        Put(m_paths.strBMac + "/shot.mcb", Make(0x500, "shot"));
        Put(m_paths.strOrgMac + "/preset.mcf", Make(0x600, "preset"));
    }
    // What loading the stores gives, as "id name" lines per store.
    std::vector<std::string> Loaded(bool bBullets) {
        CMacroStore macros(MACRO_STORE_MAX), bullets(MACRO_STORE_MAX);
        LoadMacroStores(m_var, macros, bullets);
        std::vector<std::string> v;
        for (const StMacro& m : (bBullets ? bullets : macros).List())
            v.push_back(std::to_string(m.dwId) + " " + MacroName(m));
        return v;
    }
    static std::vector<std::string> Lines(const std::vector<CMacroIndexEntry>& vEntries) {
        std::vector<std::string> v;
        for (const CMacroIndexEntry& e : vEntries)
            v.push_back(std::to_string(e.dwId) + " " + e.strName);
        return v;
    }

    CFakeClock m_clock;
    CTempDir m_prog, m_data;
    CGlobalVar m_var;
    MacroFolderPaths m_paths;
    std::string m_strIndex;
};

TEST_F(MacroIndexTest, ListingGivesWhatLoadingGivesAndReadsOnlyChangedFiles) {
    Fill();
    {
        CMacroIndex index(m_strIndex);
        ListMacroStores(m_var, index);
        EXPECT_EQ(index.FilesRead(), 7) << "a first listing reads every file";
    }
    const std::vector<std::string> vMacros = Loaded(false), vBullets = Loaded(true);
    ASSERT_EQ(vMacros, std::vector<std::string>({"1536 preset", "256 ay", "512 bee", "768 sea"}));
    {
        CMacroIndex index(m_strIndex);
        const CListedMacros l = ListMacroStores(m_var, index);
        EXPECT_EQ(Lines(l.vMacros), vMacros);
        EXPECT_EQ(Lines(l.vBullets), vBullets);
        EXPECT_EQ(index.FilesRead(), 0) << "nothing changed";
    }
    // One macro renamed in its file, one deleted, one made unreadable as a macro, one added:
    // exactly those are read again, and the listing follows them.
    Put(m_paths.strMac + "/b.mcf", Make(0x200, "bee two"));
    fs::remove(m_paths.strMac + "/sub/c.mcf");
    std::ofstream(m_paths.strMac + "/a.mcf", std::ios::trunc) << "garbage";
    Put(m_paths.strMac + "/d.mcf", Make(0x700, "dee"));
    {
        CMacroIndex index(m_strIndex);
        const CListedMacros l = ListMacroStores(m_var, index);
        EXPECT_EQ(Lines(l.vMacros), Loaded(false));
        EXPECT_EQ(Lines(l.vMacros),
                  std::vector<std::string>({"1536 preset", "512 bee two", "1792 dee"}));
        EXPECT_EQ(index.FilesRead(), 3);
    }
}

TEST_F(MacroIndexTest, LoadingTheStoresFillsTheIndexForTheEditorsTrees) {
    Fill();
    Loaded(false); // the program's start: every file decoded once, the index written
    CMacroIndex index(m_strIndex);
    CMacroTree tree;
    CMacroStore scratch;
    MacroFolderFlags flags;
    flags.bSubFolders = true;
    flags.pIndex = &index;
    EXPECT_EQ(ReadMacroFolder(m_paths.strMac, &tree, tree.Root(), flags, scratch, "mcf",
                              m_var.MacroHasMsKey),
              3);
    EXPECT_EQ(index.FilesRead(), 0) << "the tree was built a second time from the files";
    ASSERT_NE(tree.FindMacroByValue(0x300), nullptr);
    EXPECT_EQ(tree.FindMacroByValue(0x400), nullptr) << "a refused macro is not in the tree";
}

TEST_F(MacroIndexTest, ADamagedOrForeignIndexIsReadAfresh) {
    Fill();
    const std::vector<std::string> vMacros = Loaded(false);
    for (const char* psz : {"velkin macro index 1\n/x\t1\t2\n\t\t\n", "something else\n", ""}) {
        SCOPED_TRACE(psz);
        std::ofstream(m_strIndex, std::ios::trunc) << psz;
        CMacroIndex index(m_strIndex);
        EXPECT_EQ(Lines(ListMacroStores(m_var, index).vMacros), vMacros);
        EXPECT_EQ(index.FilesRead(), 7);
    }
}

} // namespace
