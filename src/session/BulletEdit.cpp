/*
 * Keeps the bullet editor's rows in step with a macro record. BulletRowsFromRecord expands each
 * record event into an event row, plus a pause row when it has a delay. CBulletEdit checks every
 * insertion and edit of those rows against the unit budget and the event limit and marks changes
 * in m_dwDirty. Commit folds the rows back into events, with each pause stored as the delay of the
 * event before it. Every edit is refused until Load has shown a record that is not locked.
 */
#include "session/BulletEdit.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/KeyNames.h"
#include "config/TextCatalogue.h"
#include "device/models/Bullet.h"
#include "session/MacroEdit.h"

namespace {

CBulletEditResult Refused(const std::string& strWhy) {
    CBulletEditResult r;
    r.strMessage = strWhy;
    return r;
}

CBulletEditResult Done(int nSelect) {
    CBulletEditResult r;
    r.bOk = true;
    r.nSelect = nSelect;
    return r;
}

// Falls back to built-in English when the catalogue has no text for the key.
std::string FullText() {
    const std::string& str = Txt("tc_bullet16");
    return str.empty() ? "This bullet cannot take more movements." : str;
}

// Only the low byte is the code. Mouse codes from the left button to wheel down are named by the
// macro texts, and any other code by its key name in layout nLayout.
std::string CodeName(uint32_t dwCode, int nLayout) {
    const uint8_t byCode = uint8_t(dwCode & 0xFF);
    if (byCode >= MACRO_CODE_LBUTTON && byCode <= MACRO_CODE_WHEEL_DOWN)
        return MacroCodeText(byCode);
    return GetKeyName(byCode, nLayout);
}

// A whole number in text, false when it is not one (or far beyond any range).
bool ReadNumber(const std::string& strText, long long& n) {
    if (strText.empty())
        return false;
    // errno is cleared first so that an overflow can be told from bad text afterwards;
    // SetLoopCountText reads ERANGE from it. Any character left over makes the text not a number.
    errno = 0;
    char* pEnd = nullptr;
    n = std::strtoll(strText.c_str(), &pEnd, 10);
    return *pEnd == '\0' && errno == 0 && pEnd != strText.c_str();
}

} // namespace

std::vector<BulletEditorRow> BulletRowsFromRecord(const StMacro& rec) {
    std::vector<BulletEditorRow> v;
    for (int i = 0; i < BULLET_EVENT_LIMIT; ++i) {
        const MacroEvent& e = rec.Events[i];
        // An event with code 0 and delay 0 ends the list, but a code-0 event with a delay still
        // counts.
        if (e.byCode == 0 && e.dwDelay == 0)
            break;
        // A movement event packs X and Y in wPress. byParam marks a press (wPress 1) or a release
        // (wPress 0). Any other event is a click whose hold in milliseconds goes into the row's
        // upper 16 bits.
        if (e.byCode == BULLET_CODE_MOVE)
            v.push_back({BULLET_ROW_MOVE, e.wPress});
        else if (e.byParam != 0)
            v.push_back({e.wPress ? BULLET_ROW_PRESS : BULLET_ROW_RELEASE, e.byCode});
        else
            v.push_back({BULLET_ROW_CLICK, uint32_t(e.byCode) | uint32_t(e.wPress) << 16});
        if (e.dwDelay != 0)
            v.push_back({BULLET_ROW_PAUSE, e.dwDelay});
    }
    return v;
}

std::string BulletRowText(const BulletEditorRow& row, uint32_t dwFireCode, int nLayout) {
    char sz[160];
    switch (row.nKind) {
    case BULLET_ROW_MOVE:
        std::snprintf(sz, sizeof sz, "%s     X= %d,   Y= %d", Txt("tc_bullet1").c_str(),
                      BulletMoveX(row.dwValue), BulletMoveY(row.dwValue));
        return sz;
    case BULLET_ROW_PAUSE:
        return std::to_string(row.dwValue) + " ms";
    case BULLET_ROW_CLICK: {
        // Only the code byte is compared with the fire code, so a fire click reads as the fire
        // text whatever its hold.
        const uint32_t dwCode = row.dwValue & 0xFF;
        const std::string strName =
            dwCode == dwFireCode ? Txt("tc_bullet5") : CodeName(dwCode, nLayout);
        std::snprintf(sz, sizeof sz, "%s        %u ms", strName.c_str(), row.dwValue >> 16);
        return sz;
    }
    default:
        return CodeName(row.dwValue, nLayout);
    }
}

