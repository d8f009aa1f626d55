/*
 * Implements the keyboard key picker's rules and the questions asked when a key's function is
 * assigned. CCapture turns raw key events into a modifier byte and up to two keys, using the
 * file-wide g_memory, which outlives each capture, to ignore repeats and to start a new
 * combination after a pause. PickerOk builds the record for the category shown. DefaultFor,
 * BoundMacros, MacroFits and Assigned work on the default table and on a profile's Main and Fn
 * halves, and CopyFunction and SameFunction touch only the function fields, never a key's
 * position.
 */
#include "session/KeyboardKeys.h"

#include <algorithm>
#include <set>

#include "config/KeyLayouts.h"
#include "config/KeyNames.h"
#include "platform/Clock.h"
#include "storage/MacroRecord.h"

namespace KeyboardKeys {

namespace {

// A press this many milliseconds or more after the previous press starts a new combination.
constexpr uint64_t kComboWindowMs = 1000;

// The previous event, and the time of the previous press, across every CCapture.
struct CCaptureMemory {
    int nLastVk = -1;
    bool bLastUp = false;
    bool bHasPress = false;
    uint64_t nLastPressMs = 0;
};
// This is a single global, so two captures alive at once would share it. ResetMemory restores its
// starting values.
CCaptureMemory g_memory;

bool IsModifier(int nVk) {
    return nVk == 16 || nVk == 17 || nVk == 18 || nVk == 91 || nVk == 92 ||
           (nVk >= 160 && nVk <= 165);
}

// The bit a modifier key records.
uint8_t ModifierBit(int nVk) {
    // The generic codes 16, 17 and 18, and the codes 160, 162, 164 and 91, set the same low-nibble
    // bits as TICK_SHIFT, TICK_CTRL, TICK_ALT and TICK_WIN. The codes 161, 163, 165 and 92 set the
    // bit four places higher.
    switch (nVk) {
    case 16:
    case 160:
        return 0x02;
    case 17:
    case 162:
        return 0x01;
    case 18:
    case 164:
        return 0x04;
    case 91:
        return 0x08;
    case 92:
        return 0x80;
    case 161:
        return 0x20;
    case 163:
        return 0x10;
    case 165:
        return 0x40;
    default:
        return 0;
    }
}

// Both sides of the modifier a key belongs to: a second press of either restarts.
uint8_t ModifierPair(int nVk) {
    // Each value has both bits of its pair set. For example, with m_byMod 0x02, a press of 161
    // meets 0x22 & 0x02, so the capture restarts and then holds only 0x20.
    switch (nVk) {
    case 16:
    case 160:
    case 161:
        return 0x22;
    case 17:
    case 162:
    case 163:
        return 0x11;
    case 18:
    case 164:
    case 165:
        return 0x44;
    case 91:
    case 92:
        return 0x88;
    default:
        return 0;
    }
}

// The fields of a half that say what the key does (not where it sits).
void CopyFunction(KeyFun& to, const KeyFun& from) {
    // Rectangle, matrix and link fields are left untouched, so a record keeps its place while its
    // function changes.
    to.dwFun = from.dwFun;
    to.dwMacroId = from.dwMacroId;
    to.dwParam = from.dwParam;
    to.byMod = from.byMod;
    to.byVk = from.byVk;
    to.byVk2 = from.byVk2;
    to.byModVk = from.byModVk;
}

} // namespace

const std::vector<CMediaEntry>& MediaEntries() {
    static const std::vector<CMediaEntry> v = {
        {"tc_kbmedia_msel", 0x04000021, "media-player"},
        {"tc_PL", 0x04000022, "play-pause"},
        {"tc_next_media", 0x04000025, "next-track"},
        {"tc_pre_media", 0x04000024, "previous-track"},
        {"tc_stop", 0x04000023, "stop"},
        {"tc_mute", 0x04000028, "mute"},
        {"tc_vol_up", 0x04000026, "volume-up"},
        {"tc_vol_dw", 0x04000027, "volume-down"},
        {"tc_kbmedia_mail", 0x04000030, "mail"},
        {"tc_kbmedia_cal", 0x04000031, "calculator"},
        {"tc_kbmedia_explore", 0x04000032, "my-computer"},
        {"tc_kbmedia_main", 0x04000034, "home-page"},
    };
    return v;
}

void CCapture::ResetMemory() {
    g_memory = CCaptureMemory();
}

bool CCapture::OnKey(int nVk, bool bUp) {
    // A held key sends the same down event again and again; only a change of key or direction gets
    // past this check.
    if (nVk == g_memory.nLastVk && bUp == g_memory.bLastUp)
        return false; // a held key repeats nothing
    g_memory.nLastVk = nVk;
    g_memory.bLastUp = bUp;
    // A release is remembered, so the next press of the same key counts, but it changes nothing.
    if (bUp)
        return false;
    const bool bModifier = IsModifier(nVk);
    if (bModifier) {
        // This returns before the press time is recorded, so in tick-box mode a modifier press
        // neither starts nor extends a combination.
        if (m_bTickBoxes)
            return false; // the tick boxes give the modifiers
        if (m_byMod & ModifierPair(nVk))
            Clear();
    }
    // A third key soon after the second is dropped below (both places taken); only a pause
    // starts a new combination, so a stray press cannot wipe what was just typed.
    const uint64_t nNow = GetClock().NowMs();
    // For example: A at 0 ms and B at 300 ms fill both key places; C at 600 ms is dropped; D at
    // 1700 ms clears the capture and takes the first place.
    if (!g_memory.bHasPress || nNow - g_memory.nLastPressMs >= kComboWindowMs)
        Clear();
    g_memory.bHasPress = true;
    g_memory.nLastPressMs = nNow;

    if (bModifier) {
        m_byMod |= ModifierBit(nVk);
        return true;
    }
    // The stored code comes from the layout's table, so the same event can record different bytes
    // on different layouts.
    const uint8_t byVk = CaptureKeyConvert(m_nLayout, static_cast<uint8_t>(nVk));
    // Pressing the first key again keeps it in the first place, and a third distinct key is
    // ignored while the call still returns true.
    if (m_byVk == 0 || m_byVk == byVk)
        m_byVk = byVk;
    else if (m_byVk2 == 0)
        m_byVk2 = byVk;
    return true;
}

std::string CCapture::Name() const {
    return GetLongComboName(m_byMod, m_byVk, m_byVk2, m_nLayout);
}

bool PickerOk(const CPickerState& st, const KeyAssign& def, KeyAssign& ioKey) {
    // For every category but Default the record handed back is all zero apart from the Main fields
    // set below.
    KeyAssign n{};
    switch (st.eCategory) {
    case ECategory::None:
        // Returns true without writing ioKey, so the present assignment stands.
        return true;
    case ECategory::Combo:
        if (st.byMod == 0 && st.byVk == 0 && st.byVk2 == 0)
            return false;
        n.Main.dwFun = FUN_KB_COMBO;
        // Only the low four bits of byTicked are used, so the tick boxes add only the TICK_* bits.
        n.Main.byMod = static_cast<uint8_t>(st.byMod | (st.byTicked & 0x0F));
        n.Main.byVk = st.byVk;
        n.Main.byVk2 = st.byVk2;
        break;
    case ECategory::Macro: {
        const std::optional<uint32_t> dwId = PickedMacroId(st.eTreeItem, st.dwTreeValue);
        if (!dwId)
            return false;
        n.Main.dwFun = FUN_KB_MACRO;
        n.Main.dwMacroId = *dwId;
        break;
    }
    case ECategory::Media:
        if (st.dwListFun == 0)
            return false;
        n.Main.dwFun = st.dwListFun;
        break;
    case ECategory::Default:
        // Default takes the whole default record, positions included.
        n = def;
        break;
    }
    ioKey = n;
    return true;
}

int KeyCount(const CGlobalVar& var) {
    // The key count is bounded by the smaller of the default table's size and the profile's record
    // count, so it indexes both tables within range.
    return std::clamp(var.Dev.Keys.nKbKeyNum, 0, std::min(KB_KEY_MAX, KB_PROFILE_KEYS));
}

KeyAssign DefaultRecord(const CGlobalVar& var, int nKey) {
    if (nKey < 0 || nKey >= KB_KEY_MAX)
        return KeyAssign{};
    // Only the default table's size is checked, not KB_PROFILE_KEYS.
    return var.Dev.Keys.g_defKEY[nKey];
}

KeyAssign DefaultFor(const CGlobalVar& var, int nKey, EKbLayer eLayer) {
    KeyAssign def = DefaultRecord(var, nKey);
    if (eLayer == EKbLayer::Fn)
        CopyFunction(def.Main, def.Fn);
    return def;
}

const KeyFun& LayerOf(const KeyAssign& key, EKbLayer eLayer) {
    return eLayer == EKbLayer::Fn ? key.Fn : key.Main;
}

KeyFun& LayerOf(KeyAssign& key, EKbLayer eLayer) {
    return eLayer == EKbLayer::Fn ? key.Fn : key.Main;
}

bool SameFunction(const KeyFun& a, const KeyFun& b) {
    return a.dwFun == b.dwFun && a.dwMacroId == b.dwMacroId && a.dwParam == b.dwParam &&
           a.byMod == b.byMod && a.byVk == b.byVk && a.byVk2 == b.byVk2 && a.byModVk == b.byModVk;
}

bool DiffersFromDefault(const CGlobalVar& var, const Profile& pro, int nKey) {
    if (nKey < 0 || nKey >= KB_PROFILE_KEYS)
        return false;
    const KeyAssign def = DefaultRecord(var, nKey);
    const KeyAssign& cur = pro.Kb.KbKeys[nKey];
    // A key counts as changed if either half's function word, macro, parameter or key bytes
    // differ.
    return !SameFunction(cur.Main, def.Main) || !SameFunction(cur.Fn, def.Fn);
}

namespace {
std::set<uint32_t> BoundMacros(const Profile& pro, int nSkipKey, EKbLayer eSkipLayer) {
    std::set<uint32_t> set;
    for (int k = 0; k < KB_PROFILE_KEYS; ++k) {
        for (EKbLayer e : {EKbLayer::Main, EKbLayer::Fn}) {
            if (k == nSkipKey && e == eSkipLayer)
                continue;
            const KeyFun& kf = LayerOf(pro.Kb.KbKeys[k], e);
            // The set removes duplicates, so a macro bound to several halves counts once,
            // identified by its low 24 bits.
            if (FunClass(kf.dwFun) == 5)
                set.insert(kf.dwMacroId & MACRO_ID_MASK);
        }
    }
    return set;
}
} // namespace

int BoundMacroCount(const Profile& pro, int nSkipKey, EKbLayer eSkipLayer) {
    return static_cast<int>(BoundMacros(pro, nSkipKey, eSkipLayer).size());
}

bool MacroFits(const Profile& pro, int nKey, EKbLayer eLayer, uint32_t dwMacroId, int nMax) {
    // Zero or a negative limit accepts every macro.
    if (nMax <= 0)
        return true;
    const std::set<uint32_t> set = BoundMacros(pro, nKey, eLayer);
    // Rebinding a macro that is already bound elsewhere adds nothing to the distinct count.
    if (set.count(dwMacroId & MACRO_ID_MASK))
        return true; // shares a macro that is bound anyway
    // For example, with nMax 3 and two other distinct macros bound, a new macro fits; with three
    // bound it does not.
    return static_cast<int>(set.size()) < nMax;
}

KeyAssign Assigned(const KeyAssign& def, const KeyAssign& cur, EKbLayer eLayer,
                   const KeyFun& chosen) {
    // def supplies every position field; the two copies after it replace only the function fields.
    KeyAssign n = def;
    const EKbLayer eOther = eLayer == EKbLayer::Main ? EKbLayer::Fn : EKbLayer::Main;
    // The other half is copied before the chosen half is written, so the chosen layer's function
    // always comes from chosen.
    CopyFunction(LayerOf(n, eOther), LayerOf(cur, eOther));
    CopyFunction(LayerOf(n, eLayer), chosen);
    return n;
}

} // namespace KeyboardKeys
