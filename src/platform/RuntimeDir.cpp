#include "platform/RuntimeDir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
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

namespace RuntimeDir {

std::string Private(std::string& strError) {
    bool bShared = false;
    std::string strDir = BaseDir(bShared);
    while (strDir.size() > 1 && strDir.back() == '/')
        strDir.pop_back();
    strDir += bShared ? "/velkin-" + std::to_string(getuid()) : "/velkin";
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