int BulletUnits(const std::vector<BulletEditorRow>& vRows) {
    int n = 0;
    for (const BulletEditorRow& row : vRows)
        n += row.nKind == BULLET_ROW_MOVE ? 2 : row.nKind == BULLET_ROW_CLICK ? 1 : 0;
    return n;
}

std::string BulletShotsText(const std::string& strTyped, bool bContinuous) {
    long long n = 0;
    // An empty box stays empty. Text that is not a number becomes the maximum, as does a count
    // above it.
    if (strTyped.empty() || !ReadNumber(strTyped, n))
        return strTyped.empty() ? strTyped : std::to_string(BulletShotMax(bContinuous));
    if (n > BulletShotMax(bContinuous))
        return std::to_string(BulletShotMax(bContinuous));
    return strTyped;
}

std::string BulletNameText(const std::string& strTyped, bool& bRemoved) {
    // Drops the characters a file name cannot hold and every control byte below 0x20. Bytes from
    // 0x80 up are kept because the test is on the unsigned value.
    std::string str;
    for (char c : strTyped)
        if (!std::strchr("\\/:*?\"<>|", c) && static_cast<unsigned char>(c) >= 0x20)
            str += c;
    bRemoved = str.size() != strTyped.size();
    return str;
}

void CBulletEdit::Load(const StMacro& rec) {
    m_bShown = true;
    m_bLocked = rec.byKind == MACRO_KIND_CONVERTED;
    // A locked bullet shows no rows, so nothing in it can be edited or committed.
    m_vRows = m_bLocked ? std::vector<BulletEditorRow>() : BulletRowsFromRecord(rec);
    m_dwFire = rec.bAutoDelay;
    m_nLoopMode = rec.nLoopMode;
    m_nLoopCount = rec.wLoopCount == 0 ? 1 : rec.wLoopCount;
    m_dwDirty = 0;
}

void CBulletEdit::Clear() {
    m_vRows.clear();
    m_bShown = false;
    m_bLocked = false;
    m_dwFire = BULLET_FIRE_BUTTON;
    m_nLoopMode = 0;
    m_nLoopCount = 1;
    m_dwDirty = 0;
}

int CBulletEdit::EventCount() const {
    // Commit turns each non-pause row into one record event and puts each pause on the event
    // before it, so only non-pause rows count toward the event limit.
    return int(std::count_if(m_vRows.begin(), m_vRows.end(),
                             [](const BulletEditorRow& r) { return r.nKind != BULLET_ROW_PAUSE; }));
}

int CBulletEdit::EventLimit() const {
    return std::min(MacroEventLimit(m_limits), BULLET_EVENT_LIMIT);
}

CBulletEditResult CBulletEdit::CanInsert() const {
    if (!Editable())
        return Refused(std::string());
    // A full list refuses every insertion, including a pause, which adds no event.
    if (Units() >= BULLET_UNIT_LIMIT || EventCount() >= EventLimit())
        return Refused(FullText());
    return Done(-1);
}

size_t CBulletEdit::PosBefore(int nBefore) const {
    return ValidRow(nBefore) ? size_t(nBefore) : m_vRows.size();
}

