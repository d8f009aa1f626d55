// The key function menu of a mouse button and the key panel's pure questions.
#include "session/MouseKeys.h"

#include <cstdio>

#include "config/SensorTable.h"
#include "config/TextCatalogue.h"
#include "config/TextEncoding.h"

namespace {

// Menu texts are cut to this many UTF-16 units in Add.
constexpr size_t kMenuTextUnits = 39;
// The key count that KeyCount reports when the device has no sensor configuration.
constexpr int kNoDescKeyCount = 7;
// The most lock positions read from SnipMenu. SnipMenu holds a flag, then a count, then the
// positions from index 2.
constexpr int kSnipeMenuMax = 15;

// Every function the menu can offer with its velkinctl name, in menu order.
struct CFunEntry {
    // Each entry pairs a text id looked up with Txt, the function word that choosing the entry
    // stores, and the name velkinctl uses for it.
    const char* pszTextId;
    uint32_t dwFun;
    const char* pszName;
};

// The function words of the DPI and media headings, under which their sub-entries hang.
constexpr uint32_t kDpiHead = 0x08000000;
constexpr uint32_t kMediaHead = 0x04000000;

constexpr CFunEntry kClick = {"tc_click", FUN_LEFT_CLICK, "click"};
// Offered on every button, first and in this order.
constexpr CFunEntry kAlways[] = {
    kClick,
    {"tc_menu", 0x01000013, "menu"},
    {"tc_middle", 0x01000012, "middle"},
    {"tc_forward", 0x01000014, "forward"},
    {"tc_back", 0x01000015, "back"},
    {"tc_scrollup", 0x01000018, "scroll-up"},
    {"tc_scrolldown", 0x01000019, "scroll-down"},
};
constexpr CFunEntry kMoveLeft = {"tc_mvl", 0x0100001A, "move-left"};
constexpr CFunEntry kMoveRight = {"tc_mvr", 0x0100001B, "move-right"};
constexpr CFunEntry kTriple = {"tc_three", 0x01000017, "triple-click"};
constexpr CFunEntry kGun = {"tc_chiji1", FUN_GUN_MENU, "gun-preset"};
constexpr CFunEntry kGunSwitch = {"tc_chiji3", FUN_GUN_SWITCH_MENU, "gun-switch"};
constexpr CFunEntry kFire = {"tc_fire", FUN_FIRE, "fire"};
constexpr CFunEntry kCombo = {"tc_combokey", FUN_COMBO, "combo"};
constexpr CFunEntry kRgb = {"tc_rgb", 0x080000A7, "rgb"};
constexpr CFunEntry kRgbSwitch = {"tc_rgbsw", 0x080000AE, "rgb-switch"};
constexpr CFunEntry kReportSwitch = {"tc_reportsw", 0x080000AC, "report-switch"};
constexpr CFunEntry kMacro = {"tc_mac_def", FUN_MACRO, "macro"};
constexpr CFunEntry kCustomKey = {"tc_customkey", FUN_CUSTOM_KEY, "custom-key"};
constexpr CFunEntry kModeSwitch = {"tc_mdsw", FUN_MODE_SWITCH, "mode-switch"};
constexpr CFunEntry kOff = {"tc_key_off", 0x080000A2, "off"};
constexpr CFunEntry kKeySnipe = {"tc_keysnipe", FUN_KEY_SNIPE, "key-snipe"};
constexpr CFunEntry kDpi = {"tc_dpi", kDpiHead, "dpi"};
constexpr CFunEntry kMedia = {"tc_media", kMediaHead, "media"};
constexpr CFunEntry kSnipe = {"tc_snipe", FUN_DPI_LOCK, "dpi-lock"};
constexpr const char* kExIds[6] = {"tc_ex1", "tc_ex2", "tc_ex3", "tc_ex4", "tc_ex5", "tc_ex6"};
constexpr const char* kExNames[6] = {"ex1", "ex2", "ex3", "ex4", "ex5", "ex6"};
// The six extra entries take the words kExFirst + 0 .. kExFirst + 5, matched with kExIds and
// kExNames by index.
constexpr uint32_t kExFirst = 0x0B000000;

constexpr CFunEntry kMediaSubs[] = {
    {"tc_kbmedia_msel", 0x04000021, "media-select"},
    {"tc_PL", 0x04000022, "play-pause"},
    {"tc_next_media", 0x04000025, "next-track"},
    {"tc_pre_media", 0x04000024, "previous-track"},
    {"tc_stop", 0x04000023, "stop"},
    {"tc_mute", 0x04000028, "mute"},
    {"tc_vol_up", 0x04000026, "volume-up"},
    {"tc_vol_dw", 0x04000027, "volume-down"},
    {"tc_kbmedia_mail", 0x03000030, "mail"},
    {"tc_kbmedia_cal", 0x03000031, "calculator"},
    {"tc_kbmedia_explore", 0x03000032, "explorer"},
    {"tc_kbmedia_main", 0x03000034, "home-page"},
};
constexpr CFunEntry kDpiSubs[] = {
    {"tc_dpiadd", 0x080000A8, "dpi-up"},
    {"tc_dpisub", 0x080000A9, "dpi-down"},
    {"tc_dpiloop", 0x080000AA, "dpi-loop"},
};
constexpr CFunEntry kDpiMinSubs[] = {
    {"tc_dpiaddmin", 0x080000D2, "dpi-up-min"},
    {"tc_dpisubmin", 0x080000D3, "dpi-down-min"},
};

// Scans every default key set of the device description. A few entries appear only when some
// default assignment already uses their function word.
bool DefaultHas(const CGlobalVar& var, uint32_t dwFun) {
    for (const auto& set : var.Dev.Keys.MsDefKey)
        for (const KeyAssign& k : set)
            if (k.Main.dwFun == dwFun)
                return true;
    return false;
}

// The resolution-lock entries: (DPI table index j, its resolution) for every configured
// index that names a resolution of the current sensor.
std::vector<std::pair<int, int>> SnipeLocks(const CGlobalVar& var) {
    std::vector<std::pair<int, int>> v;
    const MouseDesc& ms = var.Dev.Ms;
    const int32_t* pDpi = nullptr;
    int nCount = 0;
    // With SnipMenu = {1, 3, 0, 2, 9} and a sensor list of 5 resolutions, this yields (0, list[0])
    // and (2, list[2]). Position 9 is dropped, and a count above 15 is cut to 15.
    if (ms.SnipMenu[0] == 0 || !GetSensorDpiList(ms, ms.nCurSensor, pDpi, nCount))
        return v;
    const int nLocks = ms.SnipMenu[1] > kSnipeMenuMax ? kSnipeMenuMax : ms.SnipMenu[1];
    for (int i = 0; i < nLocks; ++i) {
        const int j = ms.SnipMenu[2 + i];
        // A position past the sensor's list has no resolution to lock to (velkinctl check
        // names it); offering "0" would lock the sensor to a code the device does not have.
        if (j < nCount)
            v.emplace_back(j, pDpi[j]);
    }
    return v;
}

// A resolution of 800 gives "dpi-lock-800". Two positions with the same resolution get the same
// name, and FindMenuName returns the first of them.
std::string LockName(int nDpi) {
    return "dpi-lock-" + std::to_string(nDpi);
}

class CMenuBuilder {
public:
    int Add(const std::string& strText, uint32_t dwFun, const std::string& strName,
            int nParent = MOUSE_MENU_TOP, bool bHeading = false) {
        // Once MOUSE_MENU_MAX items are held, further entries are dropped and -1 is returned
        // instead of an index.
        if (int(m_v.size()) >= MOUSE_MENU_MAX)
            return -1;
        m_v.push_back({nParent, dwFun, TextEncoding::CutToUtf16Units(strText, kMenuTextUnits),
                       strName, bHeading});
        return int(m_v.size()) - 1;
    }
    int Add(const CFunEntry& e, int nParent = MOUSE_MENU_TOP, bool bHeading = false) {
        return Add(Txt(e.pszTextId), e.dwFun, e.pszName, nParent, bHeading);
    }
    // Moves the items out, leaving the builder empty.
    std::vector<CKeyMenuItem> Take() { return std::move(m_v); }

private:
    std::vector<CKeyMenuItem> m_v;
};

} // namespace

