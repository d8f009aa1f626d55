#pragma once
// Runs a piece of a test in a child process with a time limit, for code that would hang or
// abort when it is wrong (a read waiting on a FIFO, a read of /dev/zero): the test then fails
// instead of hanging or taking the whole test program down.
#include <chrono>
#include <csignal>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

struct CChildResult {
    bool bEnded = false; // ended by itself within the time, with status 0
    std::string strOut;  // what the function returned
};

inline CChildResult RunInChildWithin(int nSeconds, const std::function<std::string()>& fn) {
    CChildResult r;
    int fds[2];
    if (pipe(fds) != 0)
        return r;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return r;
    }
    if (pid == 0) {
        close(fds[0]);
        const std::string str = fn();
        size_t nDone = 0;
        while (nDone < str.size()) {
            const ssize_t n = write(fds[1], str.data() + nDone, str.size() - nDone);
            if (n <= 0)
                _exit(3);
            nDone += static_cast<size_t>(n);
        }
        _exit(0);
    }
    close(fds[1]);
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(nSeconds);
    bool bEof = false;
    while (!bEof) {
        const auto nLeft = std::chrono::duration_cast<std::chrono::milliseconds>(
                               tEnd - std::chrono::steady_clock::now())
                               .count();
        if (nLeft <= 0)
            break;
        pollfd pfd{fds[0], POLLIN, 0};
        if (poll(&pfd, 1, static_cast<int>(nLeft)) <= 0)
            continue;
        char buf[4096];
        const ssize_t n = read(fds[0], buf, sizeof(buf));
        if (n <= 0)
            bEof = true;
        else
            r.strOut.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (!bEof)
        kill(pid, SIGKILL);
    int nStatus = 0;
    waitpid(pid, &nStatus, 0);
    r.bEnded = bEof && WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0;
    return r;
}
