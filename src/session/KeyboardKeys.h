#pragma once
// Giving a keyboard key a function: the rules of the key function picker (what a key press
// records, what OK accepts in each category and the KeyAssign it hands back) and the
// questions the assignment asks. The window's picker and `velkinctl keyboard key` both use
// these; CSession::AssignKeyboardKey stores the result.
#include <cstdint>
#include <string>
#include <vector>

#include "config/GlobalVar.h"
#include "session/KeyDialogRules.h"
#include "storage/KeyAssign.h"
#include "storage/Profile.h"

// The half of a key's record a function goes to: the key alone or with the keyboard's Fn key.
enum class EKbLayer { Main = 0, Fn = 1 };

// Function words of the keyboard picker.
inline constexpr uint32_t FUN_KB_COMBO = 0x02000000;
inline constexpr uint32_t FUN_KB_MACRO = 0x05000000;

namespace KeyboardKeys {

// The picker's categories, numbered as the window's buttons are stacked.
enum class ECategory { None = 0, Combo = 1, Macro = 2, Media = 3, Default = 4 };

// What OK says when nothing valid is chosen in the category shown (a text id).
inline constexpr const char* PICK_NONE_TEXT = "tc_kb6";

// One entry of the media and application list, in the list's order.
struct CMediaEntry {
    const char* pszTextId; // its caption in the text catalogue
    uint32_t dwFun;
    const char* pszName; // velkinctl's name for it
};
const std::vector<CMediaEntry>& MediaEntries();

// Tick boxes of the modifier-box option, as OK adds them to the combination.
enum : uint8_t { TICK_CTRL = 0x01, TICK_SHIFT = 0x02, TICK_ALT = 0x04, TICK_WIN = 0x08 };

// The combination the picker records from key events (virtual-key codes with left and right
// modifiers told apart). The last event seen and the time of the last press are kept for
// the whole run, not per dialog: a key still held from before the dialog opened repeats
// nothing.
class CCapture {
public:
    // bTickBoxes: modifiers come from the tick boxes, modifier keys record nothing.
    // nLayout: [OPT] KbType, whose table turns a captured key into its stored code.
    CCapture(bool bTickBoxes, int nLayout) : m_bTickBoxes(bTickBoxes), m_nLayout(nLayout) {}

    // One key event; true when the combination changed (the display shows it anew).
    bool OnKey(int nVk, bool bUp);
    bool Empty() const { return m_byMod == 0 && m_byVk == 0 && m_byVk2 == 0; }
    void Clear() { m_byMod = m_byVk = m_byVk2 = 0; }
    // Its name as the combination display shows it.
    std::string Name() const;

    uint8_t m_byMod = 0;
    uint8_t m_byVk = 0;
    uint8_t m_byVk2 = 0;

    // Forgets the remembered event and press time (a new run of the program; tests).
    static void ResetMemory();

private:
    bool m_bTickBoxes;
    int m_nLayout;
};

// What the picker holds when OK is pressed.
struct CPickerState {
    ECategory eCategory = ECategory::None;
    uint8_t byMod = 0, byVk = 0, byVk2 = 0; // the capture
    uint8_t byTicked = 0;                   // TICK_* boxes (modifier-box option only)
    EPickedItem eTreeItem = EPickedItem::None;
    uint32_t dwTreeValue = 0; // the picked tree item's value
    uint32_t dwListFun = 0;   // the chosen list entry's function word, 0 none
};

// OK of the picker. ioKey holds the key's present assignment; def is the record the default
// category restores (the key's default table entry). False: nothing valid is chosen,
// PICK_NONE_TEXT is shown and the dialog stays open (ioKey unchanged). Without a category the
// present assignment comes back unchanged.
bool PickerOk(const CPickerState& st, const KeyAssign& def, KeyAssign& ioKey);

// The default table's record of key nKey (a zero record beyond the table).
KeyAssign DefaultRecord(const CGlobalVar& var, int nKey);
// The default record as the picker sees it for a layer: its Main holds the function the
// layer has by default (for Fn: the Fn half's function).
KeyAssign DefaultFor(const CGlobalVar& var, int nKey, EKbLayer eLayer);
// The keys a profile keeps functions for: the default table's entries (at most the
// profile's record count).
int KeyCount(const CGlobalVar& var);
// The half of a record a layer names.
const KeyFun& LayerOf(const KeyAssign& key, EKbLayer eLayer);
KeyFun& LayerOf(KeyAssign& key, EKbLayer eLayer);
// Whether two halves hold the same function (word, macro, parameter and key bytes).
bool SameFunction(const KeyFun& a, const KeyFun& b);
// Whether key nKey of the profile has a function other than its default in either half
// (the keyboard picture marks it).
bool DiffersFromDefault(const CGlobalVar& var, const Profile& pro, int nKey);
// The distinct macros (class 5) the profile's keyboard keys bind, leaving out one half of
// one key (nSkipKey -1: none).
int BoundMacroCount(const Profile& pro, int nSkipKey, EKbLayer eSkipLayer);
// Whether binding macro dwMacroId to one half of key nKey keeps the profile's keyboard keys
// within nMax distinct macros (nMax 0: no limit is configured).
bool MacroFits(const Profile& pro, int nKey, EKbLayer eLayer, uint32_t dwMacroId, int nMax);
// The record a key gets for a chosen function in one layer: the default entry with the
// chosen function (word, macro, parameter, key bytes) in that layer's half; the other half
// keeps the function it has now. Positions (rectangle, matrix, links) are the default's.
KeyAssign Assigned(const KeyAssign& def, const KeyAssign& cur, EKbLayer eLayer,
                   const KeyFun& chosen);

} // namespace KeyboardKeys
