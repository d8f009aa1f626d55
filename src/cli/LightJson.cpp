// The lighting of a profile as JSON: the effect chosen with the values the panel shows for it,
// and the effects offered.
#include "cli/LightJson.h"

#include <cstdio>
#include <string>

#include "session/Lighting.h"

namespace {

// Stored colours are 0x00BBGGRR and are printed as RRGGBB, so 0x00332211 prints "112233"; six
// digits and the terminator fit in sz.
std::string Rgb(uint32_t dw) {
    char sz[8];
    std::snprintf(sz, sizeof sz, "%02X%02X%02X", unsigned(dw & 0xFF), unsigned(dw >> 8 & 0xFF),
                  unsigned(dw >> 16 & 0xFF));
    return sz;
}

nlohmann::json Offered(const std::vector<CLightEffect>& v) {
    nlohmann::json j = nlohmann::json::array();
    for (const CLightEffect& e : v)
        j.push_back({{"effect", e.nIndex}, {"name", e.strName}});
    return j;
}

// The controls effect e shows with the edit's values; nothing for what it hides.
template <typename T>
nlohmann::json Controls(const CLightEffect* pEffect, const T& edit, int nEffect) {
    nlohmann::json j = {{"effect", nEffect}};
    // An effect missing from the offered list gets "offered": false and no values.
    if (!pEffect) {
        j["offered"] = false;
        return j;
    }
    j["name"] = pEffect->strName;
    if (pEffect->bSpeed)
        j["speed"] = edit.nSpeed;
    if (pEffect->bBrightness)
        j["brightness"] = edit.nBrightness;
    return j;
}

// Bit i of dwSelected marks swatch i, and only the first nShown swatches are printed.
nlohmann::json Swatches(const uint32_t* pColours, int nShown, uint32_t dwSelected) {
    nlohmann::json j = nlohmann::json::array();
    for (int i = 0; i < nShown; ++i)
        j.push_back({{"colour", Rgb(pColours[i])}, {"selected", (dwSelected >> i & 1u) != 0}});
    return j;
}

} // namespace

nlohmann::json MouseLightJson(const CGlobalVar& var, const Profile& p, int nMode) {
    static const char* const kPanels[] = {"standard", "sig", "two-light"};
    const std::vector<CLightEffect> v = Lighting::MouseEffects(var);
    nlohmann::json jLights = nlohmann::json::array();
    // One entry per light the mouse has, each read with MouseEdit for the same mode.
    for (int l = 0; l < Lighting::MouseLights(var); ++l) {
        const CMsLightEdit e = Lighting::MouseEdit(var, p, nMode, l);
        const CLightEffect* pEffect = Lighting::FindEffect(v, e.nEffect);
        nlohmann::json j = Controls(pEffect, e, e.nEffect);
        j["light"] = l + 1;
        // For a negative effect the mode's raw nLedEffect is printed under "stored", and the light
        // gets no further fields.
        if (e.nEffect < 0) {
            j["stored"] = p.Ms.Mode[nMode].nLedEffect;
            jLights.push_back(j);
            continue;
        }
        if (pEffect->bBrightness)
            j["brightnessText"] = Lighting::BrightnessText(e.nBrightness);
        if (pEffect->bDirection)
            j["direction"] = e.bUp ? "up" : "down";
        if (pEffect->bOption)
            j["option"] = e.bOption;
        j["colours"] =
            Swatches(e.aColours, Lighting::MouseSwatchesShown(var, e.nEffect), e.dwSelected);
        jLights.push_back(j);
    }
    // MousePanel's result indexes kPanels, in the order standard, sig, two-light.
    return {{"panel", kPanels[int(Lighting::MousePanel(var.MsFw))]},
            {"lights", jLights},
            {"effects", Offered(v)}};
}

nlohmann::json KeyboardLightJson(const CGlobalVar& var, const Profile& p) {
    const std::vector<CLightEffect> v = Lighting::KeyboardEffects(var);
    const int nEffect = p.Kb.nKbLedEffect;
    const CKbLightEdit e = Lighting::KeyboardEdit(p, nEffect);
    const CLightEffect* pEffect = Lighting::FindEffect(v, nEffect);
    nlohmann::json j = Controls(pEffect, e, nEffect);
    if (pEffect && pEffect->bDirection)
        j["direction"] = e.nDirection;
    if (pEffect && pEffect->bOption)
        j["option"] = e.bOption;
    if (pEffect && pEffect->nColours > 0)
        j["colours"] = Swatches(e.aColours, pEffect->nColours, ~0u);
    nlohmann::json jGroups = nlohmann::json::array();
    for (int g : Lighting::ColourGroups(var))
        jGroups.push_back({{"group", g}, {"name", Lighting::ColourGroupName(g)}});
    const int nGroup = p.Kb.wColorGroup;
    nlohmann::json jKeys = nlohmann::json::array();
    // Only group numbers up to kMaxGroup are read from GroupColor. Keys with no colour slot, or
    // with colour 0, are left out of litKeys.
    if (nGroup <= Lighting::kMaxGroup)
        for (int k = 0; k < Lighting::PerKeyCount(var); ++k) {
            const int nSlot = Lighting::KeyColourSlot(var, k);
            if (nSlot >= 0 && p.Kb.GroupColor[nGroup][nSlot] != 0)
                jKeys.push_back({{"key", k}, {"colour", Rgb(p.Kb.GroupColor[nGroup][nSlot])}});
        }
    return {{"effect", j},          {"perKeyEffect", Lighting::PerKeyEffect(var)},
            {"group", nGroup},      {"groupName", Lighting::ColourGroupName(nGroup)},
            {"litKeys", jKeys},     {"groups", jGroups},
            {"effects", Offered(v)}};
}

nlohmann::json PadLightJson(const CGlobalVar& var, const Profile& p) {
    const std::vector<CLightEffect> v = Lighting::PadEffects(var);
    const int nEffect = p.Pad.nPadLedEffect;
    const CPadLightEdit e = Lighting::PadEdit(p, nEffect);
    const CLightEffect* pEffect = Lighting::FindEffect(v, nEffect);
    nlohmann::json j = Controls(pEffect, e, nEffect);
    if (pEffect && pEffect->bDirection)
        j["direction"] = e.bSecondDirection ? 2 : 1;
    if (pEffect && pEffect->nColours > 0)
        j["colours"] = Swatches(e.aColours, pEffect->nColours, e.dwSelected);
    return {{"effect", j}, {"effects", Offered(v)}};
}
