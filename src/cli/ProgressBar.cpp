/*
 * Draws a text percentage bar for apply progress, fed by window-style messages. Show starts it at
 * 0, PostMessage with the bar's own message id moves it, and Close ends it. One mutex guards the
 * shown flag and the position, so messages may arrive from another thread. On a terminal the bar
 * is redrawn in place after a carriage return; otherwise each new position prints a line of its
 * own. Find hands the bar out as a sink only for the apply progress title and only while it is
 * shown.
 */
#include "cli/ProgressBar.h"

#include <unistd.h>

#include <cstring>

#include "cli/CliIo.h"

namespace {
constexpr int kMin = 0;
constexpr int kMax = 100;
} // namespace

CProgressBar::CProgressBar(FILE* pOut, bool bTerminal, uint32_t nMsg)
    : m_pOut(pOut), m_bTerminal(bTerminal), m_nMsg(nMsg) {}

bool CProgressBar::StderrIsTerminal() {
    // A command the program runs for a velkinctl writes into a buffer, never in place.
    return CliErr() == stderr && isatty(STDERR_FILENO) == 1;
}

// A position outside 0..100 draws as 0. The filled part is nPos * kWidth / 100 rounded down: if
// kWidth were 40, 45% would give 18 '#' and 22 '.'.
std::string CProgressBar::Render(int nPos) {
    if (nPos < kMin || nPos > kMax)
        nPos = kMin;
    const int nFilled = nPos * kWidth / kMax;
    char sz[kWidth + 16];
    std::snprintf(sz, sizeof sz, "[%s%s] %3d%%", std::string(size_t(nFilled), '#').c_str(),
                  std::string(size_t(kWidth - nFilled), '.').c_str(), nPos);
    return sz;
}

void CProgressBar::Show() {
    std::lock_guard<std::mutex> lock(m_mtx);
    m_bShown = true;
    m_nPos = kMin;
    DrawLocked();
}

bool CProgressBar::Shown() const {
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_bShown;
}

int CProgressBar::Position() const {
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_nPos;
}

void CProgressBar::PostMessage(uint32_t nMsg, uintptr_t wParam, intptr_t) {
    if (nMsg != m_nMsg)
        return;
    std::lock_guard<std::mutex> lock(m_mtx);
    if (!m_bShown)
        return;
    // Values above 100 count as 0. A repeated position is dropped, so the same line is not drawn
    // twice.
    const int nPos = wParam <= uintptr_t(kMax) ? int(wParam) : kMin;
    if (nPos == m_nPos)
        return;
    m_nPos = nPos;
    DrawLocked();
}

void CProgressBar::Close() {
    std::lock_guard<std::mutex> lock(m_mtx);
    if (!m_bShown)
        return;
    m_bShown = false;
    // Only the in-place bar needs a closing newline; the other form already ends each line with
    // one.
    if (m_bTerminal) {
        std::fputc('\n', m_pOut);
        std::fflush(m_pOut);
    }
}

IProgressSink* CProgressBar::Find(const char* pszTitle) {
    if (!pszTitle || std::strcmp(pszTitle, APPLY_PROGRESS_TITLE) != 0)
        return nullptr;
    return Shown() ? this : nullptr;
}

// The caller must hold m_mtx, because this reads m_nPos.
void CProgressBar::DrawLocked() {
    const std::string str = Render(m_nPos);
    if (m_bTerminal)
        std::fprintf(m_pOut, "\r%s", str.c_str());
    else
        std::fprintf(m_pOut, "%s\n", str.c_str());
    std::fflush(m_pOut);
}
