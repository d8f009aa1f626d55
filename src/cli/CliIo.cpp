/*
 * Each function here sends a command's output, questions and waits to the hooks that a CCliIoScope
 * installs, or else to the process's own stdout, stderr, terminal and a sleeping poll. One global
 * holder of hooks decides which.
 */
#include "cli/CliIo.h"

#include <chrono>
#include <iostream>
#include <memory>
#include <thread>
#include <unistd.h>

namespace {
std::unique_ptr<CCliIoHooks> g_pHooks;
} // namespace

FILE* CliOut() {
    return g_pHooks ? g_pHooks->pOut : stdout;
}

FILE* CliErr() {
    return g_pHooks ? g_pHooks->pErr : stderr;
}

bool CliCanAsk() {
    return g_pHooks ? g_pHooks->bCanAsk : isatty(STDIN_FILENO) == 1;
}

bool CliAsk(const std::string& strQuestion) {
    if (g_pHooks)
        return g_pHooks->bCanAsk && g_pHooks->fnAsk && g_pHooks->fnAsk(strQuestion);
    std::fprintf(stderr, "%s [y/N] ", strQuestion.c_str());
    std::fflush(stderr);
    std::string strLine;
    std::getline(std::cin, strLine);
    return !strLine.empty() && (strLine[0] == 'y' || strLine[0] == 'Y');
}

bool CliWaitUntil(const std::function<bool()>& fnDone, int nMs) {
    if (g_pHooks && g_pHooks->fnWait)
        return g_pHooks->fnWait(fnDone, nMs);
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
    // The deadline is checked only after fnDone fails, so fnDone runs at least once even when nMs
    // is 0.
    while (!fnDone()) {
        if (std::chrono::steady_clock::now() >= tEnd)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

CCliIoScope::CCliIoScope(CCliIoHooks hooks) {
    g_pHooks = std::make_unique<CCliIoHooks>(std::move(hooks));
}

CCliIoScope::~CCliIoScope() {
    g_pHooks.reset();
}
