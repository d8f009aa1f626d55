/*
 * Turns a stored macro record (a fixed array of events that ends at the first all-zero event) into
 * editor rows of press, release, pause, movement and wheel kinds. CMacroEdit edits those rows
 * within device limits and writes them back. Load or Clear sets the state first. Each edit checks
 * its input, changes m_vRows or the options, and sets a dirty bit; it returns a CMacroEditResult
 * that carries either the row to select or a refusal message. Commit writes only the dirty parts
 * into the record, folding each pause into the delay of the event before it, and then reloads the
 * rows from what was actually stored.
 */
#include "session/MacroEdit.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/KeyNames.h"
#include "config/TextCatalogue.h"

namespace {

bool IsKeyRow(int nKind) {
    return nKind == MACRO_ROW_PRESS || nKind == MACRO_ROW_RELEASE;
}

// Every kind except a pause becomes one stored event, so EventCount counts these rows against the
// event limit.
bool IsEventRow(int nKind) {
    return nKind != MACRO_ROW_PAUSE;
}

std::string UnsupportedText() {
    return "This macro contains unsupported key.";
}

// Falls back to English text when the catalogue has no entry for the id.
std::string KeyLimitText() {
    const std::string& str = Txt("tc_macro_msg36");
    return str.empty() ? "The number of key has reached its maximum." : str;
}

CMacroEditResult Refused(const std::string& strWhy) {
    CMacroEditResult r;
    r.strMessage = strWhy;
    return r;
}

CMacroEditResult Done(int nSelect) {
    CMacroEditResult r;
    r.bOk = true;
    r.nSelect = nSelect;
    return r;
}

// The row kind an amount code belongs to, -1 for a code without an amount.
int AmountKind(uint8_t byCode) {
    // Codes 245 and 246 carry a wheel amount, and the codes from MACRO_CODE_MOVE_FIRST to
    // MACRO_CODE_SPECIAL carry a movement amount.
    if (byCode == 245 || byCode == 246)
        return MACRO_ROW_WHEEL;
    if (byCode >= MACRO_CODE_MOVE_FIRST && byCode <= MACRO_CODE_SPECIAL)
        return MACRO_ROW_MOVE;
    return -1;
}

} // namespace

// A limit of 0 or below means MACRO_EVENTS_DEFAULT, and the result never exceeds MACRO_EVENT_MAX.
// For example, nMaxEvents 0 gives the default, and a value above MACRO_EVENT_MAX gives
// MACRO_EVENT_MAX.
int MacroEventLimit(const CMacroLimits& limits) {
    const int n = limits.nMaxEvents > 0 ? limits.nMaxEvents : MACRO_EVENTS_DEFAULT;
    return std::min(n, MACRO_EVENT_MAX);
}

// A limit of 0 or below leaves the delay bounded only by the width of the uint32_t.
uint32_t MacroMaxDelay(const CMacroLimits& limits) {
    return limits.nMaxDelay > 0 ? uint32_t(limits.nMaxDelay) : 0xFFFFFFFFu;
}

// Reads up to the event limit and stops at the first all-zero event. Amount codes become a single
// row with the code in bits 0..7 and the amount in bits 8..15. A wheel code with param 0 reads as
// a key row taken from wPress instead. For example, an event with code 65, wPress 1 and delay 50
// yields a press 65 row followed by a pause 50 row.
std::vector<MacroEditorRow> MacroRowsFromRecord(const StMacro& rec, const CMacroLimits& limits) {
    std::vector<MacroEditorRow> v;
    const int nLimit = MacroEventLimit(limits);
    for (int i = 0; i < nLimit; ++i) {
        const MacroEvent& e = rec.Events[i];
        if (e.byCode == 0 && e.byParam == 0 && e.dwDelay == 0)
            break;
        const int nAmountKind = AmountKind(e.byCode);
        if (nAmountKind == MACRO_ROW_MOVE || (nAmountKind == MACRO_ROW_WHEEL && e.byParam != 0))
            v.push_back({nAmountKind, uint32_t(e.byCode) | uint32_t(e.byParam) << 8});
        else
            v.push_back({e.wPress ? MACRO_ROW_PRESS : MACRO_ROW_RELEASE, e.byCode});
        if (e.dwDelay != 0)
            v.push_back({MACRO_ROW_PAUSE, e.dwDelay});
    }
    return v;
}

