#pragma once
// Where a velkinctl command writes and whom it asks. A command run by velkinctl itself
// writes to the process's standard output and error and asks on its terminal; the same
// command run by the program for a velkinctl that handed it over writes into buffers that
// go back to that velkinctl, and its questions travel there too. Commands write only
// through CliOut() and CliErr() and ask only through CliAsk().
#include <cstdio>
#include <functional>
#include <string>

// The current command's standard output and error.
FILE* CliOut();
FILE* CliErr();
// Whether a question can be put to the user (standard input is a terminal).
bool CliCanAsk();
// Puts a yes/no question to the user; false when the answer is not yes or none came.
bool CliAsk(const std::string& strQuestion);
// Waits until fnDone holds, checking every few milliseconds; the program keeps handling
// its window meanwhile. False when nMs passed first.
bool CliWaitUntil(const std::function<bool()>& fnDone, int nMs);

// The output, questions and waiting of one command run on another's behalf; restored when
// the scope ends. Scopes do not nest.
struct CCliIoHooks {
    FILE* pOut = nullptr;
    FILE* pErr = nullptr;
    bool bCanAsk = false;
    std::function<bool(const std::string&)> fnAsk;
    std::function<bool(const std::function<bool()>&, int)> fnWait;
};

class CCliIoScope {
public:
    explicit CCliIoScope(CCliIoHooks hooks);
    ~CCliIoScope();
    CCliIoScope(const CCliIoScope&) = delete;
    CCliIoScope& operator=(const CCliIoScope&) = delete;
};
