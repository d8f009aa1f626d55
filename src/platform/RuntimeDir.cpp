#include "platform/RuntimeDir.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/PeerCred.h"

namespace {
std::string BaseDir(bool& bShared) {
    const char* pszRuntime = std::getenv("XDG_RUNTIME_DIR");
    if (pszRuntime && *pszRuntime == '/') {
        bShared = false;
        return pszRuntime;
    }
    // A folder every user can write to: our own sub-folder is named after the user, and
    // whoever made it first must have been this user.
    bShared = true;
    const char* pszTmp = std::getenv("TMPDIR");
    return pszTmp && *pszTmp == '/' ? pszTmp : "/tmp";
}
} // namespace

namespace {
// strDir, made with mode 0700 when missing, when it is a real folder of this user closed to
// others (closed when it was open); else empty with strError saying what and why.
std::string UseOwnFolder(const std::string& strDir, std::string& strError) {
    if (mkdir(strDir.c_str(), 0700) != 0 && errno != EEXIST) {
        strError = "cannot make " + strDir + ": " + std::strerror(errno);
        return std::string();
    }
    struct stat st;
    if (lstat(strDir.c_str(), &st) != 0) {
        strError = "cannot use " + strDir + ": " + std::strerror(errno);
        return std::string();
    }
    if (!S_ISDIR(st.st_mode)) {
        strError = strDir + " is not a folder";
        return std::string();
    }
    if (st.st_uid != getuid()) {
        strError = strDir + " belongs to another user";
        return std::string();
    }
    if ((st.st_mode & 077) != 0) {
        // Ours but open to others (made by hand, or an older version): close it.
        if (chmod(strDir.c_str(), 0700) != 0) {
            strError =
                strDir + " is open to other users and cannot be closed: " + std::strerror(errno);
            return std::string();
        }
    }
    return strDir + "/";
}

// The user's home, from HOME or else the user database; empty when neither names one.
std::string HomeDir() {
    const char* pszHome = std::getenv("HOME");
    if (pszHome && *pszHome == '/')
        return pszHome;
    const passwd* pw = getpwuid(getuid());
    return pw && pw->pw_dir && pw->pw_dir[0] == '/' ? pw->pw_dir : std::string();
}

// A folder nobody else can make first: inside the user's own cache folder, which other
// users cannot write to. The host's name keeps two machines that share the home folder
// apart (a socket answers only on the machine that made it).
std::string FallbackDir(std::string& strError) {
    std::string strCache;
    const char* pszCache = std::getenv("XDG_CACHE_HOME");
    if (pszCache && *pszCache == '/') {
        strCache = pszCache;
    } else {
        const std::string strHome = HomeDir();
        if (strHome.empty()) {
            strError = "no home folder for a private folder of this user";
            return std::string();
        }
        strCache = strHome + "/.cache";
    }
    while (strCache.size() > 1 && strCache.back() == '/')
        strCache.pop_back();
    char szHost[HOST_NAME_MAX + 1] = {};
    if (gethostname(szHost, sizeof szHost - 1) != 0 || szHost[0] == '\0')
        std::strcpy(szHost, "localhost");
    for (char* p = szHost; *p; ++p)
        if (*p == '/')
            *p = '_';
    // Every level made here is the user's own.
    if (mkdir(strCache.c_str(), 0700) != 0 && errno != EEXIST) {
        strError = "cannot make " + strCache + ": " + std::strerror(errno);
        return std::string();
    }
    const std::string strVelkin = UseOwnFolder(strCache + "/velkin", strError);
    if (strVelkin.empty())
        return std::string();
    return UseOwnFolder(strVelkin + "run-" + szHost, strError);
}

std::mutex g_mtxNote;
std::string g_strNote;
bool g_bNoteTaken = false;
} // namespace

namespace RuntimeDir {

std::string Private(std::string& strError) {
    bool bShared = false;
    std::string strDir = BaseDir(bShared);
    while (strDir.size() > 1 && strDir.back() == '/')
        strDir.pop_back();
    strDir += bShared ? "/velkin-" + std::to_string(getuid()) : "/velkin";
    std::string strWhy;
    const std::string strOwn = UseOwnFolder(strDir, strWhy);
    if (!strOwn.empty())
        return strOwn;
    // Never a folder another user made or can enter, and no waiting for one: a folder only
    // this user can make takes its place, and the user is told once.
    std::string strFallbackWhy;
    const std::string strFallback = FallbackDir(strFallbackWhy);
    if (strFallback.empty()) {
        strError = strWhy + "; no private folder could take its place: " + strFallbackWhy;
        return std::string();
    }
    std::lock_guard<std::mutex> lock(g_mtxNote);
    if (g_strNote.empty())
        g_strNote = strWhy + ", so it is not used; the sockets are in " + strFallback + " instead";
    return strFallback;
}

std::string TakeNote() {
    std::lock_guard<std::mutex> lock(g_mtxNote);
    if (g_bNoteTaken)
        return std::string();
    if (!g_strNote.empty())
        g_bNoteTaken = true;
    return g_strNote;
}

bool IsOwnSocket(const std::string& strPath) {
    struct stat st;
    return lstat(strPath.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == getuid();
}

int ConnectOwn(const std::string& strPath, EConnect& eWhy, int& nErr) {
    nErr = 0;
    struct stat st;
    if (lstat(strPath.c_str(), &st) != 0) {
        nErr = errno;
        eWhy = EConnect::Missing;
        return -1;
    }
    if (!IsOwnSocket(strPath)) {
        eWhy = EConnect::NotOwn;
        return -1;
    }
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (strPath.size() >= sizeof addr.sun_path) {
        nErr = ENAMETOOLONG;
        eWhy = EConnect::NoAnswer;
        return -1;
    }
    std::memcpy(addr.sun_path, strPath.c_str(), strPath.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        nErr = errno;
        if (fd >= 0)
            close(fd);
        eWhy = EConnect::NoAnswer;
        return -1;
    }
    if (!PeerCred::IsSameUser(fd)) {
        close(fd);
        eWhy = EConnect::OtherPeer;
        return -1;
    }
    eWhy = EConnect::Connected;
    return fd;
}

EListenPlace PrepareListen(const std::string& strPath) {
    EConnect eWhy = EConnect::Missing;
    int nErr = 0;
    const int fd = ConnectOwn(strPath, eWhy, nErr);
    if (fd >= 0)
        close(fd);
    switch (eWhy) {
    case EConnect::Missing:
        return EListenPlace::Free;
    case EConnect::NotOwn:
    case EConnect::OtherPeer: // our file, another user's process: not ours to take over
        return EListenPlace::NotOwn;
    case EConnect::NoAnswer:
        unlink(strPath.c_str()); // ours, and its process has ended
        return EListenPlace::Free;
    case EConnect::Connected:
        break;
    }
    return EListenPlace::Answered;
}

} // namespace RuntimeDir