// The twelve ids map in order onto the codes MACRO_CODE_LBUTTON..MACRO_CODE_SPECIAL, so the table
// must keep exactly one id per code in that range. Any other code gives empty text.
std::string MacroCodeText(uint8_t byCode) {
    static const char* const aIds[] = {"tc_click",       "tc_menu",        "tc_middle",
                                       "tc_forward",     "tc_back",        "tc_scrollup",
                                       "tc_scrolldown",  "tc_macro_msg27", "tc_macro_msg28",
                                       "tc_macro_msg25", "tc_macro_msg26", "tc_macro_msg29"};
    if (byCode < MACRO_CODE_LBUTTON || byCode > MACRO_CODE_SPECIAL)
        return std::string();
    return Txt(aIds[byCode - MACRO_CODE_LBUTTON]);
}

// Amount rows print their name followed by bits 8..15, so 0x0A00 plus a move code prints the name
// and " 10". MACRO_CODE_SPECIAL prints no amount. Key rows holding a mouse code use the mouse
// text; all other key rows use the layout's key name.
std::string MacroRowText(const MacroEditorRow& row, int nLayout) {
    const uint8_t byCode = uint8_t(row.dwValue & 0xFF);
    switch (row.nKind) {
    case MACRO_ROW_PAUSE:
        return std::to_string(row.dwValue) + " ms";
    case MACRO_ROW_MOVE:
    case MACRO_ROW_WHEEL:
        if (byCode == MACRO_CODE_SPECIAL)
            return MacroCodeText(byCode);
        return MacroCodeText(byCode) + " " + std::to_string((row.dwValue >> 8) & 0xFF);
    default:
        if (byCode >= MACRO_CODE_LBUTTON && byCode <= MACRO_CODE_WHEEL_DOWN)
            return MacroCodeText(byCode);
        return GetKeyName(byCode, nLayout);
    }
}

// When no key code was captured, the lowest set bit i of byMods picks aCodes[i]. The result is 0
// only when neither a key nor a modifier is present.
uint8_t MacroCaptureCode(uint8_t byVk, uint8_t byMods) {
    if (byVk != 0)
        return byVk;
    // A lone right-hand modifier is named by its own code: the record holds both sides, and
    // a code 0 would end the stored event list early.
    static const uint8_t aCodes[] = {162, 160, 164, 91, 163, 161, 165, 92};
    for (int i = 0; i < 8; ++i)
        if (byMods & (1u << i))
            return aCodes[i];
    return 0;
}

void CMacroEdit::Load(const StMacro& rec) {
    m_vRows = MacroRowsFromRecord(rec, m_limits);
    m_bAutoDelay = rec.bAutoDelay != 0;
    m_nLoopMode = rec.nLoopMode;
    // A stored loop count of 0 reads as 1. Clearing the dirty bits means a Commit straight after
    // Load rewrites nothing.
    m_nLoopCount = rec.wLoopCount == 0 ? 1 : rec.wLoopCount;
    m_dwDirty = 0;
}

void CMacroEdit::Clear() {
    m_vRows.clear();
    m_bAutoDelay = true;
    m_nLoopMode = 0;
    m_nLoopCount = 1;
    m_dwDirty = 0;
}

