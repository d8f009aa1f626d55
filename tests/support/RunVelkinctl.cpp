/*
 * Runs a shell command line with standard input from /dev/null. Standard output is read through a
 * popen pipe, and standard error goes to a temporary file that is read back and then unlinked.
 * RunVelkinctl only builds the line, placing the prefix before the build's velkinctl path.
 */
#include "support/RunVelkinctl.h"

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/FileLookup.h"

CRunResult RunVelkinctl(const std::string& strArgs, const std::string& strPrefix) {
    return RunCommandLine(strPrefix + VELKIN_BINARY_DIR "/bin/velkinctl " + strArgs);
}

CRunResult RunCommandLine(const std::string& strLine) {
    CRunResult r{-1, "", ""};
    char szErr[] = "/tmp/velkinctl-err-XXXXXX";
    const int fdErr = mkstemp(szErr);
    if (fdErr < 0)
        return r;
    // Only the unique name is needed; the shell reopens the file through the 2> redirection.
    close(fdErr);
    std::string strCmd = strLine + " 2>" + szErr + " </dev/null";
    FILE* p = popen(strCmd.c_str(), "r");
    if (p) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof(buf), p)) > 0)
            r.strOut.append(buf, n);
        int nRaw = pclose(p);
        // The status is also -1 when popen failed or the shell ended by a signal.
        r.nStatus = WIFEXITED(nRaw) ? WEXITSTATUS(nRaw) : -1;
    }
    if (auto v = FileLookup::ReadAll(szErr))
        r.strErr.assign(v->begin(), v->end());
    unlink(szErr);
    return r;
}
