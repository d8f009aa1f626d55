// Names inside an installation made on Windows, reading only regular files of a size that
// fits, and files replaced without tearing or leftovers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/FileLookup.h"
#include "support/ChildRun.h"
#include "support/TestDirs.h"

TEST(FileLookup, ResolvesEachComponentWithoutRegardToCase) {
    CTempDir dir;
    dir.Write("Cfg.INI", "x");
    dir.Write("Text/DE/Text.xml", "y");
    EXPECT_EQ(FileLookup::Resolve(dir.Path(), "cfg.ini"), dir.Path() + "Cfg.INI");
    EXPECT_EQ(FileLookup::Resolve(dir.Path(), "text\\de\\text.xml"),
              dir.Path() + "Text/DE/Text.xml");
    EXPECT_EQ(FileLookup::Resolve(dir.Path(), "Text/fr/text.xml"), dir.Path() + "Text/fr/text.xml");
    EXPECT_EQ(FileLookup::Resolve(dir.Path(), "missing.png"), dir.Path() + "missing.png");
}

TEST(FileLookup, ExactNameWinsOverOtherSpellings) {
    CTempDir dir;
    dir.Write("cfg.ini", "lower");
    dir.Write("CFG.INI", "upper");
    EXPECT_EQ(FileLookup::Resolve(dir.Path(), "CFG.INI"), dir.Path() + "CFG.INI");
    EXPECT_EQ(FileLookup::Resolve(dir.Path(), "cfg.ini"), dir.Path() + "cfg.ini");
}

TEST(FileLookup, WriteAtomicReplacesWholeFilesOnly) {
    CTempDir dir;
    std::string strPath = dir.Write("pro.dct", "old contents");
    ASSERT_TRUE(FileLookup::WriteAtomic(strPath, "new", 3));
    EXPECT_EQ(dir.Read("pro.dct"), "new");
    // A write that cannot be finished (here: the rename, since a folder holds the name) leaves
    // what was there untouched and no temporary file behind.
    dir.Write("busy/keep", "mine");
    EXPECT_FALSE(FileLookup::WriteAtomic(dir.Path() + "busy", "newer", 5));
    EXPECT_EQ(dir.Read("busy/keep"), "mine");
    size_t nEntries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
        (void)e;
        ++nEntries;
    }
    EXPECT_EQ(nEntries, 2u); // pro.dct and busy
    EXPECT_FALSE(FileLookup::WriteAtomic(dir.Path() + "no-such-folder/x", "a", 1));
    auto data = FileLookup::ReadAll(strPath);
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->size(), 3u);
    EXPECT_FALSE(FileLookup::ReadAll(dir.Path() + "none").has_value());
}

TEST(FileLookup, MakeDirIsOneLevel) {
    CTempDir dir;
    EXPECT_TRUE(FileLookup::MakeDir(dir.Path() + "a/"));
    EXPECT_TRUE(FileLookup::MakeDir(dir.Path() + "a"));
    EXPECT_FALSE(FileLookup::MakeDir(dir.Path() + "b/c"));
}

