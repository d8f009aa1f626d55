#include "app/TermSignals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
int g_afdPipe[2] = {-1, -1};

extern "C" void NoteSignal(int nSignal) {
    const int nErr = errno; // the interrupted code may be about to read it
    const unsigned char by = static_cast<unsigned char>(nSignal);
    // A full pipe already holds a signal the loop has yet to see: one is enough.
    (void)!write(g_afdPipe[1], &by, 1);
    errno = nErr;
}
} // namespace

CTermSignals::CTermSignals(std::function<void(int)> fnSignal, QObject* pParent)
    : QObject(pParent), m_fnSignal(std::move(fnSignal)) {
    if (g_afdPipe[0] < 0 && pipe2(g_afdPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // the signals keep their default: ending at once
    m_pNotifier = std::make_unique<QSocketNotifier>(g_afdPipe[0], QSocketNotifier::Read);
    connect(m_pNotifier.get(), &QSocketNotifier::activated, this, &CTermSignals::OnReadable);
    struct sigaction sa {};
    sa.sa_handler = NoteSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int nSignal : kSignals)
        sigaction(nSignal, &sa, nullptr);
}

CTermSignals::~CTermSignals() {
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    for (int nSignal : kSignals)
        sigaction(nSignal, &sa, nullptr);
}

void CTermSignals::OnReadable() {
    unsigned char by = 0;
    int nLast = 0;
    while (read(g_afdPipe[0], &by, 1) == 1)
        nLast = by;
    if (nLast != 0 && m_fnSignal)
        m_fnSignal(nLast);
}
