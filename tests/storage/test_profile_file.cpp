// Exported profiles (.bkm): macro collection, round trips, refusals, the "no" answer.
#include <gtest/gtest.h>

#include <memory>

#include "StorageTestUtil.h"
#include "config/Log.h"
#include "config/TextCatalogue.h"
#include "platform/FileLookup.h"
#include "storage/MacroFile.h"
#include "storage/MacroFolders.h"
#include "storage/ProfileFile.h"
#include "storage/ProfileId.h"
#include "storage/WideField.h"
#include "support/FakeClock.h"
#include "support/TestDirs.h"

namespace {

// Fixture whose two temporary folders stand in for the program and user data folders; each test
// works on a zeroed profile with id 0x777 named "Exported" and fills m_macros and m_bullets as it
// needs.
class ProfileFileTest : public ::testing::Test {
protected:
    ProfileFileTest() {
        m_var.szProgramDir = m_prog.Path();
        m_var.szUserDataDir = m_data.Path();
        m_var.MsFw = 0x10;
        m_var.MacroHasMsKey = 0x7F;
        // Each default key entry gets its own function code 0x100 + m * 32 + k, so a key reset to
        // its default shows which entry it took. For example, mode 1 key 4 gets 0x124.
        for (int m = 0; m < 3; ++m)
            for (int k = 0; k < 21; ++k)
                m_var.Dev.Keys.MsDefKey[m][k].Main.dwFun = MakeFun(1, 0x100 + m * 32 + k);
        m_pProfile = NewProfile(0x777, "Exported");
        // The catalogue is global, so the destructor clears it again; otherwise later tests would
        // see these texts.
        g_Text.LoadFromBytes(kTexts, std::strlen(kTexts));
    }
    ~ProfileFileTest() override { g_Text.Clear(); }
    static std::unique_ptr<Profile> NewProfile(uint32_t dwId, const std::string& strName) {
        auto p = std::make_unique<Profile>();
        // Zeroing every byte, padding and reserved fields included, makes whole-record byte
        // comparisons such as BytesOf deterministic.
        std::memset(p.get(), 0, sizeof(Profile));
        p->dwMagic = PROFILE_MAGIC;
        p->dwId = dwId;
        SetWideField(p->szName, PROFILE_NAME_LEN, strName);
        return p;
    }
    // The dirty bits are set on purpose: the tests check that export and import write the macro
    // with dwDirty 0.
    static StMacro Macro(uint32_t dwId, const std::string& strName) {
        StMacro m;
        std::memset(&m, 0, sizeof(m));
        m.dwMagic = MACRO_MAGIC;
        m.dwId = dwId;
        m.dwDirty = MACRO_DIRTY_BITS;
        m.wLoopCount = 1;
        SetMacroName(m, strName);
        m.Events[0] = {0x41, 0, 1, 10};
        return m;
    }
    // The class goes in dwFun with a zero payload. As CollectionOrderAndClasses shows, class 5 ids
    // are looked up in m_macros and class 12 ids in m_bullets.
    static void Bind(KeyAssign& ka, uint32_t nClass, uint32_t dwId) {
        ka.Main.dwFun = MakeFun(nClass, 0);
        ka.Main.dwMacroId = dwId;
    }
    std::vector<StMacro> Slots(const std::vector<uint8_t>& v) {
        std::vector<StMacro> vOut;
        for (int i = 0; i < BKM_MACRO_SLOTS; ++i) {
            // An exported file is the 56256-byte profile followed by fixed 1480-byte slots. A slot
            // whose first 32-bit word is zero counts as empty; any other slot must decode in
            // enciphered form.
            const uint8_t* p = v.data() + 56256 + i * 1480;
            if (ReadU32(p) == 0)
                continue;
            StMacro m;
            EXPECT_TRUE(DecodeMacroBytes(p, 1480, EMacroForm::Enciphered, m));
            vOut.push_back(m);
        }
        return vOut;
    }
    // ExportProfile writes the store's current profile, so a copy is added and made current first.
    // The file goes into the program folder.
    std::string Export(const std::string& strName) {
        CProList store(m_var);
        store.SetCurrent(store.AddCopy(*m_pProfile));
        std::string strPath = m_prog.Path() + strName;
        EXPECT_TRUE(ExportProfile(store, m_var, m_macros, m_bullets, strPath, m_ui));
        return strPath;
    }