// Counts 2 plus 3 for each press or release row; pauses and amount rows add nothing. For example,
// two keys (two presses and two releases) give 2 + 12 = 14. CanInsert compares this against
// nMaxUnits.
int CMacroEdit::Units() const {
    int n = 2;
    for (const MacroEditorRow& row : m_vRows)
        n += IsKeyRow(row.nKind) ? 3 : 0;
    return n;
}

int CMacroEdit::EventCount() const {
    return int(std::count_if(m_vRows.begin(), m_vRows.end(),
                             [](const MacroEditorRow& r) { return IsEventRow(r.nKind); }));
}

CMacroEditResult CMacroEdit::CanInsert() const {
    // An nMaxUnits of 0 or below turns the unit check off. Done(-1) means success with no new
    // selection.
    if (m_limits.nMaxUnits > 0 && Units() >= m_limits.nMaxUnits)
        return Refused(KeyLimitText());
    if (EventCount() >= MacroEventLimit(m_limits))
        return Refused(KeyLimitText());
    return Done(-1);
}

// Any nAfter outside the rows, -1 included, appends at the end; otherwise the new rows go just
// after row nAfter.
size_t CMacroEdit::InsertPos(int nAfter) const {
    if (nAfter < 0 || size_t(nAfter) >= m_vRows.size())
        return m_vRows.size();
    return size_t(nAfter) + 1;
}

// Codes outside LBUTTON..WHEEL_DOWN always pass. A mouse code passes only when bit (code -
// MACRO_CODE_LBUTTON) of m_nMouseMask is set.
bool CMacroEdit::CodeAllowed(uint8_t byCode) const {
    if (byCode < MACRO_CODE_LBUTTON || byCode > MACRO_CODE_WHEEL_DOWN)
        return true;
    return (m_nMouseMask >> (byCode - MACRO_CODE_LBUTTON)) & 1;
}

// The minimum is at least 1 ms, and the maximum is raised to the minimum if it lies below it,
// which keeps std::clamp's low <= high precondition. For example, nMinDelay 0 gives a range
// starting at 1.
uint32_t CMacroEdit::ClampPause(uint32_t dwMs) const {
    const uint32_t dwMin = uint32_t(std::max(m_limits.nMinDelay, 1));
    return std::clamp(dwMs, dwMin, std::max(dwMin, MacroMaxDelay(m_limits)));
}

CMacroEditResult CMacroEdit::InsertKey(int nAfter, uint8_t byCode) {
    if (CMacroEditResult r = CanInsert(); !r)
        return r;
    // Press and release go in together: a press whose release the event limit would cut
    // off would leave the key held down on the device.
    if (EventCount() + 2 > MacroEventLimit(m_limits))
        return Refused(KeyLimitText());
    if (byCode == 0)
        return Refused("No key was captured.");
    if (!CodeAllowed(byCode))
        return Refused(UnsupportedText());
    size_t nPos = InsertPos(nAfter);
    std::vector<MacroEditorRow> v{{MACRO_ROW_PRESS, byCode}};
    if (m_bAutoDelay)
        v.push_back({MACRO_ROW_PAUSE, ClampPause(MACRO_KEY_PAUSE_MS)});
    v.push_back({MACRO_ROW_RELEASE, byCode});
    m_vRows.insert(m_vRows.begin() + long(nPos), v.begin(), v.end());
    m_dwDirty |= MACRO_DIRTY_EVENTS;
    // Selects the release row: nPos + 2 when the auto pause went in, else nPos + 1.
    return Done(int(nPos + v.size() - 1));
}

CMacroEditResult CMacroEdit::InsertWheel(int nAfter, bool bDown) {
    // Wheel steps go in as key rows, down as a press of the wheel-down code and up as a release of
    // the wheel-up code, so they pass through InsertRow's checks.
    return InsertRow(nAfter, bDown ? MacroEditorRow{MACRO_ROW_PRESS, MACRO_CODE_WHEEL_DOWN}
                                   : MacroEditorRow{MACRO_ROW_RELEASE, MACRO_CODE_WHEEL_UP});
}

