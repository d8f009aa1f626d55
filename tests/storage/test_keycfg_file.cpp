// Key configuration files (.kyg) and keycfg.kyg at start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "StorageTestUtil.h"
#include "config/Log.h"
#include "config/Startup.h"
#include "platform/FileLookup.h"
#include "platform/MessageBox.h"
#include "storage/KeyCfgFile.h"
#include "storage/MacroFile.h"
#include "storage/MacroFolders.h"
#include "storage/ProfileFile.h"
#include "storage/WideField.h"
#include "support/FakeClock.h"
#include "support/OtherUser.h"
#include "support/TestDirs.h"

namespace {

class KeyCfgTest : public ::testing::Test {
protected:
    // Each key of the 3 modes, 5 key sets and 21 keys gets a distinct function, MakeFun(1, s * 100
    // + k). For example, set 2, key 7 gets 207, so a test can tell which set an exported key came
    // from.
    KeyCfgTest() {
        m_var.szProgramDir = m_prog.Path();
        m_var.szUserDataDir = m_data.Path();
        m_var.MsFw = 0x10;
        m_var.Dev.Ms.nSensorCfgIndex = 0; // a sensor description, so default keys are built
        m_pProfile = std::make_unique<Profile>();
        std::memset(m_pProfile.get(), 0, sizeof(Profile));
        m_pProfile->dwMagic = PROFILE_MAGIC;
        m_pProfile->dwId = 1;
        for (int m = 0; m < 3; ++m)
            for (int s = 0; s < 5; ++s)
                for (int k = 0; k < 21; ++k)
                    m_pProfile->Ms.Mode[m].Keys[s][k].Main.dwFun = MakeFun(1, s * 100 + k);
    }
    // Zeroes the record, then sets magic, id, a loop count of 1 and the name. Tests that need
    // another loop count change it afterwards.
    static StMacro Macro(uint32_t dwId, const std::string& strName) {
        StMacro m;
        std::memset(&m, 0, sizeof(m));
        m.dwMagic = MACRO_MAGIC;
        m.dwId = dwId;
        m.wLoopCount = 1;
        SetMacroName(m, strName);
        return m;
    }
    // Changes only key set 0 of the mode: the function becomes class nClass with value 0, and the
    // key names macro dwId. The other four sets keep the functions from the constructor.
    void Bind(int nMode, int nKey, uint32_t nClass, uint32_t dwId) {
        KeyFun& kf = m_pProfile->Ms.Mode[nMode].Keys[0][nKey].Main;
        kf.dwFun = MakeFun(nClass, 0);
        kf.dwMacroId = dwId;
    }
    // The key table begins at byte 22204 of a .kyg image. That matches a 4-byte header plus 15
    // macro slots of 1480 bytes (4 + 15 * 1480 = 22204). Entries run 21 per mode, so pKeys[m * 21
    // + k] is mode m, key k.
    const KeyAssign* KeyBlock(const std::vector<uint8_t>& v) {
        return reinterpret_cast<const KeyAssign*>(v.data() + 22204);
    }
    // Decodes slot i from offset 4 + i * 1480 in the enciphered form; slot 2, for example, starts
    // at byte 2964.
    StMacro Slot(const std::vector<uint8_t>& v, int i) {
        StMacro m;
        std::memset(&m, 0, sizeof(m));
        DecodeMacroBytes(v.data() + 4 + i * 1480, 1480, EMacroForm::Enciphered, m);
        return m;
    }

