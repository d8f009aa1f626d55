#include "cli/CliHost.h"

#include <exception>

#include "cli/CliApp.h"

int RunHostedCommand(const CCtlRequest& req, CSession& session, CCliIoHooks hooks) {
    hooks.bCanAsk = req.bCanAsk;
    CCliIoScope scope(std::move(hooks));
    CCliContext ctx;
    ctx.vArgs = req.vArgs;
    ctx.strCwd = req.strCwd;
    ctx.pHost = &session;
    ctx.bLoaded = true; // the program's installation, loaded at its start
    try {
        return RunCliCommandLine(ctx);
    } catch (const std::exception& e) {
        // A fault of one command must not end the program that runs it.
        std::fprintf(CliErr(), "velkinctl: the program could not carry the command out: %s\n",
                     e.what());
        return 1;
    }
}
