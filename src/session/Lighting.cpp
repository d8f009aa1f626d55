// The questions the lighting panels and velkinctl ask: effect lists with what each effect
// shows, colour groups, per-key colour places and level texts.
#include "session/Lighting.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "config/TextCatalogue.h"

namespace Lighting {

namespace {

bool LowNibble3(const CGlobalVar& var) {
    // Only the low four bits of the firmware value are compared.
    return (var.MsFw & 0xF) == 3;
}

std::string Numbered(const char* pszStem, int n) {
    return Txt((pszStem + std::to_string(n)).c_str());
}

void CopyColours(uint32_t* pTo, const uint32_t* pFrom, int n) {
    std::memcpy(pTo, pFrom, sizeof(uint32_t) * size_t(n));
}

} // namespace

EMsLightPanel MousePanel(int nMsFw) {
    // Values from 256 up are split by the part above the low byte: 0x0305 gives 3 and TwoLight,
    // 0x0205 gives Sig.
    if (nMsFw < 256)
        return EMsLightPanel::Std;
    return (nMsFw >> 8) == 3 ? EMsLightPanel::TwoLight : EMsLightPanel::Sig;
}

int MouseEffectCount(const CGlobalVar& var) {
    int n = 0;
    // The count ends at the first absent effect, so a present effect after a gap is never counted.
    while (n < MS_EFFECT_NUM && n < MS_LED_EFFECTS && var.Dev.Ms.Effects[n].bPresent)
        ++n;
    return n;
}

uint32_t MouseEffectMask(const CGlobalVar& var) {
    const MouseDesc& ms = var.Dev.Ms;
    uint32_t dw = uint32_t(ms.LedMask);
    // Set bits hide effects; the two flags below hide effects 9 and 10 on top of the configured
    // LedMask.
    if (ms.ShowReaction == 0)
        dw |= 1u << 9;
    if (LowNibble3(var) && ms.ShowOneStream == 0)
        dw |= 1u << 10;
    return dw;
}

std::string MouseEffectName(const CGlobalVar& var, int nEffect) {
    // The last counted effect always gets this name, ahead of every index-based name below.
    if (nEffect == MouseEffectCount(var) - 1)
        return Txt("tc_ms_led10");
    if (LowNibble3(var)) {
        switch (nEffect) {
        case 7:
            return Txt("tc_ms3_led8");
        case 9:
            return Txt("tc_ms2_led13");
        case 10:
            return Txt("tc_ms_led11");
        case 11:
            return Txt("tc_ms_led10");
        default:
            // Unlisted indices are numbered from 1: effect 4 gives "tc_ms_led5".
            return Numbered("tc_ms_led", nEffect + 1);
        }
    }
    if (nEffect == 9)
        return Txt("tc_ms2_led13");
    if (nEffect == 10)
        return Txt("tc_ms_led10");
    return Numbered("tc_ms_led", nEffect + 1);
}

std::vector<CLightEffect> MouseEffects(const CGlobalVar& var) {
    std::vector<CLightEffect> v;
    const uint32_t dwMask = MouseEffectMask(var);
    const int nCount = MouseEffectCount(var);
    const int nSwatches = MouseSwatches(var);
    for (int i = 0; i < nCount; ++i) {
        // Only indices below 32 can be hidden, because the mask has 32 bits.
        if (i < 32 && (dwMask & (1u << i)))
            continue;
        const MsEffectCfg& e = var.Dev.Ms.Effects[i];
        CLightEffect le;
        le.nIndex = i;
        le.strName = MouseEffectName(var, i);
        le.bSpeed = e.p0 != 0;
        le.bBrightness = e.p1 != 0;
        le.bDirection = e.p2 != 0;
        le.bOption = e.p3 != 0;
        // The colour count is capped at the panel's swatch count, so nColours never exceeds what
        // the panel can show.
        le.nColours = std::clamp(int(e.p4), 0, nSwatches);
        v.push_back(le);
    }
    return v;
}

CLightRange MouseSpeedRange(const CGlobalVar& var) {
    // The Sig panel's speed slider has five positions ("4S" .. "8S"), the others three.
    return MousePanel(var.MsFw) == EMsLightPanel::Sig ? CLightRange{1, 5} : CLightRange{1, 3};
}

CLightRange MouseBrightnessRange(const CGlobalVar&) {
    return {1, 4};
}

CLightRange MouseSpeed2Range() {
    return {1, 6};
}

int MouseSwatches(const CGlobalVar& var) {
    return MousePanel(var.MsFw) == EMsLightPanel::Std ? kMsSwatches : kSigSwatches;
}

int MouseLights(const CGlobalVar& var) {
    return MousePanel(var.MsFw) == EMsLightPanel::TwoLight ? 2 : 1;
}

int MouseSwatchesShown(const CGlobalVar& var, int nEffect) {
    // FindEffect returns a pointer into v, which stays valid while v is in scope here.
    const std::vector<CLightEffect> v = MouseEffects(var);
    const CLightEffect* p = FindEffect(v, nEffect);
    if (!p)
        return 0;
    // The colourful effect of the reference panel lets all eight colours be set although its
    // descriptor names none.
    if (p->nColours == 0 && nEffect == 7 && MousePanel(var.MsFw) == EMsLightPanel::Std)
        return kMsSwatches;
    return p->nColours;
}

namespace {

// The record light nLight of effect e uses: two-light mice keep each light in its own record
// whatever the effect.
const MsLedEffect& MouseRecord(const CGlobalVar& var, const MsMode& mode, int nEffect, int nLight) {
    if (MousePanel(var.MsFw) == EMsLightPanel::TwoLight)
        return mode.Led[nLight == 1 ? 1 : 0];
    // On other panels each effect has its own record, and the index is clamped into the record
    // array.
    return mode.Led[std::clamp(nEffect, 0, MS_LED_EFFECTS - 1)];
}

void FillMouseValues(const CGlobalVar& var, const MsMode& mode, int nEffect, int nLight,
                     CMsLightEdit& edit) {
    const MsLedEffect& r = MouseRecord(var, mode, nEffect, nLight);
    edit.nEffect = nEffect;
    edit.nLight = nLight;
    edit.nSpeed = r.nLevel1;
    edit.nBrightness = r.nLevel2;
    // Only a stored direction of 3 counts as up; any other value reads as down.
    edit.bUp = r.nDir == 3;
    edit.bOption = r.nFlag != 0;
    // All kMsSwatches colours are copied, whatever the number of swatches the effect shows.
    CopyColours(edit.aColours, r.Colors, kMsSwatches);
    if (MousePanel(var.MsFw) == EMsLightPanel::Sig) {
        // A profile that never had effect 4 holds no second speed (0): the slider shows its
        // nearest position, which the next edit stores, instead of every edit being refused.
        const CLightRange r2 = MouseSpeed2Range();
        edit.nSpeed2 = std::clamp(int(r.nLevel1), r2.nMin, r2.nMax);
        // dwExtra2 packs three bytes: 0x00030201 gives choice 1, value1 2 and value2 3.
        edit.nChoice2 = int(r.dwExtra2 & 0xFF);
        edit.nValue1 = int((r.dwExtra2 >> 8) & 0xFF);
        edit.nValue2 = int((r.dwExtra2 >> 16) & 0xFF);
    }
}

int StoredMouseEffect(const CGlobalVar& var, const MsMode& mode, int nLight) {
    if (MousePanel(var.MsFw) == EMsLightPanel::TwoLight)
        return nLight == 1 ? int((uint32_t(mode.nLedEffect) >> 16) & 0xFF)
                           : int(uint32_t(mode.nLedEffect) & 0xFF);
    return mode.nLedEffect;
}

} // namespace

CMsLightEdit MouseEdit(const CGlobalVar& var, const Profile& pro, int nMode, int nLight) {
    CMsLightEdit edit;
    const MsMode& mode = pro.Ms.Mode[std::clamp(nMode, 0, MS_PROFILE_MODES - 1)];
    const int e = StoredMouseEffect(var, mode, nLight);
    const std::vector<CLightEffect> v = MouseEffects(var);
    // An effect that is stored but not offered (hidden, or beyond the count) leaves the edit at
    // its defaults, with nEffect -1.
    if (!FindEffect(v, e)) {
        edit.nEffect = -1;
        edit.nLight = nLight;
        return edit;
    }
    FillMouseValues(var, mode, e, nLight, edit);
    const MsLedEffect& r = MouseRecord(var, mode, e, nLight);
    // Selection bits beyond the panel's swatch count are cleared: with 8 swatches the mask is
    // 0xFF.
    edit.dwSelected = r.dwColorMask & ((1u << MouseSwatches(var)) - 1u);
    return edit;
}

void ChooseMouseEffect(const CGlobalVar& var, const Profile& pro, int nMode, int nEffect,
                       CMsLightEdit& edit) {
    const MsMode& mode = pro.Ms.Mode[std::clamp(nMode, 0, MS_PROFILE_MODES - 1)];
    const int nLight = edit.nLight;
    FillMouseValues(var, mode, nEffect, nLight, edit);
    const int n = MouseSwatchesShown(var, nEffect);
    // A newly chosen effect starts with every shown swatch selected: 3 shown gives 0b111.
    edit.dwSelected = n > 0 ? (1u << n) - 1u : 0;
}

uint32_t ClickSwatch(uint32_t dwSelected, int nSwatch, int nShown) {
    // Clicks outside the shown swatches change nothing.
    if (nSwatch < 0 || nSwatch >= nShown || nSwatch >= 32)
        return dwSelected;
    const uint32_t dwBit = 1u << nSwatch;
    const uint32_t dwShown = nShown >= 32 ? ~0u : (1u << nShown) - 1u;
    // The last selected shown swatch cannot be cleared. For example, with 0b0100 selected and 4
    // shown, clicking 2 keeps 0b0100, and clicking 0 gives 0b0101.
    if ((dwSelected & dwBit) && (dwSelected & dwShown) == dwBit)
        return dwSelected;
    return dwSelected ^ dwBit;
}

std::string BrightnessText(int nLevel) {
    static constexpr int kValues[5] = {0, 37, 80, 117, 256};
    if (nLevel < 0 || nLevel > 4)
        return {};
    char sz[16];
    // The value is printed in hexadecimal, so level 4 prints 256 as "100 %". Levels outside 0..4
    // give an empty text.
    std::snprintf(sz, sizeof sz, "%x %%", unsigned(kValues[nLevel]));
    return sz;
}

// ---- Keyboard.

std::string KeyboardEffectName(int nEffect) {
    // Effects are numbered from 1 in the text ids: effect 0 gives "tc_kb_led1".
    return Numbered("tc_kb_led", nEffect + 1);
}

int PerKeyEffect(const CGlobalVar& var) {
    const int n = var.Dev.Kb.GaoshouIndex;
    // An index outside either limit means there is no per-key effect.
    return n >= 0 && n < KB_EFFECT_NUM && n < KB_LED_EFFECTS ? n : -1;
}

std::vector<CLightEffect> KeyboardEffects(const CGlobalVar& var) {
    const KbDesc& kb = var.Dev.Kb;
    const int nCount = std::clamp(int(kb.EffectNum), 0, std::min(KB_EFFECT_NUM, KB_LED_EFFECTS));
    const int nPerKey = PerKeyEffect(var);
    std::vector<CLightEffect> v;
    for (int i = 0; i < std::min(KB_EFFECT_NUM, KB_LED_EFFECTS); ++i) {
        // The per-key effect is kept even when it lies beyond EffectNum.
        if (i >= nCount && i != nPerKey)
            continue;
        // The mask can still hide the per-key effect.
        if (i < 32 && (uint32_t(kb.LedMask) & (1u << i)))
            continue;
        const KbEffectCfg& e = kb.Effects[i];
        CLightEffect le;
        le.nIndex = i;
        le.strName = KeyboardEffectName(i);
        // The per-key effect takes its colours from the key colours, not from the swatches.
        const bool bPerKey = i == nPerKey;
        le.bSpeed = !bPerKey && e.f1 != 0;
        le.bBrightness = !bPerKey && e.f2 != 0;
        le.bDirection = !bPerKey && e.f3 != 0;
        le.bOption = !bPerKey && e.f4 != 0;
        le.nColours = !bPerKey && e.f5 != 0 ? kKbColours : 0;
        v.push_back(le);
    }
    return v;
}

namespace {
CLightRange Steps(int nSteps) {
    // A level is four bits on the keyboard: 1..16.
    return {1, std::clamp(nSteps, 1, 16)};
}
} // namespace

CLightRange KeyboardSpeedRange(const CGlobalVar& var) {
    return Steps(var.Dev.Kb.SpeedNum);
}

CLightRange KeyboardBrightnessRange(const CGlobalVar& var) {
    return Steps(var.Dev.Kb.BriNum);
}

CKbLightEdit KeyboardEdit(const Profile& pro, int nEffect) {
    CKbLightEdit edit;
    // The record index is clamped, but edit.nEffect keeps the value passed in.
    const KbLedEffect& r = pro.Kb.Led[std::clamp(nEffect, 0, KB_LED_EFFECTS - 1)];
    edit.nEffect = nEffect;
    edit.nSpeed = r.nLevel1;
    edit.nBrightness = r.nLevel2;
    // Only a stored 2 reads as direction 2; every other value reads as 1.
    edit.nDirection = r.nDir == 2 ? 2 : 1;
    edit.bOption = r.nFlag != 0;
    CopyColours(edit.aColours, r.Colors, kKbColours);
    return edit;
}

std::vector<int> ColourGroups(const CGlobalVar& var) {
    const KbDesc& kb = var.Dev.Kb;
    // The first and last editable group may name groups the keyboard never read (CustomGp is
    // computed before the group count is capped): only groups that exist are offered.
    const int nGroups = std::clamp(int(kb.GaoshouGroupNum), 0, KB_GAOSHOU_GROUP_MAX);
    // If CustomGp[0] is above nLast, the loop runs zero times and no groups are offered.
    const int nLast = std::min({int(kb.CustomGp[1]), nGroups - 1, kMaxGroup});
    std::vector<int> v;
    for (int g = kb.CustomGp[0]; g <= nLast; ++g)
        v.push_back(g);
    return v;
}

std::string ColourGroupName(int nGroup) {
    return Numbered("tc_game_mode", nGroup + 1);
}

int PerKeyCount(const CGlobalVar& var) {
    return std::clamp(var.Dev.Keys.nKbKeyNum, 0, kMaxPerKeyKeys);
}

int KeyColourSlot(const CGlobalVar& var, int nKey) {
    if (nKey < 0 || nKey >= PerKeyCount(var))
        return -1;
    const KeyFun& def = var.Dev.Keys.g_defKEY[nKey].Main;
    // A key with no default function has no colour place.
    if (def.dwFun == 0)
        return -1;
    const int nPos = def.nMatrixInx;
    // The colour place is the key's matrix index, and only indices within the profile's key
    // records count.
    return nPos >= 0 && nPos < KB_PROFILE_KEYS ? nPos : -1;
}

// ---- Pad.

std::vector<CLightEffect> PadEffects(const CGlobalVar& var) {
    std::vector<CLightEffect> v;
    for (int i = 0; i < PAD_LED_EFFECTS; ++i) {
        if (uint32_t(var.Dev.Pad.LedMask) & (1u << i))
            continue;
        CLightEffect le;
        le.nIndex = i;
        le.strName = Numbered("tc_pad_led", i + 1);
        // The off effect has no speed, brightness or colours.
        const bool bLit = i != kPadOffEffect;
        le.bSpeed = bLit;
        le.bBrightness = bLit;
        // The pad turns the direction round only for its effect codes 1 and 3.
        le.bDirection = i == 0 || i == 2;
        le.nColours = bLit ? kPadSwatches : 0;
        v.push_back(le);
    }
    return v;
}

CLightRange PadSpeedRange() {
    return {1, 15};
}

CPadLightEdit PadEdit(const Profile& pro, int nEffect) {
    CPadLightEdit edit;
    const PadLedEffect& r = pro.Pad.Led[std::clamp(nEffect, 0, PAD_LED_EFFECTS - 1)];
    edit.nEffect = nEffect;
    edit.nSpeed = r.nLevel1;
    // The stored brightness is matched against kPadBrightness; a value found in none of its four
    // entries reads as level 4.
    edit.nBrightness = 4;
    for (int i = 0; i < 4; ++i)
        if (r.nLevel2 == kPadBrightness[i])
            edit.nBrightness = i + 1;
    // Only a stored direction of 6 counts as the second direction.
    edit.bSecondDirection = r.nDir == 6;
    CopyColours(edit.aColours, r.Colors, kPadSwatches);
    edit.dwSelected = r.dwColorMask & ((1u << kPadSwatches) - 1u);
    return edit;
}

CPadLightEdit ChoosePadEffect(const CGlobalVar& var, const Profile& pro, int nEffect) {
    CPadLightEdit edit = PadEdit(pro, nEffect);
    const std::vector<CLightEffect> v = PadEffects(var);
    const CLightEffect* pEffect = FindEffect(v, nEffect);
    const int nShown = pEffect ? std::clamp(pEffect->nColours, 0, kPadSwatches) : 0;
    // As with the mouse, a newly chosen effect selects all its shown swatches; an effect that is
    // not offered selects none.
    edit.dwSelected = nShown > 0 ? (1u << nShown) - 1u : 0u;
    return edit;
}

// ---- Lists.

std::string EffectList(const std::vector<CLightEffect>& v) {
    std::string s;
    for (const CLightEffect& e : v)
        s += (s.empty() ? "" : ", ") + std::to_string(e.nIndex) + " " + e.strName;
    return s;
}

const CLightEffect* FindEffect(const std::vector<CLightEffect>& v, int nEffect) {
    // The search matches nIndex, not the position in v, because hidden effects leave gaps in the
    // indices.
    for (const CLightEffect& e : v)
        if (e.nIndex == nEffect)
            return &e;
    return nullptr;
}

} // namespace Lighting
