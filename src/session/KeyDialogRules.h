#pragma once
// The field rules of the dialogs that complete a mouse button's function (rapid fire and the
// gun preset), as plain functions: the window's dialogs apply them while the user types and
// on OK, velkinctl to its options, so both accept and refuse the same values.
#include <cstdint>
#include <optional>
#include <string>

#include "config/MouseDesc.h"
#include "session/MouseKeys.h"

// ---- Rapid fire.
inline constexpr int FIRE_INTERVAL_MIN = 5;
inline constexpr int FIRE_FIELD_MAX = 255;
// What a fire-key number field shows after the user typed strText (digits only): a value of
// 256 or more becomes "255", anything else stays.
std::string FireFieldTyped(const std::string& strText);
// The dialog's start: the button's rapid fire when it has one, else key 0xF0, 50 ms, 0 shots.
CFireKey FireKeyFrom(const KeyAssign& cur);
enum class EFireOk {
    Ok,         // out holds the result
    StayOpen,   // interval 256 or more, or count not a number or above 255: nothing happens
    KeyInvalid, // no key chosen: FIRE_KEY_INVALID is shown, the dialog stays open
};
inline constexpr const char* FIRE_KEY_INVALID = "The value of key is invalid";
// OK with the fields' texts: an empty, non-numeric or too small interval becomes 5.
EFireOk CheckFireKey(const std::string& strInterval, const std::string& strCount, uint8_t byKey,
                     CFireKey& out);
// dwParam of a rapid-fire key: key << 16 | interval << 8 | count.
uint32_t FireParam(const CFireKey& fire);

// ---- Gun preset.
inline constexpr int GUN_COUNT = 7;
inline constexpr int GUN_RECOIL_MAX = 255;
inline constexpr int GUN_SPEED_MAX = 127;
// The picture names of the seven guns (also their names on velkinctl's command line).
const char* GunName(int nGun);
// A gun's defaults: recoil value GunValue[gun × 3], fire speed ShootSpeed (1 or absent: 25).
CGunPreset GunDefaults(int nGun, const MouseDesc& ms);
// The dialog's start: the button's gun preset (or bullet macro) when it has one, else the
// first gun's defaults; the gun option from mode index 1 of pPro (255 without a profile).
CGunPreset GunPresetFrom(const KeyAssign& cur, const Profile* pPro, const MouseDesc& ms);
// What a recoil (nMax 255) or fire-speed (nMax 127) field shows after typing: above the
// maximum the maximum, empty or zero "1".
std::string GunFieldTyped(const std::string& strText, int nMax);
// dwParam of a gun key: gun | level << 4 | recoil << 16 | speed << 24.
uint32_t GunParam(const CGunPreset& gun);
// Fills a new KeyAssign from the dialog's result: a bullet key (class 12 with the macro's id)
// or a gun key (0x080000C0, dwParam, dwGun = colour).
void FillGunKey(const CGunPreset& gun, KeyAssign& key);

// ---- Picking a macro (macro picker) or a bullet macro (gun preset dialog) in a tree.
enum class EPickedItem { None, Folder, Macro };
inline constexpr const char* MACRO_PICK_NONE_TEXT = "tc_macro_msg1"; // text id, box "Tips"
inline constexpr const char* GUN_NO_BULLET_TEXT = "tc_bullet15";     // text id
// The macro id an OK takes from the picked item (its low 24 bits); nullopt when nothing or
// a folder is picked, and the dialog shows its text and stays open.
std::optional<uint32_t> PickedMacroId(EPickedItem eItem, uint32_t dwValue);

enum class EGunOk {
    Ok,       // gun holds the result
    NoBullet, // bullet mode without a bullet macro: GUN_NO_BULLET_TEXT, the dialog stays open
};
// OK of the gun preset dialog. Gun mode (nKind 0): the recoil and fire-speed fields' texts,
// read as GunFieldTyped leaves them, become the preset's values. Bullet mode (nKind 1): the
// picked item of the bullet tree must be a bullet macro, whose id becomes dwBulletId.
EGunOk CheckGunPreset(CGunPreset& gun, const std::string& strRecoil, const std::string& strSpeed,
                      EPickedItem eBullet, uint32_t dwBulletValue);
