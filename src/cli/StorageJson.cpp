/*
 * Turns the stored profile and macro records into nlohmann::json objects. ProfileJson walks a
 * Profile from its header into the keyboard, mouse-mode and pad sections, each built by a helper
 * in the anonymous namespace; MacroJson does the same for a StMacro and its events. Ids, masks,
 * colours and rates go through HexWordJson, counts and flags go in as numbers, and fixed arrays
 * become JSON arrays with one entry per element.
 */
#include "cli/StorageJson.h"

#include "cli/KeyAssignJson.h"
#include "storage/MacroFile.h"
#include "storage/WideField.h"

namespace {

// N comes from the array type, so every slot is written, used or not; each element is widened to
// uint32_t first, so a byte 0x1F and a word 0x1F reach HexWordJson as the same number.
template <typename T, size_t N> nlohmann::json HexArray(const T (&a)[N]) {
    nlohmann::json j = nlohmann::json::array();
    for (size_t i = 0; i < N; ++i)
        j.push_back(HexWordJson(static_cast<uint32_t>(a[i])));
    return j;
}

// Elements keep their own type and are stored as plain numbers, so a byte array {1, 0, 3} becomes
// [1,0,3].
template <typename T, size_t N> nlohmann::json NumArray(const T (&a)[N]) {
    nlohmann::json j = nlohmann::json::array();
    for (size_t i = 0; i < N; ++i)
        j.push_back(a[i]);
    return j;
}

nlohmann::json KbLedJson(const KbLedEffect& e) {
    return {
        {"nLevel1", e.nLevel1}, {"nLevel2", e.nLevel2},         {"nDir", e.nDir},
        {"nFlag", e.nFlag},     {"Colors", HexArray(e.Colors)}, {"nColorChoice", e.nColorChoice}};
}

nlohmann::json MsLedJson(const MsLedEffect& e) {
    return {{"nLevel1", e.nLevel1},
            {"nLevel2", e.nLevel2},
            {"nDir", e.nDir},
            {"nFlag", e.nFlag},
            {"Colors", HexArray(e.Colors)},
            {"dwColorMask", HexWordJson(e.dwColorMask)},
            {"dwExtra", HexWordJson(e.dwExtra)},
            {"dwExtra2", HexWordJson(e.dwExtra2)}};
}

nlohmann::json PadLedJson(const PadLedEffect& e) {
    return {{"nLevel1", e.nLevel1},
            {"nLevel2", e.nLevel2},
            {"nDir", e.nDir},
            {"nFlag", e.nFlag},
            {"Colors", HexArray(e.Colors)},
            {"dwColorMask", HexWordJson(e.dwColorMask)}};
}

// Each GroupColor row becomes its own hex array, giving an array of arrays; the two key tables are
// passed with the counts KB_PROFILE_KEYS and KB_GEST_KEYS.
nlohmann::json KbJson(const KbSettings& kb) {
    nlohmann::json jLed = nlohmann::json::array(), jGroups = nlohmann::json::array();
    for (const auto& e : kb.Led)
        jLed.push_back(KbLedJson(e));
    for (const auto& g : kb.GroupColor)
        jGroups.push_back(HexArray(g));
    return {{"nLayer", kb.nLayer},
            {"KbKeys", KeyAssignArrayJson(kb.KbKeys, KB_PROFILE_KEYS)},
            {"nKbLedEffect", kb.nKbLedEffect},
            {"Led", jLed},
            {"nPanelWord", kb.nPanelWord},
            {"wColorGroup", kb.wColorGroup},
            {"byGroupOn", NumArray(kb.byGroupOn)},
            {"GroupColor", jGroups},
            {"Gest", KeyAssignArrayJson(kb.Gest, KB_GEST_KEYS)}};
}

// Keys holds one table per key set, so it becomes an array of arrays; the rgb of each Dpi level
// lists elements 0 to 3 as numbers.
nlohmann::json MsModeJson(const MsMode& m) {
    nlohmann::json jKeys = nlohmann::json::array(), jDpi = nlohmann::json::array(),
                   jLed = nlohmann::json::array();
    for (const auto& set : m.Keys)
        jKeys.push_back(KeyAssignArrayJson(set, MS_PROFILE_KEYS));
    for (const DpiLevel& lv : m.Dpi)
        jDpi.push_back({{"nX", lv.nX},
                        {"nY", lv.nY},
                        {"rgb", {lv.rgb[0], lv.rgb[1], lv.rgb[2], lv.rgb[3]}},
                        {"bOff", lv.bOff}});
    for (const auto& e : m.Led)
        jLed.push_back(MsLedJson(e));
    // nRate and nLedEffect are cast to uint32_t for HexWordJson; nKeySet and the Sys values stay
    // decimal.
    return {{"nRate", HexWordJson(static_cast<uint32_t>(m.nRate))},
            {"nKeySet", m.nKeySet},
            {"Keys", jKeys},
            {"Sys",
             {{"nWheelLines", m.Sys.nWheelLines},
              {"nDblClickMs", m.Sys.nDblClickMs},
              {"nSpeed", m.Sys.nSpeed},
              {"bEnhance", m.Sys.bEnhance},
              {"nTrails", m.Sys.nTrails}}},
            {"Dpi", jDpi},
            {"bDpiXY", m.bDpiXY},
            {"nLedEffect", HexWordJson(static_cast<uint32_t>(m.nLedEffect))},
            {"Led", jLed},
            {"byGunOpt", m.byGunOpt},
            {"byLodNum", m.byLodNum},
            {"byLodDef", m.byLodDef},
            {"byLodMask", m.byLodMask},
            {"byLod", NumArray(m.byLod)}};
}

} // namespace

