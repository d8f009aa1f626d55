// The hand-over of a command to the running program: found by the control socket of the
// installation and data folder the configuration has loaded.
#include <cstdio>
#include <unistd.h>

#include "cli/CliSession.h"
#include "cli/CtlSocket.h"
#include "config/GlobalVar.h"

namespace {
std::string CurrentDir() {
    std::string str(4096, '\0');
    if (!getcwd(str.data(), str.size()))
        return "/";
    str.resize(std::char_traits<char>::length(str.c_str()));
    return str;
}
} // namespace

void ForwardToRunningProgram(CCliContext& ctx) {
    std::string strError;
    const std::string strPath = CtlSocketPath(gVar.szProgramDir, gVar.szUserDataDir, strError);
    if (strPath.empty()) {
        // Without the runtime folder no program can be reached; the store's lock still
        // keeps a running one and this command apart.
        std::fprintf(CliErr(), "velkinctl: %s\n", strError.c_str());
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
        if (!strWhy.empty())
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
