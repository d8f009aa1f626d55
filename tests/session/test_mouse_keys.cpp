// Giving mouse buttons functions through the session on the demo installation: the key
// function menu a button offers, completing each kind of choice, and the rules an assignment
// keeps (the last left click, the macro buffers, the mode switch in two modes, the matrix
// index), and the key-set buttons. The window's key panel and velkinctl both run these.
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <optional>

#include "config/SensorTable.h"
#include "session/KeyDialogRules.h"
#include "session/SessionFixture.h"
#include "storage/MacroFile.h"
#include "support/FakeClock.h"

namespace {

// Function words assigned by value. kMenu and kMiddle are entries 1 and 2 of kPrinted, and kOff is
// what the fixture puts on buttons 5 to 7. kRgb, planted in the device defaults, brings up the rgb
// menu entry.
constexpr uint32_t kMenu = 0x01000013;
constexpr uint32_t kMiddle = 0x01000012;
constexpr uint32_t kOff = 0x080000A2;
constexpr uint32_t kRgb = 0x080000A7;

// Answers what a choice asks for from what the test set, and records what it was asked.
class CScriptedInputs : public IMouseKeyInputs {
public:
    // Each answer method first records its kind in vAsked. If the test set no answer it reports a
    // cancel; otherwise it writes the scripted values and accepts.
    bool PickMacro(uint32_t& dwId) override {
        vAsked.push_back("macro");
        if (!oMacro)
            return false;
        dwId = *oMacro;
        return true;
    }
    bool CaptureCombo(uint8_t& byMod, uint8_t& byVk, uint8_t& byVk2) override {
        vAsked.push_back("combo");
        if (!oCombo)
            return false;
        byMod = (*oCombo)[0];
        byVk = (*oCombo)[1];
        byVk2 = (*oCombo)[2];
        return true;
    }
    // Keeps the key and the starting values the session passes in, so a test can check that the
    // dialog opens with the button's own setting.
    bool FireKey(const KeyAssign& cur, CFireKey& out) override {
        vAsked.push_back("fire");
        curSeen = cur;
        fireStart = out;
        if (!oFire)
            return false;
        out = *oFire;
        return true;
    }
    bool PickColour(uint32_t& dwColour) override {
        vAsked.push_back("colour");
        if (!oColour)
            return false;
        dwColour = *oColour;
        return true;
    }
    // The answer comes from fnGun, which may edit the preset in place and decides whether to
    // accept; with no function set, the dialog counts as cancelled.
    bool GunPreset(const KeyAssign& cur, CGunPreset& out) override {
        vAsked.push_back("gun");
        curSeen = cur;
        gunStart = out;
        return fnGun ? fnGun(out) : false;
    }

    // An empty optional means the user cancelled that question. Assigning a fresh object resets
    // every answer and vAsked.
    std::optional<uint32_t> oMacro;
    std::optional<std::array<uint8_t, 3>> oCombo;
    std::optional<CFireKey> oFire;
    std::optional<uint32_t> oColour;
    std::function<bool(CGunPreset&)> fnGun;
    std::vector<std::string> vAsked;
    // Holds what the last fire or gun dialog was given, filled in before the answer is known.
    KeyAssign curSeen{};
    CFireKey fireStart;
    CGunPreset gunStart;
};

class MouseKeysTest : public SessionTest {
protected:
    // Loads the profiles and gives every key set of every mode the same buttons. A test then
    // starts from the same state whatever mode or set it edits; buttons 5 to 7 get kOff and the
    // rest get 0.
    MouseKeysTest() {
        S().LoadProfiles();
        // Every mode and key set starts as the printed buttons of the demo mouse: left click
        // on button 1 only, the side and extra buttons off.
        Profile& p = Pro();
        for (auto& mode : p.Ms.Mode)
            for (auto& set : mode.Keys)
                for (int i = 0; i < MS_PROFILE_KEYS; ++i)
                    set[i] = Key(i < 5 ? kPrinted[i] : i < 8 ? kOff : 0);
        // Notifications raised during loading are cleared, so each test counts only its own.
        m_heard.v.clear();
    }
    static constexpr uint32_t kPrinted[5] = {FUN_LEFT_CLICK, kMenu, kMiddle, 0x01000014,
                                             0x01000015};
    // Builds an assignment with only the function word and the macro id set; every other field is
    // zero.
    static KeyAssign Key(uint32_t dwFun, uint32_t dwMacroId = 0) {
        KeyAssign k{};
        k.Main.dwFun = dwFun;
        k.Main.dwMacroId = dwMacroId;
        return k;
    }
    Profile& Pro() { return *S().Current(); }
    // Reads the button from the key set that MouseKeys::CurrentKeySet reports for mode m. Changing
    // a mode's nKeySet therefore moves what At refers to.
    KeyAssign& At(int m, int k) {
        return Pro().Ms.Mode[m].Keys[MouseKeys::CurrentKeySet(Pro(), m)][k];
    }
    // Returns the new macro's id, or 0 if the store refuses it.
    uint32_t AddMacro(CMacroStore& store, const std::string& strName) {
        StMacro m;
        NewMacroRecord(m, strName);
        return store.Add(m) ? m.dwId : 0;
    }
    std::vector<std::string> Names(const std::vector<CKeyMenuItem>& v) {
        std::vector<std::string> vNames;
        for (const CKeyMenuItem& e : v)
            vNames.push_back(e.strName);
        return vNames;
    }
    static bool Has(const std::vector<std::string>& v, const std::string& s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    }
    // Gives a lock entry's menu name: dpi-lock- followed by the DPI found at position nPos of the
    // current sensor's table.
    std::string LockName(int nPos) {
        return "dpi-lock-" +
               std::to_string(GetSensorDpiAt(m_var.Dev.Ms, m_var.Dev.Ms.nCurSensor, nPos));
    }
    // nMode stays -1 unless the test names the mode to edit.
    CKeyEditResult Choose(uint32_t dwWord, int nButton, int nMode = -1) {
        return S().ChooseMouseKey(dwWord, nButton, m_ui, m_inputs, nMode);
    }
    // The whole profile, to see that a refused or cancelled edit changed nothing.
    std::vector<uint8_t> Bytes() {
        // Takes a raw byte copy of the whole profile, so a change to any byte makes two copies
        // differ.
        const auto* p = reinterpret_cast<const uint8_t*>(&Pro());
        return std::vector<uint8_t>(p, p + sizeof(Profile));
    }

