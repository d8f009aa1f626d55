// The mouse's sensor settings of the current profile: resolution levels, lift-off levels,
// report rate and the desktop pointer settings of a mode, with the rules the panels and
// velkinctl share.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "config/TextCatalogue.h"
#include "session/Session.h"

namespace {

constexpr int kGeneralApply = 2; // resolution, lift-off and rate go with the general data
// Apply flag returned only by SetPointer, whose edits touch the mode's desktop pointer settings
// (Sys) rather than the general data.
constexpr int kPointerApply = 8;

// Refusals, a missing profile and edits that change nothing return an apply flag of 0; only a
// written change carries kGeneralApply or kPointerApply.
CKeyEditResult Result(EKeyEdit e, int nApplyFlag = 0) {
    return CKeyEditResult{e, nApplyFlag};
}

// Comma-separated values through std::to_string; an empty vector gives an empty string.
template <typename T> std::string Join(const std::vector<T>& v) {
    std::string s;
    for (const T& t : v)
        s += (s.empty() ? "" : ", ") + std::to_string(t);
    return s;
}

// Resolution lists run to 250 values, mostly in even steps: "100 to 16000 in steps of 100,
// 17000 to 26000 in steps of 1000" says them in a line.
std::string ValueRanges(const std::vector<int>& v) {
    std::string s;
    size_t i = 0;
    while (i < v.size()) {
        s += s.empty() ? "" : ", ";
        size_t j = i + 1;
        // The step is taken from the first two values; at the last value, or when values do not
        // rise, it is 0 or less and the value is written alone.
        const int nStep = j < v.size() ? v[j] - v[i] : 0;
        while (nStep > 0 && j + 1 < v.size() && v[j + 1] - v[j] == nStep)
            ++j;
        // A run needs at least three values: {100,200,300,500} gives "100 to 300 in steps of 100,
        // 500", while {100,200} gives "100, 200".
        if (nStep > 0 && j - i >= 2 && j < v.size()) {
            s += std::to_string(v[i]) + " to " + std::to_string(v[j]) + " in steps of " +
                 std::to_string(nStep);
            i = j + 1;
        } else {
            s += std::to_string(v[i]);
            ++i;
        }
    }
    return s;
}

// Copies the step table into a vector so that Join can list it.
std::string JoinSteps(const int* pSteps, int nSteps) {
    return Join(std::vector<int>(pSteps, pSteps + nSteps));
}

// A level the mouse shows; the window offers no other, velkinctl passes what it was given.
bool ValidLevel(int nLevel, int nCount, const char* pszWhat, ISessionUi& ui) {
    // nLevel is zero-based and the message counts from one; a count of 0 refuses every level.
    if (nLevel >= 0 && nLevel < nCount)
        return true;
    if (nCount == 0)
        ui.Message(std::string("This mouse has no ") + pszWhat + " levels.");
    else
        ui.Message(std::string("There is no ") + pszWhat + " level " + std::to_string(nLevel + 1) +
                   ": this mouse has " + std::to_string(nCount) + ".");
    return false;
}

// Lift-off levels in use for the on/off rule. A profile written before the count was stored
// holds 0 there (or garbage above the rows a panel has): the mouse's count stands in, else
// every switch-off would be refused.
int LodRuleCount(const MsMode& mode, int nLodCount) {
    const int n = mode.byLodNum;
    // For example, byLodNum 0 on a mouse with 3 lift-off levels gives 3.
    return n == 0 || n > MouseSensor::kMaxLodLevels ? nLodCount : n;
}

// The lift-off mask as the panel writes it: every bit set, then the bits of the shown levels
// that are on cleared.
uint8_t LodMask(uint8_t byOld, int nLodCount) {
    // A set bit means off (see LodOn), so bits at and above nLodCount always end up set. For
    // example, byOld 0xFA with 3 levels clears bits 0 and 2 and gives 0xFA back; byOld 0x00 with 3
    // levels gives 0xF8.
    uint8_t by = 0xFF;
    for (int i = 0; i < nLodCount; ++i)
        if (!(byOld & (1u << i)))
            by = uint8_t(by & ~(1u << i));
    return by;
}

bool LodOn(const MsMode& mode, int nLevel) {
    // nLevel must be below 8 for the shift to reach a bit of the byte.
    return !(mode.byLodMask & (1u << nLevel));
}

// The switch-off rule resolution and lift-off levels share: one of the levels in abOn stays
// on (tc_ms13, false), and when nLevel is the active one its DpiJump neighbour takes over
// (nNewActive; -1 when the active level stays).
bool MayGoOff(const std::vector<bool>& abOn, int nLevel, int nActive, bool bDpiJump, ISessionUi& ui,
              int& nNewActive) {
    nNewActive = -1;
    const int c = int(abOn.size());
    // Callers only get here for a level that is still on, so k counts the other levels already
    // off.
    const int k = int(std::count(abOn.begin(), abOn.end(), false));
    // Refused when at most one level is on, which is nLevel itself. For example, with 4 levels and
    // 3 off the last one stays. An empty abOn is always refused.
    if (k >= c - 1) {
        ui.Message(Txt("tc_ms13"));
        return false;
    }
    // abOn still shows nLevel as on when NextActiveLevel picks the neighbour.
    if (nActive == nLevel)
        nNewActive = MouseSensor::NextActiveLevel(abOn, nLevel, bDpiJump);
    return true;
}

} // namespace

