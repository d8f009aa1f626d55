// The lighting of the current profile: the mouse's effect of a mode, the keyboard's effect,
// colour group and per-key colours, and the pad's effect, with the rules the lighting panels
// and velkinctl share.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "config/Log.h"
#include "config/TextCatalogue.h"
#include "device/models/DeviceFamily.h"
#include "session/Session.h"

namespace {

constexpr int kMouseApply = 2;         // the mouse's lighting goes with its general data
constexpr int kKeyboardApply = 2;      // the keyboard's configuration block holds its lighting
constexpr int kKeyColoursApply = 0x12; // the configuration and the edited group's colour page
constexpr int kPadApply = 2;
// Every stored colour is masked with this, so for example a dialog's 0xFF123456 is stored as
// 0x123456.
constexpr uint32_t kRgb = 0xFFFFFF; // a colour dialog's answer may carry an alpha byte

// An apply flag of 0 means there is nothing to send to the device.
CKeyEditResult Result(EKeyEdit e, int nApplyFlag = 0) {
    return CKeyEditResult{e, nApplyFlag};
}

// The effect the list offers, or a refusal naming the offered ones.
const CLightEffect* Offered(const std::vector<CLightEffect>& v, int nEffect, const char* pszDevice,
                            ISessionUi& ui) {
    // The message is shown here, so callers only need to test the returned pointer.
    const CLightEffect* p = Lighting::FindEffect(v, nEffect);
    if (!p)
        ui.Message("Effect " + std::to_string(nEffect) + " is not offered by this " + pszDevice +
                   ". It offers " + (v.empty() ? std::string("none") : Lighting::EffectList(v)) +
                   ".");
    return p;
}

// A control the effect shows takes a value of its range; one it hides keeps what is stored,
// so an edit naming a different value for it is refused rather than quietly dropped.
bool LevelOk(bool bShown, int nValue, int nStored, CLightRange r, const CLightEffect& e,
             const char* pszWhat, ISessionUi& ui) {
    // If the control is hidden, the value passes only when it equals the stored one. For example,
    // with a hidden speed stored as 3, an edit naming 3 passes and one naming 5 is refused. If the
    // control is shown, the value must lie within the inclusive range, so with a range of 1 to 5 a
    // value of 0 is refused.
    if (!bShown) {
        if (nValue == nStored)
            return true;
        ui.Message("The effect " + e.strName + " has no " + pszWhat + " setting.");
        return false;
    }
    if (nValue >= r.nMin && nValue <= r.nMax)
        return true;
    ui.Message("The " + std::string(pszWhat) + " of " + e.strName + " is " +
               std::to_string(r.nMin) + " to " + std::to_string(r.nMax) + ", not " +
               std::to_string(nValue) + ".");
    return false;
}

// A hidden flag passes only when it matches the stored one; a shown flag always passes.
bool FlagOk(bool bShown, bool bValue, bool bStored, const CLightEffect& e, const char* pszWhat,
            ISessionUi& ui) {
    if (bShown || bValue == bStored)
        return true;
    ui.Message("The effect " + e.strName + " has no " + pszWhat + " setting.");
    return false;
}

// With swatches shown one of them stays selected.
bool SelectionOk(uint32_t dwSelected, int nShown, ISessionUi& ui) {
    // Only the low nShown bits count. With three swatches the mask is 0b111, so a selection of
    // 0b1000 is refused. No swatches means no check.
    if (nShown == 0 || (dwSelected & ((1u << nShown) - 1u)) != 0)
        return true;
    ui.Message(Txt("tc_lx_one_colour"));
    return false;
}

// The whole record is compared byte for byte, so any difference in any field counts as a change.
template <typename T> bool Same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

} // namespace

// ---- Mouse.

