/*
 * Holds the field and OK rules of the rapid-fire and gun preset dialogs and the packing of their
 * results into a key's dwParam. FireKeyFrom and GunPresetFrom unpack a key's present function into
 * the dialog's start state. The *FieldTyped functions rewrite a field's text as the user types,
 * and CheckFireKey and CheckGunPreset validate the texts on OK. FireParam, GunParam and FillGunKey
 * then pack the result back. ParseField is the one number reader, so every field caps input at
 * nine digits in the same way.
 */
#include "session/KeyDialogRules.h"

#include "config/TextEncoding.h"

#include <cerrno>
#include <cstdlib>

#include "storage/MacroRecord.h"

namespace {

// A field's number: false for an empty text, anything but digits, or a value that does not
// fit (which counts as "too large" for every field here).
bool ParseField(const std::string& strText, long& nOut) {
    // The nine-character cap keeps strtol well inside long range, so strtol needs no errno or end
    // check here.
    if (strText.size() > 9 || !TextEncoding::IsDigits(strText))
        return false;
    nOut = std::strtol(strText.c_str(), nullptr, 10);
    return true;
}

} // namespace

std::string FireFieldTyped(const std::string& strText) {
    // Digits only reach here; a long run of them is 256 or more whatever it says.
    if (TextEncoding::IsDigits(strText)) {
        long n = 0;
        // Only digit texts are rewritten: "300" and a ten-digit run both become "255", while "42"
        // or text containing a letter comes back as typed.
        if (!ParseField(strText, n) || n > FIRE_FIELD_MAX)
            return "255";
    }
    return strText;
}

CFireKey FireKeyFrom(const KeyAssign& cur) {
    CFireKey fire;
    if (cur.Main.dwFun == FUN_FIRE) {
        const uint32_t p = cur.Main.dwParam;
        // Unpacks the layout FireParam writes: 0x00413203 gives key 0x41, interval 0x32 = 50 and
        // count 3.
        fire.byKey = uint8_t(p >> 16);
        fire.nInterval = int((p >> 8) & 0xFF);
        fire.nCount = int(p & 0xFF);
    }
    return fire;
}

EFireOk CheckFireKey(const std::string& strInterval, const std::string& strCount, uint8_t byKey,
                     CFireKey& out) {
    long nInterval = 0;
    const bool bDigits = TextEncoding::IsDigits(strInterval);
    // The checks run in a fixed order: interval, then count, then key. out is written only on Ok,
    // so any refusal leaves it as the caller passed it.
    if (!ParseField(strInterval, nInterval)) {
        // Digits that ParseField still refused can only be a run longer than nine, so this stays
        // open instead of falling back to the minimum.
        if (bDigits && !strInterval.empty())
            return EFireOk::StayOpen; // too many digits: 256 or more
        // Empty or non-digit text falls back to the minimum instead of refusing OK.
        nInterval = FIRE_INTERVAL_MIN;
    }
    if (nInterval > FIRE_FIELD_MAX)
        return EFireOk::StayOpen;
    if (nInterval < FIRE_INTERVAL_MIN)
        nInterval = FIRE_INTERVAL_MIN;
    long nCount = 0;
    // Unlike the interval, the count has no fallback: an empty or non-numeric count keeps the
    // dialog open.
    if (!ParseField(strCount, nCount) || nCount > FIRE_FIELD_MAX)
        return EFireOk::StayOpen;
    if (byKey == 0)
        return EFireOk::KeyInvalid;
    out.byKey = byKey;
    out.nInterval = int(nInterval);
    out.nCount = int(nCount);
    return EFireOk::Ok;
}

uint32_t FireParam(const CFireKey& fire) {
    // The & 0xFF masks keep an out-of-range interval or count from spilling into the key byte.
    return uint32_t(fire.byKey) << 16 | uint32_t(fire.nInterval & 0xFF) << 8 |
           uint32_t(fire.nCount & 0xFF);
}

const char* GunName(int nGun) {
    static const char* const kNames[GUN_COUNT] = {"gun-m4",     "gun-akm", "gun-m16",    "gun-p9",
                                                  "gun-scar-l", "gun-UZI", "gun-TOMPSON"};
    // Any index outside 0..GUN_COUNT-1 gives an empty name.
    return nGun >= 0 && nGun < GUN_COUNT ? kNames[nGun] : "";
}