CBulletEditResult CBulletEdit::Insert(size_t nPos, const std::vector<BulletEditorRow>& v,
                                      int nSelect) {
    if (CBulletEditResult r = CanInsert(); !r)
        return r;
    // Press and release go in together: a press the event limit cut off from its release
    // would leave the button held down on the device.
    const int nEvents = int(std::count_if(
        v.begin(), v.end(), [](const BulletEditorRow& r) { return r.nKind != BULLET_ROW_PAUSE; }));
    // The whole group is counted at once: a key group adds 2 events and is refused whole when only
    // one slot is left.
    if (EventCount() + nEvents > EventLimit())
        return Refused(FullText());
    m_vRows.insert(m_vRows.begin() + long(nPos), v.begin(), v.end());
    m_dwDirty |= MACRO_DIRTY_EVENTS;
    // nSelect is relative to the first inserted row, so a key group inserted at row 3 selects row
    // 5, its release.
    return Done(int(nPos) + nSelect);
}

CBulletEditResult CBulletEdit::InsertCode(int nBefore, uint8_t byCode) {
    if (byCode == 0)
        return Editable() ? Refused("No key was captured.") : Refused(std::string());
    // A mouse code whose bit in m_nMouseMask is clear is refused. Bit 0 is the left button, and
    // each later code takes the next bit up.
    if (byCode >= MACRO_CODE_LBUTTON && byCode <= MACRO_CODE_WHEEL_DOWN &&
        !((m_nMouseMask >> (byCode - MACRO_CODE_LBUTTON)) & 1))
        return Refused("This macro contains unsupported key.");
    if (byCode > MACRO_CODE_WHEEL_DOWN)
        return Refused("Not a button or key.");
    const size_t nPos = PosBefore(nBefore);
    if (byCode == MACRO_CODE_LBUTTON)
        return Insert(nPos, {{BULLET_ROW_CLICK, byCode | BULLET_CLICK_HOLD_MS << 16}}, 0);
    if (byCode == MACRO_CODE_WHEEL_UP || byCode == MACRO_CODE_WHEEL_DOWN)
        return Insert(nPos, {{BULLET_ROW_CLICK, byCode | 1u << 16}}, 0);
    return Insert(nPos,
                  {{BULLET_ROW_PRESS, byCode},
                   {BULLET_ROW_PAUSE, BULLET_KEY_PAUSE_MS},
                   {BULLET_ROW_RELEASE, byCode}},
                  2);
}

CBulletEditResult CBulletEdit::InsertPause(int nBefore, uint32_t dwMs) {
    // A negative shortest pause counts as 0. With a shortest pause of 10, a request for 3 ms
    // stores 10.
    const uint32_t dwMin = uint32_t(std::max(m_limits.nMinDelay, 0));
    return Insert(PosBefore(nBefore), {{BULLET_ROW_PAUSE, std::max(dwMs, dwMin)}}, 0);
}

CBulletEditResult CBulletEdit::InsertMove(int nBefore, int nX, int nY) {
    if (std::abs(nX) > BULLET_MOVE_MAX || std::abs(nY) > BULLET_MOVE_MAX)
        return Refused("Invalid value. -127~127");
    // Each amount is stored as a signed byte, so (-1, 10) packs to 0xFF | 0x0A << 8 = 0x0AFF.
    return Insert(PosBefore(nBefore), {{BULLET_ROW_MOVE, BulletMoveValue(nX, nY)}}, 0);
}

CBulletEditResult CBulletEdit::InsertFireGroup(int nAfter) {
    // This insert goes after the row rather than before it. The group costs two events and three
    // units, and selection 3 is its last pause.
    const size_t nPos = ValidRow(nAfter) ? size_t(nAfter) + 1 : m_vRows.size();
    return Insert(nPos,
                  {{BULLET_ROW_CLICK, (m_dwFire & 0xFF) | BULLET_CLICK_HOLD_MS << 16},
                   {BULLET_ROW_PAUSE, BULLET_FIRE_DELAY_MS},
                   {BULLET_ROW_MOVE, BulletMoveValue(0, 10)},
                   {BULLET_ROW_PAUSE, 20}},
                  3);
}