CKeyEditResult CSession::SetMouseLight(const CMsLightEdit& edit, ISessionUi& ui, int nMode) {
    Profile* p = Current();
    if (!p || p->dwId == 0)
        return Result(EKeyEdit::NoProfile);
    // The panel kind, taken from the mouse firmware, decides whether records are indexed by light
    // or by effect, and whether the extra Sig values apply.
    const EMsLightPanel ePanel = Lighting::MousePanel(var.MsFw);
    const int nLights = Lighting::MouseLights(var);
    // The message only covers one light or two.
    if (edit.nLight < 0 || edit.nLight >= nLights) {
        ui.Message(nLights == 1 ? std::string("This mouse has one light.")
                                : "This mouse has lights 1 and 2.");
        return Result(EKeyEdit::Refused);
    }
    const std::vector<CLightEffect> vEffects = Lighting::MouseEffects(var);
    const CLightEffect* pEffect = Offered(vEffects, edit.nEffect, "mouse", ui);
    if (!pEffect)
        return Result(EKeyEdit::Refused);
    const CLightEffect& e = *pEffect;
    const int m = MouseKeys::EditMode(*p, nMode);
    MsMode& mode = p->Ms.Mode[m];
    const bool bTwo = ePanel == EMsLightPanel::TwoLight;
    const bool bSig = ePanel == EMsLightPanel::Sig;
    // The edit is made on a copy, which is compared with the stored record before anything is
    // written.
    MsLedEffect r = bTwo ? mode.Led[edit.nLight] : mode.Led[edit.nEffect];

    // Sig panels keep the first speed only for the effects that use it, and effect 4's speed
    // comes from the second speed slider.
    const bool bSpeedStored = !bSig || edit.nEffect == 2 || edit.nEffect == 3 || edit.nEffect == 5;
    // For Sig effect 4, the value checked and stored as nLevel1 is nSpeed2; it is checked against
    // the stored nLevel1 and the second speed range.
    const bool bSpeed2 = bSig && edit.nEffect == 4;
    // The checks run in order, and the first failure shows its own message and refuses the edit.
    if (!LevelOk(e.bSpeed && bSpeedStored, edit.nSpeed, r.nLevel1, Lighting::MouseSpeedRange(var),
                 e, "speed", ui) ||
        (bSpeed2 && !LevelOk(true, edit.nSpeed2, r.nLevel1, Lighting::MouseSpeed2Range(), e,
                             "second speed", ui)) ||
        !LevelOk(e.bBrightness, edit.nBrightness, r.nLevel2, Lighting::MouseBrightnessRange(var), e,
                 "brightness", ui) ||
        !FlagOk(e.bDirection, edit.bUp, r.nDir == 3, e, "direction", ui) ||
        !FlagOk(e.bOption, edit.bOption, r.nFlag != 0, e, "option", ui))
        return Result(EKeyEdit::Refused);
    // Each of these values is packed into one byte of dwExtra2, hence the range of 0 to 255.
    if (bSig) {
        for (int n : {edit.nChoice2, edit.nValue1, edit.nValue2})
            if (n < 0 || n > 255) {
                ui.Message("The effect's further values are 0 to 255, not " + std::to_string(n) +
                           ".");
                return Result(EKeyEdit::Refused);
            }
    }
    const int nShown = Lighting::MouseSwatchesShown(var, edit.nEffect);
    if (!SelectionOk(edit.dwSelected, nShown, ui))
        return Result(EKeyEdit::Refused);

    // This follows the same choice as the checks above: the second speed, then the first speed
    // only when it is shown and kept, otherwise the stored level.
    if (bSpeed2)
        r.nLevel1 = edit.nSpeed2;
    else if (e.bSpeed && bSpeedStored)
        r.nLevel1 = edit.nSpeed;
    if (e.bBrightness)
        r.nLevel2 = edit.nBrightness;
    // The up direction is stored as 3 and down as 4; FlagOk above read the stored direction as
    // nDir == 3.
    if (e.bDirection)
        r.nDir = edit.bUp ? 3 : 4;
    // nFlag is written even when the option is hidden, because FlagOk has already required bOption
    // to match the stored flag in that case.
    r.nFlag = edit.bOption ? 1 : 0;
    // The colours of all the mouse's swatches are copied, not only the ones shown.
    const int nSwatches = Lighting::MouseSwatches(var);
    for (int i = 0; i < nSwatches; ++i)
        r.Colors[i] = edit.aColours[i] & kRgb;
    // With three swatches shown the mask is 0x7; with none it is 0.
    const uint32_t dwShown = nShown > 0 ? (1u << nShown) - 1u : 0;
    // The two-light mask sets bit 7 and keeps the selection in the low seven bits. For example, a
    // selection of 0x5 gives 0xFF & ~(0x7F & ~0x5), which is 0xFF & ~0x7A, or 0x85.
    if (bTwo)
        r.dwColorMask = 0xFFu & ~(0x7Fu & ~(edit.dwSelected & dwShown));
    else
        r.dwColorMask = edit.dwSelected & dwShown;
    // The values are packed as nValue2, nValue1, nChoice2 from the high byte down. For example,
    // nValue2 1, nValue1 2 and nChoice2 3 give 0x010203.
    if (bSig)
        r.dwExtra2 =
            uint32_t(edit.nValue2) << 16 | uint32_t(edit.nValue1) << 8 | uint32_t(edit.nChoice2);

    // Two-light panels hold light 0's effect in the low byte and light 1's in bits 16 to 23. For
    // example, with an old word of 0x00030001, setting light 1 to effect 5 gives 0x00050001. Other
    // panels store just the effect number.
    int32_t nEffectWord = edit.nEffect;
    if (bTwo) {
        const uint32_t dwOld = uint32_t(mode.nLedEffect);
        const uint32_t dwLight1 = edit.nLight == 0 ? uint32_t(edit.nEffect) : dwOld & 0xFF;
        const uint32_t dwLight2 = edit.nLight == 1 ? uint32_t(edit.nEffect) : (dwOld >> 16) & 0xFF;
        nEffectWord = int32_t(dwLight2 << 16 | dwLight1);
    }
    MsLedEffect& target = bTwo ? mode.Led[edit.nLight] : mode.Led[edit.nEffect];
    // If neither the record nor the effect word changes, the edit returns without a lock, a notify
    // or an apply flag.
    if (Same(target, r) && mode.nLedEffect == nEffectWord)
        return Result(EKeyEdit::Done);
    {
        // The lock covers only the writes to the profile.
        auto lock = LockProfile();
        target = r;
        mode.nLedEffect = nEffectWord;
    }
    Notify(ESessionChange::Lighting, FAMILY_MOUSE);
    return Result(EKeyEdit::Done, kMouseApply);
}