    CFakeClock m_clock;
    CTempDir m_prog, m_data;
    CGlobalVar m_var;
    CMacroStore m_macros{MACRO_STORE_MAX}, m_bullets;
    CScriptedUi m_ui;
    std::unique_ptr<Profile> m_pProfile;
};

// Key set 0 of each mode; every key that names a known macro gets its own copy under a new
// id, even when two keys share the macro.
TEST_F(KeyCfgTest, ExportCopiesMacrosPerKey) {
    // Macro 7 is bound to two keys and bullet macro 8 to one. The export fills slots in mode
    // order: slot 0 is mode 0, key 2; slot 1 is mode 1, key 0; slot 2 is mode 2, key 20.
    m_macros.Add(Macro(7, "Shared"));
    m_bullets.Add(Macro(8, "Recoil"));
    Bind(0, 2, 5, 7);
    Bind(1, 0, 12, 8);
    Bind(2, 20, 5, 7);
    Bind(2, 19, 5, 99); // unknown: keeps its id
    auto v = BuildKeyCfgFile(*m_pProfile, m_macros, m_bullets);
    // 27748 = 22204 + 3 * 21 * 88. That is the header and slots, followed by three modes of 21 key
    // entries of 88 bytes each.
    ASSERT_EQ(v.size(), 27748u);
    EXPECT_EQ(ReadU32(v.data()), 0x8948EE01u);
    const KeyAssign* pKeys = KeyBlock(v);
    EXPECT_EQ(pKeys[0 * 21 + 5].Main.dwFun, MakeFun(1, 5)); // key set 0 only
    EXPECT_EQ(pKeys[2 * 21 + 19].Main.dwMacroId, 99u);
    StMacro s0 = Slot(v, 0), s1 = Slot(v, 1), s2 = Slot(v, 2);
    EXPECT_EQ(MacroName(s0), "Shared");
    // Each slot records the class its key was bound with: 5 for the macro key and 12 for the
    // bullet key.
    EXPECT_EQ(s0.byBufferId, 5);
    EXPECT_EQ(MacroName(s1), "Recoil");
    EXPECT_EQ(s1.byBufferId, 12);
    EXPECT_EQ(MacroName(s2), "Shared");
    EXPECT_EQ(pKeys[0 * 21 + 2].Main.dwMacroId, s0.dwId);
    EXPECT_EQ(pKeys[1 * 21 + 0].Main.dwMacroId, s1.dwId);
    EXPECT_EQ(pKeys[2 * 21 + 20].Main.dwMacroId, s2.dwId);
    // Only three keys named known macros, so slot 3 still begins with a zero word.
    EXPECT_EQ(ReadU32(v.data() + 4 + 3 * 1480), 0u);
    // A new id per copy, no two alike even on a clock that stands still; the profile itself
    // is not changed.
    EXPECT_NE(s0.dwId, s1.dwId);
    EXPECT_NE(s1.dwId, s2.dwId);
    EXPECT_NE(s0.dwId, s2.dwId);
    EXPECT_EQ(m_pProfile->Ms.Mode[0].Keys[0][2].Main.dwMacroId, 7u);
}

// Eighteen macros are bound to keys 0 to 17 of mode 0, since k / 21 is 0 for every k below 21.
// Slots 0 to 14 take the first fifteen, and keys 15 to 17 keep their ids 115 to 117.
TEST_F(KeyCfgTest, AtMostFifteenMacros) {
    for (int k = 0; k < 18; ++k) {
        m_macros.Add(Macro(100 + k, "m" + std::to_string(k)));
        Bind(k / 21, k % 21, 5, 100 + k);
    }
    auto v = BuildKeyCfgFile(*m_pProfile, m_macros, m_bullets);
    EXPECT_EQ(MacroName(Slot(v, 14)), "m14");
    const KeyAssign* pKeys = KeyBlock(v);
    EXPECT_EQ(pKeys[15].Main.dwMacroId, 115u); // beyond the 15th: old id
    EXPECT_EQ(pKeys[17].Main.dwMacroId, 117u);
}

// Import: presets in OrgMac, the file as keycfg.kyg, its keys as the default table and the
// current profile's mouse region rebuilt from them. The caller saves the store.
TEST_F(KeyCfgTest, ImportRoundTrip) {
    m_macros.Add(Macro(7, "Shared"));
    m_bullets.Add(Macro(8, "Recoil"));
    Bind(0, 2, 5, 7);
    Bind(1, 0, 12, 8);
    Bind(2, 20, 5, 7);
    CProList src(m_var);
    src.SetCurrent(src.AddCopy(*m_pProfile));
    std::string strPath = m_prog.Path() + "keys.kyg";
    // The export gives each of the two keys bound to Shared its own slot and id. Slots 0 and 2
    // therefore both hold Shared, with different ids.
    ASSERT_TRUE(ExportKeyCfg(src, m_macros, m_bullets, strPath, m_ui));
    auto vFile = *FileLookup::ReadAll(strPath);
    ASSERT_EQ(MacroName(Slot(vFile, 2)), "Shared");
    const uint32_t dwFirstShared = Slot(vFile, 0).dwId;
    ASSERT_NE(Slot(vFile, 2).dwId, dwFirstShared);

    // The importing store's current profile has id 2 and all keys zero, so every key checked below
    // must come from the file.
    CProList store(m_var);
    auto pOther = std::make_unique<Profile>();
    std::memset(pOther.get(), 0, sizeof(Profile));
    pOther->dwMagic = PROFILE_MAGIC;
    pOther->dwId = 2;
    store.SetCurrent(store.AddCopy(*pOther));
    CMacroStore macros, bullets;
    bool bAllWritten = false;
    // bAllWritten reports whether every file the import writes was written; here all of them must
    // be.
    ASSERT_TRUE(ImportKeyCfg(store, m_var, macros, bullets, strPath, m_ui, &bAllWritten));
    EXPECT_TRUE(bAllWritten);
    EXPECT_TRUE(m_ui.m_vMessages.empty());
    EXPECT_TRUE(m_ui.m_vQuestions.empty());
    // Two slots of one name: one preset, and the keys of both play it.
    EXPECT_EQ(macros.Count(), 1u);
    EXPECT_EQ(bullets.Count(), 1u);
    MacroFolderPaths paths = GetMacroFolders(m_var);
    StMacro out;
    // The preset is written under its name in OrgMac. It carries the first Shared slot's id and a
    // buffer id of 0. The bullet macro is written as Recoil.mcb instead.
    ASSERT_EQ(ReadMacroFile(paths.strOrgMac + "/Shared.mcf", EMacroForm::Enciphered, 0x7F, out),
              EMacroRead::Ok);
    EXPECT_EQ(out.dwId, dwFirstShared);
    EXPECT_EQ(out.byBufferId, 0);
    EXPECT_NE(macros.Find(dwFirstShared), nullptr);
    EXPECT_TRUE(FileLookup::Exists(paths.strOrgMac + "/Recoil.mcb"));

    // keycfg.kyg names the stored preset, so the next start binds the same macro.
    auto vKyg = *FileLookup::ReadAll(m_data.Path() + "keycfg.kyg");
    // Bytes 0 to 22203, the header and slots, are copied as they are. The key table is rewritten
    // so that both Shared keys (mode 0, key 2 and mode 2, key 20) name the first slot's id.
    ASSERT_EQ(vKyg.size(), vFile.size());
    EXPECT_EQ(KeyBlock(vKyg)[2 * 21 + 20].Main.dwMacroId, dwFirstShared);
    EXPECT_EQ(KeyBlock(vKyg)[2].Main.dwMacroId, dwFirstShared);
    EXPECT_TRUE(std::equal(vKyg.begin(), vKyg.begin() + 22204, vFile.begin()));

    const KeyAssign* pKeys = KeyBlock(vFile);
    // The default table takes the file's keys. Mode 1, key 0 gets the id written for the bullet
    // key. Mode 0, key 3 gets set 0's function from the constructor, MakeFun(1, 3).
    EXPECT_EQ(m_var.Dev.Keys.MsDefKey[1][0].Main.dwMacroId, pKeys[21].Main.dwMacroId);
    EXPECT_EQ(m_var.Dev.Keys.MsDefKey[0][3].Main.dwFun, MakeFun(1, 3));
    const Profile* pCur = store.Current();
    // Each of the five key sets of the current profile gets the imported key, not only set 0.
    for (int s = 0; s < 5; ++s)
        EXPECT_EQ(pCur->Ms.Mode[1].Keys[s][0].Main.dwMacroId, pKeys[21].Main.dwMacroId);
    EXPECT_EQ(pCur->Ms.Mode[2].Keys[0][20].Main.dwMacroId, dwFirstShared);
    // The import leaves saving to the caller, so the store file is still absent.
    EXPECT_FALSE(FileLookup::Exists(store.ProFilePath()));
}

// A preset of the same name in OrgMac: replaced only when the user says so, and its id
// stays either way, so every key that played it (here or in other profiles) still does.
TEST_F(KeyCfgTest, ImportAsksBeforeReplacingAPreset) {
    m_macros.Add(Macro(7, "Shared"));
    Bind(0, 2, 5, 7);
    CProList src(m_var);
    src.SetCurrent(src.AddCopy(*m_pProfile));
    const std::string strPath = m_prog.Path() + "keys.kyg";
    ASSERT_TRUE(ExportKeyCfg(src, m_macros, m_bullets, strPath, m_ui));
    const auto vFile = *FileLookup::ReadAll(strPath);
    const std::string strPreset = GetMacroFolders(m_var).strOrgMac + "/Shared.mcf";

    // A wLoopOnDisk of 1 means the imported macro replaced the preset's contents. A value of 9
    // means the old preset, made below with loop count 9, stayed on disk.
    struct {
        const char* pszCase;
        bool bAnswer;
        bool bReadable; // the preset on disk
        bool bImported;
        uint16_t wLoopOnDisk; // the preset's loop count afterwards (0: not checked)
    } kCases[] = {
        {"yes replaces the events", true, true, true, 1},
        {"no keeps the preset", false, true, true, 9},
        {"yes replaces an unreadable one", true, false, true, 1},
        {"no to an unreadable one imports nothing", false, false, false, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszCase);
        FileLookup::MakeDir(GetMacroFolders(m_var).strOrgMac);
        // The old preset's id 0x4242 and loop count 9 differ from the imported macro's, so the
        // result shows both whether the file was replaced and which id survived.
        StMacro old = Macro(0x4242, "Shared");
        old.wLoopCount = 9;
        if (c.bReadable)
            ASSERT_TRUE(save_macro_to_file_mcb(strPreset, old, false));
        else
            m_data.Write("OrgMac/Shared.mcf", "not a macro");
        // Removes keycfg.kyg left by the previous case, so its absence here shows this case wrote
        // none.
        unlink((m_data.Path() + "keycfg.kyg").c_str());
        CProList store(m_var);
        store.SetCurrent(store.AddCopy(*m_pProfile));
        CMacroStore macros, bullets;
        // A fresh UI per case, so the question and message counts belong to this case only.
        m_ui = CScriptedUi();
        m_ui.m_bAnswer = c.bAnswer;
        EXPECT_EQ(ImportKeyCfg(store, m_var, macros, bullets, strPath, m_ui), c.bImported);
        EXPECT_EQ(m_ui.m_vQuestions.size(), 1u);
        if (!c.bImported) {
            EXPECT_EQ(m_ui.m_vMessages.size(), 1u);
            EXPECT_FALSE(FileLookup::Exists(m_data.Path() + "keycfg.kyg"));
            EXPECT_EQ(macros.Count(), 0u);
            continue;
        }
        // A readable preset keeps id 0x4242 even when its contents are replaced. A replaced
        // unreadable preset carries the slot's own id.
        const uint32_t dwBound = c.bReadable ? 0x4242u : Slot(vFile, 0).dwId;
        StMacro out;
        ASSERT_EQ(ReadMacroFile(strPreset, EMacroForm::Enciphered, 0x7F, out), EMacroRead::Ok);
        EXPECT_EQ(out.dwId, dwBound);
        EXPECT_EQ(out.wLoopCount, c.wLoopOnDisk);
        ASSERT_NE(macros.Find(dwBound), nullptr);
        EXPECT_EQ(macros.Count(), 1u);
        // The current profile's key and keycfg.kyg name the same id, so this run and the next
        // start play one macro.
        EXPECT_EQ(store.Current()->Ms.Mode[0].Keys[0][2].Main.dwMacroId, dwBound);
        auto vKyg = *FileLookup::ReadAll(m_data.Path() + "keycfg.kyg");
        EXPECT_EQ(KeyBlock(vKyg)[2].Main.dwMacroId, dwBound);
    }
}

// What cannot be written is named with the reason; the import holds for this run.
TEST_F(KeyCfgTest, ImportTellsWhatCouldNotBeWritten) {
    m_macros.Add(Macro(7, "Shared"));
    Bind(0, 2, 5, 7);
    CProList src(m_var);
    src.SetCurrent(src.AddCopy(*m_pProfile));
    const std::string strPath = m_prog.Path() + "keys.kyg";
    ASSERT_TRUE(ExportKeyCfg(src, m_macros, m_bullets, strPath, m_ui));
    const std::string strOrgMac = GetMacroFolders(m_var).strOrgMac;
    ASSERT_TRUE(FileLookup::MakeDir(strOrgMac));
    // Both folders are handed to another user, and OrgMac and the data folder get mode 0500. The
    // owner can list and enter them but cannot create files, so the import run as that user fails
    // each write with Permission denied.
    GiveTreeToOtherUser(m_prog.Path());
    GiveTreeToOtherUser(m_data.Path());
    chmod(strOrgMac.c_str(), 0500);
    chmod(m_data.Path().c_str(), 0500);
    CProList store(m_var);
    store.SetCurrent(store.AddCopy(*m_pProfile));
    CMacroStore macros, bullets;
    bool bAllWritten = true;
    {
        CFileAccessAsOtherUser asOther;
        EXPECT_TRUE(ImportKeyCfg(store, m_var, macros, bullets, strPath, m_ui, &bAllWritten));
    }
    // Write access is given back before the expectations, whose ASSERT_EQ returns early on
    // failure, so the temporary folders remain writable.
    chmod(m_data.Path().c_str(), 0700);
    chmod(strOrgMac.c_str(), 0700);
    EXPECT_FALSE(bAllWritten);
    // One message per failed write: the preset first, then keycfg.kyg, each naming the path and
    // the reason.
    ASSERT_EQ(m_ui.m_vMessages.size(), 2u);
    EXPECT_EQ(m_ui.m_vMessages[0], "cannot write " + strOrgMac + "/Shared.mcf: Permission denied");
    EXPECT_EQ(m_ui.m_vMessages[1],
              "cannot write " + m_data.Path() + "keycfg.kyg: Permission denied");
    EXPECT_EQ(macros.Count(), 1u); // the keys play it for this run
}

TEST_F(KeyCfgTest, ImportRefusals) {
    CProList store(m_var);
    store.SetCurrent(store.AddCopy(*m_pProfile));
    // vBadMagic has the full size but a zero header. vShort has the same first four bytes as the
    // valid files built in these tests but is one byte short, so it is refused on its size.
    std::vector<uint8_t> vBadMagic(27748, 0);
    std::vector<uint8_t> vShort(27747, 0);
    vShort[0] = 0x01, vShort[1] = 0xEE, vShort[2] = 0x48, vShort[3] = 0x89;
    struct {
        const char* pszFile;
        std::vector<uint8_t> vData;
        std::string strMessage;
    } kCases[] = {
        {"missing.kyg",
         {},
         "Open keycfg failed: " + m_prog.Path() + "missing.kyg (No such file or directory)"},
        {"short.kyg", vShort, "Read keycfg failed."},
        {"magic.kyg", vBadMagic, "This is not a valid keycfg"},
    };
    for (auto& c : kCases) {
        SCOPED_TRACE(c.pszFile);
        std::string strPath = m_prog.Path() + c.pszFile;
        // The missing case has no data and is never written, so the open itself fails.
        if (!c.vData.empty())
            FileLookup::WriteAtomic(strPath, c.vData.data(), c.vData.size());
        m_ui = CScriptedUi();
        CMacroStore macros, bullets;
        EXPECT_FALSE(ImportKeyCfg(store, m_var, macros, bullets, strPath, m_ui));
        EXPECT_EQ(m_ui.m_vMessages, std::vector<std::string>{c.strMessage});
        // A refused import writes neither keycfg.kyg nor the store.
        EXPECT_FALSE(FileLookup::Exists(m_data.Path() + "keycfg.kyg"));
        EXPECT_FALSE(FileLookup::Exists(store.ProFilePath()));
    }
}

// Slots of another class, slots that are no macro and hostile names.
TEST_F(KeyCfgTest, ImportSkipsOtherSlotsAndKeepsNamesInside) {
    // Slot 0 holds a class 5 macro named "../outside", slot 1 a class 2 macro, and slot 2 1480
    // bytes of 0x77. Only slot 0 may become a macro.
    std::vector<uint8_t> v(27748, 0);
    v[0] = 0x01, v[1] = 0xEE, v[2] = 0x48, v[3] = 0x89;
    StMacro a = Macro(1, "../outside");
    a.byBufferId = 5;
    StMacro b = Macro(2, "other class");
    b.byBufferId = 2;
    EncodeMacroBytes(a, v.data() + 4);
    EncodeMacroBytes(b, v.data() + 4 + 1480);
    std::memset(v.data() + 4 + 2 * 1480, 0x77, 1480);
    std::string strPath = m_prog.Path() + "k.kyg";
    FileLookup::WriteAtomic(strPath, v.data(), v.size());
    CProList store(m_var);
    store.SetCurrent(store.AddCopy(*m_pProfile));
    CMacroStore macros, bullets;
    ASSERT_TRUE(ImportKeyCfg(store, m_var, macros, bullets, strPath, m_ui));
    EXPECT_EQ(macros.Count(), 1u);
    // The file stays inside OrgMac: "../" becomes three underscores, and nothing named outside.mcf
    // appears in the data folder itself.
    EXPECT_TRUE(FileLookup::Exists(m_data.Path() + "OrgMac/___outside.mcf"));
    EXPECT_FALSE(FileLookup::Exists(m_data.Path() + "outside.mcf"));
}

// Start-up: a valid keycfg.kyg in the user data folder gives the default mouse keys; a file
// of another size or magic is ignored.
TEST(KeyCfgStartup, ReadOnlyExactValidFiles) {
    CTempDir data;
    KeyAssign keys[3][21];
    // A folder without keycfg.kyg gives false.
    EXPECT_FALSE(ReadStartupKeycfg(data.Path(), keys));
    std::vector<uint8_t> v(27748, 0);
    v[0] = 0x01, v[1] = 0xEE, v[2] = 0x48, v[3] = 0x89;
    KeyAssign ka{};
    ka.Main.dwFun = MakeFun(1, 0x42);
    // Writes a key at table index 21 + 4, which is mode 1, key 4, at byte 22204 + 25 * 88 = 24404.
    std::memcpy(v.data() + 22204 + (21 + 4) * 88, &ka, 88);
    FileLookup::WriteAtomic(data.Path() + "keycfg.kyg", v.data(), v.size());
    ASSERT_TRUE(ReadStartupKeycfg(data.Path(), keys));
    EXPECT_EQ(keys[1][4].Main.dwFun, MakeFun(1, 0x42));
    // A file one byte too long is refused. After the size is restored, zeroing the first header
    // byte is refused as well.
    v.push_back(0);
    FileLookup::WriteAtomic(data.Path() + "keycfg.kyg", v.data(), v.size());
    EXPECT_FALSE(ReadStartupKeycfg(data.Path(), keys));
    v.pop_back();
    v[0] = 0;
    FileLookup::WriteAtomic(data.Path() + "keycfg.kyg", v.data(), v.size());
    EXPECT_FALSE(ReadStartupKeycfg(data.Path(), keys));
}

// The demo installation started with a keycfg.kyg takes its mouse keys from it.
TEST(KeyCfgStartup, DemoStartupUsesKeycfg) {
    CTempDir data;
    CCollectingMessageSink sink;
    // Message boxes are collected instead of shown. The sink is cleared and the log reset at the
    // end, so later tests see neither.
    SetMessageBoxSink(&sink);
    std::vector<uint8_t> v(27748, 0);
    v[0] = 0x01, v[1] = 0xEE, v[2] = 0x48, v[3] = 0x89;
    KeyAssign ka{};
    ka.Main.dwFun = MakeFun(1, 0x42);
    // Mode 2, key 1: index 2 * 21 + 1 = 43, so byte 22204 + 43 * 88 = 25988.
    std::memcpy(v.data() + 22204 + (2 * 21 + 1) * 88, &ka, 88);
    // The file is placed in the demo's own sub-folder of the data folder, where this start-up
    // reads it.
    data.Write("VelkinDemo/keycfg.kyg", std::string(v.begin(), v.end()));
    CGlobalVar var;
    CMacroLimits limits;
    ASSERT_TRUE(LoadConfiguration(
        StartupDirs{std::string(VELKIN_SOURCE_DIR) + "/install/demo/", data.Path(), data.Path()},
        var, limits));
    EXPECT_EQ(var.Dev.Keys.MsDefKey[2][1].Main.dwFun, MakeFun(1, 0x42));
    // K1_1=1,11,0,0 of the description is replaced by the file's empty key.
    EXPECT_EQ(var.Dev.Keys.MsDefKey[0][0].Main.dwFun, 0u);
    SetMessageBoxSink(nullptr);
    LogReset();
}

} // namespace