std::vector<CKeyMenuItem> BuildMouseKeyMenu(const CGlobalVar& var, const Profile* pPro, int nButton,
                                            int nMode) {
    const MouseDesc& ms = var.Dev.Ms;
    // Without a profile the mode index is 0, and the profile-dependent entries (the gun entries
    // and the extras) are left out.
    const int m = pPro ? MouseKeys::EditMode(*pPro, nMode) : 0;
    const bool bScroll = MouseKeys::IsScrollKey(var, nButton);
    const bool bSnipeMenu = ms.SnipMenu[0] != 0;
    CMenuBuilder menu;
    for (const CFunEntry& e : kAlways)
        menu.Add(e);
    if (ms.ShowMv) {
        menu.Add(kMoveLeft);
        menu.Add(kMoveRight);
    }
    menu.Add(kTriple);
    // The gun entries need a profile, a firmware low byte above 15, edit mode 1 and the device's
    // gun-menu flag.
    if (pPro && (var.MsFw & 0xFF) > 15 && m == 1 && ms.ShowPUBGMenu) {
        menu.Add(kGun);
        menu.Add(kGunSwitch);
    }
    menu.Add(kFire);
    menu.Add(kCombo);
    if (DefaultHas(var, kRgb.dwFun))
        menu.Add(kRgb);
    if (DefaultHas(var, kRgbSwitch.dwFun) || ms.RgbSW)
        menu.Add(kRgbSwitch);
    if (ms.ShowReportSw && DefaultHas(var, kReportSwitch.dwFun))
        menu.Add(kReportSwitch);
    // A scroll button gets neither the macro entry nor the mode switch entry.
    if (!bScroll)
        menu.Add(kMacro);
    if (!Txt(kCustomKey.pszTextId).empty() && var.Dev.Keys.nCustomKeyParam != 0)
        menu.Add(kCustomKey);
    if (!bScroll && DefaultHas(var, kModeSwitch.dwFun))
        menu.Add(kModeSwitch);
    menu.Add(kOff);
    if (ms.ShowKeySnip)
        menu.Add(kKeySnipe);
    // ShowEx holds one byte per mode, and a nonzero byte m enables the extras. They are added in
    // order until the first one without text. With ShowEx 0x0100, mode 1 shows them and mode 0
    // does not.
    if (pPro && ((uint32_t(ms.ShowEx) >> (8 * m)) & 0xFF) != 0) {
        for (int i = 0; i < 6; ++i) {
            const std::string& strText = Txt(kExIds[i]);
            if (strText.empty())
                break;
            menu.Add(strText, kExFirst + uint32_t(i), kExNames[i]);
        }
    }
    // The headings and the lock entry come after every plain entry, and the sub-entries after
    // them. Each sub-entry names its heading by the index Add returned.
    const int nDpi = menu.Add(kDpi, MOUSE_MENU_TOP, true);
    const int nMedia = menu.Add(kMedia, MOUSE_MENU_TOP, true);
    // A scroll button has no lock entry, so its lock values are left out too: hung below
    // the place the entry would have taken, they would turn the first media entry into a
    // sub-menu that can no longer be chosen.
    const int nSnipe = bSnipeMenu && !bScroll ? menu.Add(kSnipe) : -1;

    for (const CFunEntry& e : kMediaSubs)
        menu.Add(e, nMedia);
    for (const CFunEntry& e : kDpiSubs)
        menu.Add(e, nDpi);
    if (ms.ShowDpiMin)
        for (const CFunEntry& e : kDpiMinSubs)
            menu.Add(e, nDpi);
    if (nSnipe >= 0)
        for (const auto& [j, nValue] : SnipeLocks(var))
            menu.Add(std::to_string(nValue), FUN_DPI_LOCK + uint32_t(j) * 256, LockName(nValue),
                     nSnipe);
    return menu.Take();
}