// A profile with id 0 counts as no profile, as in every edit below. A request that matches the
// level's present state returns Done with no apply flag.
CKeyEditResult CSession::SetDpiLevelOn(int nLevel, bool bOn, ISessionUi& ui, int nMode) {
    Profile* p = Current();
    if (!p || p->dwId == 0)
        return Result(EKeyEdit::NoProfile);
    const int c = MouseSensor::LevelCount(var);
    if (!ValidLevel(nLevel, c, "resolution", ui))
        return Result(EKeyEdit::Refused);
    const int m = MouseKeys::EditMode(*p, nMode);
    MsMode& mode = p->Ms.Mode[m];
    if (bOn == !mode.Dpi[nLevel].bOff)
        return Result(EKeyEdit::Done);

    int nNewActive = -1;
    if (!bOn) {
        // The rule only counts the levels the mouse shows, not the whole Dpi array.
        std::vector<bool> abOn(size_t(c), false);
        for (int i = 0; i < c; ++i)
            abOn[size_t(i)] = !mode.Dpi[i].bOff;
        if (!MayGoOff(abOn, nLevel, DpiLevel(m), var.Dev.Ms.DpiJump != 0, ui, nNewActive))
            return Result(EKeyEdit::Refused);
    }
    {
        auto lock = LockProfile();
        mode.Dpi[nLevel].bOff = bOn ? 0 : 1;
    }
    // The active level moves only after the level has been written off.
    if (nNewActive >= 0)
        SetDpiLevel(m, nNewActive);
    Notify(ESessionChange::Sensor, m);
    return Result(EKeyEdit::Done, kGeneralApply);
}

// The checks run in order: level exists, level on, sensor known, value offered. Only the last
// names the offered values.
CKeyEditResult CSession::SetDpiValue(int nLevel, EDpiAxis eAxis, int nValue, ISessionUi& ui,
                                     int nMode) {
    Profile* p = Current();
    if (!p || p->dwId == 0)
        return Result(EKeyEdit::NoProfile);
    if (!ValidLevel(nLevel, MouseSensor::LevelCount(var), "resolution", ui))
        return Result(EKeyEdit::Refused);
    const int m = MouseKeys::EditMode(*p, nMode);
    MsMode& mode = p->Ms.Mode[m];
    ::DpiLevel& lv = mode.Dpi[nLevel];
    if (lv.bOff) {
        ui.Message("Resolution level " + std::to_string(nLevel + 1) +
                   " is off: switch it on before setting its resolution.");
        return Result(EKeyEdit::Refused);
    }
    const std::vector<int> vValues = MouseSensor::Resolutions(var);
    if (vValues.empty()) {
        ui.Message("The mouse's sensor is not known: it offers no resolutions.");
        return Result(EKeyEdit::Refused);
    }
    if (std::find(vValues.begin(), vValues.end(), nValue) == vValues.end()) {
        ui.Message(std::to_string(nValue) + " is not a resolution of this sensor. It offers " +
                   ValueRanges(vValues) + ".");
        return Result(EKeyEdit::Refused);
    }
    // A sensor that cannot take X and Y apart has them linked, whatever a profile from
    // another mouse says: the panel shows and edits one value there.
    const bool bLinked = mode.bDpiXY == 0 || !MouseSensor::SupportsXY(var);
    // When linked, both axes take the value (X 800, Y 800, set Y to 1600 gives 1600 and 1600).
    // When separate, only the named axis changes and the other keeps its stored value.
    const int nX = bLinked || eAxis == EDpiAxis::X ? nValue : lv.nX;
    const int nY = bLinked || eAxis == EDpiAxis::Y ? nValue : lv.nY;
    if (nX == lv.nX && nY == lv.nY)
        return Result(EKeyEdit::Done);
    {
        auto lock = LockProfile();
        lv.nX = nX;
        lv.nY = nY;
    }
    Notify(ESessionChange::Sensor, m);
    return Result(EKeyEdit::Done, kGeneralApply);
}

