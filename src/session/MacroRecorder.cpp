/*
 * Writes live key events straight into a CMacroEdit's rows through friend access. Start empties
 * the rows and forgets the last event. OnKey appends a pause row for the gap since the last event
 * and then a press or release row. Stop marks everything changed so that a later Commit writes the
 * recording.
 */
#include "session/MacroRecorder.h"

#include <algorithm>

#include "config/KeyLayouts.h"

void CMacroRecorder::Start() {
    m_edit.m_vRows.clear();
    m_bRecording = true;
    m_nCaptured = 0;
    m_bHasLast = false;
}

int CMacroRecorder::OnKey(uint8_t byVk, bool bUp, uint64_t qwMs) {
    if (!m_bRecording || byVk == 0)
        return -1;
    // The keyboard repeats a held key's press; only the first one is a step.
    if (m_bHasLast && byVk == m_byLastVk && bUp == m_bLastUp)
        return -1;
    if (m_nCaptured >= MacroEventLimit(m_edit.Limits()))
        return -1;
    std::vector<MacroEditorRow>& vRows = m_edit.m_vRows;
    // No pause is added before the first row or when the clock has not advanced, which keeps the
    // subtraction from wrapping. The cap at MacroMaxDelay keeps the gap within uint32_t.
    if (m_edit.AutoDelay() && !vRows.empty() && m_bHasLast && qwMs > m_qwLastMs) {
        const uint64_t qwGap =
            std::min<uint64_t>(qwMs - m_qwLastMs, MacroMaxDelay(m_edit.Limits()));
        if (qwGap > 0)
            vRows.push_back({MACRO_ROW_PAUSE, uint32_t(qwGap)});
    }
    const uint8_t byCode =
        (m_nLayout >= 1 && m_nLayout <= 3) ? CaptureKeyConvert(m_nLayout, byVk) : byVk;
    vRows.push_back({bUp ? MACRO_ROW_RELEASE : MACRO_ROW_PRESS, byCode});
    ++m_nCaptured;
    m_bHasLast = true;
    m_byLastVk = byVk;
    m_bLastUp = bUp;
    m_qwLastMs = qwMs;
    return int(vRows.size()) - 1;
}

void CMacroRecorder::Stop() {
    m_bRecording = false;
    m_edit.MarkChanged(MACRO_DIRTY_BITS);
}
