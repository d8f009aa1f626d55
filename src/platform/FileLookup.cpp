#include "platform/FileLookup.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace FileLookup {

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

static std::string WithSlashPath(const std::string& strDir) {
    return strDir.empty() || strDir.back() == '/' ? strDir : strDir + "/";
}

static std::string FindInDir(const std::string& strDir, const std::string& strName) {
    DIR* pDir = opendir(strDir.empty() ? "." : strDir.c_str());
    if (!pDir)
        return std::string();
    std::string strFound;
    while (dirent* pEnt = readdir(pDir)) {
        if (strcasecmp(pEnt->d_name, strName.c_str()) == 0) {
            strFound = pEnt->d_name;
            break;
        }
    }
    closedir(pDir);
    return strFound;
}

std::string Resolve(const std::string& dir, const std::string& rel) {
    std::string strRel = rel;
    for (char& c : strRel)
        if (c == '\\')
            c = '/';
    std::string strFull = dir + strRel;
    if (Exists(strFull))
        return strFull;

    std::string strCur = dir;
    size_t nStart = 0;
    while (nStart <= strRel.size()) {
        size_t nEnd = strRel.find('/', nStart);
        std::string strPart =
            strRel.substr(nStart, nEnd == std::string::npos ? std::string::npos : nEnd - nStart);
        bool bLast = nEnd == std::string::npos;
        if (!strPart.empty()) {
            std::string strExact = strCur + strPart;
            if (Exists(strExact)) {
                strCur = strExact;
            } else {
                std::string strFound = FindInDir(strCur, strPart);
                if (strFound.empty())
                    return strCur + strRel.substr(nStart);
                strCur += strFound;
            }
        }
        if (bLast)
            break;
        strCur += '/';
        nStart = nEnd + 1;
    }
    return strCur;
}

int OpenLockFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

int OpenRegular(const std::string& path, std::string* pstrWhy) {
    auto Refused = [](const struct stat& st) { return S_ISDIR(st.st_mode) ? EISDIR : EINVAL; };
    // Looked at before it is opened: opening a device node alone can have effects (a serial
    // line, a tape), and only a regular file is read anyway.
    struct stat st;
    int nErr = 0;
    int fd = -1;
    if (stat(path.c_str(), &st) != 0) {
        nErr = errno;
    } else if (!S_ISREG(st.st_mode)) {
        nErr = Refused(st);
    } else {
        fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            nErr = errno;
        } else if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            // Swapped between the look and the open: the open file decides.
            nErr = S_ISREG(st.st_mode) ? errno : Refused(st);
            close(fd);
            fd = -1;
        }
    }
    if (fd < 0) {
        if (pstrWhy)
            *pstrWhy = ErrorText(nErr);
        errno = nErr;
        return -1;
    }
    // A regular file never blocks; reads go on as usual.
    int nFlags = fcntl(fd, F_GETFL);
    if (nFlags >= 0)
        (void)fcntl(fd, F_SETFL, nFlags & ~O_NONBLOCK);
    return fd;
}

static std::optional<std::vector<uint8_t>> ReadCapped(const std::string& path, size_t nMaxBytes,
                                                      bool bRefuseLarger, std::string* pstrWhy) {
    int fd = OpenRegular(path, pstrWhy);
    if (fd < 0)
        return std::nullopt;
    // One byte beyond the cap tells a larger file from one of exactly the cap.
    const size_t nLimit = bRefuseLarger && nMaxBytes < SIZE_MAX ? nMaxBytes + 1 : nMaxBytes;
    std::vector<uint8_t> vData;
    struct stat st;
    if (fstat(fd, &st) == 0 && st.st_size > 0)
        vData.reserve(std::min(static_cast<size_t>(st.st_size), nLimit));
    uint8_t buf[65536];
    while (vData.size() < nLimit) {
        ssize_t n = read(fd, buf, std::min(sizeof(buf), nLimit - vData.size()));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int nErr = errno;
            close(fd);
            if (pstrWhy)
                *pstrWhy = ErrorText(nErr);
            errno = nErr;
            return std::nullopt;
        }
        if (n == 0)
            break;
        vData.insert(vData.end(), buf, buf + n);
    }
    close(fd);
    if (bRefuseLarger && vData.size() > nMaxBytes) {
        if (pstrWhy)
            *pstrWhy = "larger than " + std::to_string(nMaxBytes) + " bytes";
        errno = EFBIG;
        return std::nullopt;
    }
    return vData;
}

std::optional<std::vector<uint8_t>> ReadAll(const std::string& path, size_t nMaxBytes,
                                            std::string* pstrWhy) {
    return ReadCapped(path, nMaxBytes, true, pstrWhy);
}

std::optional<std::vector<uint8_t>> ReadHead(const std::string& path, size_t nMaxBytes,
                                             std::string* pstrWhy) {
    return ReadCapped(path, nMaxBytes, false, pstrWhy);
}