// ---- Keyboard.

CKeyEditResult CSession::SetKeyboardLight(const CKbLightEdit& edit, ISessionUi& ui) {
    Profile* p = Current();
    if (!p || p->dwId == 0)
        return Result(EKeyEdit::NoProfile);
    const std::vector<CLightEffect> vEffects = Lighting::KeyboardEffects(var);
    const CLightEffect* pEffect = Offered(vEffects, edit.nEffect, "keyboard", ui);
    if (!pEffect)
        return Result(EKeyEdit::Refused);
    const CLightEffect& e = *pEffect;
    KbSettings& kb = p->Kb;
    // The stored record of the chosen effect is edited as a copy, like the mouse's.
    KbLedEffect r = kb.Led[edit.nEffect];
    // A stored direction other than 2 counts as 1 when it is compared with a hidden direction, and
    // a shown direction must be 1 or 2.
    if (!LevelOk(e.bSpeed, edit.nSpeed, r.nLevel1, Lighting::KeyboardSpeedRange(var), e, "speed",
                 ui) ||
        !LevelOk(e.bBrightness, edit.nBrightness, r.nLevel2, Lighting::KeyboardBrightnessRange(var),
                 e, "brightness", ui) ||
        !LevelOk(e.bDirection, edit.nDirection, r.nDir == 2 ? 2 : 1, {1, 2}, e, "direction", ui) ||
        !FlagOk(e.bOption, edit.bOption, r.nFlag != 0, e, "option", ui))
        return Result(EKeyEdit::Refused);
    // An effect without colours refuses any edit whose colours differ from the stored ones in
    // their RGB bits.
    if (e.nColours == 0) {
        for (int i = 0; i < Lighting::kKbColours; ++i)
            if ((edit.aColours[i] & kRgb) != (r.Colors[i] & kRgb)) {
                ui.Message("The effect " + e.strName + " has no colours to set.");
                return Result(EKeyEdit::Refused);
            }
    }
    if (e.bSpeed)
        r.nLevel1 = edit.nSpeed;
    if (e.bBrightness)
        r.nLevel2 = edit.nBrightness;
    if (e.bDirection)
        r.nDir = edit.nDirection;
    // Unlike the mouse, the option is only written when the effect shows it.
    if (e.bOption)
        r.nFlag = edit.bOption ? 1 : 0;
    if (e.nColours > 0)
        for (int i = 0; i < Lighting::kKbColours; ++i)
            r.Colors[i] = edit.aColours[i] & kRgb;

    // A stored group the keyboard cannot hold (a damaged or foreign profile) is put back to the
    // first group whenever the panel stores.
    const bool bBadGroup = kb.wColorGroup > Lighting::kMaxGroup;
    // Only the log notes a bad group; the repair happens in the write below.
    if (bBadGroup)
        LogPrint("Get wrong nCurGameGroup value");
    // Profiles of other installations carry the option box once more, inverted, in the word
    // before the colour group; no keyboard reads it, but the file keeps it in step.
    const int32_t nPanelWord = r.nFlag ? 0 : 1;
    // A bad group or a panel word out of step counts as a change, so a repair alone still stores
    // the profile.
    if (Same(kb.Led[edit.nEffect], r) && kb.nKbLedEffect == edit.nEffect && !bBadGroup &&
        kb.nPanelWord == nPanelWord)
        return Result(EKeyEdit::Done);
    {
        auto lock = LockProfile();
        kb.Led[edit.nEffect] = r;
        kb.nKbLedEffect = edit.nEffect;
        kb.nPanelWord = nPanelWord;
        // A group out of range is put back to group 0 in the same locked write.
        if (bBadGroup)
            kb.wColorGroup = 0;
    }
    Notify(ESessionChange::Lighting, FAMILY_KEYBOARD);
    // The per-key effect shows the group's colours: its page goes with the configuration.
    return Result(EKeyEdit::Done,
                  edit.nEffect == Lighting::PerKeyEffect(var) ? kKeyColoursApply : kKeyboardApply);
}

