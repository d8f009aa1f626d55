/*
 * Works out the program's folders: the installation, the executable's own folder, the user's data
 * folder and the desktop, each with a trailing '/' or empty when it cannot be found. Three
 * process-wide override strings sit behind one mutex, and an empty string means no override. Each
 * getter reads its override first, so a Set...Override call wins over /proc, the environment and
 * the user database until ClearOverrides. HomeDir is the common fallback for the data and desktop
 * folders, and the desktop is first looked up in user-dirs.dirs.
 */
#include "platform/Paths.h"

#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "platform/FileLookup.h"

namespace {
// Guards only the three strings below; every getter holds it just long enough to copy one of them.
std::mutex g_mtxOverrides;
std::string g_strProgramDir, g_strLocalAppData, g_strDesktop;

// $HOME, else the home folder of the user database; empty when neither names an absolute
// folder. Never a shared folder such as /tmp: what the user makes would be open to others.
std::string HomeDir() {
    const char* pszHome = getenv("HOME");
    if (pszHome && *pszHome == '/')
        return Paths::WithSlash(pszHome);
    // sysconf returns -1 when the system sets no limit, and 16384 bytes are then used for the
    // record's strings.
    long nSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> vBuf(nSize > 0 ? size_t(nSize) : 16384);
    passwd pw{};
    passwd* pResult = nullptr;
    // getpwuid_r returns 0 with pResult null when the user has no entry, so both are checked; a
    // relative pw_dir is refused just like a relative $HOME.
    if (getpwuid_r(getuid(), &pw, vBuf.data(), vBuf.size(), &pResult) == 0 && pResult &&
        pResult->pw_dir && pResult->pw_dir[0] == '/')
        return Paths::WithSlash(pResult->pw_dir);
    return std::string();
}

// Reads XDG_DESKTOP_DIR from user-dirs.dirs: a line XDG_DESKTOP_DIR="$HOME/Desktop".
std::string DesktopFromUserDirs() {
    const char* pszConfig = getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored and ~/.config/ is used instead.
    std::string strConfig = pszConfig && *pszConfig == '/' ? Paths::WithSlash(pszConfig) : "";
    if (strConfig.empty()) {
        const std::string strHome = HomeDir();
        if (strHome.empty())
            return std::string();
        strConfig = strHome + ".config/";
    }
    const std::string strFile = strConfig + "user-dirs.dirs";
    // A small settings file; anything else in its place (a FIFO, a huge file) is ignored.
    auto data = FileLookup::ReadAll(strFile, 64 * 1024);
    if (!data)
        return std::string();
    std::istringstream f(std::string(data->begin(), data->end()));
    std::string strLine;
    while (std::getline(f, strLine)) {
        size_t nPos = strLine.find_first_not_of(" \t");
        // compare clamps the 16 to what is left of the line, so a shorter line compares unequal
        // rather than failing.
        if (nPos == std::string::npos || strLine.compare(nPos, 16, "XDG_DESKTOP_DIR=") != 0)
            continue;
        std::string strValue = strLine.substr(nPos + 16);
        // One pair of quotes is stripped only when it encloses the value; a single quote at one
        // end stays.
        if (strValue.size() >= 2 && strValue.front() == '"' && strValue.back() == '"')
            strValue = strValue.substr(1, strValue.size() - 2);
        if (strValue.compare(0, 5, "$HOME") == 0) {
            const std::string strHome = HomeDir();
            if (strHome.empty())
                return std::string();
            // HomeDir already ends in '/', so the '/' after $HOME is skipped: "$HOME/Desktop" with
            // home "/home/a/" gives "/home/a/Desktop", then "/home/a/Desktop/".
            strValue = strHome + strValue.substr(strValue.size() > 5 && strValue[5] == '/' ? 6 : 5);
        }
        // Only the first XDG_DESKTOP_DIR line counts; an empty or relative value gives empty, and
        // DesktopDir then falls back to ~/Desktop/.
        if (strValue.empty() || strValue[0] != '/')
            return std::string();
        return Paths::WithSlash(strValue);
    }
    return std::string();
}
} // namespace

namespace Paths {

std::string WithSlash(const std::string& dir) {
    if (dir.empty() || dir.back() == '/')
        return dir;
    return dir + "/";
}

std::string ProgramDir() {
    {
        std::lock_guard<std::mutex> lock(g_mtxOverrides);
        if (!g_strProgramDir.empty())
            return g_strProgramDir;
    }
    // Runs after the lock is released; the block above limits the lock to the read of the
    // override.
    return ExecutableDir();
}

std::string ExecutableDir() {
    char szBuf[4096];
    // readlink does not append a NUL, so n is used as the length; a result that fills the buffer
    // may be cut short and is refused.
    ssize_t n = readlink("/proc/self/exe", szBuf, sizeof(szBuf) - 1);
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof(szBuf) - 1))
        return std::string();
    std::string strPath(szBuf, static_cast<size_t>(n));
    size_t nSlash = strPath.rfind('/');
    if (nSlash == std::string::npos)
        return std::string();
    // nSlash + 1 keeps the slash, as every folder here ends in '/'.
    return strPath.substr(0, nSlash + 1);
}

std::string LocalAppDataDir() {
    {
        std::lock_guard<std::mutex> lock(g_mtxOverrides);
        if (!g_strLocalAppData.empty())
            return g_strLocalAppData;
    }
    const char* pszData = getenv("XDG_DATA_HOME");
    if (pszData && *pszData == '/')
        return WithSlash(pszData);
    const std::string strHome = HomeDir();
    return strHome.empty() ? std::string() : strHome + ".local/share/";
}

std::string DesktopDir() {
    {
        std::lock_guard<std::mutex> lock(g_mtxOverrides);
        if (!g_strDesktop.empty())
            return g_strDesktop;
    }
    std::string strDir = DesktopFromUserDirs();
    if (!strDir.empty())
        return strDir;
    const std::string strHome = HomeDir();
    return strHome.empty() ? std::string() : strHome + "Desktop/";
}

void SetProgramDirOverride(const std::string& dir) {
    std::lock_guard<std::mutex> lock(g_mtxOverrides);
    // An empty dir stays empty through WithSlash and so removes this override.
    g_strProgramDir = WithSlash(dir);
}
void SetLocalAppDataOverride(const std::string& dir) {
    std::lock_guard<std::mutex> lock(g_mtxOverrides);
    g_strLocalAppData = WithSlash(dir);
}
void SetDesktopOverride(const std::string& dir) {
    std::lock_guard<std::mutex> lock(g_mtxOverrides);
    g_strDesktop = WithSlash(dir);
}
void ClearOverrides() {
    std::lock_guard<std::mutex> lock(g_mtxOverrides);
    g_strProgramDir.clear();
    g_strLocalAppData.clear();
    g_strDesktop.clear();
}

} // namespace Paths
