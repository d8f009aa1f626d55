#pragma once
// A full disk for this process: while it lives, a regular file cannot grow past nBytes and
// the write that would take it further fails with EFBIG (SIGXFSZ is ignored meanwhile, so
// the write returns instead of ending the process). Pipes and terminals are not limited.
#include <csignal>
#include <sys/resource.h>

class CFileSizeLimit {
public:
    explicit CFileSizeLimit(rlim_t nBytes) {
        m_pfnOld = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit r = m_old;
        r.rlim_cur = nBytes;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~CFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_pfnOld);
    }
    CFileSizeLimit(const CFileSizeLimit&) = delete;
    CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_pfnOld)(int) = SIG_DFL;
};
