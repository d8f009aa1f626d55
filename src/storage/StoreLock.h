#pragma once
// One writer of a data folder's store at a time. The program holds this lock from before it
// reads the profiles until it has saved them at exit; a velkinctl command that reads or
// changes profiles, macros or devices holds it from before it reads until it ends, so two
// commands never read the same store and both write it back. The lock is advisory (flock on
// velkin.lock in the data folder) and goes with the process, however it ends.
#include <functional>
#include <memory>
#include <string>

class CStoreLock {
public:
    // The lock of the data folder strDir (with or without a trailing '/').
    explicit CStoreLock(std::string strDir);
    ~CStoreLock();
    CStoreLock(const CStoreLock&) = delete;
    CStoreLock& operator=(const CStoreLock&) = delete;

    // Takes the lock if no other process holds it; false otherwise, or with strError set
    // when the lock file itself cannot be used (then strError names it and why).
    bool TryLock(std::string& strError);
    // Waits up to nTimeoutMs for the lock (polling); false as TryLock says. fnWhileHeld
    // runs before each try (a caller's other way in while someone else holds the lock).
    bool Lock(int nTimeoutMs, std::string& strError, const std::function<void()>& fnWhileHeld = {});
    void Unlock();
    bool Held() const { return m_fd >= 0 && m_bHeld; }
    const std::string& Path() const { return m_strPath; }
    // The process id the holder wrote into the lock file, 0 when none can be read.
    int HolderPid() const;

private:
    bool Open(std::string& strError);
    std::string m_strPath;
    int m_fd = -1;
    bool m_bHeld = false;
};

// A data folder's store taken for this process's work on it (the program's run, a velkinctl
// command): the folder's id ledger is used, the lock is waited for, and once it is held the
// temporaries unfinished saves left in the store's and the macros' folders are cleared.
struct CStoreClaim {
    std::unique_ptr<CStoreLock> pLock; // held; null when not
    // Not held, and no need: the folder cannot be written, so nobody changes its store.
    bool bReadOnlyFolder = false;
    std::string strLockError; // the lock file itself could not be used (then named here)
    int nHolderPid = 0;       // held by another process: its id when it wrote one

    bool Held() const { return pLock != nullptr; }
    // "process N", or "another process" when the holder's id is unknown.
    std::string HolderText() const;
};

struct CGlobalVar;
CStoreClaim ClaimStore(const CGlobalVar& var, int nWaitMs,
                       const std::function<void()>& fnWhileHeld = {});
