// The session's operations on the macro and bullet folders, on a temporary data folder: what
// they write, what they refuse (and that a refusal changes nothing), and the delete check.
#include <cstring>
#include <filesystem>

#include "SessionFixture.h"
#include "storage/MacroFile.h"
#include "storage/WideField.h"

namespace fs = std::filesystem;

namespace {

class SessionMacrosTest : public SessionTest {
protected:
    SessionMacrosTest() {
        S().LoadProfiles(false);
        S().OpenMacroLibrary(m_lib, false);
        S().OpenMacroLibrary(m_blib, true);
    }
    std::string MacPath(const std::string& strRel) { return m_lib.strBase + "/" + strRel; }
    // The record as the file holds it.
    StMacro FileRecord(const std::string& strPath) {
        StMacro m{};
        EXPECT_EQ(ReadMacroFile(strPath, EMacroForm::PlainAllowed, 0x7F, m), EMacroRead::Ok)
            << strPath;
        return m;
    }
    std::string LastTold() { return m_ui.vTold.empty() ? "" : m_ui.vTold.back(); }

    CMacroLibrary m_lib;
    CMacroLibrary m_blib;
};

TEST_F(SessionMacrosTest, NewMacroIsWrittenAndItsNameChecked) {
    CMacroTreeItem* pItem = S().NewMacro(m_lib, nullptr, "Reload.v2", m_ui);
    ASSERT_NE(pItem, nullptr);
    EXPECT_EQ(pItem->strText, "Reload"); // everything from the last '.' on is cut off
    StMacro m = FileRecord(MacPath("Reload.mcf"));
    EXPECT_EQ(MacroName(m), "Reload");
    EXPECT_EQ(m.dwId & MACRO_ID_MASK, pItem->dwValue);
    EXPECT_EQ(m.dwDirty, 0u);
    ASSERT_NE(m_macros.FindByItemValue(pItem->dwValue), nullptr);
    EXPECT_EQ(m_macros.FindByItemValue(pItem->dwValue)->dwDirty, 0u);

    const size_t nBefore = m_macros.Count();
    struct {
        const char* pszName;
        const char* pszTold;
    } aRefused[] = {{"RELOAD", "This name already exists"},
                    {"a-b", "Invalid name."},
                    {"50%", "Invalid name."},
                    {".hidden", "Invalid name."}};
    for (const auto& c : aRefused) {
        EXPECT_EQ(S().NewMacro(m_lib, nullptr, c.pszName, m_ui), nullptr) << c.pszName;
        EXPECT_EQ(LastTold(), c.pszTold) << c.pszName;
    }
    EXPECT_EQ(m_macros.Count(), nBefore);
    EXPECT_EQ(m_lib.tree.MacroCount(), 1u);

    // A file the tree does not show (it could not be read) is not overwritten either.
    fs::create_directories(m_lib.strBase);
    FILE* f = fopen(MacPath("Broken.mcf").c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("not a macro", f);
    fclose(f);
    EXPECT_EQ(S().NewMacro(m_lib, nullptr, "broken", m_ui), nullptr);
    EXPECT_EQ(fs::file_size(MacPath("Broken.mcf")), 11u);
}

TEST_F(SessionMacrosTest, TheStoreHoldsAtMostTwoThousandMacros) {
    StMacro m;
    NewMacroRecord(m, "x");
    while (m_macros.Count() < MACRO_STORE_MAX) {
        ASSERT_NE(m_macros.Add(m), nullptr);
    }
    EXPECT_EQ(S().NewMacro(m_lib, nullptr, "One more", m_ui), nullptr);
    EXPECT_EQ(LastTold(), "The number of macro is up to the maximum");
    EXPECT_FALSE(fs::exists(MacPath("One more.mcf")));
    m_macros.Remove(m.dwId);
    EXPECT_NE(S().NewMacro(m_lib, nullptr, "One more", m_ui), nullptr);
}

TEST_F(SessionMacrosTest, FoldersAndRenames) {
    CMacroTreeItem* pFolder = S().NewMacroFolder(m_lib, nullptr, "Games", m_ui);
    ASSERT_NE(pFolder, nullptr);
    EXPECT_TRUE(fs::is_directory(MacPath("Games"))); // there even while empty
    CMacroTreeItem* pA = S().NewMacro(m_lib, pFolder, "Alpha", m_ui);
    CMacroTreeItem* pB = S().NewMacro(m_lib, pFolder, "Beta", m_ui);
    ASSERT_TRUE(pA && pB);
    EXPECT_TRUE(fs::exists(MacPath("Games/Alpha.mcf")));
    EXPECT_EQ(m_lib.FindFolder("games"), pFolder);

    // Renaming onto a sibling's name would replace its file: refused, both files stay.
    EXPECT_FALSE(S().RenameMacroItem(m_lib, pA, "beta", m_ui));
    EXPECT_EQ(LastTold(), "This name already exists");
    EXPECT_TRUE(fs::exists(MacPath("Games/Alpha.mcf")));
    EXPECT_EQ(MacroName(FileRecord(MacPath("Games/Beta.mcf"))), "Beta");

    const uint32_t dwA = pA->dwValue;
    ASSERT_TRUE(S().RenameMacroItem(m_lib, pA, "Gamma", m_ui));
    EXPECT_FALSE(fs::exists(MacPath("Games/Alpha.mcf")));
    StMacro m = FileRecord(MacPath("Games/Gamma.mcf"));
    EXPECT_EQ(MacroName(m), "Gamma");
    EXPECT_EQ(m.dwId & MACRO_ID_MASK, dwA); // keys bound to it keep playing it
    // A letter-case change of its own name is no clash.
    ASSERT_TRUE(S().RenameMacroItem(m_lib, pB, "BETA", m_ui));
    EXPECT_TRUE(fs::exists(MacPath("Games/BETA.mcf")));

    // A folder with children: moved on disk, its subtree read again with the same ids.
    ASSERT_TRUE(S().RenameMacroItem(m_lib, pFolder, "Work", m_ui));
    EXPECT_TRUE(fs::exists(MacPath("Work/Gamma.mcf")));
    EXPECT_EQ(pFolder->vChildren.size(), 2u);
    EXPECT_NE(m_lib.tree.FindMacroByValue(dwA), nullptr);
    EXPECT_FALSE(S().RenameMacroItem(m_lib, pFolder, "$hidden", m_ui));
    EXPECT_EQ(LastTold(), "Invalid name.");

    // The library read afresh shows what was written.
    CMacroLibrary fresh;
    S().OpenMacroLibrary(fresh, false);
    ASSERT_NE(fresh.FindFolder("Work"), nullptr);
    EXPECT_EQ(fresh.FindFolder("Work")->vChildren.size(), 2u);
}

TEST_F(SessionMacrosTest, AMacroBoundInTheCurrentProfileCannotBeDeleted) {
    CMacroTreeItem* pFolder = S().NewMacroFolder(m_lib, nullptr, "F", m_ui);
    CMacroTreeItem* pItem = S().NewMacro(m_lib, pFolder, "Bound", m_ui);
    ASSERT_TRUE(pFolder && pItem);
    const uint32_t dwId = m_macros.FindByItemValue(pItem->dwValue)->dwId;
    Profile* pro = S().Current();
    ASSERT_NE(pro, nullptr);
    struct {
        const char* pszWhere;
        KeyFun* pFun;
    } aPlaces[] = {{"mouse mode 2 key set 4", &pro->Ms.Mode[2].Keys[4][20].Main},
                   {"keyboard key", &pro->Kb.KbKeys[57].Main},
                   {"keyboard key with Fn", &pro->Kb.KbKeys[3].Fn}};
    for (const auto& c : aPlaces) {
        const KeyFun saved = *c.pFun;
        c.pFun->dwFun = MakeFun(5, 0);
        c.pFun->dwMacroId = dwId;
        for (CMacroTreeItem* pTry : {pItem, pFolder}) {
            m_ui.dqYes.push_back(true);
            EXPECT_FALSE(S().DeleteMacroItem(m_lib, pTry, m_ui)) << c.pszWhere;
            EXPECT_EQ(LastTold(), "This macro is assigned to a key and cannot be deleted.");
        }
        EXPECT_TRUE(fs::exists(MacPath("F/Bound.mcf"))) << c.pszWhere;
        *c.pFun = saved;
    }
    // Bound in another profile only: that profile would play a blank key once selected, so
    // the macro and its folder stay, and the message names the profile.
    ASSERT_GE(S().proList.Count(), 2u);
    Profile* pOther = nullptr;
    for (Profile& p : S().proList.List())
        if (&p != pro)
            pOther = &p;
    const KeyFun savedOther = pOther->Ms.Mode[0].Keys[0][1].Main;
    pOther->Ms.Mode[0].Keys[0][1].Main.dwFun = MakeFun(5, 0);
    pOther->Ms.Mode[0].Keys[0][1].Main.dwMacroId = dwId;
    m_ui.dqYes.push_back(false);
    EXPECT_FALSE(S().DeleteMacroItem(m_lib, pItem, m_ui));
    EXPECT_TRUE(fs::exists(MacPath("F/Bound.mcf")));
    for (CMacroTreeItem* pTry : {pItem, pFolder}) {
        m_ui.dqYes.push_back(true);
        EXPECT_FALSE(S().DeleteMacroItem(m_lib, pTry, m_ui));
        EXPECT_EQ(LastTold(), "This macro is assigned to a key of the profile \"" +
                                  GetWideField(pOther->szName, PROFILE_NAME_LEN) +
                                  "\" and cannot be deleted.");
        EXPECT_TRUE(fs::exists(MacPath("F/Bound.mcf")));
    }
    // Bound nowhere: it goes, after the user said yes.
    pOther->Ms.Mode[0].Keys[0][1].Main = savedOther;
    m_ui.dqYes.push_back(true);
    ASSERT_TRUE(S().DeleteMacroItem(m_lib, pFolder, m_ui));
    EXPECT_FALSE(fs::exists(MacPath("F")));
    EXPECT_EQ(m_macros.Find(dwId), nullptr);
    EXPECT_EQ(m_lib.tree.MacroCount(), 0u);
}

TEST_F(SessionMacrosTest, SaveWritesTheNormalisedEditOrNothing) {
    CMacroTreeItem* pItem = S().NewMacro(m_lib, nullptr, "Combo", m_ui);
    ASSERT_NE(pItem, nullptr);
    CMacroEdit edit(S().Limits(), false, m_var.MacroHasMsKey);
    edit.Load(*S().MacroOf(m_lib, pItem));
    ASSERT_TRUE(edit.InsertPause(-1, 30)); // before the first press: dropped
    ASSERT_TRUE(edit.InsertKey(-1, 'A'));
    ASSERT_TRUE(edit.InsertPause(-1, 15)); // merged with nothing before it but the release
    ASSERT_TRUE(edit.SetLoopMode(2));
    ASSERT_TRUE(S().SaveMacroEdit(m_lib, pItem, edit, m_ui));
    StMacro m = FileRecord(MacPath("Combo.mcf"));
    EXPECT_EQ(m.nLoopMode, 2);
    EXPECT_EQ(m.Events[0].byCode, 'A');
    EXPECT_EQ(m.Events[0].wPress, 1);
    EXPECT_EQ(uint32_t(m.Events[0].dwDelay), 50u);
    EXPECT_EQ(m.Events[1].wPress, 0);
    EXPECT_EQ(uint32_t(m.Events[1].dwDelay), 15u);
    EXPECT_EQ(m.Events[2].byCode, 0);
    EXPECT_EQ(edit.Dirty(), 0u);
    EXPECT_EQ(edit.Rows().size(), 4u);

    // The file cannot be replaced (a folder stands in its place): the record in memory and
    // the edit keep their state, so nothing claims to be saved.
    const StMacro before = *S().MacroOf(m_lib, pItem);
    fs::remove(MacPath("Combo.mcf"));
    fs::create_directories(MacPath("Combo.mcf/x"));
    ASSERT_TRUE(edit.InsertKey(-1, 'B'));
    EXPECT_FALSE(S().SaveMacroEdit(m_lib, pItem, edit, m_ui));
    EXPECT_EQ(std::memcmp(S().MacroOf(m_lib, pItem), &before, sizeof before), 0);
    EXPECT_EQ(edit.Dirty(), MACRO_DIRTY_EVENTS);
    EXPECT_EQ(edit.Rows().size(), 7u);
}

TEST_F(SessionMacrosTest, NewBulletFollowsTheDialogsRules) {
    struct {
        const char* pszName;
        BulletRequest req;
        const char* pszFile; // nullptr: refused
        int nEvents;
    } aCases[] = {
        {"Burst", {56, 30, 20, 5, false}, "Burst.mcb", 112},
        {"Spray", {85, 30, 20, 5, true}, "Spray.mcb", 86},
        {"Cut", {100, 30, 20, 5, false}, "Cut.mcb", 112}, // 100 shots: the 56 that fit
        {"ak.47.v2", {3, 0, 0, -1, false}, "ak.47.mcb", 6},
        {"a:b?", {1, 10, 10, 10, false}, "ab.mcb", 2}, // file name characters dropped
        {"burst", {1, 10, 10, 10, false}, nullptr, 0},
        {"x-y", {1, 10, 10, 10, false}, nullptr, 0},
    };
    for (const auto& c : aCases) {
        CMacroTreeItem* pItem = S().NewBullet(m_blib, nullptr, c.pszName, c.req, m_ui);
        if (!c.pszFile) {
            EXPECT_EQ(pItem, nullptr) << c.pszName;
            continue;
        }
        ASSERT_NE(pItem, nullptr) << c.pszName;
        StMacro m = FileRecord(m_blib.strBase + "/" + c.pszFile);
        int n = 0;
        while (n < MACRO_EVENT_MAX && m.Events[n].byCode != 0)
            ++n;
        EXPECT_EQ(n, c.nEvents) << c.pszName;
        EXPECT_EQ(m.bAutoDelay, BULLET_FIRE_BUTTON);
        ASSERT_NE(m_bullets.FindByItemValue(pItem->dwValue), nullptr);
    }
    // The hold, delay and pull rules: below 1 and negative became 10.
    const StMacro m = FileRecord(m_blib.strBase + "/ak.47.mcb");
    EXPECT_EQ(m.Events[0].wPress, 10);
    EXPECT_EQ(m.Events[1].wPress, 10 << 8);
    EXPECT_EQ(uint32_t(m.Events[1].dwDelay), 10u);

    // A bullet a mouse button binds stays.
    CMacroTreeItem* pItem = m_blib.tree.FindMacroByValue(
        m_bullets.FindByItemValue(m_blib.tree.Root()->vChildren[0]->dwValue)->dwId);
    ASSERT_NE(pItem, nullptr);
    S().Current()->Ms.Mode[1].Keys[2][3].Main.dwFun = MakeFun(12, 0);
    S().Current()->Ms.Mode[1].Keys[2][3].Main.dwMacroId = pItem->dwValue;
    m_ui.dqYes.push_back(true);
    EXPECT_FALSE(S().DeleteMacroItem(m_blib, pItem, m_ui));
    EXPECT_TRUE(S().MacroBound(pItem->dwValue, true));
    EXPECT_FALSE(S().MacroBound(pItem->dwValue, false)); // a macro key of that id is another
}

} // namespace
