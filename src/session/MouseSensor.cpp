// The questions the sensor panels and velkinctl ask about the connected mouse: the values
// its sensor offers, the rows the panels show, the rate lists and the texts of values.
#include "session/MouseSensor.h"

#include <algorithm>
#include <cstdio>

#include "config/SensorTable.h"
#include "config/TextCatalogue.h"

namespace MouseSensor {

namespace {

// Sensors whose X and Y resolutions the mouse can set apart.
constexpr int32_t kXYSensors[] = {13152, 13193, 0x9800};

// A rate list entry; zero rates are gaps in the configuration, not rates.
void AddRate(std::vector<CRateEntry>& v, int32_t nRate) {
    if (nRate != 0)
        v.push_back({uint32_t(nRate), RateText(uint32_t(nRate))});
}

} // namespace

const std::string& PointerNotSupported() {
    return Txt("tc_lx_not_supported");
}

const SensorEntry* Entry(const CGlobalVar& var) {
    return FindSensorEntry(var.Dev.Ms, var.Dev.Ms.nCurSensor);
}

std::vector<int> Resolutions(const CGlobalVar& var) {
    const SensorEntry* pEntry = Entry(var);
    if (!pEntry)
        return {};
    // A negative count gives an empty list and a count above 250 is cut, so only the first
    // kMaxResolutions entries of Dpi are read.
    const int nCount = std::clamp(int(pEntry->nCount), 0, kMaxResolutions);
    return std::vector<int>(pEntry->Dpi, pEntry->Dpi + nCount);
}

bool SupportsXY(const CGlobalVar& var) {
    const MouseDesc& ms = var.Dev.Ms;
    if (ms.ShowXY == 0)
        return false;
    // A zero ShowXY refuses separate axes even for a listed sensor; otherwise the current sensor
    // must match one of the three table values exactly.
    return std::find(std::begin(kXYSensors), std::end(kXYSensors), ms.nCurSensor) !=
           std::end(kXYSensors);
}

int LevelCount(const CGlobalVar& var) {
    const SensorCfg* pCfg = var.Dev.Ms.pSensorCfg();
    // DM is clamped to the panel's rows: a DM of 12 gives 10 and a negative DM gives 0.
    return pCfg ? std::clamp(int(pCfg->DM), 0, kMaxDpiLevels) : 0;
}

int LevelRowGap(const CGlobalVar& var) {
    const SensorCfg* pCfg = var.Dev.Ms.pSensorCfg();
    return pCfg ? std::max(int(pCfg->DPIH), 0) : 0;
}

int LodCount(const CGlobalVar& var) {
    // Only the low byte counts and it is capped at the row limit: a LOD of 0x0A gives 8.
    return std::min(int(var.Dev.Ms.LOD & 0xFF), kMaxLodLevels);
}

int LodRowGap(const CGlobalVar& var) {
    // Bits 16..23 hold the gap: a LOD of 0x00050003 gives 3 rows with a gap of 5.
    return int((var.Dev.Ms.LOD >> 16) & 0xFF);
}

std::string LodText(int nStep) {
    char sz[16];
    // Tenths as integers: 0.5 + 0.1 * 15 must print "2.0", whatever the rounding.
    std::snprintf(sz, sizeof(sz), "%0.1f", double(5 + nStep) / 10.0);
    return sz;
}

int LodStepFromText(const std::string& str) {
    // One digit, optionally a point and one more digit: "1", "1.0", "0.5", "2".
    if (str.empty() || str.size() > 3 || str[0] < '0' || str[0] > '9')
        return -1;
    // The first digit gives whole millimetres as tenths: for "1.5" this gives 10, then the decimal
    // adds 5, making 15 tenths and step 10.
    int nTenths = (str[0] - '0') * 10;
    // Two characters can only be a digit and a point ("1."), which the format does not allow.
    if (str.size() == 2)
        return -1;
    if (str.size() == 3) {
        if (str[1] != '.' || str[2] < '0' || str[2] > '9')
            return -1;
        nTenths += str[2] - '0';
    }
    // Only 5..20 tenths map to steps: "2" becomes 20 tenths and step 15, while "0.4" and "2.1" are
    // refused.
    if (nTenths < 5 || nTenths > 5 + kLodSteps - 1)
        return -1;
    return nTenths - 5;
}

std::vector<CRateEntry> Rates(const CGlobalVar& var) {
    std::vector<CRateEntry> v;
    if (const SensorCfg* pCfg = var.Dev.Ms.pSensorCfg()) {
        AddRate(v, pCfg->RATE1);
        AddRate(v, pCfg->RATE2);
        AddRate(v, pCfg->RATE3);
        AddRate(v, pCfg->RATE4);
    }
    return v;
}

std::vector<CRateEntry> PubgRates(const CGlobalVar& var) {
    const MouseDesc& ms = var.Dev.Ms;
    // The count is clamped to 0..4, so at most the first four configured rates are read.
    const int nCount = std::clamp(int(ms.nShowUsbRateForPUBGNum), 0, 4);
    std::vector<CRateEntry> v;
    for (int i = 0; i < nCount; ++i)
        AddRate(v, ms.ShowUsbRateForPUBG[i]);
    return v;
}

bool UsesPubgRates(const CGlobalVar& var, int nMode) {
    // The firmware test uses the same low byte of MsFw as CSession::GunFw, where 16 or more means
    // a gun firmware.
    return nMode == 1 && (var.MsFw & 0xFF) > 15 && !PubgRates(var).empty();
}

std::vector<CRateEntry> RatesFor(const CGlobalVar& var, int nMode) {
    return UsesPubgRates(var, nMode) ? PubgRates(var) : Rates(var);
}

uint32_t DefaultRate(const CGlobalVar& var) {
    const SensorCfg* pCfg = var.Dev.Ms.pSensorCfg();
    return pCfg ? uint32_t(pCfg->DR) : 0;
}

uint32_t RateFromCode(int nCode) {
    static constexpr uint32_t kRates[] = {0x125, 0x250, 0x500, 0x1000};
    return nCode >= 1 && nCode <= 4 ? kRates[nCode - 1] : 0;
}

std::string RateText(uint32_t dwRate) {
    char sz[16];
    // "%X" prints the stored hex digits as they stand, so 0x500 shows as "500", which is the rate
    // in Hz.
    std::snprintf(sz, sizeof(sz), "%X", unsigned(dwRate));
    return sz + Txt("tc_hz");
}

int NextActiveLevel(const std::vector<bool>& abOn, int nOff, bool bDpiJump) {
    const int nCount = int(abOn.size());
    // The search starts just under nOff, or at the last level when nOff is past the list, so nOff
    // itself is never returned.
    auto below = [&]() {
        for (int i = std::min(nOff, nCount) - 1; i >= 0; --i)
            if (abOn[size_t(i)])
                return i;
        return -1;
    };
    auto above = [&]() {
        for (int i = std::max(nOff + 1, 0); i < nCount; ++i)
            if (abOn[size_t(i)])
                return i;
        return -1;
    };
    const int nFirst = bDpiJump ? below() : above();
    // For example, with abOn {on, off, on, on} and nOff 2, the search returns 3 without DpiJump
    // and 0 with it; with nOff 3 and no DpiJump, nothing above is on, so the fallback below
    // returns 2.
    return nFirst >= 0 ? nFirst : bDpiJump ? above() : below();
}

int StepIndex(const int* pSteps, int nSteps, int nValue) {
    // The search is linear and returns the first match.
    for (int i = 0; i < nSteps; ++i)
        if (pSteps[i] == nValue)
            return i;
    return -1;
}

} // namespace MouseSensor
