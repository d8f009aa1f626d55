#pragma once
// Recording a macro from the real keyboard: key presses and releases, as virtual-key codes
// with their side (left/right modifiers told apart), become the rows of an edit. Holding a
// key (auto-repeat) gives one press; the time between two captured events becomes a pause
// row when the edit's auto delay is on. The times come from the caller's monotonic clock.
#include <cstdint>

#include "session/MacroEdit.h"

class CMacroRecorder {
public:
    // nLayout: [OPT] KbType; keys captured on layouts 1..3 are stored by their US position.
    CMacroRecorder(CMacroEdit& edit, int nLayout) : m_edit(edit), m_nLayout(nLayout) {}

    // Empties the edit's rows and forgets the last captured event.
    void Start();
    // One key event at qwMs (milliseconds of a monotonic clock). Returns the index of the
    // row added for it, or -1 when it was ignored (auto-repeat, no code, event limit).
    int OnKey(uint8_t byVk, bool bUp, uint64_t qwMs);
    // Marks the steps and options changed, so that the commit writes what was recorded.
    void Stop();

    bool Recording() const { return m_bRecording; }
    int Captured() const { return m_nCaptured; }

private:
    CMacroEdit& m_edit;
    int m_nLayout;
    bool m_bRecording = false;
    int m_nCaptured = 0;
    bool m_bHasLast = false;
    uint8_t m_byLastVk = 0;
    bool m_bLastUp = false;
    uint64_t m_qwLastMs = 0;
};
