#pragma once
// The macro editor's working copy of one macro: its steps as the editor lists them (one row
// per press, release, pause, movement or wheel step) and its play options, with the rules
// every insertion and edit follows and the commit that turns the rows back into the record.
// The editor window and velkinctl's macro text both edit through this; a refusal comes back
// as the text the user is shown.
#include <cstdint>
#include <string>
#include <vector>

#include "config/GlobalVar.h"
#include "storage/MacroRecord.h"

enum EMacroRowKind {
    MACRO_ROW_RELEASE = 0, // value: key or button code
    MACRO_ROW_PRESS = 1,   // value: key or button code
    MACRO_ROW_PAUSE = 2,   // value: milliseconds
    MACRO_ROW_MOVE = 3,    // value: code 247..251 + amount * 256
    MACRO_ROW_WHEEL = 4,   // value: code 245 or 246 + amount * 256
};

struct MacroEditorRow {
    int nKind = MACRO_ROW_PRESS;
    uint32_t dwValue = 0;
    bool operator==(const MacroEditorRow& o) const {
        return nKind == o.nKind && dwValue == o.dwValue;
    }
};

inline constexpr uint8_t MACRO_CODE_WHEEL_UP = 245;
inline constexpr uint8_t MACRO_CODE_MOVE_FIRST = 247; // first movement code (left)
inline constexpr int MACRO_AMOUNT_MAX = 127;          // the two-value dialog's largest amount
inline constexpr uint32_t MACRO_KEY_PAUSE_MS = 50;    // between an inserted press and release
inline constexpr int MACRO_EVENTS_DEFAULT = 170;      // when the family gives no event limit

// The third play mode (press to start, press again to stop) is offered for a mouse without a
// keyboard.
inline bool MacroThirdLoopOption(const CGlobalVar& var) {
    return var.MsFw != 0 && var.KbFw == 0;
}

// Events a macro of these limits holds (nMaxEvents, 170 when 0, never above the record).
int MacroEventLimit(const CMacroLimits& limits);
// The longest pause; a family without a limit (0) allows any 32-bit pause.
uint32_t MacroMaxDelay(const CMacroLimits& limits);

// The rows the editor shows for a record: each event until the end marker or the event
// limit, with a pause row after an event that has a delay. Wheel codes with an amount give a
// wheel row; a plain wheel step (no amount, as the insert menu makes it) stays the release
// or press row it was inserted as, so that it is written back unchanged.
std::vector<MacroEditorRow> MacroRowsFromRecord(const StMacro& rec, const CMacroLimits& limits);
// The row's text in the event list: key or button name, "%d ms", or the event text.
std::string MacroRowText(const MacroEditorRow& row, int nLayout);
// The name of a mouse code 240..251 as the editor shows it (the language's text).
std::string MacroCodeText(uint8_t byCode);
// The code a single-key capture gives: the key, or for a lone modifier its side's code
// (left Ctrl 162, left Shift 160, left Alt 164, left Win 91, and the right-hand ones 163,
// 161, 165, 92). byMods: bit 0 left Ctrl .. bit 3 left Win, bit 4 right Ctrl .. bit 7 right
// Win. 0 when nothing was captured.
uint8_t MacroCaptureCode(uint8_t byVk, uint8_t byMods);

// What an insertion or edit did: bOk, or the message to show and nothing changed. nSelect is
// the row to select afterwards (-1 none).
struct CMacroEditResult {
    bool bOk = false;
    std::string strMessage;
    int nSelect = -1;
    explicit operator bool() const { return bOk; }
};

// The amount field of the wheel and movement dialog: digits, an empty field giving 0;
// refused with "Invalid value. 0~127" beyond the largest amount.
CMacroEditResult MacroAmountFromText(const std::string& strText, int& nAmount);

class CMacroEdit {
public:
    // nMouseMask: [OPT] MacroHasMsKey, the mouse codes 240..246 a macro may hold (bit 0 for
    // 240); the others are refused as the insert menu does not offer them.
    explicit CMacroEdit(const CMacroLimits& limits, bool bThirdLoopOption = false,
                        int nMouseMask = 0x7F)
        : m_limits(limits), m_bThirdLoop(bThirdLoopOption), m_nMouseMask(nMouseMask) {}

    // Shows a record: rows and options from it, nothing changed yet.
    void Load(const StMacro& rec);
    // An empty macro with a new record's options.
    void Clear();