// Lists every name regardless of the conditions BuildMouseKeyMenu checks. The six extras are
// listed even without texts, and only the lock names depend on the current sensor.
std::vector<CKeyFunName> MouseKeyFunctionNames(const CGlobalVar& var) {
    std::vector<CKeyFunName> v;
    auto Add = [&v](const CFunEntry& e) { v.push_back({e.pszName, e.dwFun}); };
    for (const CFunEntry& e : kAlways)
        Add(e);
    for (const CFunEntry* p :
         {&kMoveLeft, &kMoveRight, &kTriple, &kGun, &kGunSwitch, &kFire, &kCombo, &kRgb,
          &kRgbSwitch, &kReportSwitch, &kMacro, &kCustomKey, &kModeSwitch, &kOff, &kKeySnipe})
        Add(*p);
    for (int i = 0; i < 6; ++i)
        v.push_back({kExNames[i], kExFirst + uint32_t(i)});
    Add(kDpi);
    Add(kMedia);
    Add(kSnipe);
    for (const CFunEntry& e : kMediaSubs)
        Add(e);
    for (const CFunEntry& e : kDpiSubs)
        Add(e);
    for (const CFunEntry& e : kDpiMinSubs)
        Add(e);
    for (const auto& [j, nValue] : SnipeLocks(var))
        v.push_back({LockName(nValue), FUN_DPI_LOCK + uint32_t(j) * 256});
    return v;
}