std::string ErrorText(int nErr) {
    switch (nErr) {
    case 0:
        return "the system gave no reason";
    case EINVAL:
        return "not a regular file (a FIFO, device or socket)";
    case EFBIG:
        return "larger than such a file can be";
    default:
        return std::strerror(nErr);
    }
}

namespace {

std::string FolderOf(const std::string& path) {
    size_t n = path.find_last_of('/');
    if (n == std::string::npos)
        return ".";
    return n == 0 ? std::string("/") : path.substr(0, n);
}

// Six characters as mkstemp makes them, so that every temporary of a save, from this
// version or an earlier one, has one pattern.
std::string TempSuffix() {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    uint64_t qwRand = 0;
    if (getrandom(&qwRand, sizeof(qwRand), GRND_NONBLOCK) != sizeof(qwRand)) {
        struct timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        static std::atomic<uint64_t> s_qwCount{0};
        qwRand = static_cast<uint64_t>(ts.tv_nsec) ^ (static_cast<uint64_t>(getpid()) << 32) ^
                 (++s_qwCount * 0x9E3779B97F4A7C15ull);
    }
    std::string str = ".tmp-";
    for (int i = 0; i < 6; ++i) {
        str += kChars[qwRand % (sizeof(kChars) - 1)];
        qwRand /= sizeof(kChars) - 1;
    }
    return str;
}

bool IsTempName(const char* pszName) {
    const size_t nLen = std::strlen(pszName);
    const size_t nSuffix = 5 + 6; // ".tmp-" and six characters
    if (nLen <= nSuffix || std::strncmp(pszName + nLen - nSuffix, ".tmp-", 5) != 0)
        return false;
    for (size_t i = nLen - 6; i < nLen; ++i)
        if (!std::isalnum(static_cast<unsigned char>(pszName[i])))
            return false;
    return true;
}

bool WriteWhole(int fd, const void* pData, size_t nLen) {
    const uint8_t* p = static_cast<const uint8_t*>(pData);
    while (nLen > 0) {
        ssize_t n = write(fd, p, nLen);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        nLen -= static_cast<size_t>(n);
    }
    return true;
}

// The contents and the permissions, on the disk: a full disk or an I/O error shows here at
// the latest, while the old file is still in place.
bool FillFile(int fd, const void* pData, size_t nLen, const struct stat* pOld, bool bPrivate) {
    if (!WriteWhole(fd, pData, nLen))
        return false;
    if (pOld && fchmod(fd, pOld->st_mode & 0777) != 0)
        return false;
    if (!pOld && bPrivate && fchmod(fd, 0600) != 0)
        return false;
    return fsync(fd) == 0;
}

// Gives the nameless file a temporary name beside the target.
bool LinkNameless(int fd, const std::string& path, std::string& strTmp) {
    char szProc[64];
    snprintf(szProc, sizeof(szProc), "/proc/self/fd/%d", fd);
    for (int nTry = 0; nTry < 100; ++nTry) {
        strTmp = path + TempSuffix();
        if (linkat(AT_FDCWD, szProc, AT_FDCWD, strTmp.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno == EEXIST)
            continue;
        // Without /proc the descriptor itself is linked, which needs more privilege.
        if (errno == ENOENT && linkat(fd, "", AT_FDCWD, strTmp.c_str(), AT_EMPTY_PATH) == 0)
            return true;
        return false;
    }
    return false;
}

// Renames a temporary that has a name over the target, at once: a kill between the naming
// and the rename is the one moment that leaves a temporary behind. On failure the name goes
// again. The file was flushed before it got its name, so closing cannot lose it.
bool PutInPlace(int fd, const std::string& strTmp, const std::string& path) {
    const bool bOk = rename(strTmp.c_str(), path.c_str()) == 0;
    const int nErr = errno;
    if (!bOk)
        unlink(strTmp.c_str());
    close(fd);
    errno = nErr;
    return bOk;
}

void CloseKeepingErrno(int fd) {
    int nErr = errno;
    close(fd);
    errno = nErr;
}

void SyncFolder(const std::string& strDir) {
    int fd = open(strDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // The rename is done; a folder that cannot be synced (some file systems refuse) does not
    // make the saved file any less there.
    (void)fsync(fd);
    close(fd);
}

// A save holds an advisory lock on its temporary from before the temporary has a name until
// after the rename, so a temporary of this file whose lock is free was left by a save that
// never ended (killed between naming and renaming): the next save of the file removes it.
void RemoveAbandonedSiblings(const std::string& path) {
    const std::string strDir = FolderOf(path);
    const size_t nSlash = path.find_last_of('/');
    const std::string strBase = nSlash == std::string::npos ? path : path.substr(nSlash + 1);
    const std::string strPrefix = strBase + ".tmp-";
    DIR* pDir = opendir(strDir.c_str());
    if (!pDir)
        return;
    while (dirent* pEnt = readdir(pDir)) {
        const char* pszName = pEnt->d_name;
        if (std::strncmp(pszName, strPrefix.c_str(), strPrefix.size()) != 0 ||
            std::strlen(pszName) != strPrefix.size() + 6 || !IsTempName(pszName))
            continue;
        const std::string strTmp = WithSlashPath(strDir) + pszName;
        int fd = open(strTmp.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat stOpen, stName;
        if (fstat(fd, &stOpen) == 0 && S_ISREG(stOpen.st_mode) && stOpen.st_uid == geteuid() &&
            flock(fd, LOCK_EX | LOCK_NB) == 0 && lstat(strTmp.c_str(), &stName) == 0 &&
            stName.st_dev == stOpen.st_dev && stName.st_ino == stOpen.st_ino)
            unlink(strTmp.c_str());
        close(fd);
    }
    closedir(pDir);
}

} // namespace

static bool WriteFileAtomic(const std::string& path, const void* pData, size_t nLen,
                            bool bPrivate) {
    struct stat stOld;
    const bool bReplaceRegular = stat(path.c_str(), &stOld) == 0 && S_ISREG(stOld.st_mode);
    const struct stat* pOld = bReplaceRegular ? &stOld : nullptr;
    const std::string strDir = FolderOf(path);

    // A nameless file goes with the process however it ends; 0666 less the umask, as for
    // any new file.
    const mode_t nMode = bPrivate ? 0600 : 0666;
    int fd = open(strDir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, nMode);
    if (fd >= 0) {
        (void)flock(fd, LOCK_EX); // ours alone: taken at once
        if (!FillFile(fd, pData, nLen, pOld, bPrivate)) {
            CloseKeepingErrno(fd);
            return false;
        }
        std::string strTmp;
        if (LinkNameless(fd, path, strTmp)) {
            if (!PutInPlace(fd, strTmp, path))
                return false;
            SyncFolder(strDir);
            RemoveAbandonedSiblings(path);
            return true;
        }
        // Linking refused (no /proc, say): written once more under a name.
        close(fd);
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return false; // the folder itself is the trouble: missing, not ours, read-only
    }

    std::string strTmp;
    for (int nTry = 0; nTry < 100; ++nTry) {
        strTmp = path + TempSuffix();
        fd = open(strTmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, nMode);
        if (fd >= 0 || errno != EEXIST)
            break;
    }
    if (fd < 0)
        return false;
    (void)flock(fd, LOCK_EX);
    if (!FillFile(fd, pData, nLen, pOld, bPrivate)) {
        CloseKeepingErrno(fd);
        int nErr = errno;
        unlink(strTmp.c_str());
        errno = nErr;
        return false;
    }
    if (!PutInPlace(fd, strTmp, path))
        return false;
    SyncFolder(strDir);
    RemoveAbandonedSiblings(path);
    return true;
}

bool WriteAtomic(const std::string& path, const void* pData, size_t nLen) {
    return WriteFileAtomic(path, pData, nLen, false);
}

bool WritePrivate(const std::string& path, const void* pData, size_t nLen) {
    return WriteFileAtomic(path, pData, nLen, true);
}

static int RemoveStaleIn(const std::string& strDir, bool bRecursive, time_t tBefore, int nDepth) {
    DIR* pDir = opendir(strDir.c_str());
    if (!pDir)
        return 0;
    const uid_t uid = geteuid();
    int nRemoved = 0;
    while (dirent* pEnt = readdir(pDir)) {
        const char* pszName = pEnt->d_name;
        if (std::strcmp(pszName, ".") == 0 || std::strcmp(pszName, "..") == 0)
            continue;
        const std::string strPath = WithSlashPath(strDir) + pszName;
        struct stat st;
        if (lstat(strPath.c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            if (bRecursive && nDepth < 20)
                nRemoved += RemoveStaleIn(strPath, true, tBefore, nDepth + 1);
            continue;
        }
        // Only what a save of ours left: never another user's file, never a link.
        if (S_ISREG(st.st_mode) && st.st_uid == uid && st.st_mtime < tBefore &&
            IsTempName(pszName) && unlink(strPath.c_str()) == 0)
            ++nRemoved;
    }
    closedir(pDir);
    return nRemoved;
}

int RemoveStaleTemps(const std::string& dir, bool bRecursive, time_t nMaxAgeSeconds) {
    return RemoveStaleIn(dir, bRecursive, time(nullptr) - nMaxAgeSeconds, 0);
}

bool MakeDir(const std::string& path) {
    std::string strPath = path;
    while (strPath.size() > 1 && strPath.back() == '/')
        strPath.pop_back();
    if (mkdir(strPath.c_str(), 0700) == 0) {
        // The umask may have taken more than the others' bits; the user keeps full access.
        (void)chmod(strPath.c_str(), 0700);
        return true;
    }
    if (errno != EEXIST)
        return false;
    if (IsDirectory(strPath))
        return true;
    errno = ENOTDIR; // a file stands where the folder should be: say so, not "exists"
    return false;
}

} // namespace FileLookup
