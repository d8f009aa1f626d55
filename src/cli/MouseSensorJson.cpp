// The sensor settings of a profile mode as JSON for velkinctl mouse show and the sensor
// commands.
#include "cli/MouseSensorJson.h"

#include <cstdio>
#include <string>

namespace {

// Only the first three bytes are printed, as six uppercase hex digits: {0xFF, 0x80, 0x00, any}
// gives "FF8000". The buffer holds the six digits and the terminator.
std::string Colour(const uint8_t rgb[4]) {
    char sz[8];
    std::snprintf(sz, sizeof sz, "%02X%02X%02X", rgb[0], rgb[1], rgb[2]);
    return sz;
}

// Prints without padding: 1000 gives "0x3E8". Twelve bytes hold "0x", eight digits and the
// terminator.
std::string Hex(uint32_t dw) {
    char sz[12];
    std::snprintf(sz, sizeof sz, "0x%X", unsigned(dw));
    return sz;
}

} // namespace

nlohmann::json DpiLevelsJson(const CSession& s, const Profile& p, int nMode) {
    const MsMode& mode = p.Ms.Mode[nMode];
    nlohmann::json jLevels = nlohmann::json::array();
    // The variant decides how many levels are listed, not the array size. "on" is true when bOff
    // is zero, and "active" marks the index the session has selected for this mode.
    for (int i = 0; i < MouseSensor::LevelCount(s.var); ++i) {
        const DpiLevel& lv = mode.Dpi[i];
        jLevels.push_back({{"level", i + 1},
                           {"on", lv.bOff == 0},
                           {"x", lv.nX},
                           {"y", lv.nY},
                           {"colour", Colour(lv.rgb)},
                           {"active", s.DpiLevel(nMode) == i}});
    }
    // "separate" when bDpiXY is set, else "linked", and printed even when the variant has no
    // separate X and Y.
    return {{"xy", mode.bDpiXY ? "separate" : "linked"},
            {"separateXYSupported", MouseSensor::SupportsXY(s.var)},
            {"levels", jLevels}};
}

nlohmann::json LodLevelsJson(const CSession& s, const Profile& p, int nMode) {
    const MsMode& mode = p.Ms.Mode[nMode];
    nlohmann::json jLevels = nlohmann::json::array();
    for (int i = 0; i < MouseSensor::LodCount(s.var); ++i) {
        const int nStep = mode.byLod[i];
        jLevels.push_back({{"level", i + 1},
                           {"on", !(mode.byLodMask & (1u << i))},
                           {"mm", MouseSensor::LodText(nStep)},
                           {"step", nStep},
                           {"active", s.LodLevel(nMode) == i}});
    }
    return {{"levels", jLevels}};
}

nlohmann::json ReportRateJson(const CSession& s, const Profile& p, int nMode) {
    const uint32_t dwRate = uint32_t(p.Ms.Mode[nMode].nRate);
    nlohmann::json jOffered = nlohmann::json::array();
    // The offered rates depend on both the variant and the mode.
    for (const CRateEntry& e : MouseSensor::RatesFor(s.var, nMode))
        jOffered.push_back(e.strText);
    return {{"nRate", Hex(dwRate)}, {"text", MouseSensor::RateText(dwRate)}, {"offered", jOffered}};
}

nlohmann::json PointerJson(const Profile& p, int nMode) {
    const WinPointer& wp = p.Ms.Mode[nMode].Sys;
    // "wheel" is the string "page" for kWheelPage and a number otherwise, so readers must accept
    // both types.
    nlohmann::json jWheel = wp.nWheelLines == MouseSensor::kWheelPage
                                ? nlohmann::json("page")
                                : nlohmann::json(wp.nWheelLines);
    return {{"speed", wp.nSpeed},
            {"precision", wp.bEnhance ? "on" : "off"},
            {"wheel", jWheel},
            {"doubleClickMs", wp.nDblClickMs},
            {"trails", wp.nTrails}};
}