namespace MouseKeys {

int EditMode(const Profile& pro, int nMode) {
    // A requested mode in 0..MS_MODE_NUM-1 wins. Otherwise the profile's current mode is used, or
    // 0 when that is out of range too.
    if (nMode >= 0 && nMode < MS_MODE_NUM)
        return nMode;
    const int nCur = pro.Ms.nMode;
    return nCur >= 0 && nCur < MS_MODE_NUM ? nCur : 0;
}

int CurrentKeySet(const Profile& pro, int nMode) {
    // Every set the record holds: the apply sends Keys[nKeySet], so an edit must land there
    // too, also for sets 3 and 4 that a profile from another installation may select.
    const int nSet = pro.Ms.Mode[EditMode(pro, nMode)].nKeySet;
    return nSet >= 0 && nSet < MS_KEY_SETS ? nSet : 0;
}

int KeyCount(const CGlobalVar& var) {
    const SensorCfg* pCfg = var.Dev.Ms.pSensorCfg();
    if (!pCfg)
        return kNoDescKeyCount;
    // The sensor's KM, clamped to 0..MS_KEY_MAX.
    return pCfg->KM < 0 ? 0 : pCfg->KM > MS_KEY_MAX ? MS_KEY_MAX : pCfg->KM;
}

bool IsScrollKey(const CGlobalVar& var, int nButton) {
    const int32_t nScroll = var.Dev.Ms.ScrollKey;
    // ScrollKey holds two button numbers in its low two bytes, with -1 for none: 0x0302 marks
    // buttons 2 and 3.
    if (nScroll == -1)
        return false;
    return nButton == (nScroll & 0xFF) || nButton == ((nScroll >> 8) & 0xFF);
}

int KeySetButtonCount(const CGlobalVar& var) {
    int n = 0;
    for (uint8_t by : var.Dev.Ms.KeySwVk)
        n += by != 0 ? 1 : 0;
    return n;
}

bool KeySetButtonsShown(const CGlobalVar& var, const Profile* pPro) {
    // Shown only with a profile, a firmware low byte above 15 and the profile's current mode 1,
    // and only when at least one key-set switch button is configured.
    return pPro && (var.MsFw & 0xFF) > 15 && pPro->Ms.nMode == 1 && KeySetButtonCount(var) > 0;
}

bool KeySetButtonShown(const CGlobalVar& var, const Profile* pPro, int nKeySet) {
    // Only key sets 0..2 have a button, and each one also needs its KeySwVk entry set.
    return nKeySet >= 0 && nKeySet < 3 && KeySetButtonsShown(var, pPro) &&
           var.Dev.Ms.KeySwVk[nKeySet] != 0;
}

bool KeySetStored(const CGlobalVar& var) {
    return var.MsFw == 0x12 || var.MsFw == 0x112 || var.MsFw == 0x212;
}

bool ModeTwoHasGunKeys(const Profile& pro) {
    const MsMode& mode = pro.Ms.Mode[1];
    // Uses mode index 1 and clamps its key set the way CurrentKeySet does, then looks for a gun
    // key among that set's main functions.
    const int nSet = mode.nKeySet >= 0 && mode.nKeySet < MS_KEY_SETS ? mode.nKeySet : 0;
    for (const KeyAssign& k : mode.Keys[nSet])
        if (k.Main.dwFun == FUN_GUN_KEY)
            return true;
    return false;
}

int FindMenuName(const std::vector<CKeyMenuItem>& vMenu, const std::string& strName) {
    for (size_t i = 0; i < vMenu.size(); ++i) {
        const CKeyMenuItem& e = vMenu[i];
        if (e.strName != strName)
            continue;
        // An entry counts only at the top level or one level below it, with its parent index
        // inside the menu. Deeper or orphaned entries with the name are passed over and the search
        // goes on.
        const bool bShown =
            e.nParent == MOUSE_MENU_TOP || (e.nParent >= 0 && size_t(e.nParent) < vMenu.size() &&
                                            vMenu[size_t(e.nParent)].nParent == MOUSE_MENU_TOP);
        if (bShown)
            return int(i);
    }
    return -1;
}

bool TakesRawParam(uint32_t dwWord) {
    // False for classes 2, 5 and 11, for code 0xA4 in any class, for class 8 with low byte 0xA6 or
    // code 0xAF or 0xAD, and for class 10 with code 0xC0 or 0xC2. Every other word takes a raw
    // parameter.
    const uint32_t nClass = FunClass(dwWord);
    const uint32_t dwCode = FunCode(dwWord);
    if (nClass == 5 || nClass == 2 || nClass == 11 || dwCode == 0xA4)
        return false;
    if (nClass == 8 && ((dwCode & 0xFF) == 0xA6 || dwCode == 0xAF || dwCode == 0xAD))
        return false;
    if (nClass == 10 && (dwCode == 0xC0 || dwCode == 0xC2))
        return false;
    return true;
}

} // namespace MouseKeys