// The group must be one the keyboard lists; the refusal names each offered group with its name.
CKeyEditResult CSession::SelectColourGroup(int nGroup, ISessionUi& ui) {
    Profile* p = Current();
    if (!p || p->dwId == 0)
        return Result(EKeyEdit::NoProfile);
    const std::vector<int> vGroups = Lighting::ColourGroups(var);
    if (std::find(vGroups.begin(), vGroups.end(), nGroup) == vGroups.end()) {
        std::string strList;
        for (int g : vGroups)
            strList += (strList.empty() ? "" : ", ") + std::to_string(g) + " " +
                       Lighting::ColourGroupName(g);
        ui.Message("Colour group " + std::to_string(nGroup) + " is not offered by this keyboard. " +
                   (vGroups.empty() ? std::string("It has none.") : "It offers " + strList + "."));
        return Result(EKeyEdit::Refused);
    }
    KbSettings& kb = p->Kb;
    // If the group is already selected, nothing is stored and no flag is returned.
    if (kb.wColorGroup == nGroup)
        return Result(EKeyEdit::Done);
    {
        auto lock = LockProfile();
        kb.wColorGroup = uint16_t(nGroup);
    }
    Notify(ESessionChange::Lighting, FAMILY_KEYBOARD);
    // The colour page is only sent along when the current effect is the per-key one.
    return Result(EKeyEdit::Done, kb.nKbLedEffect == Lighting::PerKeyEffect(var) ? kKeyColoursApply
                                                                                 : kKeyboardApply);
}

