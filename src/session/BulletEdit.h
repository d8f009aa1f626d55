#pragma once
// The bullet editor's working copy of one bullet macro: its events as the editor lists them
// (fire and button clicks, presses, releases, pointer movements and pauses) and its play
// mode, with the rules every insertion and edit follows and the commit that turns the rows
// back into the record. The editor window is a view over this; a refusal comes back as the
// text the user is shown.
#include <cstdint>
#include <string>
#include <vector>

#include "config/GlobalVar.h"
#include "storage/MacroRecord.h"

enum EBulletRowKind {
    BULLET_ROW_MOVE = 0,    // value: X + Y * 256, each a signed byte
    BULLET_ROW_PAUSE = 1,   // value: milliseconds
    BULLET_ROW_CLICK = 2,   // value: code + hold * 65536
    BULLET_ROW_PRESS = 3,   // value: button or key code
    BULLET_ROW_RELEASE = 4, // value: button or key code
};

struct BulletEditorRow {
    int nKind = BULLET_ROW_PAUSE;
    uint32_t dwValue = 0;
    bool operator==(const BulletEditorRow& o) const {
        return nKind == o.nKind && dwValue == o.dwValue;
    }
};

inline constexpr int BULLET_UNIT_LIMIT = 168; // the device's movement budget of one bullet
inline constexpr int BULLET_MOVE_MAX = 127;
inline constexpr uint32_t BULLET_VALUE_MAX = 65535; // pause and hold boxes
inline constexpr uint32_t BULLET_KEY_PAUSE_MS = 50; // between an inserted press and release
inline constexpr uint32_t BULLET_CLICK_HOLD_MS = 20;
inline constexpr uint8_t BULLET_CODE_KEY = 247;      // insert menu: a captured key
inline constexpr uint8_t BULLET_CODE_PAUSE = 249;    // insert menu: a pause
inline constexpr uint8_t BULLET_CODE_MOVE_ROW = 251; // insert menu: a movement

inline uint32_t BulletMoveValue(int nX, int nY) {
    return uint32_t(uint8_t(int8_t(nX))) | uint32_t(uint8_t(int8_t(nY))) << 8;
}
inline int BulletMoveX(uint32_t dwValue) {
    return int8_t(uint8_t(dwValue & 0xFF));
}
inline int BulletMoveY(uint32_t dwValue) {
    return int8_t(uint8_t((dwValue >> 8) & 0xFF));
}

// The rows of a record: each event until the first whose code and delay are both 0 (at most
// 170), with a pause row after an event that has a delay.
std::vector<BulletEditorRow> BulletRowsFromRecord(const StMacro& rec);
// The row's text in the event list; clicks of dwFireCode read as fire.
std::string BulletRowText(const BulletEditorRow& row, uint32_t dwFireCode, int nLayout);
// Movement, pause and click units of the rows (2 per movement, 1 per click).
int BulletUnits(const std::vector<BulletEditorRow>& vRows);

// The new-bullet box's rules while the user types: the shot count may not exceed what one
// bullet holds (56, or 85 with continuous fire; a larger count is replaced by that), and a
// name loses the characters a file name cannot hold. Each returns the text the box should
// show; bRemoved tells whether characters were dropped (the box then shows its hint).
std::string BulletShotsText(const std::string& strTyped, bool bContinuous);
std::string BulletNameText(const std::string& strTyped, bool& bRemoved);

struct CBulletEditResult {
    bool bOk = false;
    std::string strMessage; // empty for a silent refusal
    int nSelect = -1;       // the row to select afterwards
    explicit operator bool() const { return bOk; }
};

class CBulletEdit {
public:
    // nMouseMask: [OPT] MacroHasMsKey, the mouse codes 240..246 the insert menu offers.
    explicit CBulletEdit(const CMacroLimits& limits, int nMouseMask = 0x7F)
        : m_limits(limits), m_nMouseMask(nMouseMask) {}

    // Shows a record: rows and options from it, nothing changed yet. A bullet converted from
    // an ordinary macro is shown but not editable.
    void Load(const StMacro& rec);
    // Nothing shown.
    void Clear();

    bool Shown() const { return m_bShown; }
    bool Editable() const { return m_bShown && !m_bLocked; }
    bool Locked() const { return m_bLocked; }
    const std::vector<BulletEditorRow>& Rows() const { return m_vRows; }
    uint32_t FireCode() const { return m_dwFire; }
    int LoopMode() const { return m_nLoopMode; }
    int LoopCount() const { return m_nLoopCount; }
    int MouseMask() const { return m_nMouseMask; }
    uint32_t Dirty() const { return m_dwDirty; }
    int Units() const { return BulletUnits(m_vRows); }

    // Whether a row may be added now: silently refused without an editable bullet, with
    // tc_bullet16 at the unit limit or when the events are full.
    CBulletEditResult CanInsert() const;
    // An insert-menu entry before row nBefore (-1 or past the end: at the end): 240 a click
    // held 20 ms; 241..244 press, 50 ms, release; 245/246 a click of one notch; any other
    // code (a captured key) press, 50 ms, release.
    CBulletEditResult InsertCode(int nBefore, uint8_t byCode);
    // A pause, raised to the shortest pause.
    CBulletEditResult InsertPause(int nBefore, uint32_t dwMs);
    // A movement; each amount -127..127.
    CBulletEditResult InsertMove(int nBefore, int nX, int nY);
    // The add button: fire click 20 ms, 10 ms, movement (0, 10), 20 ms after row nAfter (or
    // at the end); the last of them is selected.
    CBulletEditResult InsertFireGroup(int nAfter);

    // The edit boxes beside the list, as the user types: the value is taken when it lies in
    // its range (-127..127 for X and Y, 0..65535 for a pause or hold), otherwise the row gets
    // 0. Returns what the box should show: the typed text, or "0" after a replacement. An
    // empty box (or a lone '-') stands for 0 and is left as it is.
    std::string EditMoveText(int nRow, bool bY, const std::string& strText);
    std::string EditValueText(int nRow, const std::string& strText);
    // The number dialog's values, under the same ranges (out of range: 0).
    CBulletEditResult EditMove(int nRow, int nX, int nY);
    CBulletEditResult EditValue(int nRow, long long nValue);
    CBulletEditResult DeleteRow(int nRow);

    // Play mode 0 (repeat count, reset to 1) or 2 (while held); mode 1 is not offered.
    CBulletEditResult SetLoopMode(int nMode);
    // The count box after the user typed: the text it should show (see CMacroEdit).
    std::string SetLoopCountText(const std::string& strText);

    // Writes the changes into rec (options, then events: runs of pauses merged, each pause
    // carried by the event before it, at most the event limit) and sets rec's dirty bits for
    // what changed; Dirty() is cleared.
    void Commit(StMacro& rec);

private:
    bool ValidRow(int nRow) const { return nRow >= 0 && size_t(nRow) < m_vRows.size(); }
    size_t PosBefore(int nBefore) const;
    int EventCount() const;
    int EventLimit() const;
    CBulletEditResult Insert(size_t nPos, const std::vector<BulletEditorRow>& v, int nSelect);

    CMacroLimits m_limits;
    int m_nMouseMask = 0x7F;
    std::vector<BulletEditorRow> m_vRows;
    bool m_bShown = false;
    bool m_bLocked = false;
    uint32_t m_dwFire = 240;
    int m_nLoopMode = 0;
    int m_nLoopCount = 1;
    uint32_t m_dwDirty = 0;
};
