// velkinctl sim-control: sends one command to the simulation session of a running program
// (velkin --simulate) and prints its answer.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/CliContext.h"
#include "device/sim/SimControl.h"
#include "platform/RuntimeDir.h"

namespace {

// Each poll in the answer loop waits up to 5 seconds afresh, so a slow, steady answer can take
// longer in total.
constexpr int kAnswerTimeoutMs = 5000;

struct CSimControlOptions {
    std::vector<std::string> vWords;
    std::string strSocket;
};

// CLI11 fills this; RunSimControl reads it when the subcommand runs.
CSimControlOptions g_simOpt;

[[noreturn]] void Fail(const std::string& s, int nCode) {
    std::fprintf(stderr, "velkinctl: %s\n", s.c_str());
    throw CCliExit{nCode};
}

void RunSimControl() {
    // The words are joined with single spaces: {"mode", "2"} becomes "mode 2".
    std::string strLine;
    for (const std::string& s : g_simOpt.vWords)
        strLine += (strLine.empty() ? "" : " ") + s;
    const std::string strPath =
        g_simOpt.strSocket.empty() ? SimControlSocketPath() : g_simOpt.strSocket;
    // Any note from RuntimeDir is printed before the path is checked, even when the connection
    // later succeeds.
    if (const std::string strNote = RuntimeDir::TakeNote(); !strNote.empty())
        std::fprintf(stderr, "velkinctl: %s\n", strNote.c_str());
    // The path is empty only when no --socket was given and no default could be made. Private is
    // called again only to fetch the reason.
    if (strPath.empty()) {
        std::string strWhy;
        RuntimeDir::Private(strWhy);
        Fail("no private folder for the control socket: " + strWhy, 2);
    }
    // Commands go only to a socket of this user answered by this user; another user's could
    // answer anything.
    RuntimeDir::EConnect eWhy = RuntimeDir::EConnect::Missing;
    int nErr = 0;
    const int fd = RuntimeDir::ConnectOwn(strPath, eWhy, nErr);
    // Every failing case calls Fail, which never returns, so no case falls into the next. Only
    // Connected leaves the switch with fd.
    switch (eWhy) {
    case RuntimeDir::EConnect::NotOwn:
        Fail(strPath + " is not a socket of this user; nothing was sent", 2);
    case RuntimeDir::EConnect::OtherPeer:
        Fail(strPath + " is answered by another user; nothing was sent", 2);
    case RuntimeDir::EConnect::Missing:
    case RuntimeDir::EConnect::NoAnswer:
        Fail("no simulation session on " + strPath + " (" + std::strerror(nErr) +
                 "); start the program with --simulate",
             2);
    case RuntimeDir::EConnect::Connected:
        break;
    }
    // The session reads one command per line, ending at this newline.
    strLine += '\n';
    size_t nSent = 0;
    while (nSent < strLine.size()) {
        // MSG_NOSIGNAL makes a closed peer give an error instead of SIGPIPE. The loop resends
        // whatever a partial send left.
        ssize_t n = send(fd, strLine.data() + nSent, strLine.size() - nSent, MSG_NOSIGNAL);
        if (n <= 0) {
            close(fd);
            Fail("the session closed the connection", 2);
        }
        nSent += size_t(n);
    }
    std::string strAnswer;
    for (;;) {
        pollfd pfd{fd, POLLIN, 0};
        // A timeout (0) and an error (negative) both end the command with exit code 2.
        if (poll(&pfd, 1, kAnswerTimeoutMs) <= 0) {
            close(fd);
            Fail("no answer from the simulation session", 2);
        }
        char sz[4096];
        ssize_t n = recv(fd, sz, sizeof sz, 0);
        // A return of 0 means the peer closed; whatever arrived before that is used.
        if (n <= 0)
            break;
        strAnswer.append(sz, size_t(n));
        if (strAnswer.find('\n') != std::string::npos)
            break;
    }
    close(fd);
    // Only the first line is kept; anything after the first newline is dropped.
    strAnswer = strAnswer.substr(0, strAnswer.find('\n'));
    if (strAnswer.empty())
        Fail("the session closed the connection without an answer", 2);
    std::printf("%s\n", strAnswer.c_str());
    // Any answer is printed, but only one starting with "ok" exits with 0; every other answer
    // exits with 1.
    if (strAnswer.rfind("ok", 0) != 0)
        throw CCliExit{1};
}

} // namespace

void RegisterSimControlCommand(CLI::App& app) {
    CLI::App* pCmd = app.add_subcommand(
        "sim-control", "send one command to a running program's simulated devices: plug DEVICE, "
                       "unplug DEVICE, hold DEVICE (its answers wait, at most 20 s), release DEVICE, "
                       "dpi-button, mode 1..3, keyset 0..2, state (\"ok \" and "
                       "every table the devices hold, as JSON on one line in sim-state's form)");
    // The vector takes every remaining positional word, so a command and its argument arrive as
    // separate items.
    pCmd->add_option("command", g_simOpt.vWords, "the command and its argument")->required();
    pCmd->add_option("--socket", g_simOpt.strSocket,
                     "control socket (default: sim in $XDG_RUNTIME_DIR/velkin/, or in "
                     "$TMPDIR/velkin-<uid>/ without XDG_RUNTIME_DIR)");
    pCmd->callback([] { RunSimControl(); });
}