    // The replace question is built from tc_macro_msg8, the macro name and tc_macro_msg35, giving
    // "Exists:  Combo,  replace?" in NoAnswerKeepsExistingFile.
    static constexpr const char* kTexts =
        "<?xml version=\"1.0\"?><root><config><tc_msg20>Name in use</tc_msg20>"
        "<tc_macro_msg8>Exists:</tc_macro_msg8><tc_macro_msg35>replace?</tc_macro_msg35>"
        "</config></root>";
    // A fixed clock makes the new profile and macro ids predictable once a test sets its local
    // time.
    CFakeClock m_clock;
    CTempDir m_prog, m_data;
    CGlobalVar m_var;
    CMacroStore m_macros{MACRO_STORE_MAX}, m_bullets;
    CScriptedUi m_ui;
    std::unique_ptr<Profile> m_pProfile;
};

// Each macro once, mouse keys (mode, key set, key) before keyboard keys, classes 5 and 12
// from their stores, keyboard keys only class 5, unknown ids skipped.
TEST_F(ProfileFileTest, CollectionOrderAndClasses) {
    m_macros.Add(Macro(1, "m1"));
    m_macros.Add(Macro(2, "m2"));
    m_macros.Add(Macro(3, "kb"));
    m_bullets.Add(Macro(4, "b4"));
    m_bullets.Add(Macro(3, "bullet with the id of a macro"));
    Bind(m_pProfile->Kb.KbKeys[0], 5, 3);
    Bind(m_pProfile->Kb.KbKeys[1], 12, 4); // keyboard bullet: not collected
    Bind(m_pProfile->Ms.Mode[2].Keys[4][20], 5, 2);
    Bind(m_pProfile->Ms.Mode[0].Keys[1][0], 12, 4);
    Bind(m_pProfile->Ms.Mode[0].Keys[0][5], 5, 1);
    Bind(m_pProfile->Ms.Mode[1].Keys[0][0], 5, 1);  // same macro again
    Bind(m_pProfile->Ms.Mode[1].Keys[0][1], 5, 99); // not in the store
    auto v = BuildProfileFile(*m_pProfile, true, m_macros, m_bullets);
    // The size is fixed whatever the number of macros: 56256 + 20 * 1480 = 85856.
    ASSERT_EQ(v.size(), 85856u);
    EXPECT_EQ(std::vector<uint8_t>(v.begin(), v.begin() + 56256), BytesOf(*m_pProfile));
    auto vSlots = Slots(v);
    ASSERT_EQ(vSlots.size(), 4u);
    // Expected order: id 1 from mode 0 key set 0 key 5, then id 4 from mode 0 key set 1, then id 2
    // from mode 2. The duplicate id 1 and the unknown id 99 in mode 1 add nothing. Keyboard id 3
    // comes last and is read from m_macros because its class is 5, not from the bullet that shares
    // the id.
    uint32_t kIds[] = {1, 4, 2, 3};
    uint8_t kClass[] = {5, 12, 5, 5};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(vSlots[i].dwId, kIds[i]);
        // byBufferId carries the class of the key that referenced the macro.
        EXPECT_EQ(vSlots[i].byBufferId, kClass[i]);
        EXPECT_EQ(vSlots[i].dwDirty, 0u);
    }
    // Without the mouse family only the keyboard's macros.
    auto vKb = Slots(BuildProfileFile(*m_pProfile, false, m_macros, m_bullets));
    ASSERT_EQ(vKb.size(), 1u);
    EXPECT_EQ(vKb[0].dwId, 3u);
}

TEST_F(ProfileFileTest, AtMostTwentyMacros) {
    for (uint32_t i = 0; i < 25; ++i) {
        m_macros.Add(Macro(100 + i, "m" + std::to_string(i)));
        // i / 21 and i % 21 spread the 25 bindings over all 21 keys of mode 0 and the first four
        // of mode 1.
        Bind(m_pProfile->Ms.Mode[i / 21].Keys[0][i % 21], 5, 100 + i);
    }
    auto vSlots = Slots(BuildProfileFile(*m_pProfile, true, m_macros, m_bullets));
    ASSERT_EQ(vSlots.size(), 20u);
    // Only the first 20 in collection order fit, so the last slot holds i = 19, which is mode 0
    // key 19.
    EXPECT_EQ(vSlots[19].dwId, 119u);
}