// Current() is used without a null check; SetKeyColours and ToggleKeyColour both refuse before
// they call this.
bool CSession::PerKeyEditable(ISessionUi& ui) const {
    const Profile* p = Current();
    const int nPerKey = Lighting::PerKeyEffect(var);
    // A negative per-key effect means the keyboard has none, and painting is only allowed while
    // that effect is active.
    if (nPerKey < 0 || p->Kb.nKbLedEffect != nPerKey) {
        ui.Message(nPerKey < 0 ? std::string("This keyboard has no per-key colours.")
                               : "Key colours are painted while the effect is " +
                                     Lighting::KeyboardEffectName(nPerKey) + ".");
        return false;
    }
    const std::vector<int> vGroups = Lighting::ColourGroups(var);
    // The stored group must be one the keyboard lists, because its row in GroupColor is what gets
    // painted.
    if (std::find(vGroups.begin(), vGroups.end(), int(p->Kb.wColorGroup)) == vGroups.end()) {
        ui.Message("The keyboard's colour group " + std::to_string(p->Kb.wColorGroup) +
                   " cannot be edited: choose one of its colour groups first.");
        return false;
    }
    return true;
}

namespace {

// Key colour slots of vKeys, or a refusal naming the first key without one.
bool Slots(const CGlobalVar& var, const std::vector<int>& vKeys, std::vector<int>& vSlots,
           ISessionUi& ui) {
    // The output is cleared first. On a refusal it may hold the slots of the keys before the bad
    // one.
    vSlots.clear();
    for (int k : vKeys) {
        // A negative slot means the key has no colour.
        const int nSlot = Lighting::KeyColourSlot(var, k);
        if (nSlot < 0) {
            ui.Message("Key " + std::to_string(k) +
                       " has no colour: the keyboard's keys are 0 to " +
                       std::to_string(Lighting::PerKeyCount(var) - 1) + ".");
            return false;
        }
        vSlots.push_back(nSlot);
    }
    return true;
}

} // namespace

CKeyEditResult CSession::SetKeyColours(const std::vector<int>& vKeys,
                                       const std::vector<uint32_t>& vColours, ISessionUi& ui) {
    Profile* p = Current();
    if (!p || p->dwId == 0)
        return Result(EKeyEdit::NoProfile);
    if (!PerKeyEditable(ui))
        return Result(EKeyEdit::Refused);
    std::vector<int> vSlots;
    if (!Slots(var, vKeys, vSlots, ui))
        return Result(EKeyEdit::Refused);
    // vColours must hold at least as many entries as vKeys; each colour goes to the slot of the
    // key at the same index in the current group's row.
    uint32_t* pGroup = p->Kb.GroupColor[p->Kb.wColorGroup];
    bool bChange = false;
    // Colours are compared after masking, so an alpha byte alone never counts as a change.
    for (size_t i = 0; i < vSlots.size(); ++i)
        bChange = bChange || pGroup[vSlots[i]] != (vColours[i] & kRgb);
    if (!bChange)
        return Result(EKeyEdit::Done);
    {
        auto lock = LockProfile();
        // Duplicate keys are written in order, so the last colour given for a key wins.
        for (size_t i = 0; i < vSlots.size(); ++i)
            pGroup[vSlots[i]] = vColours[i] & kRgb;
    }
    Notify(ESessionChange::Lighting, FAMILY_KEYBOARD);
    return Result(EKeyEdit::Done, kKeyColoursApply);
}