std::string CBulletEdit::EditMoveText(int nRow, bool bY, const std::string& strText) {
    if (!Editable() || !ValidRow(nRow) || m_vRows[size_t(nRow)].nKind != BULLET_ROW_MOVE)
        return strText;
    long long n = 0;
    std::string strShown = strText;
    // An empty box or a lone '-' still writes 0 to the row, but the box keeps its text so typing
    // can go on.
    if (strText.empty() || strText == "-")
        n = 0;
    else if (!ReadNumber(strText, n) || n < -BULLET_MOVE_MAX || n > BULLET_MOVE_MAX) {
        n = 0;
        strShown = "0";
    }
    BulletEditorRow& row = m_vRows[size_t(nRow)];
    const int nX = bY ? BulletMoveX(row.dwValue) : int(n);
    const int nY = bY ? int(n) : BulletMoveY(row.dwValue);
    row.dwValue = BulletMoveValue(nX, nY);
    m_dwDirty |= MACRO_DIRTY_EVENTS;
    return strShown;
}

std::string CBulletEdit::EditValueText(int nRow, const std::string& strText) {
    if (!Editable() || !ValidRow(nRow))
        return strText;
    long long n = 0;
    std::string strShown = strText;
    if (!strText.empty() && (!ReadNumber(strText, n) || n < 0 || n > BULLET_VALUE_MAX)) {
        n = 0;
        strShown = "0";
    }
    // On a movement, press or release row, EditValue refuses, and both the row and the box stay as
    // they were.
    if (!EditValue(nRow, n))
        return strText;
    return strShown;
}

CBulletEditResult CBulletEdit::EditMove(int nRow, int nX, int nY) {
    if (!Editable() || !ValidRow(nRow) || m_vRows[size_t(nRow)].nKind != BULLET_ROW_MOVE)
        return Refused(std::string());
    // Each axis out of range falls to 0 on its own, so (200, 5) stores (0, 5).
    if (std::abs(nX) > BULLET_MOVE_MAX)
        nX = 0;
    if (std::abs(nY) > BULLET_MOVE_MAX)
        nY = 0;
    m_vRows[size_t(nRow)].dwValue = BulletMoveValue(nX, nY);
    m_dwDirty |= MACRO_DIRTY_EVENTS;
    return Done(nRow);
}

CBulletEditResult CBulletEdit::EditValue(int nRow, long long nValue) {
    if (!Editable() || !ValidRow(nRow))
        return Refused(std::string());
    if (nValue < 0 || nValue > BULLET_VALUE_MAX)
        nValue = 0;
    BulletEditorRow& row = m_vRows[size_t(nRow)];
    // A pause takes the value as its length. A click keeps its code byte and takes the value as
    // its hold. Any other row is refused.
    if (row.nKind == BULLET_ROW_PAUSE)
        row.dwValue = uint32_t(nValue);
    else if (row.nKind == BULLET_ROW_CLICK)
        row.dwValue = (row.dwValue & 0xFF) | uint32_t(nValue) << 16;
    else
        return Refused(std::string());
    m_dwDirty |= MACRO_DIRTY_EVENTS;
    return Done(nRow);
}

CBulletEditResult CBulletEdit::DeleteRow(int nRow) {
    if (!Editable() || !ValidRow(nRow))
        return Refused(std::string());
    m_vRows.erase(m_vRows.begin() + nRow);
    m_dwDirty |= MACRO_DIRTY_EVENTS;
    // The selection keeps its index and moves up to the new last row when the last one was
    // removed: deleting row 4 of 5 selects row 3.
    return Done(m_vRows.empty() ? -1 : std::min(nRow, int(m_vRows.size()) - 1));
}

CBulletEditResult CBulletEdit::SetLoopMode(int nMode) {
    if (!Editable())
        return Refused(std::string());
    if (nMode != 0 && nMode != 2)
        return Refused("This play mode is not offered for bullets.");
    m_nLoopMode = nMode;
    m_nLoopCount = 1;
    m_dwDirty |= MACRO_DIRTY_OPTIONS;
    return Done(-1);
}