// Export, then import on a clean installation: the macros land in Mac/<title>/ and
// BMac/<title>/, keys are renumbered to the new ids, the profile gets a new id and the
// file title as its name and becomes current.
TEST_F(ProfileFileTest, RoundTrip) {
    m_macros.Add(Macro(1, "Combo"));
    m_bullets.Add(Macro(2, "Spray"));
    Bind(m_pProfile->Ms.Mode[0].Keys[0][3], 5, 1);
    Bind(m_pProfile->Ms.Mode[2].Keys[4][7], 12, 2);
    Bind(m_pProfile->Kb.KbKeys[10], 5, 1);
    std::string strPath = Export("My Setup.bkm");

    CMacroStore macros, bullets;
    CProList store(m_var);
    store.SetCurrent(store.AddCopy(*NewProfile(5, "Other")));
    // Macro ids pack hour, minute, second and milliseconds at bits 20, 14 and 8, so 03:04:05.006
    // gives 0x310506.
    m_clock.SetLocal({2026, 1, 1, 3, 4, 5, 6});
    Profile* p = ImportProfile(store, m_var, macros, bullets, strPath, m_ui);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(m_ui.m_vMessages.empty());
    EXPECT_TRUE(m_ui.m_vQuestions.empty());
    uint32_t dwNewMacro = (3u << 20) | (4u << 14) | (5u << 8) | 6u;
    // Each copy its own id: the clock stands still here, so the second is the first + 1.
    EXPECT_EQ(p->Ms.Mode[0].Keys[0][3].Main.dwMacroId, dwNewMacro);
    EXPECT_EQ(p->Ms.Mode[2].Keys[4][7].Main.dwMacroId, dwNewMacro + 1);
    EXPECT_EQ(p->Kb.KbKeys[10].Main.dwMacroId, 1u); // keyboard keys keep their ids
    // The profile id also comes from 03:04:05.006, untouched by the two macro ids already made,
    // because each kind of id counts on its own.
    EXPECT_EQ(p->dwId, ProfileIdFromTime({2026, 1, 1, 3, 4, 5, 6}));
    EXPECT_EQ(GetWideField(p->szName, PROFILE_NAME_LEN), "My Setup");
    EXPECT_EQ(store.Current(), p);
    EXPECT_EQ(store.Count(), 2u);

    MacroFolderPaths paths = GetMacroFolders(m_var);
    StMacro out;
    ASSERT_EQ(
        ReadMacroFile(paths.strMac + "/My Setup/Combo.mcf", EMacroForm::Enciphered, 0x7F, out),
        EMacroRead::Ok);
    EXPECT_EQ(out.dwId, dwNewMacro);
    EXPECT_EQ(out.byBufferId, 0);
    EXPECT_EQ(out.dwDirty, 0u);
    // Bullets go to BMac with the .mcb extension, macros to Mac with .mcf.
    EXPECT_TRUE(FileLookup::Exists(paths.strBMac + "/My Setup/Spray.mcb"));
    ASSERT_EQ(macros.Count(), 1u);
    ASSERT_EQ(bullets.Count(), 1u);
    EXPECT_EQ(MacroName(*bullets.List().At(0)), "Spray");

    // The caller saves (the session, which tells the user when that fails).
    EXPECT_FALSE(FileLookup::Exists(store.ProFilePath()));

    // The same file again: its title is now a profile name (in any letter case).
    EXPECT_EQ(ImportProfile(store, m_var, macros, bullets, m_prog.Path() + "MY SETUP.bkm", m_ui),
              nullptr);
    // The refusal shows the tc_msg20 text from kTexts, and the store keeps both profiles.
    EXPECT_EQ(m_ui.m_vMessages, std::vector<std::string>{"Name in use"});
    EXPECT_EQ(store.Count(), 2u);
}