CKeyEditResult CSession::ToggleKeyColour(int nKey, uint32_t dwBrush, ISessionUi& ui) {
    Profile* p = Current();
    if (!p || p->dwId == 0)
        return Result(EKeyEdit::NoProfile);
    if (!PerKeyEditable(ui))
        return Result(EKeyEdit::Refused);
    const int nSlot = Lighting::KeyColourSlot(var, nKey);
    // A lit key is cleared to 0 and an unlit key gets the brush. A key without a slot reads as 0,
    // and Slots then refuses it with its message.
    const uint32_t dwNow = nSlot >= 0 ? p->Kb.GroupColor[p->Kb.wColorGroup][nSlot] : 0;
    return SetKeyColours({nKey}, {dwNow != 0 ? 0u : dwBrush}, ui);
}

CKeyEditResult CSession::PaintKeys(const std::vector<int>& vKeys, uint32_t dwBrush,
                                   ISessionUi& ui) {
    // Every key gets the same brush.
    return SetKeyColours(vKeys, std::vector<uint32_t>(vKeys.size(), dwBrush), ui);
}

// Only keys with a colour slot are gathered. If there are none, the empty list passes
// PerKeyEditable and then returns done with no change.
CKeyEditResult CSession::FillKeys(uint32_t dwColour, ISessionUi& ui) {
    std::vector<int> vKeys;
    for (int k = 0; k < Lighting::PerKeyCount(var); ++k)
        if (Lighting::KeyColourSlot(var, k) >= 0)
            vKeys.push_back(k);
    return PaintKeys(vKeys, dwColour, ui);
}

// ---- Pad.

CKeyEditResult CSession::SetPadLight(const CPadLightEdit& edit, ISessionUi& ui) {
    Profile* p = Current();
    if (!p || p->dwId == 0)
        return Result(EKeyEdit::NoProfile);
    const std::vector<CLightEffect> vEffects = Lighting::PadEffects(var);
    const CLightEffect* pEffect = Offered(vEffects, edit.nEffect, "pad", ui);
    if (!pEffect)
        return Result(EKeyEdit::Refused);
    const CLightEffect& e = *pEffect;
    PadSettings& pad = p->Pad;
    PadLedEffect r = pad.Led[edit.nEffect];
    // The stored edit gives the brightness as a level from 1 to 4, which is compared with the
    // edit's level because the record holds a table value instead.
    const CPadLightEdit stored = Lighting::PadEdit(*p, edit.nEffect);
    // A shown direction is the second one when it is stored as 6.
    if (!LevelOk(e.bSpeed, edit.nSpeed, r.nLevel1, Lighting::PadSpeedRange(), e, "speed", ui) ||
        !LevelOk(e.bBrightness, edit.nBrightness, stored.nBrightness, {1, 4}, e, "brightness",
                 ui) ||
        !FlagOk(e.bDirection, edit.bSecondDirection, r.nDir == 6, e, "direction", ui) ||
        !SelectionOk(edit.dwSelected, e.nColours, ui))
        return Result(EKeyEdit::Refused);
    if (e.bSpeed)
        r.nLevel1 = edit.nSpeed;
    // The level is mapped through the table, so level 2 stores kPadBrightness[1].
    if (e.bBrightness)
        r.nLevel2 = Lighting::kPadBrightness[edit.nBrightness - 1];
    if (e.bDirection)
        r.nDir = edit.bSecondDirection ? 6 : 5;
    // Colours and mask are only touched for effects that have colours; the mask keeps the low
    // nColours bits of the selection.
    if (e.nColours > 0) {
        for (int i = 0; i < Lighting::kPadSwatches; ++i)
            r.Colors[i] = edit.aColours[i] & kRgb;
        r.dwColorMask = edit.dwSelected & ((1u << e.nColours) - 1u);
    }
    // The effect is also reselected when only nPadLedEffect differs.
    if (Same(pad.Led[edit.nEffect], r) && pad.nPadLedEffect == edit.nEffect)
        return Result(EKeyEdit::Done);
    {
        auto lock = LockProfile();
        pad.Led[edit.nEffect] = r;
        pad.nPadLedEffect = edit.nEffect;
    }
    Notify(ESessionChange::Lighting, FAMILY_PAD);
    return Result(EKeyEdit::Done, kPadApply);
}