    const std::vector<MacroEditorRow>& Rows() const { return m_vRows; }
    const CMacroLimits& Limits() const { return m_limits; }
    bool AutoDelay() const { return m_bAutoDelay; }
    int LoopMode() const { return m_nLoopMode; }
    int LoopCount() const { return m_nLoopCount; }
    bool ThirdLoopOption() const { return m_bThirdLoop; }
    int MouseMask() const { return m_nMouseMask; }
    // MACRO_DIRTY_EVENTS / MACRO_DIRTY_OPTIONS for what changed since Load or Commit.
    uint32_t Dirty() const { return m_dwDirty; }
    // Marks steps and/or options changed, so that the next commit writes them.
    void MarkChanged(uint32_t dwBits) { m_dwDirty |= dwBits & MACRO_DIRTY_BITS; }

    // The device byte budget the rows use: 2, plus 3 per press or release row.
    int Units() const;
    // Whether anything may be inserted now (budget and event limit); the refusal's text.
    CMacroEditResult CanInsert() const;

    // Insertions go directly after row nAfter, or at the end when nAfter is -1 (or past the
    // end). Each first checks CanInsert.
    // A key or mouse button 240..244: press, a 50 ms pause when auto delay is on, release;
    // the release is selected.
    CMacroEditResult InsertKey(int nAfter, uint8_t byCode);
    // The plain wheel steps of the insert menu: up as a release row of 245, down as a press
    // row of 246.
    CMacroEditResult InsertWheel(int nAfter, bool bDown);
    // A pause, raised to the shortest and cut to the longest pause.
    CMacroEditResult InsertPause(int nAfter, uint32_t dwMs);
    // A wheel step with an amount (245/246) or a movement (247..251); amount 0..127.
    CMacroEditResult InsertAmount(int nAfter, uint8_t byCode, int nAmount);
    // One row as it is (pause values within the limits), after the same checks; velkinctl's
    // text uses it for its lines.
    CMacroEditResult InsertRow(int nAfter, const MacroEditorRow& row);

    // A pause row's new value, limited to the shortest..longest pause.
    CMacroEditResult EditPause(int nRow, uint32_t dwMs);
    // A movement or wheel row's code and amount (the code must stay of the row's kind).
    CMacroEditResult EditAmount(int nRow, uint8_t byCode, int nAmount);
    // A press or release row's key; its kind stays.
    CMacroEditResult EditKey(int nRow, uint8_t byCode);
    CMacroEditResult DeleteRow(int nRow);

    // Options. Each marks the options changed.
    void SetAutoDelay(bool bOn);
    // Mode 0 (repeat count, count reset to 1), 1 (only with the third loop option) or 2.
    CMacroEditResult SetLoopMode(int nMode);
    // The repeat count box after the user typed strText: returns the text the box should show
    // (strText when it stands, "1" for 0 or an unreadable number, the largest count for one
    // above it). An empty box is left alone and changes nothing.
    std::string SetLoopCountText(const std::string& strText);
    // A count from elsewhere: refused outside 1..nMaxLoop.
    CMacroEditResult SetLoopCount(int nCount);

    // Writes the changes into rec: the options when they changed; the rows when they changed,
    // normalised first (rows before the first press dropped, runs of pauses merged up to the
    // longest pause) and limited to the event limit. The rows are left normalised as written;
    // Dirty() is cleared and rec's dwDirty gets the bits of what changed. vWarnings gets a
    // line for what was dropped from the rows (for the log).
    void Commit(StMacro& rec, std::vector<std::string>* pvWarnings = nullptr);
    // The rows as Commit would write them, without changing anything.
    std::vector<MacroEditorRow> NormalisedRows() const;

private:
    friend class CMacroRecorder; // records straight into the rows, under its own limits

    size_t InsertPos(int nAfter) const;
    bool ValidRow(int nRow) const { return nRow >= 0 && size_t(nRow) < m_vRows.size(); }
    int EventCount() const;
    uint32_t ClampPause(uint32_t dwMs) const;
    // Whether the row's code is a key or a mouse code the mask allows.
    bool CodeAllowed(uint8_t byCode) const;

    CMacroLimits m_limits;
    bool m_bThirdLoop = false;
    int m_nMouseMask = 0x7F;
    std::vector<MacroEditorRow> m_vRows;
    bool m_bAutoDelay = true;
    int m_nLoopMode = 0;
    int m_nLoopCount = 1;
    uint32_t m_dwDirty = 0;
};