// Answered "no": the existing file stays as it was, and the keys that used the macro go
// back to the default key table's entry.
TEST_F(ProfileFileTest, NoAnswerKeepsExistingFile) {
    m_macros.Add(Macro(1, "Combo"));
    Bind(m_pProfile->Ms.Mode[1].Keys[2][4], 5, 1);
    Bind(m_pProfile->Ms.Mode[1].Keys[3][4], 5, 77); // another macro, not in the file
    std::string strPath = Export("Shared.bkm");
    MacroFolderPaths paths = GetMacroFolders(m_var);
    std::string strExisting = paths.strMac + "/Shared/Combo.mcf";
    // This is the same file as strExisting, because the Mac folder lies in the user data folder
    // here.
    m_data.Write("Mac/Shared/Combo.mcf", "the user's own file");

    // The "no" pass runs first, so the user's file is still there when the "yes" pass replaces it;
    // each pass starts with a new store and UI.
    for (bool bAnswer : {false, true}) {
        SCOPED_TRACE(bAnswer);
        CProList store(m_var);
        CMacroStore macros, bullets;
        m_ui = CScriptedUi();
        m_ui.m_bAnswer = bAnswer;
        Profile* p = ImportProfile(store, m_var, macros, bullets, strPath, m_ui);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(m_ui.m_vQuestions.size(), 1u);
        EXPECT_EQ(m_ui.m_vQuestions[0], "Exists:  Combo,  replace?");
        const KeyAssign& ka = p->Ms.Mode[1].Keys[2][4];
        if (!bAnswer) {
            EXPECT_EQ(m_data.Read("Mac/Shared/Combo.mcf"), "the user's own file");
            // The default table is indexed by mode and key only, so key set 2 key 4 of mode 1
            // returns to MsDefKey[1][4].
            EXPECT_EQ(BytesOf(ka), BytesOf(m_var.Dev.Keys.MsDefKey[1][4]));
            EXPECT_EQ(macros.Count(), 0u);
        } else {
            StMacro out;
            EXPECT_EQ(ReadMacroFile(strExisting, EMacroForm::Enciphered, 0x7F, out),
                      EMacroRead::Ok);
            EXPECT_EQ(ka.Main.dwMacroId, out.dwId);
            EXPECT_EQ(macros.Count(), 1u);
        }
        // Id 77 has no slot in the file, so it is left untouched whatever the answer.
        EXPECT_EQ(p->Ms.Mode[1].Keys[3][4].Main.dwMacroId, 77u);
    }
}

TEST_F(ProfileFileTest, RefusedFiles) {
    std::string strGood = Export("good.bkm");
    auto vGood = *FileLookup::ReadAll(strGood);
    auto vShort = vGood;
    vShort.pop_back();
    auto vBadMagic = vGood;
    // Byte 4 is the start of the record's magic and bytes 8 to 11 hold its id, as the record
    // test's offsets show.
    vBadMagic[4] ^= 1;
    auto vIdZero = vGood;
    std::memset(vIdZero.data() + 8, 0, 4);
    struct {
        const char* pszFile;
        std::vector<uint8_t> vData;
        std::string strMessage;
    } kCases[] = {
        {"short.bkm", vShort, "Check profile failed."},
        {"long.bkm", std::vector<uint8_t>(85857, 0), "Check profile failed."},
        {"magic.bkm", vBadMagic, "This is not a valid profile"},
        {"idzero.bkm", vIdZero, "This is not a valid profile"},
        {"missing.bkm",
         {},
         "Open profile failed: " + m_prog.Path() + "missing.bkm (No such file or directory)"},
    };
    for (auto& c : kCases) {
        SCOPED_TRACE(c.pszFile);
        std::string strPath = m_prog.Path() + c.pszFile;
        // The missing case writes nothing, so the open fails and the system's reason ends the
        // message.
        if (!c.vData.empty())
            FileLookup::WriteAtomic(strPath, c.vData.data(), c.vData.size());
        CProList store(m_var);
        CMacroStore macros, bullets;
        m_ui = CScriptedUi();
        EXPECT_EQ(ImportProfile(store, m_var, macros, bullets, strPath, m_ui), nullptr);
        EXPECT_EQ(m_ui.m_vMessages, std::vector<std::string>{c.strMessage});
        // A refused import adds no profile and does not write pro.dct.
        EXPECT_EQ(store.Count(), 0u);
        EXPECT_FALSE(FileLookup::Exists(store.ProFilePath()));
    }
}