// The mode and pad LED arrays are built first; the two wide-character fields are read by
// GetWideField, bounded by PROFILE_SOUND_LEN and PROFILE_NAME_LEN.
nlohmann::json ProfileJson(const Profile& p) {
    nlohmann::json jModes = nlohmann::json::array(), jPadLed = nlohmann::json::array();
    for (const MsMode& m : p.Ms.Mode)
        jModes.push_back(MsModeJson(m));
    for (const auto& e : p.Pad.Led)
        jPadLed.push_back(PadLedJson(e));
    return {{"dwMagic", HexWordJson(p.dwMagic)},
            {"dwId", HexWordJson(p.dwId)},
            {"szSound", GetWideField(p.szSound, PROFILE_SOUND_LEN)},
            {"szName", GetWideField(p.szName, PROFILE_NAME_LEN)},
            {"Kb", KbJson(p.Kb)},
            {"Ms",
             {{"nMode", p.Ms.nMode},
              {"nSensor", HexWordJson(static_cast<uint32_t>(p.Ms.nSensor))},
              {"Mode", jModes}}},
            {"Pad", {{"nPadLedEffect", p.Pad.nPadLedEffect}, {"Led", jPadLed}}}};
}

nlohmann::json MacroJson(const StMacro& m) {
    nlohmann::json jEvents = nlohmann::json::array();
    for (const MacroEvent& ev : m.Events) {
        // An event whose code, parameter and delay are all zero ends the list: it and every later
        // slot are left out, even a later slot holding data; with no such event, all of Events is
        // written.
        if (ev.byCode == 0 && ev.byParam == 0 && ev.dwDelay == 0)
            break;
        // The record is packed (alignment 1, dwDelay of every event 2 bytes off): every
        // field wider than a byte is copied, never bound to the reference json takes.
        jEvents.push_back({{"byCode", ev.byCode},
                           {"byParam", ev.byParam},
                           {"wPress", static_cast<uint16_t>(ev.wPress)},
                           {"dwDelay", static_cast<uint32_t>(ev.dwDelay)}});
    }
    // bAutoDelay, nLoopMode and wLoopCount are copied into plain integers as the event fields are;
    // the name comes from MacroName, not from a field read here.
    return {{"dwMagic", HexWordJson(m.dwMagic)},
            {"dwId", HexWordJson(m.dwId)},
            {"dwDirty", HexWordJson(m.dwDirty)},
            {"bAutoDelay", static_cast<uint32_t>(m.bAutoDelay)},
            {"nLoopMode", static_cast<int32_t>(m.nLoopMode)},
            {"szName", MacroName(m)},
            {"byBufferId", m.byBufferId},
            {"byKind", m.byKind},
            {"wLoopCount", static_cast<uint16_t>(m.wLoopCount)},
            {"Events", jEvents}};
}
