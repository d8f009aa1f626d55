#include "platform/RuntimeDir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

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

} // namespace RuntimeDir