// Unlike SetDpiValue, this does not check whether the level is on, so a level that is off can
// still take a colour.
CKeyEditResult CSession::SetDpiColour(int nLevel, uint32_t dwRgb, ISessionUi& ui, int nMode) {
    Profile* p = Current();
    if (!p || p->dwId == 0)
        return Result(EKeyEdit::NoProfile);
    if (!ValidLevel(nLevel, MouseSensor::LevelCount(var), "resolution", ui))
        return Result(EKeyEdit::Refused);
    const int m = MouseKeys::EditMode(*p, nMode);
    ::DpiLevel& lv = p->Ms.Mode[m].Dpi[nLevel];
    // The preset colours carry an opaque alpha byte; the level stores red, green and blue.
    const uint8_t byR = uint8_t(dwRgb), byG = uint8_t(dwRgb >> 8), byB = uint8_t(dwRgb >> 16);
    if (lv.rgb[0] == byR && lv.rgb[1] == byG && lv.rgb[2] == byB)
        return Result(EKeyEdit::Done);
    {
        auto lock = LockProfile();
        lv.rgb[0] = byR;
        lv.rgb[1] = byG;
        lv.rgb[2] = byB;
    }
    Notify(ESessionChange::Sensor, m);
    return Result(EKeyEdit::Done, kGeneralApply);
}

// Separating keeps the stored X and Y values. Linking copies each shown level's X into Y.
CKeyEditResult CSession::SetDpiSeparateXY(bool bSeparate, ISessionUi& ui, int nMode) {
    Profile* p = Current();
    if (!p || p->dwId == 0)
        return Result(EKeyEdit::NoProfile);
    const int m = MouseKeys::EditMode(*p, nMode);
    MsMode& mode = p->Ms.Mode[m];
    if (bSeparate && !MouseSensor::SupportsXY(var)) {
        ui.Message("This mouse's sensor cannot set X and Y resolutions separately.");
        return Result(EKeyEdit::Refused);
    }
    const int c = MouseSensor::LevelCount(var);
    // When linking, a stored Y that differs from X counts as a change even if bDpiXY is already 0.
    // Asking to link therefore also repairs such a profile.
    bool bChange = bSeparate != (mode.bDpiXY != 0);
    for (int i = 0; i < c && !bSeparate; ++i)
        bChange = bChange || mode.Dpi[i].nY != mode.Dpi[i].nX;
    if (!bChange)
        return Result(EKeyEdit::Done);
    {
        auto lock = LockProfile();
        mode.bDpiXY = bSeparate ? 1 : 0;
        for (int i = 0; i < c && !bSeparate; ++i)
            mode.Dpi[i].nY = mode.Dpi[i].nX;
    }
    Notify(ESessionChange::Sensor, m);
    return Result(EKeyEdit::Done, kGeneralApply);
}

CKeyEditResult CSession::SetLodLevelOn(int nLevel, bool bOn, ISessionUi& ui, int nMode) {
    Profile* p = Current();
    if (!p || p->dwId == 0)
        return Result(EKeyEdit::NoProfile);
    const int nRows = MouseSensor::LodCount(var);
    if (!ValidLevel(nLevel, nRows, "lift-off", ui))
        return Result(EKeyEdit::Refused);
    const int m = MouseKeys::EditMode(*p, nMode);
    MsMode& mode = p->Ms.Mode[m];
    if (bOn == LodOn(mode, nLevel))
        return Result(EKeyEdit::Done);

    int nNewActive = -1;
    if (!bOn) {
        // The rule vector may be shorter or longer than nRows, because LodRuleCount trusts
        // byLodNum when it is in range.
        std::vector<bool> abOn(size_t(LodRuleCount(mode, nRows)), false);
        for (int i = 0; i < int(abOn.size()); ++i)
            abOn[size_t(i)] = LodOn(mode, i);
        if (!MayGoOff(abOn, nLevel, LodLevel(m), var.Dev.Ms.DpiJump != 0, ui, nNewActive))
            return Result(EKeyEdit::Refused);
    }
    {
        auto lock = LockProfile();
        // byOld is the mask with only nLevel's bit flipped; LodMask then sets every bit from nRows
        // upward.
        const uint8_t byBit = uint8_t(1u << nLevel);
        const uint8_t byOld =
            bOn ? uint8_t(mode.byLodMask & ~byBit) : uint8_t(mode.byLodMask | byBit);
        mode.byLodMask = LodMask(byOld, nRows);
    }
    if (nNewActive >= 0)
        SetLodLevel(m, nNewActive);
    Notify(ESessionChange::Sensor, m);
    return Result(EKeyEdit::Done, kGeneralApply);
}

