// velkinctl's hold on the data folder's store: one command at a time reads and changes the
// profiles, macros and devices of a data folder, so none loses what another wrote.
#include <cstdio>
#include <memory>
#include <unistd.h>

#include "cli/CliContext.h"
#include "config/GlobalVar.h"
#include "storage/ProfileId.h"
#include "storage/StoreLock.h"

namespace {
// Long enough for the commands of a script run side by side to take their turns.
constexpr int kCliLockWaitMs = 10000;
} // namespace

void LockCliStore(CCliContext& ctx) {
    // Held until the process ends; the first call takes it.
    static std::unique_ptr<CStoreLock> s_pLock;
    ctx.LoadInstallation();
    if (s_pLock)
        return;
    const std::string strDir = gVar.szUserDataDir;
    UseIdLedger(strDir);
    auto pLock = std::make_unique<CStoreLock>(strDir);
    std::string strError;
    if (pLock->Lock(kCliLockWaitMs, strError)) {
        s_pLock = std::move(pLock);
        return;
    }
    if (!strError.empty()) {
        // A folder this user cannot write holds a store nobody here can change either: the
        // reading commands go on, and a changing one fails at its save and says why.
        if (access(strDir.c_str(), W_OK) != 0)
            return;
        std::fprintf(stderr, "velkinctl: %s\n", strError.c_str());
        throw CCliExit{1};
    }
    const int nPid = pLock->HolderPid();
    std::fprintf(
        stderr, "velkinctl: the store in %s is in use by %s; try again when it has ended\n",
        strDir.c_str(), nPid > 0 ? ("process " + std::to_string(nPid)).c_str() : "another process");
    throw CCliExit{1};
}
