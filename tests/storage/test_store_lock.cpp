// One writer of a data folder at a time, across processes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "storage/StoreLock.h"
#include "support/TestDirs.h"

namespace {
// A child process that takes the lock, tells the parent through a pipe and holds it until
// the parent closes its end of a second pipe.
struct CHolder {
    pid_t pid = -1;
    int fdRelease = -1;
    explicit CHolder(const std::string& strDir) {
        int aReady[2], aRelease[2];
        if (pipe(aReady) != 0 || pipe(aRelease) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            close(aReady[0]);
            close(aRelease[1]);
            CStoreLock lock(strDir);
            std::string strError;
            const char c = lock.TryLock(strError) ? 'y' : 'n';
            (void)!write(aReady[1], &c, 1);
            char by;
            (void)!read(aRelease[0], &by, 1);
            _exit(0);
        }
        close(aReady[1]);
        close(aRelease[0]);
        fdRelease = aRelease[1];
        char c = 0;
        (void)!read(aReady[0], &c, 1);
        close(aReady[0]);
        bLocked = c == 'y';
    }
    void Release() {
        if (fdRelease >= 0)
            close(fdRelease);
        fdRelease = -1;
        if (pid > 0)
            waitpid(pid, nullptr, 0);
        pid = -1;
    }
    ~CHolder() { Release(); }
    bool bLocked = false;
};
} // namespace

TEST(StoreLock, OneHolderAcrossProcessesAndFreeOnceItEnds) {
    CTempDir dir;
    CHolder holder(dir.Path());
    ASSERT_TRUE(holder.bLocked);
    CStoreLock lock(dir.Path());
    std::string strError;
    EXPECT_FALSE(lock.TryLock(strError));
    EXPECT_EQ(strError, ""); // held, not broken
    EXPECT_EQ(lock.HolderPid(), holder.pid);
    EXPECT_FALSE(lock.Lock(100, strError));
    holder.Release();
    EXPECT_TRUE(lock.Lock(1000, strError)) << strError;
    EXPECT_TRUE(lock.Held());
    // Released, another process gets it.
    lock.Unlock();
    CHolder next(dir.Path());
    EXPECT_TRUE(next.bLocked);
}

TEST(StoreLock, LockFileThatIsNoFileIsRefusedWithoutBlocking) {
    CTempDir dir;
    // A FIFO would block an ordinary open for ever; a link could point anywhere.
    ASSERT_EQ(mkfifo((dir.Path() + "velkin.lock").c_str(), 0600), 0);
    CStoreLock lock(dir.Path());
    std::string strError;
    EXPECT_FALSE(lock.TryLock(strError));
    EXPECT_NE(strError.find("velkin.lock"), std::string::npos) << strError;
    unlink((dir.Path() + "velkin.lock").c_str());
    ASSERT_EQ(symlink("/etc/passwd", (dir.Path() + "velkin.lock").c_str()), 0);
    CStoreLock linked(dir.Path());
    EXPECT_FALSE(linked.TryLock(strError));
    EXPECT_NE(strError.find("velkin.lock"), std::string::npos) << strError;
}