namespace {

std::vector<std::string> DirEntries(const std::string& strDir) {
    std::vector<std::string> v;
    for (const auto& e : std::filesystem::directory_iterator(strDir))
        v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
}

mode_t ModeOf(const std::string& strPath) {
    struct stat st;
    return stat(strPath.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A listening-less socket file at the path.
bool MakeSocketFile(const std::string& strPath) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (fd < 0 || strPath.size() >= sizeof(addr.sun_path))
        return false;
    std::strcpy(addr.sun_path, strPath.c_str());
    bool bOk = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    close(fd);
    return bOk;
}

} // namespace

// What stands in place of a file and is no regular file is refused at once, by every way
// of reading, with a reason a message can carry; nothing waits on a FIFO or reads /dev/zero.
TEST(FileLookupReading, RefusesWhatIsNoRegularFile) {
    CTempDir dir;
    ASSERT_EQ(mkfifo((dir.Path() + "fifo").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", (dir.Path() + "zero").c_str()), 0);
    ASSERT_EQ(symlink((dir.Path() + "fifo").c_str(), (dir.Path() + "fifolink").c_str()), 0);
    ASSERT_TRUE(MakeSocketFile(dir.Path() + "sock"));
    std::filesystem::create_directory(dir.Path() + "folder");
    struct {
        const char* pszName;
        int nErr;
        const char* pszWhy;
    } kCases[] = {
        {"fifo", EINVAL, "not a regular file"}, {"fifolink", EINVAL, "not a regular file"},
        {"zero", EINVAL, "not a regular file"}, {"sock", EINVAL, "not a regular file"},
        {"folder", EISDIR, "Is a directory"},   {"missing", ENOENT, "No such file"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        const std::string strPath = dir.Path() + c.pszName;
        CChildResult r = RunInChildWithin(10, [&] {
            std::string strWhy, strHeadWhy;
            errno = 0;
            bool bAll = FileLookup::ReadAll(strPath, 1 << 20, &strWhy).has_value();
            int nErr = errno;
            bool bHead = FileLookup::ReadHead(strPath, 16, &strHeadWhy).has_value();
            int fd = FileLookup::OpenRegular(strPath);
            return std::to_string(bAll) + std::to_string(bHead) + std::to_string(fd) + "|" +
                   std::to_string(nErr) + "|" + strWhy + "|" + strHeadWhy;
        });
        ASSERT_TRUE(r.bEnded) << "the read hung or aborted";
        EXPECT_EQ(r.strOut.substr(0, r.strOut.find('|')), "00-1");
        EXPECT_NE(r.strOut.find("|" + std::to_string(c.nErr) + "|"), std::string::npos) << r.strOut;
        EXPECT_NE(r.strOut.find(c.pszWhy), std::string::npos) << r.strOut;
        EXPECT_EQ(FileLookup::ErrorText(c.nErr).find(c.pszWhy), 0u);
    }
}

TEST(FileLookupReading, CapsFitTheFormat) {
    CTempDir dir;
    const std::string strPath = dir.Write("ten", "0123456789");
    struct {
        size_t nCap;
        bool bAll;        // ReadAll takes the file
        size_t nHeadSize; // what ReadHead returns
    } kCases[] = {{9, false, 9}, {10, true, 10}, {11, true, 10}, {0, false, 0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.nCap);
        std::string strWhy;
        errno = 0;
        auto all = FileLookup::ReadAll(strPath, c.nCap, &strWhy);
        EXPECT_EQ(all.has_value(), c.bAll);
        if (!c.bAll) {
            EXPECT_EQ(errno, EFBIG);
            EXPECT_EQ(strWhy, "larger than " + std::to_string(c.nCap) + " bytes");
        }
        auto head = FileLookup::ReadHead(strPath, c.nCap);
        ASSERT_TRUE(head.has_value());
        EXPECT_EQ(std::string(head->begin(), head->end()),
                  std::string("0123456789").substr(0, c.nHeadSize));
    }
    // An empty file is a file.
    auto empty = FileLookup::ReadAll(dir.Write("empty", ""));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
}

// A new file gets 0666 less the umask; a replaced regular file keeps its own permissions, a
// read-only one included.
TEST(FileLookupWriting, PermissionsFollowTheUmaskAndTheReplacedFile) {
    CTempDir dir;
    struct {
        mode_t nUmask;
        int nOldMode; // -1: no file there before
        mode_t nExpected;
    } kCases[] = {
        {077, -1, 0600},   {022, -1, 0644},   {002, -1, 0664},   {077, 0644, 0644},
        {022, 0444, 0444}, {022, 0600, 0600}, {000, 0640, 0640},
    };
    int n = 0;
    for (const auto& c : kCases) {
        const std::string strPath = dir.Path() + "f" + std::to_string(n++);
        SCOPED_TRACE(strPath);
        if (c.nOldMode >= 0) {
            dir.Write(strPath.substr(dir.Path().size()), "old");
            ASSERT_EQ(chmod(strPath.c_str(), static_cast<mode_t>(c.nOldMode)), 0);
        }
        const mode_t nSaved = umask(c.nUmask);
        const bool bOk = FileLookup::WriteAtomic(strPath, "new", 3);
        umask(nSaved);
        ASSERT_TRUE(bOk);
        EXPECT_EQ(ModeOf(strPath), c.nExpected);
        auto data = FileLookup::ReadAll(strPath);
        ASSERT_TRUE(data.has_value());
        EXPECT_EQ(std::string(data->begin(), data->end()), "new");
    }
}

// A write that fails half-way (here the file size limit, as a full disk would) is reported
// with its errno and leaves the old file and no temporary.
TEST(FileLookupWriting, FailedWriteLeavesTheOldFileAndNoTemporary) {
    CTempDir dir;
    const std::string strPath = dir.Write("pro.dct", "old contents");
    CChildResult r = RunInChildWithin(20, [&] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit lim{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &lim);
        std::vector<uint8_t> v(100000, 0x5A);
        errno = 0;
        bool bOk = FileLookup::WriteAtomic(strPath, v.data(), v.size());
        return std::to_string(bOk) + " " + std::to_string(errno);
    });
    ASSERT_TRUE(r.bEnded);
    EXPECT_EQ(r.strOut, "0 " + std::to_string(EFBIG));
    EXPECT_EQ(dir.Read("pro.dct"), "old contents");
    EXPECT_EQ(DirEntries(dir.Path()), std::vector<std::string>{"pro.dct"});
}

// A process killed at any moment of its saves leaves the old or the new file, whole. The
// temporary has no name while it is written; killed in the instant between naming and
// renaming, it is left until the next save of the file, which removes it: none is there
// after a save.
TEST(FileLookupWriting, KilledSavesLeaveNoTemporary) {
    CTempDir dir;
    const std::string strPath = dir.Path() + "pro.dct";
    std::vector<uint8_t> vA(675072, 0xAA), vB(675072, 0xBB);
    ASSERT_TRUE(FileLookup::WriteAtomic(strPath, vA.data(), vA.size()));
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> delay(0, 3000);
    constexpr int kKills = 300;
    int nLeftBehind = 0;
    for (int i = 0; i < kKills; ++i) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int n = 0;; ++n) {
                const auto& v = n % 2 ? vA : vB;
                FileLookup::WriteAtomic(strPath, v.data(), v.size());
            }
        }
        usleep(static_cast<useconds_t>(delay(rng)));
        kill(pid, SIGKILL);
        int nStatus = 0;
        waitpid(pid, &nStatus, 0);
        nLeftBehind += DirEntries(dir.Path()).size() > 1 ? 1 : 0;
        auto data = FileLookup::ReadAll(strPath);
        ASSERT_TRUE(data.has_value());
        ASSERT_EQ(data->size(), vA.size());
        ASSERT_TRUE(*data == vA || *data == vB);
        // The next save clears what this kill left.
        ASSERT_TRUE(FileLookup::WriteAtomic(strPath, vA.data(), vA.size()));
        ASSERT_EQ(DirEntries(dir.Path()), std::vector<std::string>{"pro.dct"}) << "kill " << i;
    }
    // Only a kill in the instant between naming and renaming leaves anything.
    EXPECT_LT(nLeftBehind, kKills / 10);
}

