#pragma once
// Giving a mouse button a function: the key function menu of a button, completing a chosen
// entry (a macro, a key combination, rapid fire, a colour or a gun preset is asked for
// through IMouseKeyInputs) and assigning the finished KeyAssign with its rules (the last
// left click stays, the macro buffers of the three modes, the mode switch in modes 1 and 2).
// The window's key panel and `velkinctl mouse` both run these; neither holds a rule.
#include <cstdint>
#include <string>
#include <vector>

#include "config/GlobalVar.h"
#include "storage/KeyAssign.h"
#include "storage/Profile.h"

// Function words the panel's rules name.
inline constexpr uint32_t FUN_LEFT_CLICK = 0x01000011;
inline constexpr uint32_t FUN_MODE_SWITCH = 0x080000AB;
inline constexpr uint32_t FUN_FIRE = 0x080000A4;
inline constexpr uint32_t FUN_DPI_LOCK = 0x080000A6;
inline constexpr uint32_t FUN_KEY_SNIPE = 0x080000AF;
inline constexpr uint32_t FUN_CUSTOM_KEY = 0x080000AD;
inline constexpr uint32_t FUN_GUN_MENU = 0x0A0000C0; // the menu's gun preset entry
inline constexpr uint32_t FUN_GUN_SWITCH_MENU = 0x0A0000C2;
inline constexpr uint32_t FUN_GUN_KEY = 0x080000C0; // what a gun preset assigns
inline constexpr uint32_t FUN_GUN_SWITCH = 0x080000C2;
inline constexpr uint32_t FUN_BULLET = 0x0C000000;
inline constexpr uint32_t FUN_MACRO = 0x05000000;
inline constexpr uint32_t FUN_COMBO = 0x020000A1;

// One entry of the key function menu, in the order the menu shows them. nParent is the
// index of the sub-menu's head entry, or MOUSE_MENU_TOP for a top-level entry.
inline constexpr int MOUSE_MENU_TOP = 255;
inline constexpr int MOUSE_MENU_MAX = 50;
struct CKeyMenuItem {
    int nParent = MOUSE_MENU_TOP;
    uint32_t dwFun = 0;
    std::string strText;   // display text (at most 39 UTF-16 units)
    std::string strName;   // velkinctl's name of the entry ("click", "dpi-lock-1600", ...)
    bool bHeading = false; // only heads a sub-menu (resolution, media): not a function
};

// The menu for button nButton (0-based) of the current key set of mode nMode of pPro (-1:
// the profile's current mode); pPro null means no profile is loaded.
std::vector<CKeyMenuItem> BuildMouseKeyMenu(const CGlobalVar& var, const Profile* pPro, int nButton,
                                            int nMode = -1);
// Every name velkinctl accepts for a function, whichever entries this mouse shows: the
// function word of each, in menu order (sub-menu entries after their heads).
struct CKeyFunName {
    std::string strName;
    uint32_t dwFun;
};
std::vector<CKeyFunName> MouseKeyFunctionNames(const CGlobalVar& var);

// Rapid fire: the key to fire (0xF0..0xF4 mouse buttons), interval and count.
struct CFireKey {
    uint8_t byKey = 0xF0;
    int nInterval = 50;
    int nCount = 0;
};
// Gun preset or bullet macro.
struct CGunPreset {
    int nKind = 0; // 0 gun preset, 1 bullet macro
    int nGun = 0;  // 0..6
    int nLevel = 0;
    int nRecoil = 1; // 1..255
    int nSpeed = 25; // 1..127
    uint32_t dwColour = 0;
    uint8_t byGunOpt = 0; // mode index 1's gun option
    uint32_t dwBulletId = 0;
};

// What completes a chosen entry. Each returns false when the user cancelled (the window's
// dialogs) or the command line gave nothing for it (velkinctl has said why). FireKey and
// GunPreset find out already holding the dialog's start (FireKeyFrom, GunPresetFrom).
class IMouseKeyInputs {
public:
    virtual ~IMouseKeyInputs() = default;
    // The macro to bind (class 5); only asked when the macro store has macros.
    virtual bool PickMacro(uint32_t& dwMacroId) = 0;
    // A key combination: modifier bits, first and second key code.
    virtual bool CaptureCombo(uint8_t& byMod, uint8_t& byVk, uint8_t& byVk2) = 0;
    // Rapid fire, starting from the button's current assignment (FireKeyFrom).
    virtual bool FireKey(const KeyAssign& cur, CFireKey& out) = 0;
    // The key-snipe colour (0x00BBGGRR).
    virtual bool PickColour(uint32_t& dwColour) = 0;
    // A gun preset, starting from GunPresetFrom(cur, ...).
    virtual bool GunPreset(const KeyAssign& cur, CGunPreset& out) = 0;
};

enum class EKeyEdit {
    Done,      // assigned (and told the listeners)
    Cancelled, // an input was cancelled: nothing changed, nothing said
    Refused,   // a rule refused it: the user was told, nothing changed
    NoProfile, // no profile loaded: nothing happens
};
struct CKeyEditResult {
    EKeyEdit eResult = EKeyEdit::NoProfile;
    int nApplyFlag = 0; // the mouse apply the edit asks for (CSession::ApplyNow), 0 none
};

// Pure questions of the key panel (the operations are CSession's: ChooseMouseKey,
// AssignMouseKey, SelectMouseKeySet).
namespace MouseKeys {
// The mode an edit works on: nMode when it is 0..2, else the profile's current mode (0 when
// that is out of range too).
int EditMode(const Profile& pro, int nMode = -1);
// The key set whose buttons are edited and shown: Ms.Mode[m].nKeySet of the mode, every set
// the record holds (0 outside 0..MS_KEY_SETS - 1), the set the apply sends.
int CurrentKeySet(const Profile& pro, int nMode = -1);
// The mouse's buttons (the description's key count; 7 without a mouse description).
int KeyCount(const CGlobalVar& var);
// Whether button k is one of the two scroll buttons ([MS] ScrollKey bytes 0 and 1).
bool IsScrollKey(const CGlobalVar& var, int nButton);
// Whether the key-set buttons are shown at all, and how many (non-zero KeySwVk bytes).
bool KeySetButtonsShown(const CGlobalVar& var, const Profile* pPro);
int KeySetButtonCount(const CGlobalVar& var);
// Whether key-set button s (0..2) is shown: the buttons are, and KeySwVk byte s is not zero.
bool KeySetButtonShown(const CGlobalVar& var, const Profile* pPro, int nKeySet);
// Whether the firmware keeps the chosen key set in the profile (MsFw 0x12, 0x112, 0x212);
// with any other the key-set buttons only change which set is shown.
bool KeySetStored(const CGlobalVar& var);
// Whether mode index 1's current key set holds a gun key (a key-set switch then also sends
// the gun data: apply flag 3).
bool ModeTwoHasGunKeys(const Profile& pro);
// The entry of a menu that velkinctl's name names, -1 when none. Entries under an entry that
// is not on the top level are never shown, so they are not found either.
int FindMenuName(const std::vector<CKeyMenuItem>& vMenu, const std::string& strName);
// Whether choosing dwWord assigns it as it is (dwFun = the word and nothing else), so that a
// raw parameter may come with it; false for every word the completion asks or fills in for.
bool TakesRawParam(uint32_t dwWord);
} // namespace MouseKeys
