// velkinctl watch: one JSON object a line for what the devices report, until SIGINT or
// SIGTERM, or until its output is closed.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "cli/CliContext.h"
#include "cli/CliSession.h"
#include "cli/CtlSocket.h"
#include "cli/DeviceSession.h"
#include "config/GlobalVar.h"
#include "device/hid/DeviceWatch.h"
#include "platform/RuntimeDir.h"

namespace {

std::string Hex4(unsigned n) {
    char sz[8];
    std::snprintf(sz, sizeof sz, "%04x", n & 0xFFFF);
    return sz;
}

nlohmann::json EventJson(const CWatchEvent& e) {
    using K = CWatchEvent::EKind;
    switch (e.eKind) {
    case K::Present:
    case K::Arrived:
    case K::Left:
        return {{"event", e.eKind == K::Present   ? "present"
                          : e.eKind == K::Arrived ? "arrived"
                                                  : "left"},
                {"family", e.strFamily},
                {"vid", Hex4(e.wVid)},
                {"pid", Hex4(e.wPid)},
                {"node", e.strNode},
                {"product", e.strProduct}};
    case K::MouseNotify: {
        nlohmann::json j = {{"event", "mouse"}, {"mode", e.nMode}, {"level", e.nLevel}};
        if (e.nRate != 0)
            j["rate"] = e.nRate;
        return j;
    }
    case K::KeySet:
        return {{"event", "keyset"}, {"keySet", e.nKeySet}};
    }
    return {};
}

// The signals that end the watch are taken as events, so it can close the devices and join
// its readers; a closed output is seen by poll or as a write error, not as a signal.
class CWatchSignals {
public:
    CWatchSignals() {
        sigemptyset(&m_set);
        sigaddset(&m_set, SIGINT);
        sigaddset(&m_set, SIGTERM);
        sigprocmask(SIG_BLOCK, &m_set, nullptr); // before reading threads start: inherited
        signal(SIGPIPE, SIG_IGN);
        m_fd = signalfd(-1, &m_set, SFD_CLOEXEC | SFD_NONBLOCK);
    }
    ~CWatchSignals() {
        if (m_fd >= 0)
            close(m_fd);
        sigprocmask(SIG_UNBLOCK, &m_set, nullptr);
    }
    int Fd() const { return m_fd; }
    // Takes the signal that came, so that it is not acted on again once unblocked.
    void Take() const {
        signalfd_siginfo si;
        while (m_fd >= 0 && read(m_fd, &si, sizeof si) == ssize_t(sizeof si)) {
        }
    }

private:
    sigset_t m_set;
    int m_fd = -1;
};

// The running program's feed: its lines are copied to standard output until a signal, the
// output closing or the program ending. False when no program of this user listens.
bool WatchThroughProgram(const std::string& strPath, const CWatchSignals& sig) {
    RuntimeDir::EConnect eWhy = RuntimeDir::EConnect::Missing;
    int nErr = 0;
    const int fd = RuntimeDir::ConnectOwn(strPath, eWhy, nErr);
    if (fd < 0)
        return false;
    if (SimulationRequested() || TraceRequested()) {
        close(fd);
        CliFail("a program runs for this installation and data folder and owns its devices; "
                "--simulate and --trace work only without it (or with another --data-dir)",
                2);
    }
    CCtlRequest req;
    req.vArgs = {"watch"};
    // The program checks every request's folder, though the watch names no file.
    char szCwd[4096];
    req.strCwd = getcwd(szCwd, sizeof szCwd) ? szCwd : "/";
    const std::string strReq = EncodeCtlRequest(req);
    if (send(fd, strReq.data(), strReq.size(), MSG_NOSIGNAL) != ssize_t(strReq.size())) {
        close(fd);
        CliFail("the running program did not take the watch");
    }
    FILE* pOut = CliOut();
    CCtlFrameReader reader;
    std::string strWhy;
    for (;;) {
        CCtlFrame frame;
        std::string strError;
        const auto eRes = reader.Next(frame, strError);
        if (eRes == CCtlFrameReader::EResult::Bad) {
            strWhy = "the running program sent " + strError;
            break;
        }
        if (eRes == CCtlFrameReader::EResult::Frame) {
            if (frame.eKind == ECtlKind::Out) {
                if (std::fputs(frame.strPayload.c_str(), pOut) < 0 || std::fflush(pOut) != 0)
                    break; // nobody reads any more
            } else if (frame.eKind == ECtlKind::Err) {
                std::fputs(frame.strPayload.c_str(), CliErr());
            } else if (frame.eKind == ECtlKind::Status) {
                strWhy = "the running program ended the watch";
                break;
            }
            continue;
        }
        pollfd fds[3] = {{sig.Fd(), POLLIN, 0}, {fileno(pOut), 0, 0}, {fd, POLLIN, 0}};
        const int n = poll(fds, 3, -1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n > 0 && (fds[0].revents & POLLIN)) {
            sig.Take();
            break;
        }
        if (n < 0 || (fds[1].revents & (POLLERR | POLLHUP)))
            break;
        char buf[65536];
        const ssize_t nRead = recv(fd, buf, sizeof buf, 0);
        if (nRead <= 0) {
            strWhy = "the running program ended";
            break;
        }
        reader.Feed(buf, size_t(nRead));
    }
    close(fd);
    if (!strWhy.empty())
        CliFail(strWhy);
    return true;
}

void RunWatch(CCliContext& ctx) {
    ctx.LoadInstallation();
    CWatchSignals sig;
    const int fdSig = sig.Fd();
    // While the program runs it owns the devices: what they report reaches it, and the
    // watch follows the program's session instead of opening them a second time.
    std::string strError;
    const std::string strPath = CtlSocketPath(gVar.szProgramDir, gVar.szUserDataDir, strError);
    if (!strPath.empty() && WatchThroughProgram(strPath, sig))
        return;
    PrepareDevices(ctx);
    FILE* pOut = CliOut();
    bool bOutputGone = false;
    CDeviceWatch watch(gVar, [&](const CWatchEvent& e) {
        if (bOutputGone)
            return;
        const std::string s =
            EventJson(e).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (std::fprintf(pOut, "%s\n", s.c_str()) < 0 || std::fflush(pOut) != 0)
            bOutputGone = true;
    });
    const int fdMon = watch.Start();
    while (!bOutputGone) {
        pollfd fds[3] = {{fdSig, POLLIN, 0}, {fileno(pOut), 0, 0}, {fdMon, POLLIN, 0}};
        const int n = poll(fds, fdMon >= 0 ? 3 : 2, CDeviceWatch::kRescanMs);
        if (n < 0 && errno != EINTR)
            break;
        if (n > 0 && (fds[0].revents & POLLIN)) {
            sig.Take(); // SIGINT or SIGTERM
            break;
        }
        // The reader of a pipe went away: nobody reads what would be printed.
        if (n > 0 && (fds[1].revents & (POLLERR | POLLHUP)))
            break;
        watch.Poll();
    }
    watch.Stop();
    ReleaseDevices();
}

} // namespace

void RegisterWatchCommand(CLI::App& app, CCliContext& ctx) {
    app.add_subcommand("watch",
                       "print what the devices report, one JSON object a line: devices present, "
                       "arriving and leaving, the mouse's mode and level changes from its own "
                       "buttons, a companion keyboard's key-set switch; while the program runs, "
                       "from the program, with its profile changes (its own and other "
                       "velkinctl commands'); ends on Ctrl+C, SIGTERM or when its output is "
                       "closed")
        ->callback([&ctx] { RunWatch(ctx); });
}