CKeyEditResult CSession::SetLodStep(int nLevel, int nStep, ISessionUi& ui, int nMode) {
    Profile* p = Current();
    if (!p || p->dwId == 0)
        return Result(EKeyEdit::NoProfile);
    const int nRows = MouseSensor::LodCount(var);
    if (!ValidLevel(nLevel, nRows, "lift-off", ui))
        return Result(EKeyEdit::Refused);
    const int m = MouseKeys::EditMode(*p, nMode);
    MsMode& mode = p->Ms.Mode[m];
    // The lift-off level must be on before its distance can be set.
    if (!LodOn(mode, nLevel)) {
        ui.Message("Lift-off level " + std::to_string(nLevel + 1) +
                   " is off: switch it on before setting its distance.");
        return Result(EKeyEdit::Refused);
    }
    // Steps run from 0 to kLodSteps - 1, each 0.1 mm, as the message states.
    if (nStep < 0 || nStep >= MouseSensor::kLodSteps) {
        ui.Message("A lift-off distance is " + MouseSensor::LodText(0) + " to " +
                   MouseSensor::LodText(MouseSensor::kLodSteps - 1) + " mm in steps of 0.1 mm.");
        return Result(EKeyEdit::Refused);
    }
    if (mode.byLod[nLevel] == nStep)
        return Result(EKeyEdit::Done);
    {
        auto lock = LockProfile();
        mode.byLod[nLevel] = uint8_t(nStep);
        // Only the step changes, but the mask is rewritten in the panel's form as well.
        mode.byLodMask = LodMask(mode.byLodMask, nRows);
    }
    Notify(ESessionChange::Sensor, m);
    return Result(EKeyEdit::Done, kGeneralApply);
}

// The offered rates depend on the edit mode, so the mode is resolved before the check.
CKeyEditResult CSession::SetReportRate(uint32_t dwRate, ISessionUi& ui, int nMode) {
    Profile* p = Current();
    if (!p || p->dwId == 0)
        return Result(EKeyEdit::NoProfile);
    const int m = MouseKeys::EditMode(*p, nMode);
    const std::vector<CRateEntry> vRates = MouseSensor::RatesFor(var, m);
    if (vRates.empty()) {
        ui.Message("This mouse offers no report rates to choose from.");
        return Result(EKeyEdit::Refused);
    }
    const bool bOffered = std::any_of(vRates.begin(), vRates.end(),
                                      [&](const CRateEntry& e) { return e.dwRate == dwRate; });
    if (!bOffered) {
        std::string strList;
        for (const CRateEntry& e : vRates)
            strList += (strList.empty() ? "" : ", ") + e.strText;
        ui.Message(MouseSensor::RateText(dwRate) + " is not a report rate of mode " +
                   std::to_string(m + 1) + ". It offers " + strList + ".");
        return Result(EKeyEdit::Refused);
    }
    MsMode& mode = p->Ms.Mode[m];
    // The stored rate is signed and is compared as unsigned, so a negative stored value never
    // equals an offered rate.
    if (uint32_t(mode.nRate) == dwRate)
        return Result(EKeyEdit::Done);
    {
        auto lock = LockProfile();
        mode.nRate = int32_t(dwRate);
    }
    Notify(ESessionChange::Sensor, m);
    return Result(EKeyEdit::Done, kGeneralApply);
}

