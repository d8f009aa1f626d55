// velkinctl's hold on the data folder's store: one command at a time reads and changes the
// profiles, macros and devices of a data folder, so none loses what another wrote.
#include <cstdio>
#include <memory>

#include "cli/CliContext.h"
#include "cli/CliIo.h"
#include "config/GlobalVar.h"
#include "storage/StoreLock.h"

namespace {
// Long enough for the commands of a script run side by side to take their turns.
constexpr int kCliLockWaitMs = 10000;
} // namespace

void LockCliStore(CCliContext& ctx, const std::function<void()>& fnWhileHeld) {
    // Held until the process ends; the first call takes it.
    static std::unique_ptr<CStoreLock> s_pLock;
    ctx.LoadInstallation();
    if (s_pLock)
        return;
    CStoreClaim claim = ClaimStore(gVar, kCliLockWaitMs, fnWhileHeld);
    if (claim.Held()) {
        s_pLock = std::move(claim.pLock);
        return;
    }
    // A folder this user cannot write holds a store nobody here can change either: the
    // reading commands go on, and a changing one fails at its save and says why.
    if (claim.bReadOnlyFolder)
        return;
    if (!claim.strLockError.empty()) {
        std::fprintf(CliErr(), "velkinctl: %s\n", claim.strLockError.c_str());
        throw CCliExit{1};
    }
    std::fprintf(CliErr(),
                 "velkinctl: the store in %s is in use by %s; try again when it has ended\n",
                 gVar.szUserDataDir.c_str(), claim.HolderText().c_str());
    throw CCliExit{1};
}