CMacroEditResult CMacroEdit::InsertPause(int nAfter, uint32_t dwMs) {
    return InsertRow(nAfter, {MACRO_ROW_PAUSE, ClampPause(dwMs)});
}

CMacroEditResult CMacroEdit::InsertAmount(int nAfter, uint8_t byCode, int nAmount) {
    const int nKind = AmountKind(byCode);
    if (nKind < 0)
        return Refused("Not a wheel or movement step.");
    if (nAmount < 0 || nAmount > MACRO_AMOUNT_MAX)
        return Refused("Invalid value. 0~127");
    return InsertRow(nAfter, {nKind, uint32_t(byCode) | uint32_t(nAmount) << 8});
}

CMacroEditResult CMacroEdit::InsertRow(int nAfter, const MacroEditorRow& row) {
    if (CMacroEditResult r = CanInsert(); !r)
        return r;
    // A pause outside the range is refused here rather than clamped, unlike EditPause. The message
    // bounds come from clamping the two extremes.
    if (row.nKind == MACRO_ROW_PAUSE && ClampPause(row.dwValue) != row.dwValue)
        return Refused("The pause must lie between " + std::to_string(ClampPause(0)) + " and " +
                       std::to_string(ClampPause(0xFFFFFFFFu)) + " ms.");
    // Accepts only the kinds from MACRO_ROW_RELEASE to MACRO_ROW_WHEEL, and any row other than a
    // pause needs a nonzero code in bits 0..7.
    if (row.nKind < MACRO_ROW_RELEASE || row.nKind > MACRO_ROW_WHEEL ||
        (row.nKind != MACRO_ROW_PAUSE && (row.dwValue & 0xFF) == 0))
        return Refused("Not a macro step.");
    if (row.nKind != MACRO_ROW_PAUSE && !CodeAllowed(uint8_t(row.dwValue & 0xFF)))
        return Refused(UnsupportedText());
    const size_t nPos = InsertPos(nAfter);
    m_vRows.insert(m_vRows.begin() + long(nPos), row);
    m_dwDirty |= MACRO_DIRTY_EVENTS;
    return Done(int(nPos));
}

CMacroEditResult CMacroEdit::EditPause(int nRow, uint32_t dwMs) {
    if (!ValidRow(nRow) || m_vRows[size_t(nRow)].nKind != MACRO_ROW_PAUSE)
        return Refused("Not a pause.");
    // An out-of-range value is clamped into range, not refused.
    m_vRows[size_t(nRow)].dwValue = ClampPause(dwMs);
    m_dwDirty |= MACRO_DIRTY_EVENTS;
    return Done(nRow);
}

CMacroEditResult CMacroEdit::EditAmount(int nRow, uint8_t byCode, int nAmount) {
    // The new code must be of the row's own amount kind, so a wheel row can never turn into a
    // movement row or the other way round.
    if (!ValidRow(nRow) || AmountKind(byCode) != m_vRows[size_t(nRow)].nKind)
        return Refused("Not a wheel or movement step.");
    if (nAmount < 0 || nAmount > MACRO_AMOUNT_MAX)
        return Refused("Invalid value. 0~127");
    if (!CodeAllowed(byCode))
        return Refused(UnsupportedText());
    m_vRows[size_t(nRow)].dwValue = uint32_t(byCode) | uint32_t(nAmount) << 8;
    m_dwDirty |= MACRO_DIRTY_EVENTS;
    return Done(nRow);
}

CMacroEditResult CMacroEdit::EditKey(int nRow, uint8_t byCode) {
    if (!ValidRow(nRow) || !IsKeyRow(m_vRows[size_t(nRow)].nKind))
        return Refused("Not a key step.");
    if (byCode == 0)
        return Refused("No key was captured.");
    if (!CodeAllowed(byCode))
        return Refused(UnsupportedText());
    m_vRows[size_t(nRow)].dwValue = byCode;
    m_dwDirty |= MACRO_DIRTY_EVENTS;
    return Done(nRow);
}

