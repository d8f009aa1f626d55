#pragma once
// Runs the velkinctl of this build as a user would, for the command-line tests.
#include <string>

struct CRunResult {
    int nStatus; // exit status, -1 when it did not exit normally
    std::string strOut;
    std::string strErr;
};

// Runs a shell command line; its standard output and standard error come back apart, its
// standard input is empty.
CRunResult RunCommandLine(const std::string& strLine);

// Runs velkinctl with the arguments (a shell word list); standard input is empty, so a
// question is answered as on a closed terminal.
// strPrefix goes before the program (e.g. a command that changes the user it runs as).
CRunResult RunVelkinctl(const std::string& strArgs, const std::string& strPrefix = "");
