// velkinctl's mouse options are outside input: a key combination, a colour, a gun preset, a
// function word, a report rate, wheel lines and a lift-off distance, typed by anyone. No text
// may crash a parser, and what one accepts must be a value the records can hold.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cli/MouseArgs.h"
#include "session/KeyDialogRules.h"
#include "session/MouseSensor.h"

namespace {

void CheckGunField(const std::string& strTyped, int nMax) {
    const std::string strShown = GunFieldTyped(strTyped, nMax);
    if (strShown.empty() || strShown.size() > 10)
        __builtin_trap();
    const long n = std::stol(strShown);
    if (n < 1 || n > nMax)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize == 0)
        return 0;
    // The first byte chooses the parser.
    const std::string str(reinterpret_cast<const char*>(pData) + 1, nSize - 1);
    std::string strWhy;
    switch (pData[0] % 8) {
    case 0: {
        uint8_t byMod = 0xAA, byVk = 0xAA, byVk2 = 0xAA;
        const bool bOk = ParseKeyCombo(str, byMod, byVk, byVk2, strWhy);
        if (bOk && byMod == 0 && byVk == 0)
            __builtin_trap(); // an empty combination is no combination
        if (!bOk && (strWhy.empty() || byMod != 0 || byVk != 0 || byVk2 != 0))
            __builtin_trap();
        break;
    }
    case 1: {
        uint32_t dw = 0;
        if (ParseRgbColour(str, dw, strWhy) && dw > 0xFFFFFF)
            __builtin_trap();
        break;
    }
    case 2: {
        CGunArg gun;
        if (!ParseGunArg(str, gun, strWhy)) {
            if (strWhy.empty())
                __builtin_trap();
            break;
        }
        if (gun.nGun < 0 || gun.nGun >= GUN_COUNT ||
            (gun.oLevel && (*gun.oLevel < 0 || *gun.oLevel > 2)) ||
            (gun.oOption && *gun.oOption > 1) || (gun.oColour && *gun.oColour > 0xFFFFFF))
            __builtin_trap();
        // Recoil and speed go through the dialog's field rule: always a value it can pack.
        if (gun.oRecoil)
            CheckGunField(*gun.oRecoil, GUN_RECOIL_MAX);
        if (gun.oSpeed)
            CheckGunField(*gun.oSpeed, GUN_SPEED_MAX);
        break;
    }
    case 4: {
        // A rate is stored as the decimal digits read as hexadecimal.
        uint32_t dw = 0;
        if (ParseRateHz(str, dw, strWhy)) {
            for (uint32_t d = dw; d != 0; d >>= 4)
                if ((d & 15) > 9)
                    __builtin_trap();
        } else if (strWhy.empty()) {
            __builtin_trap();
        }
        break;
    }
    case 5: {
        int n = 0;
        if (ParseWheelLines(str, n, strWhy) ? (n < -1 || n > 9999) : strWhy.empty())
            __builtin_trap();
        break;
    }
    case 6: {
        const int nStep = MouseSensor::LodStepFromText(str);
        if (nStep < -1 || nStep >= MouseSensor::kLodSteps)
            __builtin_trap();
        if (nStep >= 0 && MouseSensor::LodStepFromText(MouseSensor::LodText(nStep)) != nStep)
            __builtin_trap();
        break;
    }
    default: {
        uint32_t dw = 0;
        ParseFunctionWord(str, dw);
        const uint8_t by = FireButtonCode(str);
        if (by != 0 && (by < 0xF0 || by > 0xF4))
            __builtin_trap();
        break;
    }
    }
    return 0;
}