CGunPreset GunDefaults(int nGun, const MouseDesc& ms) {
    CGunPreset gun;
    // An out-of-range index falls back to gun 0, which also keeps the GunValue read inside gun 0's
    // entry.
    gun.nGun = nGun >= 0 && nGun < GUN_COUNT ? nGun : 0;
    const int nValue = ms.GunValue[gun.nGun * 3];
    // The recoil is raised to at least 1, matching the typing rule's refusal of 0.
    gun.nRecoil = nValue < 1 ? 1 : nValue;
    // For example ShootSpeed 0 or 1 gives 25, 200 gives 127 and 60 stays 60.
    gun.nSpeed = ms.ShootSpeed <= 1              ? 25
                 : ms.ShootSpeed > GUN_SPEED_MAX ? GUN_SPEED_MAX
                                                 : ms.ShootSpeed;
    return gun;
}

CGunPreset GunPresetFrom(const KeyAssign& cur, const Profile* pPro, const MouseDesc& ms) {
    // Starting from gun 0's defaults, a key with neither function keeps those values, with only
    // byGunOpt filled in afterwards.
    CGunPreset gun = GunDefaults(0, ms);
    const uint32_t p = cur.Main.dwParam;
    if (cur.Main.dwFun == FUN_GUN_KEY) {
        // Bits 8..15 of dwParam are not read. The decode is the reverse of GunParam.
        gun.nGun = int(p & 0xF);
        gun.nLevel = int((p >> 4) & 0xF);
        gun.nRecoil = int((p >> 16) & 0xFF);
        gun.nSpeed = int((p >> 24) & 0xFF);
        gun.dwColour = cur.dwGun;
    } else if (FunClass(cur.Main.dwFun) == FunClass(FUN_BULLET)) {
        gun.nKind = 1;
        gun.dwBulletId = cur.Main.dwMacroId;
        gun.dwColour = cur.dwGun;
    }
    gun.byGunOpt = pPro ? pPro->Ms.Mode[1].byGunOpt : 255;
    return gun;
}

std::string GunFieldTyped(const std::string& strText, int nMax) {
    long n = 0;
    // Each case in turn: "" gives "1"; "abc" comes back unchanged; "300" with nMax 127 gives
    // "127"; "00" gives "1"; "50" stays "50".
    if (strText.empty())
        return "1";
    if (!TextEncoding::IsDigits(strText))
        return strText;
    if (!ParseField(strText, n) || n > nMax)
        return std::to_string(nMax);
    if (n == 0)
        return "1";
    return strText;
}

uint32_t GunParam(const CGunPreset& gun) {
    // Packing gun 2, level 1, recoil 10 and speed 25 gives 0x190A0012.
    return uint32_t(gun.nGun & 0xF) | uint32_t(gun.nLevel & 0xF) << 4 |
           uint32_t(gun.nRecoil & 0xFF) << 16 | uint32_t(gun.nSpeed & 0xFF) << 24;
}

void FillGunKey(const CGunPreset& gun, KeyAssign& key) {
    // The bullet branch leaves dwParam as the key had it, and the gun branch leaves dwMacroId.
    // Every other field of key is left alone too.
    if (gun.nKind == 1) {
        key.Main.dwFun = FUN_BULLET;
        key.Main.dwMacroId = gun.dwBulletId;
    } else {
        key.Main.dwFun = FUN_GUN_KEY;
        key.Main.dwParam = GunParam(gun);
    }
    key.dwGun = gun.dwColour;
}

std::optional<uint32_t> PickedMacroId(EPickedItem eItem, uint32_t dwValue) {
    if (eItem != EPickedItem::Macro)
        return std::nullopt;
    // Only the low 24 bits of the tree item's value are the id.
    return dwValue & MACRO_ID_MASK;
}

EGunOk CheckGunPreset(CGunPreset& gun, const std::string& strRecoil, const std::string& strSpeed,
                      EPickedItem eBullet, uint32_t dwBulletValue) {
    // In bullet mode the recoil and speed texts are not read at all.
    if (gun.nKind == 1) {
        const std::optional<uint32_t> dwId = PickedMacroId(eBullet, dwBulletValue);
        if (!dwId)
            return EGunOk::NoBullet;
        gun.dwBulletId = *dwId;
        return EGunOk::Ok;
    }
    // The typing rule leaves 1..max in the fields; a field the user never touched may still
    // hold what the key had, and goes through the same rule.
    long n = 0;
    // Text that still holds a non-digit passes GunFieldTyped unchanged and fails ParseField, so
    // that field keeps the value gun already had. Gun mode therefore never refuses OK.
    if (ParseField(GunFieldTyped(strRecoil, GUN_RECOIL_MAX), n))
        gun.nRecoil = int(n);
    if (ParseField(GunFieldTyped(strSpeed, GUN_SPEED_MAX), n))
        gun.nSpeed = int(n);
    return EGunOk::Ok;
}