CMacroEditResult CMacroEdit::DeleteRow(int nRow) {
    if (!ValidRow(nRow))
        return Refused("No step is selected.");
    m_vRows.erase(m_vRows.begin() + nRow);
    m_dwDirty |= MACRO_DIRTY_EVENTS;
    // The selection moves to the row that now sits at the same index, or to the new last row, or
    // to -1 when no rows are left.
    return Done(m_vRows.empty() ? -1 : std::min(nRow, int(m_vRows.size()) - 1));
}

void CMacroEdit::SetAutoDelay(bool bOn) {
    m_bAutoDelay = bOn;
    m_dwDirty |= MACRO_DIRTY_OPTIONS;
}

CMacroEditResult CMacroEdit::SetLoopMode(int nMode) {
    // Mode 1 is offered only when m_bThirdLoop is set. Choosing mode 0 resets the count to 1.
    if (nMode < 0 || nMode > 2 || (nMode == 1 && !m_bThirdLoop))
        return Refused("This play mode is not offered for these devices.");
    m_nLoopMode = nMode;
    if (nMode == 0)
        m_nLoopCount = 1;
    m_dwDirty |= MACRO_DIRTY_OPTIONS;
    return Done(-1);
}

// Returns the text the field should show. Empty text leaves the count unchanged. Trailing
// characters, zero or a negative value give 1, so "12x" shows "1". A positive overflow, or a value
// above nMaxLoop, shows nMaxLoop when that limit is set.
std::string CMacroEdit::SetLoopCountText(const std::string& strText) {
    if (strText.empty())
        return strText;
    errno = 0;
    char* pEnd = nullptr;
    long n = std::strtol(strText.c_str(), &pEnd, 10);
    std::string strShown = strText;
    if (*pEnd != '\0' || errno != 0 || n <= 0) {
        // An unreadable number far above the range still means "as many as can be".
        if (errno == ERANGE && n > 0 && m_limits.nMaxLoop > 0)
            n = m_limits.nMaxLoop;
        else
            n = 1;
        strShown = std::to_string(n);
    } else if (m_limits.nMaxLoop > 0 && n > m_limits.nMaxLoop) {
        n = m_limits.nMaxLoop;
        strShown = std::to_string(n);
    }
    m_nLoopCount = int(n);
    m_dwDirty |= MACRO_DIRTY_OPTIONS;
    return strShown;
}

CMacroEditResult CMacroEdit::SetLoopCount(int nCount) {
    // The count is capped at 0xFFFF as well, which is what Commit's uint16_t wLoopCount holds.
    const int nMax = m_limits.nMaxLoop > 0 ? std::min(m_limits.nMaxLoop, 0xFFFF) : 0xFFFF;
    if (nCount < 1 || nCount > nMax)
        return Refused("The repeat count must lie between 1 and " + std::to_string(nMax) + ".");
    m_nLoopCount = nCount;
    m_dwDirty |= MACRO_DIRTY_OPTIONS;
    return Done(-1);
}

// Drops every row before the first press, so there are no rows at all when no press exists. Each
// run of pauses merges into one, summed in 64 bits and capped at the maximum delay: pauses of 40
// and 60 become a single 100.
std::vector<MacroEditorRow> CMacroEdit::NormalisedRows() const {
    std::vector<MacroEditorRow> v;
    auto itFirst = std::find_if(m_vRows.begin(), m_vRows.end(),
                                [](const MacroEditorRow& r) { return r.nKind == MACRO_ROW_PRESS; });
    const uint32_t dwMax = MacroMaxDelay(m_limits);
    for (auto it = itFirst; it != m_vRows.end(); ++it) {
        if (it->nKind == MACRO_ROW_PAUSE && !v.empty() && v.back().nKind == MACRO_ROW_PAUSE) {
            const uint64_t qw = uint64_t(v.back().dwValue) + it->dwValue;
            v.back().dwValue = uint32_t(std::min<uint64_t>(qw, dwMax));
            continue;
        }
        v.push_back(*it);
    }
    return v;
}

