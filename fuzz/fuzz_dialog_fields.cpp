// The number fields of the rapid-fire, gun preset and colour dialogs take what the user
// types, and velkinctl hands them its command-line values: any text must give a field text
// and a result inside the ranges the device takes, never a crash.
// Input: up to three texts separated by '\n'.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "session/ColourPanelRules.h"
#include "session/KeyDialogRules.h"

namespace {

bool AllDigits(const std::string& str) {
    for (char c : str)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// A typed field after the rule: digits stay digits within nMin..nMax (an empty field stays
// empty only where 0 is allowed).
void CheckTyped(const std::string& strIn, const std::string& strOut, int nMin, int nMax) {
    if (!AllDigits(strIn))
        return;
    if (!AllDigits(strOut) || (strOut.empty() && nMin > 0))
        std::abort();
    if (strOut.empty())
        return;
    if (strOut.size() > 9)
        std::abort();
    const long n = std::strtol(strOut.c_str(), nullptr, 10);
    if (n < nMin || n > nMax)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    std::vector<std::string> v(3);
    size_t nField = 0;
    for (size_t i = 0; i < nSize && nField < 3; ++i) {
        if (pData[i] == '\n')
            ++nField;
        else if (nField < 3)
            v[nField] += static_cast<char>(pData[i]);
    }

    for (const std::string& str : v) {
        CheckTyped(str, FireFieldTyped(str), 0, FIRE_FIELD_MAX);
        CheckTyped(str, GunFieldTyped(str, GUN_RECOIL_MAX), 1, GUN_RECOIL_MAX);
        CheckTyped(str, GunFieldTyped(str, GUN_SPEED_MAX), 1, GUN_SPEED_MAX);
    }

    CFireKey fire;
    const uint8_t byKey = nSize ? pData[0] : 0;
    if (CheckFireKey(v[0], v[1], byKey, fire) == EFireOk::Ok &&
        (fire.nInterval < FIRE_INTERVAL_MIN || fire.nInterval > FIRE_FIELD_MAX || fire.nCount < 0 ||
         fire.nCount > FIRE_FIELD_MAX || fire.byKey == 0))
        std::abort();

    CGunPreset gun;
    if (CheckGunPreset(gun, v[0], v[1], EPickedItem::None, 0) != EGunOk::Ok || gun.nRecoil < 1 ||
        gun.nRecoil > GUN_RECOIL_MAX || gun.nSpeed < 1 || gun.nSpeed > GUN_SPEED_MAX)
        std::abort();

    if (const auto dwColour = ColourFromFields(v[0], v[1], v[2]); dwColour && *dwColour > 0xFFFFFF)
        std::abort();
    return 0;
}