// A temporary whose save is going on (its lock held) is never taken by another save.
TEST(FileLookupWriting, SaveLeavesTemporariesOfSavesGoingOn) {
    CTempDir dir;
    const std::string strPath = dir.Write("pro.dct", "old");
    const std::string strBusy = dir.Write("pro.dct.tmp-Busy01", "partial");
    const std::string strLeft = dir.Write("pro.dct.tmp-Left01", "partial");
    const std::string strOther = dir.Write("curid.dct.tmp-Left02", "partial");
    const int fd = open(strBusy.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    // The lock belongs to another process, as it would for a save going on elsewhere.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
        _exit(FileLookup::WriteAtomic(strPath, "new", 3) ? 0 : 1);
    int nStatus = 0;
    waitpid(pid, &nStatus, 0);
    close(fd);
    EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0);
    EXPECT_EQ(dir.Read("pro.dct"), "new");
    EXPECT_TRUE(FileLookup::Exists(strBusy));
    EXPECT_FALSE(FileLookup::Exists(strLeft));
    EXPECT_TRUE(FileLookup::Exists(strOther)); // another file's: its own save clears it
}

// Temporaries of saves that never ended are cleared when older than a day; fresh ones may
// belong to a save going on right now, and other names are never touched.
TEST(FileLookupWriting, StaleTemporariesAreRemoved) {
    CTempDir dir;
    const std::string strOld[] = {"pro.dct.tmp-a1B2c3", "sub/x.mcf.tmp-ZZZZZZ"};
    const std::string strKept[] = {"pro.dct.tmp-fresh1", "pro.dct.tmp-toolong7",
                                   "pro.dct.tmp-ab",     "pro.dct",
                                   "notes.tmp",          "old.bak"};
    for (const auto& s : strOld)
        dir.Write(s, "x");
    for (const auto& s : strKept)
        dir.Write(s, "x");
    ASSERT_EQ(symlink((dir.Path() + "pro.dct").c_str(), (dir.Path() + "link.tmp-qqqqqq").c_str()),
              0);
    const timespec tOld[2] = {{time(nullptr) - 2 * 86400, 0}, {time(nullptr) - 2 * 86400, 0}};
    for (const auto& s :
         {strOld[0], strOld[1], strKept[1], strKept[2], strKept[3], strKept[4], strKept[5]})
        ASSERT_EQ(utimensat(AT_FDCWD, (dir.Path() + s).c_str(), tOld, 0), 0);
    EXPECT_EQ(FileLookup::RemoveStaleTemps(dir.Path()), 1);
    EXPECT_FALSE(FileLookup::Exists(dir.Path() + strOld[0]));
    EXPECT_TRUE(FileLookup::Exists(dir.Path() + strOld[1])); // below, not asked for
    EXPECT_EQ(FileLookup::RemoveStaleTemps(dir.Path(), true), 1);
    EXPECT_FALSE(FileLookup::Exists(dir.Path() + strOld[1]));
    for (const auto& s : strKept)
        EXPECT_TRUE(FileLookup::Exists(dir.Path() + s)) << s;
    EXPECT_TRUE(FileLookup::Exists(dir.Path() + "link.tmp-qqqqqq"));
    EXPECT_EQ(FileLookup::RemoveStaleTemps(dir.Path() + "no-such-folder"), 0);
}