void CMacroEdit::Commit(StMacro& rec, std::vector<std::string>* pvWarnings) {
    if (m_dwDirty & MACRO_DIRTY_OPTIONS) {
        rec.bAutoDelay = m_bAutoDelay ? 1 : 0;
        rec.nLoopMode = m_nLoopMode;
        // The loop count is written only in mode 0; the other modes leave the stored count as it
        // was.
        if (m_nLoopMode == 0)
            rec.wLoopCount = uint16_t(std::clamp(m_nLoopCount, 1, 0xFFFF));
    }
    if (m_dwDirty & MACRO_DIRTY_EVENTS) {
        std::vector<MacroEditorRow> v = NormalisedRows();
        // Only the front row is checked: any row ahead of the first press makes the front row
        // something other than a press.
        if (pvWarnings && !m_vRows.empty() && m_vRows.front().nKind != MACRO_ROW_PRESS)
            pvWarnings->push_back("Steps before the first press dropped");
        // Zeroing the events leaves the slot after the last written event all zero, which is where
        // MacroRowsFromRecord stops reading.
        std::memset(rec.Events, 0, sizeof rec.Events);
        const int nLimit = MacroEventLimit(m_limits);
        int n = 0;
        std::vector<MacroEditorRow> vKept;
        for (size_t i = 0; i < v.size(); ++i) {
            const MacroEditorRow& row = v[i];
            if (row.nKind == MACRO_ROW_PAUSE)
                continue; // carried by the event before it
            if ((row.dwValue & 0xFF) == 0) {
                // A code 0 would read back as the end of the list and lose every later step.
                if (pvWarnings)
                    pvWarnings->push_back("Capture keycode=0");
                continue;
            }
            if (n >= nLimit) {
                if (pvWarnings)
                    pvWarnings->push_back("Steps past the event limit dropped");
                break;
            }
            // Key rows set wPress, while amount rows put their amount in byParam; all other fields
            // stay zero from the memset.
            MacroEvent& e = rec.Events[n++];
            e.byCode = uint8_t(row.dwValue & 0xFF);
            if (IsKeyRow(row.nKind)) {
                e.wPress = row.nKind == MACRO_ROW_PRESS ? 1 : 0;
            } else {
                e.byParam = uint8_t((row.dwValue >> 8) & 0xFF);
            }
            vKept.push_back(row);
            // Because NormalisedRows merged pause runs, at most one pause follows an event, and it
            // becomes that event's delay.
            if (i + 1 < v.size() && v[i + 1].nKind == MACRO_ROW_PAUSE) {
                e.dwDelay = v[i + 1].dwValue;
                vKept.push_back(v[i + 1]);
            }
        }
        // The rows are replaced with exactly what was stored, so the editor matches the record and
        // any dropped steps disappear from it.
        m_vRows = vKept;
    }
    // Adds this edit's dirty bits to the record's own before clearing them here.
    rec.dwDirty |= m_dwDirty;
    m_dwDirty = 0;
}

// Accepts digits only and stops as soon as the value passes MACRO_AMOUNT_MAX, so it cannot
// overflow: "128" is refused. Empty text succeeds with an amount of 0.
CMacroEditResult MacroAmountFromText(const std::string& strText, int& nAmount) {
    nAmount = 0;
    for (char c : strText) {
        if (c < '0' || c > '9' || nAmount > MACRO_AMOUNT_MAX)
            return Refused("Invalid value. 0~127");
        nAmount = nAmount * 10 + (c - '0');
    }
    if (nAmount > MACRO_AMOUNT_MAX)
        return Refused("Invalid value. 0~127");
    return Done(-1);
}
