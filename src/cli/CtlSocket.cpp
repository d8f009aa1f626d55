#include "cli/CtlSocket.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/RuntimeDir.h"

namespace {

// A program that stops answering for this long is given up on (an apply reports its
// progress meanwhile, so a long one is not mistaken for that).
constexpr int kSilenceMs = 300000;

std::string Canonical(const std::string& strDir) {
    char sz[PATH_MAX];
    std::string str = realpath(strDir.c_str(), sz) ? std::string(sz) : strDir;
    while (str.size() > 1 && str.back() == '/')
        str.pop_back();
    return str;
}

uint64_t Fnv1a(const std::string& str) {
    uint64_t qw = 0xcbf29ce484222325ull;
    for (unsigned char c : str) {
        qw ^= c;
        qw *= 0x100000001b3ull;
    }
    return qw;
}

class CFd {
public:
    explicit CFd(int fd) : m_fd(fd) {}
    ~CFd() {
        if (m_fd >= 0)
            close(m_fd);
    }
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

bool SendAll(int fd, const std::string& str) {
    size_t nDone = 0;
    while (nDone < str.size()) {
        const ssize_t n = send(fd, str.data() + nDone, str.size() - nDone, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        nDone += size_t(n);
    }
    return true;
}

void Write(FILE* pFile, const std::string& str) {
    std::fwrite(str.data(), 1, str.size(), pFile);
    std::fflush(pFile);
}

bool AskHere(const std::string& strQuestion) {
    std::fprintf(stderr, "%s [y/N] ", strQuestion.c_str());
    std::fflush(stderr);
    if (isatty(STDIN_FILENO) != 1) {
        std::fputs("no\n", stderr);
        return false;
    }
    std::string strLine;
    std::getline(std::cin, strLine);
    return !strLine.empty() && (strLine[0] == 'y' || strLine[0] == 'Y');
}

} // namespace

std::string CtlSocketPath(const std::string& strProgramDir, const std::string& strDataDir,
                          std::string& strError) {
    const std::string strRuntime = RuntimeDir::Private(strError);
    if (strRuntime.empty())
        return {};
    char sz[24];
    std::snprintf(sz, sizeof sz, "%016llx",
                  static_cast<unsigned long long>(
                      Fnv1a(Canonical(strProgramDir) + "\n" + Canonical(strDataDir))));
    return strRuntime + "ctl-" + sz;
}

ECtlForward ForwardToProgram(const std::string& strPath, const CCtlRequest& req, int& nStatus,
                             std::string& strWhy) {
    strWhy.clear();
    RuntimeDir::EConnect eWhy = RuntimeDir::EConnect::Missing;
    int nErr = 0;
    CFd fd(RuntimeDir::ConnectOwn(strPath, eWhy, nErr));
    switch (eWhy) {
    case RuntimeDir::EConnect::NotOwn:
        strWhy = strPath + " is not a socket of this user; it is not used";
        return ECtlForward::NoProgram;
    case RuntimeDir::EConnect::OtherPeer:
        strWhy = "the program at " + strPath + " runs as another user; it is not used";
        return ECtlForward::NoProgram;
    case RuntimeDir::EConnect::Missing:
    case RuntimeDir::EConnect::NoAnswer:
        return ECtlForward::NoProgram; // none, or left behind by a program that ended
    case RuntimeDir::EConnect::Connected:
        break;
    }
    if (!SendAll(fd.Get(), EncodeCtlRequest(req))) {
        strWhy = "the running program did not take the command";
        return ECtlForward::Failed;
    }
    CCtlFrameReader reader;
    char buf[65536];
    for (;;) {
        CCtlFrame frame;
        std::string strError;
        const auto eRes = reader.Next(frame, strError);
        if (eRes == CCtlFrameReader::EResult::Bad) {
            strWhy = "the running program sent " + strError;
            return ECtlForward::Failed;
        }
        if (eRes == CCtlFrameReader::EResult::Frame) {
            switch (frame.eKind) {
            case ECtlKind::Out:
                Write(stdout, frame.strPayload);
                break;
            case ECtlKind::Err:
                Write(stderr, frame.strPayload);
                break;
            case ECtlKind::Ask:
                if (!SendAll(fd.Get(), EncodeCtlFrame(ECtlKind::Answer,
                                                      AskHere(frame.strPayload) ? "y" : "n"))) {
                    strWhy = "the running program ended the command while it asked";
                    return ECtlForward::Failed;
                }
                break;
            case ECtlKind::Status:
                if (!ParseCtlStatus(frame.strPayload, nStatus)) {
                    strWhy = "the running program sent no valid exit status";
                    return ECtlForward::Failed;
                }
                return ECtlForward::Done;
            case ECtlKind::Request:
            case ECtlKind::Answer:
                strWhy = "the running program sent a frame only velkinctl sends";
                return ECtlForward::Failed;
            }
            continue;
        }
        pollfd pfd{fd.Get(), POLLIN, 0};
        const int nReady = poll(&pfd, 1, kSilenceMs);
        if (nReady < 0 && errno == EINTR)
            continue;
        if (nReady == 0) {
            strWhy = "the running program stopped answering";
            return ECtlForward::Failed;
        }
        const ssize_t n = nReady > 0 ? recv(fd.Get(), buf, sizeof buf, 0) : -1;
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            strWhy = "the running program ended the command without an exit status";
            return ECtlForward::Failed;
        }
        reader.Feed(buf, size_t(n));
    }
}
