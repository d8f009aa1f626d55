#include "storage/StoreLock.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/file.h>
#include <unistd.h>

#include "config/GlobalVar.h"
#include "platform/FileLookup.h"
#include "storage/ProfileId.h"
#include "storage/StaleTemps.h"

CStoreLock::CStoreLock(std::string strDir) {
    if (!strDir.empty() && strDir.back() != '/')
        strDir += '/';
    m_strPath = strDir + "velkin.lock";
}

CStoreLock::~CStoreLock() {
    Unlock();
    if (m_fd >= 0)
        close(m_fd);
}

bool CStoreLock::Open(std::string& strError) {
    if (m_fd >= 0)
        return true;
    // Not followed through a link, and never a FIFO or device someone put there: the open
    // must not block and the lock must be on a file of this folder.
    m_fd = FileLookup::OpenLockFile(m_strPath);
    if (m_fd < 0) {
        strError = errno == EINVAL ? "cannot use " + m_strPath + ": not a regular file"
                                   : "cannot open " + m_strPath + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool CStoreLock::TryLock(std::string& strError) {
    strError.clear();
    if (Held())
        return true;
    if (!Open(strError))
        return false;
    if (flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK)
            strError = "cannot lock " + m_strPath + ": " + std::strerror(errno);
        return false;
    }
    m_bHeld = true;
    // Only for messages: who holds it.
    char sz[24];
    const int n = std::snprintf(sz, sizeof sz, "%d\n", int(getpid()));
    if (ftruncate(m_fd, 0) == 0)
        (void)!pwrite(m_fd, sz, size_t(n), 0);
    return true;
}

bool CStoreLock::Lock(int nTimeoutMs, std::string& strError,
                      const std::function<void()>& fnWhileHeld) {
    for (int nWaited = 0;; nWaited += 20) {
        if (fnWhileHeld)
            fnWhileHeld();
        if (TryLock(strError))
            return true;
        if (!strError.empty() || nWaited >= nTimeoutMs)
            return false;
        // Real time: the holder is another process, which a test clock does not move.
        usleep(20000);
    }
}

void CStoreLock::Unlock() {
    if (!Held())
        return;
    (void)ftruncate(m_fd, 0);
    flock(m_fd, LOCK_UN);
    m_bHeld = false;
}

int CStoreLock::HolderPid() const {
    // Through our own descriptor, which is known to be a regular file.
    if (m_fd < 0)
        return 0;
    char sz[24] = {};
    if (pread(m_fd, sz, sizeof sz - 1, 0) <= 0)
        return 0;
    return std::atoi(sz);
}

std::string CStoreClaim::HolderText() const {
    return nHolderPid > 0 ? "process " + std::to_string(nHolderPid) : "another process";
}

CStoreClaim ClaimStore(const CGlobalVar& var, int nWaitMs,
                       const std::function<void()>& fnWhileHeld) {
    CStoreClaim claim;
    const std::string& strDir = var.szUserDataDir;
    UseIdLedger(strDir);
    auto pLock = std::make_unique<CStoreLock>(strDir);
    if (pLock->Lock(nWaitMs, claim.strLockError, fnWhileHeld)) {
        claim.pLock = std::move(pLock);
        // This process owns the folders now: what a killed save left there is nobody's.
        ClearStaleSaveTemps(var);
        return claim;
    }
    if (!claim.strLockError.empty())
        claim.bReadOnlyFolder = access(strDir.c_str(), W_OK) != 0;
    else
        claim.nHolderPid = pLock->HolderPid();
    return claim;
}