// Twelve profiles fill pro.dct; a thirteenth would be lost at the next start.
TEST_F(ProfileFileTest, TwelveProfilesRefuseImport) {
    std::string strPath = Export("extra.bkm");
    CProList store(m_var);
    for (uint32_t i = 1; i <= 12; ++i)
        store.AddCopy(*NewProfile(i, "p" + std::to_string(i)));
    CMacroStore macros, bullets;
    EXPECT_EQ(ImportProfile(store, m_var, macros, bullets, strPath, m_ui), nullptr);
    EXPECT_EQ(m_ui.m_vMessages,
              std::vector<std::string>{"The number of profile has reached it's maximum"});
    EXPECT_EQ(store.Count(), 12u);
}

// Slots that do not decode are skipped; names from the file cannot leave the macro folder.
TEST_F(ProfileFileTest, HostileNamesAndBadSlots) {
    m_macros.Add(Macro(1, "../../escape"));
    m_macros.Add(Macro(2, "sub\\dir"));
    Bind(m_pProfile->Ms.Mode[0].Keys[0][0], 5, 1);
    Bind(m_pProfile->Ms.Mode[0].Keys[0][1], 5, 2);
    auto v = BuildProfileFile(*m_pProfile, true, m_macros, m_bullets);
    // Only two slots were used, so slot 2 was empty; the 0x5A bytes make its first word non-zero
    // and its decoding fail.
    std::memset(v.data() + 56256 + 2 * 1480, 0x5A, 1480); // a junk third slot
    // The title of "..bkm" is ".", which the import maps to the folder "_".
    std::string strPath = m_prog.Path() + "..bkm";
    FileLookup::WriteAtomic(strPath, v.data(), v.size());
    CProList store(m_var);
    CMacroStore macros, bullets;
    ASSERT_NE(ImportProfile(store, m_var, macros, bullets, strPath, m_ui), nullptr);
    EXPECT_EQ(macros.Count(), 2u);
    MacroFolderPaths paths = GetMacroFolders(m_var);
    // File title "." becomes "_".
    EXPECT_TRUE(FileLookup::Exists(paths.strMac + "/_/___.._escape.mcf"));
    // A backslash in a name becomes "_" just as a slash does, so "sub\dir" is saved as
    // "sub_dir.mcf".
    EXPECT_TRUE(FileLookup::Exists(paths.strMac + "/_/sub_dir.mcf"));
    // Nothing may land in the user data folder's root, where "../../escape" would point without
    // the mapping.
    EXPECT_FALSE(FileLookup::Exists(m_data.Path() + "escape.mcf"));
}

TEST_F(ProfileFileTest, ExportFailureIsReported) {
    CProList store(m_var);
    EXPECT_FALSE(ExportProfile(store, m_var, m_macros, m_bullets, m_prog.Path() + "x.bkm", m_ui));
    EXPECT_TRUE(m_ui.m_vMessages.empty()); // no current profile: nothing happens
    store.SetCurrent(store.AddCopy(*m_pProfile));
    // A regular file named "file" makes "file/x.bkm" impossible to create, and the system reports
    // "Not a directory".
    m_prog.Write("file", "x");
    EXPECT_FALSE(
        ExportProfile(store, m_var, m_macros, m_bullets, m_prog.Path() + "file/x.bkm", m_ui));
    // The message names the file and the system's reason.
    ASSERT_EQ(m_ui.m_vMessages.size(), 1u);
    // rfind from position 0 equal to 0 checks that the message starts with this text.
    EXPECT_EQ(m_ui.m_vMessages[0].rfind("Create profile failed: " + m_prog.Path() + "file/x.bkm (", 0),
              0u)
        << m_ui.m_vMessages[0];
    EXPECT_NE(m_ui.m_vMessages[0].find("Not a directory"), std::string::npos)
        << m_ui.m_vMessages[0];
}

} // namespace