    CScriptedInputs m_inputs;
};

// ---- The menu.

TEST_F(MouseKeysTest, MenuOfTheDemoMouseInModeTwoHasEveryEntryInOrderWithItsSubMenus) {
    // Mode index 1 is the mode in which the demo menu shows its gun entries.
    Pro().Ms.nMode = 1;
    const std::vector<CKeyMenuItem> v = BuildMouseKeyMenu(m_var, &Pro(), 0);
    const std::vector<std::string> vTop = {
        "click",       "menu",      "middle",     "forward",       "back",       "scroll-up",
        "scroll-down", "move-left", "move-right", "triple-click",  "gun-preset", "gun-switch",
        "fire",        "combo",     "rgb-switch", "report-switch", "macro",      "custom-key",
        "mode-switch", "off",       "key-snipe",  "ex1",           "ex2",        "ex3",
        "ex4",         "ex5",       "ex6",        "dpi",           "media",      "dpi-lock"};
    const std::vector<std::string> vMedia = {
        "media-select", "play-pause",  "next-track", "previous-track", "stop",     "mute",
        "volume-up",    "volume-down", "mail",       "calculator",     "explorer", "home-page"};
    const std::vector<std::string> vDpi = {"dpi-up", "dpi-down", "dpi-loop", "dpi-up-min",
                                           "dpi-down-min"};
    std::vector<std::string> vAll = vTop;
    vAll.insert(vAll.end(), vMedia.begin(), vMedia.end());
    vAll.insert(vAll.end(), vDpi.begin(), vDpi.end());
    // Lock entries for table positions 7, 15 and 31 complete the list. The 30 top entries, 12
    // media, 5 DPI and 3 locks make 50, which is MOUSE_MENU_MAX.
    for (int nPos : {7, 15, 31})
        vAll.push_back(LockName(nPos));
    ASSERT_EQ(Names(v), vAll);
    ASSERT_EQ(v.size(), size_t(MOUSE_MENU_MAX));

    // These are the positions of dpi, media and dpi-lock in vTop, which nested entries name as
    // their parents.
    const int nDpi = 27, nMedia = 28, nLock = 29;
    for (size_t i = 0; i < v.size(); ++i) {
        // Entries 0 to 29 hang at the top, 30 to 41 under media, 42 to 46 under dpi, and 47 to 49
        // under dpi-lock.
        const int nParent = i < vTop.size()                       ? MOUSE_MENU_TOP
                            : i < vTop.size() + vMedia.size()     ? nMedia
                            : i < vTop.size() + vMedia.size() + 5 ? nDpi
                                                                  : nLock;
        EXPECT_EQ(v[i].nParent, nParent) << v[i].strName;
        // Only dpi and media are headings. dpi-lock stays a function that can be chosen, even
        // though the lock entries hang below it.
        EXPECT_EQ(v[i].bHeading, int(i) == nDpi || int(i) == nMedia) << v[i].strName;
    }
    // Words and texts of a few kinds: the catalogue's text, the gun entries as the menu's
    // words (the completion turns them into the key's), the locks by DPI table index.
    EXPECT_EQ(v[0].dwFun, FUN_LEFT_CLICK);
    EXPECT_EQ(v[0].strText, "Left click");
    EXPECT_EQ(v[10].dwFun, FUN_GUN_MENU);
    // Entry 23 is ex3, entry 38 is mail (the ninth media entry), and entry 49 is the lock for
    // position 31. That lock's word adds 31 * 256 = 7936 to the lock base.
    EXPECT_EQ(v[23].dwFun, 0x0B000002u);
    EXPECT_EQ(v[23].strText, "Extra key 3");
    EXPECT_EQ(v[38].dwFun, 0x03000030u);
    EXPECT_EQ(v[49].dwFun, 0x080000A6u + 31 * 256);
    // substr(9) strips the nine characters of dpi-lock-, so a lock entry's text is the DPI number
    // alone.
    EXPECT_EQ(v[49].strText, LockName(31).substr(9));
}

TEST_F(MouseKeysTest, MenuEntriesFollowTheMouseDescriptionAndTheButton) {
    struct CCase {
        const char* pszName;
        // fnSet edits the device description or the profile before the menu is built; with
        // bProfile false the menu is built with no profile.
        std::function<void(CGlobalVar&, Profile&)> fnSet;
        int nButton;
        bool bProfile;
        std::vector<std::string> vPresent, vAbsent;
    };
    const std::string strLock7 = LockName(7);
    const std::vector<CCase> cases = {
        {"demo, mode 1",
         [](CGlobalVar&, Profile&) {},
         0,
         true,
         {"move-left", "macro", "mode-switch", "dpi-lock", strLock7, "ex1", "custom-key",
          "dpi-up-min", "rgb-switch", "report-switch", "key-snipe"},
         {"gun-preset", "gun-switch", "rgb"}},
        {"no tilt",
         [](CGlobalVar& v, Profile&) { v.Dev.Ms.ShowMv = 0; },
         0,
         true,
         {"triple-click"},
         {"move-left", "move-right"}},
        {"scroll button",
         [](CGlobalVar&, Profile&) {},
         6,
         true,
         {"off", "custom-key"},
         {"macro", "mode-switch", "dpi-lock", strLock7}},
        {"second scroll button",
         [](CGlobalVar&, Profile&) {},
         7,
         true,
         {"off"},
         {"macro", "mode-switch", "dpi-lock"}},
        {"no scroll buttons",
         [](CGlobalVar& v, Profile&) { v.Dev.Ms.ScrollKey = -1; },
         6,
         true,
         {"macro", "mode-switch", "dpi-lock"},
         {}},
        {"no lock menu",
         [](CGlobalVar& v, Profile&) { v.Dev.Ms.SnipMenu[0] = 0; },
         0,
         true,
         {},
         {"dpi-lock", strLock7}},
        {"no fine steps",
         [](CGlobalVar& v, Profile&) { v.Dev.Ms.ShowDpiMin = 0; },
         0,
         true,
         {"dpi-up"},
         {"dpi-up-min", "dpi-down-min"}},
        {"gun keys in mode 2",
         [](CGlobalVar&, Profile& p) { p.Ms.nMode = 1; },
         0,
         true,
         {"gun-preset", "gun-switch"},
         {}},
        {"gun keys off",
         [](CGlobalVar& v, Profile& p) {
             p.Ms.nMode = 1;
             v.Dev.Ms.ShowPUBGMenu = 0;
         },
         0,
         true,
         {},
         {"gun-preset", "gun-switch"}},
        {"no gun firmware",
         [](CGlobalVar& v, Profile& p) {
             p.Ms.nMode = 1;
             // Firmware 0x0F takes away the gun preset entry even in mode index 1.
             v.MsFw = 0x0F;
         },
         0,
         true,
         {},
         {"gun-preset"}},
        {"mode 3",
         [](CGlobalVar&, Profile& p) { p.Ms.nMode = 2; },
         0,
         true,
         {"ex1"},
         {"gun-preset"}},
        {"no extra keys in mode 2",
         [](CGlobalVar& v, Profile& p) {
             p.Ms.nMode = 1;
             // This ShowEx value hides the extra keys in mode index 1 while the gun preset entry
             // stays.
             v.Dev.Ms.ShowEx = 0x10001;
         },
         0,
         true,
         {"gun-preset"},
         {"ex1"}},
        {"no profile",
         [](CGlobalVar&, Profile& p) { p.Ms.nMode = 1; },
         0,
         false,
         {"macro"},
         {"gun-preset", "ex1"}},
        {"light effect key",
         [](CGlobalVar& v, Profile&) { v.Dev.Keys.MsDefKey[2][20].Main.dwFun = kRgb; },
         0,
         true,
         {"rgb"},
         {}},
        {"no light switch",
         [](CGlobalVar& v, Profile&) { v.Dev.Ms.RgbSW = 0; },
         0,
         true,
         {},
         {"rgb-switch"}},
        {"light switch in the defaults",
         [](CGlobalVar& v, Profile&) {
             v.Dev.Ms.RgbSW = 0;
             // A light switch word in the default keys brings rgb-switch back even with RgbSW at
             // 0.
             v.Dev.Keys.MsDefKey[1][3].Main.dwFun = 0x080000AE;
         },
         0,
         true,
         {"rgb-switch"},
         {}},
        {"no report switch",
         [](CGlobalVar& v, Profile&) { v.Dev.Ms.ShowReportSw = 0; },
         0,
         true,
         {},
         {"report-switch"}},
        {"no custom key",
         [](CGlobalVar& v, Profile&) { v.Dev.Keys.nCustomKeyParam = 0; },
         0,
         true,
         {},
         {"custom-key"}},
        {"no mode switch in the defaults",
         [](CGlobalVar& v, Profile&) {
             // Turning off every default mode switch removes the mode-switch entry from the menu.
             for (auto& set : v.Dev.Keys.MsDefKey)
                 for (auto& k : set)
                     if (k.Main.dwFun == FUN_MODE_SWITCH)
                         k.Main.dwFun = kOff;
         },
         0,
         true,
         {},
         {"mode-switch"}},
        {"no sniper key",
         [](CGlobalVar& v, Profile&) { v.Dev.Ms.ShowKeySnip = 0; },
         0,
         true,
         {},
         {"key-snipe"}},
    };
    // Each case starts from the demo description and mode index 0, so one case's change does not
    // carry into the next.
    const CGlobalVar varDemo = m_var;
    for (const CCase& c : cases) {
        m_var = varDemo;
        Pro().Ms.nMode = 0;
        c.fnSet(m_var, Pro());
        // A negative result from FindMenuName means the name is not in the menu.
        const auto v = BuildMouseKeyMenu(m_var, c.bProfile ? &Pro() : nullptr, c.nButton);
        const auto vNames = Names(v);
        for (const std::string& s : c.vPresent) {
            EXPECT_GE(MouseKeys::FindMenuName(v, s), 0) << c.pszName << ": " << s;
        }
        for (const std::string& s : c.vAbsent) {
            EXPECT_LT(MouseKeys::FindMenuName(v, s), 0) << c.pszName << ": " << s;
        }
        EXPECT_LE(v.size(), size_t(MOUSE_MENU_MAX)) << c.pszName;
    }
}

TEST_F(MouseKeysTest, MenuDetailsTheLockEntriesOfAScrollButtonTheCapAndTheTexts) {
    // A scroll button has no lock entry and no lock values; every media entry stays a
    // function that can be chosen (no entry hangs below one).
    const auto vScroll = BuildMouseKeyMenu(m_var, &Pro(), 6);
    EXPECT_LT(MouseKeys::FindMenuName(vScroll, "dpi-lock"), 0);
    EXPECT_LT(MouseKeys::FindMenuName(vScroll, LockName(15)), 0);
    const int nMedia = MouseKeys::FindMenuName(vScroll, "media");
    ASSERT_GE(nMedia, 0);
    // For the scroll button, every entry below the top must name a heading as its parent.
    for (const CKeyMenuItem& item : vScroll) {
        if (item.nParent != MOUSE_MENU_TOP) {
            EXPECT_TRUE(vScroll[size_t(item.nParent)].bHeading) << item.strName;
        }
    }

    // Fifty entries at most: in mode 2 with the light effect key one lock entry is left out.
    Pro().Ms.nMode = 1;
    // The extra rgb entry pushes the list past 50, so the lock for position 31 is left out and the
    // menu ends with position 15.
    m_var.Dev.Keys.MsDefKey[0][20].Main.dwFun = kRgb;
    const auto vFull = BuildMouseKeyMenu(m_var, &Pro(), 0);
    ASSERT_EQ(vFull.size(), size_t(MOUSE_MENU_MAX));
    EXPECT_EQ(vFull.back().strName, LockName(15));
    EXPECT_LT(MouseKeys::FindMenuName(vFull, LockName(31)), 0);

    // A position past the sensor's resolutions has nothing to lock to.
    m_var.Dev.Ms.SnipMenu[3] = 250;
    // Position 250 lies beyond the sensor's resolutions, and no dpi-lock-0 entry may appear for
    // it.
    EXPECT_EQ(MouseKeys::FindMenuName(BuildMouseKeyMenu(m_var, &Pro(), 0), "dpi-lock-0"), -1);

    // Texts are cut to 39 UTF-16 units, never inside a character; the extra keys stop at the
    // first empty text.
    const std::string strLong = "Ä" + std::string(40, 'x');
    // Ä is one UTF-16 unit but two UTF-8 bytes, so cutting to 39 units keeps Ä and 38 x, the first
    // 2 + 38 bytes.
    const std::string strXml = "<r><config><tc_click>" + strLong +
                               "</tc_click><tc_ex1>One</tc_ex1><tc_ex2>Two</tc_ex2>"
                               "<tc_ex4>Four</tc_ex4></config></r>";
    // After this load tc_ex3 has no text, so ex3 drops out, and so does ex4 even though tc_ex4 has
    // one. custom-key loses both its text and its entry.
    ASSERT_TRUE(g_Text.LoadFromBytes(strXml.data(), strXml.size()));
    const auto vText = BuildMouseKeyMenu(m_var, &Pro(), 0);
    EXPECT_EQ(vText[0].strText, strLong.substr(0, 2 + 38));
    EXPECT_GE(MouseKeys::FindMenuName(vText, "ex2"), 0);
    EXPECT_LT(MouseKeys::FindMenuName(vText, "ex3"), 0);
    EXPECT_LT(MouseKeys::FindMenuName(vText, "ex4"), 0);
    EXPECT_LT(MouseKeys::FindMenuName(vText, "custom-key"), 0); // its text is empty now
}

// MouseKeyFunctionNames gives names with their words; no name may appear twice.
TEST_F(MouseKeysTest, FunctionNamesCoverEveryEntryOnce) {
    const auto vNames = MouseKeyFunctionNames(m_var);
    std::vector<std::string> v;
    for (const CKeyFunName& n : vNames)
        v.push_back(n.strName);
    std::vector<std::string> vSorted = v;
    std::sort(vSorted.begin(), vSorted.end());
    // After sorting, equal names would sit next to each other, so adjacent_find finding nothing
    // proves the names are unique.
    EXPECT_EQ(std::adjacent_find(vSorted.begin(), vSorted.end()), vSorted.end());
    // Every entry any configuration's menu shows has its name in the list, with its word.
    Pro().Ms.nMode = 1;
    m_var.Dev.Keys.MsDefKey[0][20].Main.dwFun = kRgb;
    m_var.Dev.Ms.SnipMenu[1] = 2; // room for every other entry
    // Every entry of this fullest menu has to appear in the name list with the same function word.
    for (const CKeyMenuItem& e : BuildMouseKeyMenu(m_var, &Pro(), 0)) {
        auto it = std::find_if(vNames.begin(), vNames.end(),
                               [&](const CKeyFunName& n) { return n.strName == e.strName; });
        ASSERT_NE(it, vNames.end()) << e.strName;
        EXPECT_EQ(it->dwFun, e.dwFun) << e.strName;
    }
}

// ---- Completing a choice.

TEST_F(MouseKeysTest, EachKindOfChoiceIsCompletedIntoItsKey) {
    // Every case chooses a word for button 3 of mode index 0. Each gives a scripted answer, the
    // one question it should raise, and the fields expected afterwards.
    const uint32_t dwMacro = AddMacro(m_macros, "Greeting");
    struct CCase {
        const char* pszName;
        uint32_t dwWord;
        std::function<void(CScriptedInputs&)> fnAnswer;
        const char* pszAsked; // what the user was asked, or null
        uint32_t dwFun, dwParam, dwMacroId;
        uint8_t byMod, byVk, byVk2;
    };
    CFireKey fire;
    fire.byKey = 0xF2;
    fire.nInterval = 30;
    fire.nCount = 4;
    // Rapid fire packs key 0xF2, interval 30 = 0x1E and count 4 into dwParam 0xF21E04. A
    // combination with no modifier and no second key becomes word 0x020000A0. Lock position 15 is
    // stored as FUN_DPI_LOCK with param 15 + 1 = 16, and the plain lock with 1.
    const std::vector<CCase> cases = {
        {"plain", kMiddle, nullptr, nullptr, kMiddle, 0, 0, 0, 0, 0},
        {"unknown word", 0x07123456, nullptr, nullptr, 0x07123456, 0, 0, 0, 0, 0},
        {"macro", FUN_MACRO, [&](CScriptedInputs& i) { i.oMacro = dwMacro; }, "macro", FUN_MACRO, 0,
         dwMacro, 0, 0, 0},
        {"combination", FUN_COMBO,
         [](CScriptedInputs& i) {
             i.oCombo = std::array<uint8_t, 3>{3, 0x41, 0x42};
         },
         "combo", FUN_COMBO, 0, 0, 3, 0x41, 0x42},
        {"key without modifier", FUN_COMBO,
         [](CScriptedInputs& i) {
             i.oCombo = std::array<uint8_t, 3>{0, 0x41, 0};
         },
         "combo", 0x020000A0, 0, 0, 0, 0x41, 0},
        {"rapid fire", FUN_FIRE, [&](CScriptedInputs& i) { i.oFire = fire; }, "fire", FUN_FIRE,
         0xF21E04, 0, 0, 0, 0},
        {"resolution lock", FUN_DPI_LOCK, nullptr, nullptr, FUN_DPI_LOCK, 1, 0, 0, 0, 0},
        {"lock to position 15", FUN_DPI_LOCK + 15 * 256, nullptr, nullptr, FUN_DPI_LOCK, 16, 0, 0,
         0, 0},
        {"sniper key", FUN_KEY_SNIPE, [](CScriptedInputs& i) { i.oColour = 0x00FF8000; }, "colour",
         FUN_KEY_SNIPE, 0x00FF8000, 0, 0, 0, 0},
        {"custom key", FUN_CUSTOM_KEY, nullptr, nullptr, FUN_CUSTOM_KEY, 1, 0, 0, 0, 0},
        {"extra key 2", 0x0B000001, nullptr, nullptr, 0x0B000001, 0x52, 0, 0, 0, 0},
        {"gun switch", FUN_GUN_SWITCH_MENU, nullptr, nullptr, FUN_GUN_SWITCH, 0, 0, 0, 0, 0},
    };
    for (const CCase& c : cases) {
        m_inputs = CScriptedInputs{};
        if (c.fnAnswer)
            c.fnAnswer(m_inputs);
        // Button 3 starts from kOff in every case, so no earlier case's result remains.
        At(0, 3) = Key(kOff);
        At(0, 3).Fn.dwFun = 0x12345678; // every assignment writes a whole new record
        m_heard.v.clear();
        const CKeyEditResult r = Choose(c.dwWord, 3);
        ASSERT_EQ(r.eResult, EKeyEdit::Done) << c.pszName;
        EXPECT_EQ(r.nApplyFlag, 1) << c.pszName;
        EXPECT_EQ(m_inputs.vAsked,
                  c.pszAsked ? std::vector<std::string>{c.pszAsked} : std::vector<std::string>{})
            << c.pszName;
        const KeyAssign& k = At(0, 3);
        EXPECT_EQ(k.Main.dwFun, c.dwFun) << c.pszName;
        EXPECT_EQ(k.Main.dwParam, c.dwParam) << c.pszName;
        EXPECT_EQ(k.Main.dwMacroId, c.dwMacroId) << c.pszName;
        EXPECT_EQ(k.Main.byMod, c.byMod) << c.pszName;
        EXPECT_EQ(k.Main.byVk, c.byVk) << c.pszName;
        EXPECT_EQ(k.Main.byVk2, c.byVk2) << c.pszName;
        EXPECT_EQ(k.Fn.dwFun, 0u) << c.pszName;
        // The matrix index comes from the device default for button 3 in key set 0, whatever
        // function is chosen.
        EXPECT_EQ(k.Main.nMatrixInx, m_var.Dev.Keys.MsDefKey[0][3].Main.nMatrixInx) << c.pszName;
        // A completed choice gives exactly one MouseKeys notice, naming button 3, and tells the
        // user nothing.
        ASSERT_EQ(m_heard.v.size(), 1u) << c.pszName;
        EXPECT_EQ(m_heard.v[0].eWhat, ESessionChange::MouseKeys);
        EXPECT_EQ(m_heard.v[0].nValue, 3);
        EXPECT_TRUE(m_ui.vTold.empty()) << c.pszName;
    }
}

TEST_F(MouseKeysTest, ACancelledOrEmptyInputChangesNothing) {
    AddMacro(m_macros, "Greeting");
    // Each pair is a word and a scripted answer. nullptr leaves every answer empty, so the
    // question is cancelled; a combination with a second key but no first key also counts as
    // empty.
    const std::vector<std::pair<uint32_t, std::function<void(CScriptedInputs&)>>> cases = {
        {FUN_MACRO, nullptr},
        {FUN_COMBO, nullptr},
        {FUN_COMBO,
         [](CScriptedInputs& i) {
             i.oCombo = std::array<uint8_t, 3>{0, 0, 0x41};
         }},
        {FUN_FIRE, nullptr},
        {FUN_KEY_SNIPE, nullptr},
        {FUN_GUN_MENU, nullptr},
    };
    // Mode index 1 is made current so the gun menu choice reaches its question.
    Pro().Ms.nMode = 1;
    for (const auto& [dwWord, fnAnswer] : cases) {
        m_inputs = CScriptedInputs{};
        if (fnAnswer)
            fnAnswer(m_inputs);
        const auto before = Bytes();
        m_heard.v.clear();
        // Each case asks one question and returns Cancelled, leaving the profile bytes, the
        // notices and the user's messages unchanged.
        EXPECT_EQ(Choose(dwWord, 3).eResult, EKeyEdit::Cancelled) << std::hex << dwWord;
        EXPECT_EQ(m_inputs.vAsked.size(), 1u) << std::hex << dwWord;
        EXPECT_TRUE(Bytes() == before) << std::hex << dwWord;
        EXPECT_TRUE(m_heard.v.empty());
        EXPECT_TRUE(m_ui.vTold.empty());
    }
}

TEST_F(MouseKeysTest, RefusedChoicesTellWhyAndChangeNothing) {
    struct CCase {
        const char* pszName;
        uint32_t dwWord;
        int nButton;
        std::function<void()> fnSet;
        const char* pszTold; // text id told through the session's user
        const char* pszBox;  // or the platform box's text
    };
    // A refusal's reason goes either to the session's user as a text id or to a platform box with
    // fixed text; these cases never use both.
    const std::vector<CCase> cases = {
        {"no macros yet", FUN_MACRO, 3, nullptr, "tc_msg9", nullptr},
        {"second sniper key", FUN_KEY_SNIPE, 3, [this] { At(0, 6).Main.dwFun = FUN_KEY_SNIPE; },
         "tc_keysnipe2", nullptr},
        {"extra key without its value", 0x0B000002, 3, nullptr, nullptr, "Wrong Ex Key Index"},
        {"extra key past six", 0x0B000006, 3, nullptr, nullptr, "Wrong Ex Key Index"},
        {"last left click", kMenu, 0, nullptr, "tc_ms12", nullptr},
        {"left click only beyond the buttons", kMenu, 0,
         [this] { At(0, 8).Main.dwFun = FUN_LEFT_CLICK; }, "tc_ms12", nullptr},
    };
    for (const CCase& c : cases) {
        m_inputs = CScriptedInputs{};
        // A colour answer is ready, so an empty vAsked shows that the sniper refusal comes before
        // the question is asked.
        m_inputs.oColour = 0xFF;
        if (c.fnSet)
            c.fnSet();
        const auto before = Bytes();
        m_ui.vTold.clear();
        m_boxes.m_vEntries.clear();
        m_heard.v.clear();
        EXPECT_EQ(Choose(c.dwWord, c.nButton).eResult, EKeyEdit::Refused) << c.pszName;
        EXPECT_TRUE(Bytes() == before) << c.pszName;
        EXPECT_TRUE(m_heard.v.empty()) << c.pszName;
        EXPECT_TRUE(m_inputs.vAsked.empty()) << c.pszName;
        if (c.pszTold) {
            EXPECT_EQ(m_ui.vTold, std::vector<std::string>{Txt(c.pszTold)}) << c.pszName;
            EXPECT_TRUE(m_boxes.m_vEntries.empty()) << c.pszName;
        } else {
            EXPECT_TRUE(m_ui.vTold.empty()) << c.pszName;
            ASSERT_EQ(m_boxes.m_vEntries.size(), 1u) << c.pszName;
            EXPECT_EQ(m_boxes.m_vEntries[0].strText, c.pszBox) << c.pszName;
        }
    }
    // The sniper key may be given again to the button that has it.
    m_inputs.oColour = 0xFF;
    // Button 6 still holds the sniper key set in the second case, because that refusal changed
    // nothing. Choosing it again on that same button is accepted.
    EXPECT_EQ(Choose(FUN_KEY_SNIPE, 6).eResult, EKeyEdit::Done);
}

TEST_F(MouseKeysTest, NothingHappensWithoutAProfile) {
    // With no current profile, each entry point returns NoProfile without asking a question or
    // raising a notice.
    S().proList.SetCurrent(nullptr);
    m_inputs.oColour = 1;
    EXPECT_EQ(Choose(FUN_KEY_SNIPE, 3).eResult, EKeyEdit::NoProfile);
    EXPECT_EQ(S().AssignMouseKey(3, Key(kMenu), m_ui).eResult, EKeyEdit::NoProfile);
    EXPECT_EQ(S().SelectMouseKeySet(1).eResult, EKeyEdit::NoProfile);
    EXPECT_TRUE(m_inputs.vAsked.empty());
    EXPECT_TRUE(m_heard.v.empty());
}

// ---- The rules of an assignment.

TEST_F(MouseKeysTest, TheLastLeftClickStaysUntilAnotherButtonHasOne) {
    // Button 0 holds the only left click in mode index 0, so replacing it is refused and the user
    // is told why.
    EXPECT_EQ(S().AssignMouseKey(0, Key(kMenu), m_ui).eResult, EKeyEdit::Refused);
    EXPECT_EQ(At(0, 0).Main.dwFun, FUN_LEFT_CLICK);
    // Left click on the same button again is always allowed.
    EXPECT_EQ(S().AssignMouseKey(0, Key(FUN_LEFT_CLICK), m_ui).eResult, EKeyEdit::Done);
    // Another mode's left click does not count.
    At(1, 4).Main.dwFun = FUN_LEFT_CLICK;
    EXPECT_EQ(S().AssignMouseKey(0, Key(kMenu), m_ui).eResult, EKeyEdit::Refused);
    // A second left click makes the first free.
    EXPECT_EQ(S().AssignMouseKey(4, Key(FUN_LEFT_CLICK), m_ui).eResult, EKeyEdit::Done);
    EXPECT_EQ(S().AssignMouseKey(0, Key(kMenu), m_ui).eResult, EKeyEdit::Done);
    EXPECT_EQ(At(0, 0).Main.dwFun, kMenu);
    // Button 0 now has the menu function, so button 4 holds the only left click and cannot give it
    // up.
    EXPECT_EQ(S().AssignMouseKey(4, Key(kMiddle), m_ui).eResult, EKeyEdit::Refused);
    // One tc_ms12 message is told for each of the three refusals.
    EXPECT_EQ(m_ui.vTold, std::vector<std::string>(3, Txt("tc_ms12")));
}

TEST_F(MouseKeysTest, TenDistinctMacrosFillTheBuffersOfTheThreeModes) {
    std::vector<uint32_t> vIds;
    for (int i = 0; i < 12; ++i)
        vIds.push_back(AddMacro(m_macros, "M" + std::to_string(i)));
    // Ten distinct macros over the three modes' current key sets (mode 3 in key set 2).
    Pro().Ms.Mode[2].nKeySet = 2;
    // Key set 2 becomes current for mode index 2, so key set 0 of that mode stops counting. Ids 0
    // to 3 go to buttons 1 to 4 of mode 0, ids 4 to 7 to mode 1, and ids 8 and 9 to mode 2: ten
    // distinct macros.
    for (int i = 0; i < 4; ++i)
        At(0, 1 + i) = Key(FUN_MACRO, vIds[size_t(i)]);
    for (int i = 4; i < 8; ++i)
        At(1, i - 3) = Key(FUN_MACRO, vIds[size_t(i)]);
    At(2, 1) = Key(FUN_MACRO, vIds[8]);
    At(2, 2) = Key(FUN_MACRO, vIds[9]);
    At(2, 3) = Key(FUN_MACRO, vIds[0]); // a second button of one macro takes no buffer
    // Not counted: key set 0 of mode 3 is not current, button 21 is never sent, an id that
    // is no longer in the store, a bullet macro in another store.
    Pro().Ms.Mode[2].Keys[0][5] = Key(FUN_MACRO, vIds[11]);
    At(1, 20) = Key(FUN_MACRO, vIds[11]);
    At(1, 6) = Key(FUN_MACRO, 0xABCDEF);

    struct CCase {
        int nMode, nButton;
        uint32_t dwId;
        bool bTaken;
    };
    // Cases run in order and keep their changes. Once id 10 replaces id 8, the ten are ids 0 to 7,
    // 9 and 10. Id 11 then cannot replace id 0 on mode 0 button 1, because mode 2 button 3 still
    // holds id 0.
    const CCase cases[] = {
        {0, 6, vIds[10], false},                         // an eleventh
        {2, 6, vIds[11], false}, {0, 6, vIds[3], true},  // one of the ten
        {2, 7, vIds[9], true},   {2, 1, vIds[10], true}, // replaces the only button of macro 8
        {0, 1, vIds[11], false}, // replaces macro 0, which a button of mode 3 still holds
    };
    for (const CCase& c : cases) {
        m_ui.vTold.clear();
        const CKeyEditResult r =
            S().AssignMouseKey(c.nButton, Key(FUN_MACRO, c.dwId), m_ui, c.nMode);
        EXPECT_EQ(r.eResult, c.bTaken ? EKeyEdit::Done : EKeyEdit::Refused) << c.nMode << c.nButton;
        EXPECT_EQ(At(c.nMode, c.nButton).Main.dwMacroId == c.dwId, c.bTaken);
        // Each refusal tells the user once, with tc_msg26.
        EXPECT_EQ(m_ui.vTold.size(), c.bTaken ? 0u : 1u);
        if (!c.bTaken) {
            EXPECT_EQ(m_ui.vTold[0], Txt("tc_msg26"));
        }
    }
}

TEST_F(MouseKeysTest, TheSameButtonOfAnotherModeKeepsItsBuffer) {
    std::vector<uint32_t> vIds;
    for (int i = 0; i < 11; ++i)
        vIds.push_back(AddMacro(m_macros, "M" + std::to_string(i)));
    // Nine macros around button 4 of mode 1, the tenth on button 4 of mode 2.
    const int aButtons[] = {1, 2, 4, 5, 6, 7};
    for (int i = 0; i < 6; ++i)
        At(0, aButtons[i]) = Key(FUN_MACRO, vIds[size_t(i)]);
    for (int i = 6; i < 9; ++i)
        At(1, aButtons[i - 6]) = Key(FUN_MACRO, vIds[size_t(i)]);
    At(1, 3) = Key(FUN_MACRO, vIds[9]);
    At(0, 3) = Key(kOff);
    // Mode 2 keeps macro 9 on its button 4, so a new macro there in mode 1 is an eleventh.
    EXPECT_EQ(S().AssignMouseKey(3, Key(FUN_MACRO, vIds[10]), m_ui, 0).eResult, EKeyEdit::Refused);
    EXPECT_EQ(At(0, 3).Main.dwFun, kOff);
}

TEST_F(MouseKeysTest, SharedBuffersOfFirmwareOneAndThreeCountMacrosAndBulletsTogether) {
    std::vector<uint32_t> vMacros, vBullets;
    for (int i = 0; i < 14; ++i) {
        vMacros.push_back(AddMacro(m_macros, "M" + std::to_string(i)));
        vBullets.push_back(AddMacro(m_bullets, "B" + std::to_string(i)));
    }
    // nMacros on mode 1, nBullets on mode 2 and 3.
    auto Fill = [&](int nMacros, int nBullets) {
        // Fill clears buttons 1 to 19 of each mode's current set, leaving button 0. It puts the
        // macros on mode 0 and the bullets ten to a mode, starting at mode 1.
        for (int m = 0; m < 3; ++m)
            for (int i = 1; i < 20; ++i)
                At(m, i) = Key(kOff);
        for (int i = 0; i < nMacros; ++i)
            At(0, 1 + i) = Key(FUN_MACRO, vMacros[size_t(i)]);
        for (int i = 0; i < nBullets; ++i)
            At(1 + i / 10, 1 + i % 10) = Key(FUN_BULLET, vBullets[size_t(i)]);
    };
    struct CCase {
        int nFw, nMacros, nBullets;
        uint32_t dwFun;
        bool bTaken;
    };
    // With firmware 0x11 and 0x13, macros and bullets share one count. 6 + 7 = 13 leave room for a
    // fourteenth but 7 + 7 = 14 do not, and a ninth bullet macro is refused. Firmware 0x12 counts
    // ten of each separately.
    const CCase cases[] = {
        {0x11, 6, 7, FUN_MACRO, true},  // 13 together
        {0x11, 7, 7, FUN_MACRO, false}, // 14
        {0x13, 6, 7, FUN_BULLET, true},
        {0x13, 6, 8, FUN_MACRO, false}, // eight bullet macros are the most
        {0x11, 0, 8, FUN_BULLET, false},
        {0x12, 9, 9, FUN_MACRO, true}, // other firmware: ten of each
        {0x12, 10, 9, FUN_MACRO, false},
        {0x12, 10, 9, FUN_BULLET, true},
        {0x12, 0, 10, FUN_BULLET, false},
    };
    for (const CCase& c : cases) {
        m_var.MsFw = c.nFw;
        Fill(c.nMacros, c.nBullets);
        const uint32_t dwId = c.dwFun == FUN_MACRO ? vMacros[13] : vBullets[13];
        // The new key goes on button 19 of mode index 2, which Fill left off.
        const CKeyEditResult r = S().AssignMouseKey(19, Key(c.dwFun, dwId), m_ui, 2);
        EXPECT_EQ(r.eResult, c.bTaken ? EKeyEdit::Done : EKeyEdit::Refused)
            << std::hex << c.nFw << std::dec << " " << c.nMacros << "+" << c.nBullets;
    }
}

TEST_F(MouseKeysTest, TheModeSwitchGoesIntoModesOneAndTwoAndLeavesBoth) {
    // Mode index 2 is current, and mode index 1 uses key set 1.
    Pro().Ms.nMode = 2;
    Pro().Ms.Mode[1].nKeySet = 1;
    At(2, 3) = Key(kOff);
    KeyAssign sw = Key(FUN_MODE_SWITCH);
    sw.Main.nMatrixInx = 77;
    // Assigned in the current mode, the switch is written to modes 0 and 1 with the device
    // default's matrix index, not the 77 passed in.
    ASSERT_EQ(S().AssignMouseKey(3, sw, m_ui).eResult, EKeyEdit::Done);
    const int32_t nMatrix = m_var.Dev.Keys.MsDefKey[0][3].Main.nMatrixInx;
    for (int m : {0, 1}) {
        EXPECT_EQ(At(m, 3).Main.dwFun, FUN_MODE_SWITCH) << m;
        EXPECT_EQ(At(m, 3).Main.nMatrixInx, nMatrix) << m;
    }
    EXPECT_EQ(At(2, 3).Main.dwFun, kOff); // the current mode itself is not written
    EXPECT_EQ(Pro().Ms.Mode[1].Keys[0][3].Main.dwFun, 0x01000014u); // nor another key set

    // Anything else on that button, in any mode, gives both modes their default back first.
    ASSERT_EQ(S().AssignMouseKey(3, Key(kMiddle), m_ui).eResult, EKeyEdit::Done);
    // The default compared against is button 3 of key set 0 in the device table.
    const KeyAssign& def = m_var.Dev.Keys.MsDefKey[0][3];
    for (int m : {0, 1}) {
        EXPECT_EQ(std::memcmp(&At(m, 3), &def, sizeof def), 0) << m;
    }
    EXPECT_EQ(At(2, 3).Main.dwFun, kMiddle);

    // Assigned in mode 1 itself, the new function replaces the default there.
    ASSERT_EQ(S().AssignMouseKey(3, sw, m_ui, 0).eResult, EKeyEdit::Done);
    ASSERT_EQ(S().AssignMouseKey(3, Key(kOff), m_ui, 0).eResult, EKeyEdit::Done);
    EXPECT_EQ(At(0, 3).Main.dwFun, kOff);
    // Mode 1 gets its default back, while mode 0 keeps kOff.
    EXPECT_EQ(std::memcmp(&At(1, 3), &def, sizeof def), 0);
    EXPECT_EQ(Pro().Ms.nMode, 2); // editing another mode never changes the current one
}

TEST_F(MouseKeysTest, GunPresetIsCountedAskedAndStoredWithItsOption) {
    Pro().Ms.nMode = 1;
    // byGunOpt starts at 0 so the option a completed choice stores can be seen.
    Pro().Ms.Mode[1].byGunOpt = 0;
    // Eight gun keys in mode 2's current key set: more than key count (8) - 1.
    for (int i = 10; i < 18; ++i)
        At(1, i) = Key(FUN_GUN_KEY);
    m_inputs.fnGun = [](CGunPreset& g) {
        g.nGun = 2;
        g.nLevel = 1;
        g.nRecoil = 40;
        g.nSpeed = 30;
        g.dwColour = 0x0000FF;
        g.byGunOpt = 1;
        return true;
    };
    // With eight gun keys, the choice is refused before the dialog opens, and the option stays 0.
    EXPECT_EQ(Choose(FUN_GUN_MENU, 3).eResult, EKeyEdit::Refused);
    EXPECT_EQ(m_ui.vTold, std::vector<std::string>{Txt("tc_chiji20")});
    EXPECT_TRUE(m_inputs.vAsked.empty());
    EXPECT_EQ(Pro().Ms.Mode[1].byGunOpt, 0);

    // A button that is a gun key already is not counted against.
    At(1, 3) = Key(FUN_GUN_KEY);
    // The button's own preset and colour are placed here so the dialog's starting values can be
    // compared with them.
    At(1, 3).Main.dwParam = GunParam({0, 4, 2, 50, 60, 0, 0, 0});
    At(1, 3).dwGun = 0x123456;
    ASSERT_EQ(Choose(FUN_GUN_MENU, 3).eResult, EKeyEdit::Done);
    EXPECT_EQ(m_inputs.gunStart.nGun, 4); // the dialog starts from the button's preset
    EXPECT_EQ(m_inputs.gunStart.nRecoil, 50);
    EXPECT_EQ(m_inputs.gunStart.dwColour, 0x123456u);
    EXPECT_EQ(At(1, 3).Main.dwFun, FUN_GUN_KEY);
    // For gun 2, level 1, recoil 40 and speed 30 the answer is packed into dwParam 0x1E280012. The
    // colour goes to dwGun and the option to the mode's byGunOpt.
    EXPECT_EQ(At(1, 3).Main.dwParam, 0x1E280012u);
    EXPECT_EQ(At(1, 3).dwGun, 0x0000FFu);
    EXPECT_EQ(Pro().Ms.Mode[1].byGunOpt, 1);

    // Seven are allowed on another button; the bullet kind binds a bullet macro.
    At(1, 10) = Key(kOff);
    // This leaves buttons 12 to 17 and button 3 as gun keys, seven in all.
    At(1, 11) = Key(kOff);
    const uint32_t dwBullet = AddMacro(m_bullets, "Spray");
    m_inputs.fnGun = [dwBullet](CGunPreset& g) {
        // Kind 1 makes the choice a bullet key bound to the chosen bullet macro, and its option 0
        // is stored.
        g.nKind = 1;
        g.dwBulletId = dwBullet;
        g.byGunOpt = 0;
        return true;
    };
    At(1, 4) = Key(kOff);
    ASSERT_EQ(Choose(FUN_GUN_MENU, 4).eResult, EKeyEdit::Done);
    EXPECT_EQ(At(1, 4).Main.dwFun, FUN_BULLET);
    EXPECT_EQ(At(1, 4).Main.dwMacroId, dwBullet);
    EXPECT_EQ(Pro().Ms.Mode[1].byGunOpt, 0);

    // A refused assignment keeps the option as it was.
    Pro().Ms.Mode[1].byGunOpt = 0;
    m_inputs.fnGun = [](CGunPreset& g) {
        g.byGunOpt = 1;
        return true;
    };
    // Buttons 1 to 4 are cleared, so button 0 holds the only left click of mode index 1.
    At(1, 1) = Key(kOff);
    At(1, 2) = Key(kOff);
    At(1, 3) = Key(kOff);
    At(1, 4) = Key(kOff);
    ASSERT_EQ(Choose(FUN_GUN_MENU, 0).eResult, EKeyEdit::Refused); // the last left click
    EXPECT_EQ(Pro().Ms.Mode[1].byGunOpt, 0);
}

TEST_F(MouseKeysTest, RapidFireStartsFromTheButtonsOwn) {
    At(0, 3) = Key(FUN_FIRE);
    At(0, 3).Main.dwParam = 0xF31405;
    CFireKey fire;
    fire.byKey = 0xF0;
    fire.nInterval = 5;
    fire.nCount = 255;
    m_inputs.oFire = fire;
    // The button's 0xF31405 opens the dialog at key 0xF3, interval 0x14 and count 5. The answer of
    // 0xF0, 5 and 255 is stored as 0xF005FF.
    ASSERT_EQ(Choose(FUN_FIRE, 3).eResult, EKeyEdit::Done);
    EXPECT_EQ(m_inputs.curSeen.Main.dwParam, 0xF31405u);
    EXPECT_EQ(m_inputs.fireStart.byKey, 0xF3);
    EXPECT_EQ(m_inputs.fireStart.nInterval, 0x14);
    EXPECT_EQ(m_inputs.fireStart.nCount, 5);
    EXPECT_EQ(At(0, 3).Main.dwParam, 0xF005FFu);
}

TEST_F(MouseKeysTest, AnotherModeIsEditedWithoutBecomingCurrent) {
    m_inputs.oColour = 0x00AABBCC;
    // Editing mode index 2 writes only there: mode 0 keeps its printed function and stays current.
    ASSERT_EQ(Choose(FUN_KEY_SNIPE, 3, 2).eResult, EKeyEdit::Done);
    EXPECT_EQ(At(2, 3).Main.dwFun, FUN_KEY_SNIPE);
    EXPECT_EQ(At(0, 3).Main.dwFun, 0x01000014u);
    EXPECT_EQ(Pro().Ms.nMode, 0);
    EXPECT_EQ(m_heard.Count(ESessionChange::Mode), 0);
}

// ---- Key-set buttons and the apply an edit asks for.

TEST_F(MouseKeysTest, KeySetButtonsStoreTheSetWhereTheFirmwareKeepsItAndAskForTheirApply) {
    // Only slots 0 and 2 of KeySwVk have a key, so two key-set buttons are counted and the button
    // for set 1 is not shown.
    m_var.Dev.Ms.KeySwVk[0] = 0x70;
    m_var.Dev.Ms.KeySwVk[2] = 0x72;
    EXPECT_EQ(MouseKeys::KeySetButtonCount(m_var), 2);
    struct CCase {
        int nFw, nMode;
        bool bShown, bStored;
    };
    // Firmware and current mode decide whether the buttons show and whether the chosen set is
    // stored in the mode. Selecting set 2 still returns Done, notifies, and asks for apply flag 1
    // even when nothing is stored.
    const CCase cases[] = {
        {0x12, 1, true, true},  {0x112, 1, true, true}, {0x212, 1, true, true},
        {0x13, 1, true, false}, {0x10, 1, true, false}, {0x0F, 1, false, false},
        {0x12, 0, false, true},
    };
    for (const CCase& c : cases) {
        m_var.MsFw = c.nFw;
        Pro().Ms.nMode = c.nMode;
        Pro().Ms.Mode[c.nMode].nKeySet = 0;
        // KeySetButtonShown for set 2 follows the same answer as the whole group.
        EXPECT_EQ(MouseKeys::KeySetButtonsShown(m_var, &Pro()), c.bShown) << std::hex << c.nFw;
        EXPECT_EQ(MouseKeys::KeySetButtonShown(m_var, &Pro(), 2), c.bShown) << std::hex << c.nFw;
        EXPECT_FALSE(MouseKeys::KeySetButtonShown(m_var, &Pro(), 1));
        m_heard.v.clear();
        // bStored starts at the opposite of the expected answer, so the call has to write it.
        bool bStored = !c.bStored;
        const CKeyEditResult r = S().SelectMouseKeySet(2, &bStored);
        EXPECT_EQ(r.eResult, EKeyEdit::Done);
        EXPECT_EQ(bStored, c.bStored) << std::hex << c.nFw;
        EXPECT_EQ(Pro().Ms.Mode[c.nMode].nKeySet, c.bStored ? 2 : 0) << std::hex << c.nFw;
        ASSERT_EQ(m_heard.v.size(), 1u);
        EXPECT_EQ(m_heard.v[0].eWhat, ESessionChange::KeySet);
        EXPECT_EQ(m_heard.v[0].nValue, 2);
        EXPECT_EQ(r.nApplyFlag, 1);
    }
    // A gun key in mode 2's current key set sends the gun data too.
    m_var.MsFw = 0x12;
    Pro().Ms.nMode = 1;
    // A gun key in key set 1 of mode index 1 makes selecting that set ask for flag 3. Set 0 asks
    // for 1, and set 3 is refused.
    Pro().Ms.Mode[1].Keys[1][9] = Key(FUN_GUN_KEY);
    EXPECT_EQ(S().SelectMouseKeySet(0).nApplyFlag, 1);
    EXPECT_EQ(S().SelectMouseKeySet(1).nApplyFlag, 3);
    EXPECT_EQ(S().SelectMouseKeySet(3).eResult, EKeyEdit::Refused);
}

TEST_F(MouseKeysTest, AnEditsApplyGoesOutOnlyWithApplyNow) {
    AddModels(true);
    // Both hooks are in place before the apply thread starts: it reads them.
    CFakeClock clock; // the encoder's pauses pass at once
    CLogCapture log;
    S().StartApplyThreads();
    // This is the mouse family's apply thread, which the checks below watch.
    CApplyThread* pThread = S().Apply(FAMILY_MOUSE);
    ASSERT_NE(pThread, nullptr);
    // ApplyNow sends nothing while m_var.ApplyNow is 0 or the requested flag is 0. The third call,
    // with flag 3, starts and the thread handles exactly one apply.
    m_var.ApplyNow = 0;
    EXPECT_FALSE(S().ApplyNow(FAMILY_MOUSE, 1));
    m_var.ApplyNow = 1;
    EXPECT_FALSE(S().ApplyNow(FAMILY_MOUSE, 0));
    EXPECT_TRUE(S().ApplyNow(FAMILY_MOUSE, 3));
    ASSERT_TRUE(pThread->WaitHandled(1, 20000));
    EXPECT_EQ(pThread->Handled(), 1);
    // The log has to show that the handled apply carried flags 3.
    EXPECT_TRUE(log.Has("nFlag=0x3")) << "no apply with flags 3 started";
    // The threads are stopped before the fixture and the fake clock go away.
    S().StopApplyThreads();
}

} // namespace
