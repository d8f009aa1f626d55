/*
 * Installs a udev rule file and reloads udev when the file lies in one of the folders udev reads.
 * When the process is root or may write the target's folder, the rule is written directly and only
 * the reload goes through pkexec or sudo; otherwise it goes to a temporary file that a root shell
 * copies into place with install. ChooseVia picks the helper, OnPath checks it can be run, and
 * RunCommand runs each external command and waits for it.
 */
#include "cli/UdevInstall.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cli/CliContext.h"
#include "device/hid/HidAccess.h"
#include "platform/FileLookup.h"

namespace {

// Examples: "/etc/udev/rules.d/70-x.rules" gives "/etc/udev/rules.d", "/x.rules" gives "/" and a
// bare "x.rules" gives ".".
std::string DirName(const std::string& strPath) {
    const size_t n = strPath.rfind('/');
    return n == std::string::npos ? "." : n == 0 ? "/" : strPath.substr(0, n);
}

// udev reads rules only from these folders; a rule written elsewhere needs no reload.
bool InUdevRulesDir(const std::string& strPath) {
    // Only an exact string match counts: a path through a symlink or with doubled slashes gives
    // another folder string and no reload.
    const std::string strDir = DirName(strPath);
    for (const char* psz : {"/etc/udev/rules.d", "/run/udev/rules.d", "/usr/lib/udev/rules.d",
                            "/lib/udev/rules.d", "/usr/local/lib/udev/rules.d"})
        if (strDir == psz)
            return true;
    return false;
}

// Uses "/usr/bin:/bin" when PATH is unset and skips empty entries: "/a::/b" checks "/a" then "/b";
// a trailing colon yields one last empty entry, after which nStart passes the end.
bool OnPath(const std::string& strName) {
    const char* pszPath = std::getenv("PATH");
    std::string strPath = pszPath ? pszPath : "/usr/bin:/bin";
    size_t nStart = 0;
    while (nStart <= strPath.size()) {
        size_t nEnd = strPath.find(':', nStart);
        if (nEnd == std::string::npos)
            nEnd = strPath.size();
        const std::string strDir = strPath.substr(nStart, nEnd - nStart);
        if (!strDir.empty() && access((strDir + "/" + strName).c_str(), X_OK) == 0)
            return true;
        nStart = nEnd + 1;
    }
    return false;
}

// Runs the command with the terminal of velkinctl (sudo asks for the password there);
// the exit status, or -1 when it could not be started or did not end normally.
int RunCommand(const std::vector<std::string>& vArgs) {
    std::string strShown;
    for (const std::string& s : vArgs)
        strShown += (strShown.empty() ? "" : " ") + s;
    std::fprintf(CliOut(), "running: %s\n", strShown.c_str());
    std::fflush(CliOut());
    std::vector<char*> vArgv;
    for (const std::string& s : vArgs)
        vArgv.push_back(const_cast<char*>(s.c_str()));
    vArgv.push_back(nullptr);
    // A failed execvp ends the child with 127, which the parent returns as an ordinary exit
    // status.
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        execvp(vArgv[0], vArgv.data());
        _exit(127);
    }
    int nStatus = 0;
    // A wait cut short by a signal is retried, so EINTR does not turn into -1.
    while (waitpid(pid, &nStatus, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
}

// pkexec asks for the password in a window, so it is the choice where a desktop runs;
// sudo asks on the terminal.
std::string ChooseVia(const std::string& strAsked) {
    // A helper named by the user is never swapped for another: when it is not on PATH the result
    // is empty.
    if (!strAsked.empty())
        return OnPath(strAsked) ? strAsked : std::string();
    const bool bDesktop = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (bDesktop && OnPath("pkexec"))
        return "pkexec";
    if (OnPath("sudo"))
        return "sudo";
    return OnPath("pkexec") ? "pkexec" : std::string();
}

const char* const kReload = "udevadm control --reload && "
                            "udevadm trigger --action=change --subsystem-match=hidraw";

} // namespace

int InstallUdevRules(const std::string& strRules, const CUdevInstallOptions& opt) {
    const std::string strFile = opt.strRulesFile.empty() ? kUdevRuleFile : opt.strRulesFile;
    const bool bReload = InUdevRulesDir(strFile);
    const bool bRoot = geteuid() == 0;
    const std::string strDir = DirName(strFile);
    // Written directly when this user may (root, or a folder of the user's own).
    if (bRoot || (FileLookup::IsDirectory(strDir) && access(strDir.c_str(), W_OK) == 0)) {
        if (!FileLookup::WriteAtomic(strFile, strRules.data(), strRules.size()))
            FailFileOp("write the udev rule", strFile, errno);
        std::fprintf(CliOut(), "wrote %s\n", strFile.c_str());
        if (!bReload) {
            std::fprintf(CliOut(), "udev reads rules only from /etc/udev/rules.d and "
                                   "/usr/lib/udev/rules.d: this file is not used until it "
                                   "is copied there\n");
            return 0;
        }
        std::vector<std::string> vCmd = {"sh", "-c", kReload};
        // Root reloads by itself; a user for whom ChooseVia finds no helper runs the reload
        // directly, and its failure is reported below.
        if (!bRoot) {
            const std::string strVia = ChooseVia(opt.strVia);
            if (!strVia.empty())
                vCmd.insert(vCmd.begin(), strVia);
        }
        if (RunCommand(vCmd) != 0) {
            std::fprintf(CliErr(),
                         "velkinctl: the rule is in place but udev was not reloaded; run "
                         "`sudo udevadm control --reload`, then unplug the device and plug it "
                         "in again\n");
            return 1;
        }
        std::fprintf(CliOut(), "udev reloaded; unplug the device and plug it in again if it "
                               "still cannot be opened\n");
        return 0;
    }

    const std::string strVia = ChooseVia(opt.strVia);
    if (strVia.empty()) {
        std::fprintf(CliErr(),
                     "velkinctl: cannot write %s: %s, and neither pkexec nor sudo %s; as root "
                     "run: velkinctl udev-rules > %s && udevadm control --reload\n",
                     strFile.c_str(), ErrnoText(EACCES).c_str(),
                     opt.strVia.empty() ? "is installed" : "(as asked) is installed",
                     strFile.c_str());
        return 1;
    }
    // The rule goes through a private temporary file, which root copies into place.
    char szTemp[] = "/tmp/velkin-udev-XXXXXX";
    // mkstemp replaces the XXXXXX in szTemp, so szTemp holds the actual path from here on.
    const int fd = mkstemp(szTemp);
    if (fd < 0)
        FailFileOp("create a temporary file in", "/tmp", errno);
    // The whole rule must be written in one call and close must succeed; errno is saved before
    // unlink, which can change it.
    const bool bWritten =
        write(fd, strRules.data(), strRules.size()) == ssize_t(strRules.size()) && close(fd) == 0;
    if (!bWritten) {
        const int nErr = errno;
        unlink(szTemp);
        FailFileOp("write", szTemp, nErr);
    }
    // The paths reach the script as $1 and $2, with the following "sh" as $0, instead of being
    // spliced into its text, so spaces or quotes in them need no escaping; install -D also creates
    // missing parent folders.
    std::string strScript = "install -D -m 0644 \"$1\" \"$2\"";
    if (bReload)
        strScript += std::string(" && ") + kReload;
    const int nStatus = RunCommand({strVia, "sh", "-c", strScript, "sh", szTemp, strFile});
    // The temporary file is removed whether or not the command succeeded.
    unlink(szTemp);
    if (nStatus != 0) {
        std::fprintf(CliErr(),
                     "velkinctl: installing the rule through %s failed (status %d); as root "
                     "run: velkinctl udev-rules > %s && udevadm control --reload\n",
                     strVia.c_str(), nStatus, strFile.c_str());
        return 1;
    }
    std::fprintf(CliOut(),
                 "installed %s%s; unplug the device and plug it in again if it still "
                 "cannot be opened\n",
                 strFile.c_str(), bReload ? " and reloaded udev" : "");
    return 0;
}
