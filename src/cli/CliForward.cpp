// The hand-over of a command to the running program: found by the control socket of the
// installation and data folder the configuration has loaded.
#include <cstdio>
#include <unistd.h>

#include "cli/CliSession.h"
#include "cli/CtlSocket.h"
#include "cli/DeviceSession.h"
#include "config/GlobalVar.h"
#include "platform/RuntimeDir.h"

namespace {
std::string CurrentDir() {
    std::string str(4096, '\0');
    if (!getcwd(str.data(), str.size()))
        return "/";
    str.resize(std::char_traits<char>::length(str.c_str()));
    return str;
}
// Whether a program of this user accepts connections on the socket.
bool ProgramListens(const std::string& strPath) {
    RuntimeDir::EConnect eWhy = RuntimeDir::EConnect::Missing;
    int nErr = 0;
    const int fd = RuntimeDir::ConnectOwn(strPath, eWhy, nErr);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}
} // namespace

void ForwardToRunningProgram(CCliContext& ctx, bool bTell) {
    std::string strError;
    const std::string strPath = CtlSocketPath(gVar.szProgramDir, gVar.szUserDataDir, strError);
    if (const std::string strNote = RuntimeDir::TakeNote(); !strNote.empty())
        std::fprintf(CliErr(), "velkinctl: %s\n", strNote.c_str());
    if (strPath.empty()) {
        // Without the runtime folder no program can be reached; the store's lock still
        // keeps a running one and this command apart.
        if (bTell)
            std::fprintf(CliErr(), "velkinctl: %s\n", strError.c_str());
        return;
    }
    if (SimulationRequested() || TraceRequested()) {
        // Simulated devices and a trace are this process's own; the program would write the
        // devices it owns instead. It owns the store as well, so the command cannot run here.
        if (ProgramListens(strPath))
            CliFail("a program runs for this installation and data folder and owns its store "
                    "and devices; --simulate and --trace work only without it (or with another "
                    "--data-dir)",
                    2);
        return;
    }
    CCtlRequest req;
    req.vArgs = ctx.vArgs;
    req.strCwd = CurrentDir();
    req.bCanAsk = isatty(STDIN_FILENO) == 1;
    int nStatus = 1;
    std::string strWhy;
    switch (ForwardToProgram(strPath, req, nStatus, strWhy)) {
    case ECtlForward::NoProgram:
        if (bTell && !strWhy.empty())
            std::fprintf(CliErr(), "velkinctl: %s\n", strWhy.c_str());
        return;
    case ECtlForward::Done:
        ctx.bForwarded = true;
        throw CCliExit{nStatus};
    case ECtlForward::Failed:
        ctx.bForwarded = true;
        CliFail(strWhy);
    }
}