std::string CBulletEdit::SetLoopCountText(const std::string& strText) {
    // An empty box changes nothing, so it can be cleared before typing.
    if (strText.empty() || !Editable())
        return strText;
    long long n = 0;
    std::string strShown = strText;
    const bool bRead = ReadNumber(strText, n);
    if (!bRead || n <= 0) {
        // A number too long to read still means "as many as can be".
        const bool bHuge = !bRead && errno == ERANGE && strText[0] != '-';
        n = bHuge && m_limits.nMaxLoop > 0 ? m_limits.nMaxLoop : 1;
        strShown = std::to_string(n);
    } else if (m_limits.nMaxLoop > 0 && n > m_limits.nMaxLoop) {
        n = m_limits.nMaxLoop;
        strShown = std::to_string(n);
    }
    m_nLoopCount = int(std::min<long long>(n, 0xFFFF));
    m_dwDirty |= MACRO_DIRTY_OPTIONS;
    return strShown;
}

void CBulletEdit::Commit(StMacro& rec) {
    // With nothing editable, pending changes are dropped and nothing is written.
    if (!Editable()) {
        m_dwDirty = 0;
        return;
    }
    if (m_dwDirty & MACRO_DIRTY_OPTIONS) {
        rec.nLoopMode = m_nLoopMode;
        // Only the repeat mode stores a count; in mode 2 the record's count stays as it was.
        if (m_nLoopMode == 0)
            rec.wLoopCount = uint16_t(std::clamp(m_nLoopCount, 1, 0xFFFF));
    }
    if (m_dwDirty & MACRO_DIRTY_EVENTS) {
        std::vector<BulletEditorRow> v;
        for (const BulletEditorRow& row : m_vRows) {
            if (row.nKind == BULLET_ROW_PAUSE && !v.empty() && v.back().nKind == BULLET_ROW_PAUSE) {
                const uint64_t qw = uint64_t(v.back().dwValue) + row.dwValue;
                // Two pauses in a row become one whose length is their sum, held at the largest
                // 32-bit value.
                v.back().dwValue = uint32_t(std::min<uint64_t>(qw, 0xFFFFFFFFu));
                continue;
            }
            v.push_back(row);
        }
        // A pause at the top has no event to carry it: a movement by nothing does, so that
        // the pause is kept and the list does not read as ended.
        if (!v.empty() && v.front().nKind == BULLET_ROW_PAUSE)
            v.insert(v.begin(), {BULLET_ROW_MOVE, 0});
        // Clearing first leaves no old events behind the new ones. When fewer events than the
        // limit are written, the next one has code 0 and delay 0, where BulletRowsFromRecord
        // stops.
        std::memset(rec.Events, 0, sizeof rec.Events);
        const int nLimit = EventLimit();
        int n = 0;
        for (size_t i = 0; i < v.size() && n < nLimit; ++i) {
            const BulletEditorRow& row = v[i];
            MacroEvent& e = rec.Events[n++];
            switch (row.nKind) {
            case BULLET_ROW_MOVE:
                e.byCode = BULLET_CODE_MOVE;
                e.wPress = uint16_t(row.dwValue & 0xFFFF);
                break;
            case BULLET_ROW_CLICK:
                e.byCode = uint8_t(row.dwValue & 0xFF);
                e.wPress = uint16_t(row.dwValue >> 16);
                break;
            default:
                e.byCode = uint8_t(row.dwValue & 0xFF);
                e.byParam = 1;
                // byParam 1 marks a press or release and wPress tells them apart, the shape
                // BulletRowsFromRecord reads back.
                e.wPress = row.nKind == BULLET_ROW_PRESS ? 1 : 0;
                break;
            }
            // After merging and the leading movement, every pause follows an event, so each pause
            // becomes that event's delay and i skips past it.
            if (i + 1 < v.size() && v[i + 1].nKind == BULLET_ROW_PAUSE)
                e.dwDelay = v[++i].dwValue;
        }
        // The rows stay as the user has them: a box being typed into must keep its row.
    }
    rec.dwDirty |= m_dwDirty;
    m_dwDirty = 0;
}
