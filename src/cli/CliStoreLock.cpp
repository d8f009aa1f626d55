// velkinctl's hold on the data folder's store: one command at a time reads and changes the
// profiles, macros and devices of a data folder, so none loses what another wrote.
#include <cstdio>
#include <memory>
#include <unistd.h>

#include "cli/CliContext.h"
#include "cli/CliIo.h"
#include "config/GlobalVar.h"
#include "storage/ProfileId.h"
#include "storage/StoreLock.h"

namespace {
// Long enough for the commands of a script run side by side to take their turns.
constexpr int kCliLockWaitMs = 10000;
constexpr int kCliLockPollMs = 50;
} // namespace

void LockCliStore(CCliContext& ctx, const std::function<void()>& fnWhileHeld) {
    // Held until the process ends; the first call takes it.
    static std::unique_ptr<CStoreLock> s_pLock;
    ctx.LoadInstallation();
    if (s_pLock)
        return;
    const std::string strDir = gVar.szUserDataDir;
    UseIdLedger(strDir);
    auto pLock = std::make_unique<CStoreLock>(strDir);
    std::string strError;
    for (int nWaited = 0;; nWaited += kCliLockPollMs) {
        if (fnWhileHeld)
            fnWhileHeld();
        if (pLock->TryLock(strError)) {
            s_pLock = std::move(pLock);
            return;
        }
        if (!strError.empty() || nWaited >= kCliLockWaitMs)
            break;
        // Real time: the holder is another process.
        usleep(kCliLockPollMs * 1000);
    }
    if (!strError.empty()) {
        // A folder this user cannot write holds a store nobody here can change either: the
        // reading commands go on, and a changing one fails at its save and says why.
        if (access(strDir.c_str(), W_OK) != 0)
            return;
        std::fprintf(CliErr(), "velkinctl: %s\n", strError.c_str());
        throw CCliExit{1};
    }
    const int nPid = pLock->HolderPid();
    std::fprintf(
        CliErr(), "velkinctl: the store in %s is in use by %s; try again when it has ended\n",
        strDir.c_str(), nPid > 0 ? ("process " + std::to_string(nPid)).c_str() : "another process");
    throw CCliExit{1};
}
