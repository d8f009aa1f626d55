#pragma once
// The field rules of the dialogs that complete a mouse button's function (rapid fire and the
// gun preset), as plain functions: the window's dialogs apply them while the user types and
// on OK, velkinctl to its options, so both accept and refuse the same values.
#include <cstdint>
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
