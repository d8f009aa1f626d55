#pragma once
// The mouse's sensor settings of a profile mode: resolution levels (on/off, X and Y, colour,
// linked or separate X/Y), lift-off levels, report rate, and the desktop pointer settings a
// mode carries. These are the pure questions (what the connected sensor offers, the value
// steps, the texts); the edits are CSession's operations (SetDpiLevelOn, SetDpiValue, ...),
// which the window's panels and `velkinctl mouse` both run.
#include <cstdint>
#include <string>
#include <vector>

#include "config/GlobalVar.h"
#include "storage/Profile.h"

// The axis a resolution edit names. With X and Y linked (bDpiXY 0) either sets both.
enum class EDpiAxis { X, Y };

// One entry of the report-rate list: the rate as the profile stores it (hex digits of the
// rate in Hz, 0x500 = 500 Hz) and its text ("500" followed by tc_hz).
struct CRateEntry {
    uint32_t dwRate = 0;
    std::string strText;
};

namespace MouseSensor {

// Resolution values a slider offers at most; a longer sensor list is cut there.
inline constexpr int kMaxResolutions = 250;
// Resolution rows and lift-off rows a panel has at most.
inline constexpr int kMaxDpiLevels = 10;
inline constexpr int kMaxLodLevels = 8;
// Lift-off steps: 0..15, 0.5 mm + 0.1 mm per step.
inline constexpr int kLodSteps = 16;
// The pointer panel's value steps, left to right.
inline constexpr int kSpeedSteps[11] = {1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20};
inline constexpr int kDoubleClickSteps[11] = {900, 830, 760, 690, 620, 550,
                                              480, 410, 340, 270, 200};
inline constexpr int kWheelMin = 1, kWheelMax = 10;
inline constexpr int kWheelPage = -1; // one screen per notch
// What the pointer panel and velkinctl show for a setting this desktop has no place for: the
// value stays in the profile and is never reported as applied.
// In the user's language (the catalogue's tc_lx_not_supported).
const std::string& PointerNotSupported();

// The connected sensor's entry of the sensor table ([MS] nCurSensor); null when the table has
// none (the panels are then left empty and the edits refused).
const SensorEntry* Entry(const CGlobalVar& var);
// The values the resolution sliders offer, ascending: the sensor's list, at most 250.
std::vector<int> Resolutions(const CGlobalVar& var);
// Whether X and Y can be set separately: sensor 13152, 13193 or 0x9800 and [MS] ShowXY.
bool SupportsXY(const CGlobalVar& var);
// Resolution levels in use: the current sensor description's DM, 0..10 (0 without one).
int LevelCount(const CGlobalVar& var);
// Extra gap between resolution rows (DPIH, 0 when negative or absent).
int LevelRowGap(const CGlobalVar& var);
// Lift-off levels in use: byte 0 of [MS] LOD, 0..8; and the extra gap between rows (byte 2).
int LodCount(const CGlobalVar& var);
int LodRowGap(const CGlobalVar& var);
// A lift-off step as the tile shows it: "%0.1f" of 0.5 + 0.1 × step ("2.0" for 15).
std::string LodText(int nStep);
// Millimetres as velkinctl takes them ("0.5" .. "2.0", one decimal at most) to a step; -1
// when the text is not such a value.
int LodStepFromText(const std::string& str);

// The rate lists: RATE1..RATE4 of the sensor description (zeros left out), and [MS]
// ShowUsbRateForPUBG. Texts are the hex digits followed by tc_hz.
std::vector<CRateEntry> Rates(const CGlobalVar& var);
std::vector<CRateEntry> PubgRates(const CGlobalVar& var);
// Whether mode index nMode uses the PUBG list: mode index 1 of a mouse whose MsFw low byte
// is above 15, when that list has any rate.
bool UsesPubgRates(const CGlobalVar& var, int nMode);
// The list mode nMode offers (one of the two above).
std::vector<CRateEntry> RatesFor(const CGlobalVar& var, int nMode);
// The sensor description's default rate (DR), 0 without one.
uint32_t DefaultRate(const CGlobalVar& var);
// The rate a device report's code 1..4 stands for (0x125, 0x250, 0x500, 0x1000); 0 for any
// other code.
uint32_t RateFromCode(int nCode);
// The rate's text as the list shows it ("1000" + tc_hz for 0x1000).
std::string RateText(uint32_t dwRate);

// The level that becomes active when level nOff (the active one) is switched off: with
// bDpiJump the nearest level below that is on, else the nearest above; without DpiJump the
// search goes above first and then below, with it below and then above. abOn holds nCount
// levels' on state (level nOff still counts as on); -1 when none other is on.
int NextActiveLevel(const std::vector<bool>& abOn, int nOff, bool bDpiJump);

// The position of nValue in a step table (kSpeedSteps, kDoubleClickSteps), -1 when it is not
// one of its values.
int StepIndex(const int* pSteps, int nSteps, int nValue);

} // namespace MouseSensor