// Every field is checked before the edit mode is resolved, so a refusal leaves the profile
// untouched.
CKeyEditResult CSession::SetPointer(const WinPointer& wp, ISessionUi& ui, int nMode) {
    Profile* p = Current();
    if (!p || p->dwId == 0)
        return Result(EKeyEdit::NoProfile);
    using namespace MouseSensor;
    constexpr int nSpeeds = int(std::size(kSpeedSteps));
    constexpr int nClicks = int(std::size(kDoubleClickSteps));
    if (StepIndex(kSpeedSteps, nSpeeds, wp.nSpeed) < 0) {
        ui.Message("Pointer speed " + std::to_string(wp.nSpeed) + " is not offered. It is one of " +
                   JoinSteps(kSpeedSteps, nSpeeds) + ".");
        return Result(EKeyEdit::Refused);
    }
    if (StepIndex(kDoubleClickSteps, nClicks, wp.nDblClickMs) < 0) {
        ui.Message("Double-click time " + std::to_string(wp.nDblClickMs) +
                   " ms is not offered. It is one of " + JoinSteps(kDoubleClickSteps, nClicks) +
                   " ms.");
        return Result(EKeyEdit::Refused);
    }
    // kWheelPage stands for one screen per notch and is allowed even though it lies outside
    // kWheelMin to kWheelMax.
    if (wp.nWheelLines != kWheelPage &&
        (wp.nWheelLines < kWheelMin || wp.nWheelLines > kWheelMax)) {
        ui.Message("Wheel scrolling of " + std::to_string(wp.nWheelLines) +
                   " lines is not offered. It is " + std::to_string(kWheelMin) + " to " +
                   std::to_string(kWheelMax) + " lines or one screen per notch.");
        return Result(EKeyEdit::Refused);
    }
    if (wp.bEnhance != 0 && wp.bEnhance != 1) {
        ui.Message("Enhanced pointer precision is on (1) or off (0).");
        return Result(EKeyEdit::Refused);
    }
    const int m = MouseKeys::EditMode(*p, nMode);
    WinPointer& cur = p->Ms.Mode[m].Sys;
    if (cur.nSpeed == wp.nSpeed && cur.nDblClickMs == wp.nDblClickMs &&
        cur.nWheelLines == wp.nWheelLines && cur.bEnhance == wp.bEnhance)
        return Result(EKeyEdit::Done);
    {
        auto lock = LockProfile();
        cur.nSpeed = wp.nSpeed;
        cur.nDblClickMs = wp.nDblClickMs;
        cur.nWheelLines = wp.nWheelLines;
        cur.bEnhance = wp.bEnhance;
    }
    Notify(ESessionChange::Sensor, m);
    return Result(EKeyEdit::Done, kPointerApply);
}

// Takes a rate code from the device and stores it in the edit mode with no UI and no apply flag.
// It returns false only when there is no profile, the profile's id is 0, or the code maps to a
// rate of 0.
bool CSession::DeviceReportedRate(int nCode) {
    Profile* p = Current();
    const uint32_t dwRate = MouseSensor::RateFromCode(nCode);
    if (!p || p->dwId == 0 || dwRate == 0)
        return false;
    const int m = MouseKeys::EditMode(*p);
    MsMode& mode = p->Ms.Mode[m];
    // Listeners are told only when the stored rate actually changes; an unchanged rate still
    // returns true.
    if (uint32_t(mode.nRate) != dwRate) {
        {
            auto lock = LockProfile();
            mode.nRate = int32_t(dwRate);
        }
        Notify(ESessionChange::Sensor, m);
    }
    return true;
}

// Puts back every sensor field this file edits for one mode: Dpi, bDpiXY, byLodMask, byLod, nRate
// and Sys. It does not check the profile's id, it copies the whole Dpi and byLod arrays whatever
// the level counts, and it notifies even when nothing differs. An out-of-range nMode does nothing.
void CSession::RestoreSensorSettings(const MsMode& saved, int nMode) {
    Profile* p = Current();
    if (!p || nMode < 0 || nMode >= MS_MODE_NUM)
        return;
    MsMode& mode = p->Ms.Mode[nMode];
    {
        auto lock = LockProfile();
        std::memcpy(mode.Dpi, saved.Dpi, sizeof(mode.Dpi));
        mode.bDpiXY = saved.bDpiXY;
        mode.byLodMask = saved.byLodMask;
        std::memcpy(mode.byLod, saved.byLod, sizeof(mode.byLod));
        mode.nRate = saved.nRate;
        mode.Sys = saved.Sys;
    }
    Notify(ESessionChange::Sensor, nMode);
}
