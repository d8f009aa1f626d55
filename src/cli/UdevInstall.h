#pragma once
// `velkinctl udev-rules --install`: puts the installation's access rule where udev reads
// it and makes udev apply it to the nodes already there. A file this user cannot write is
// written by root through pkexec (graphical sessions) or sudo.
#include <string>

struct CUdevInstallOptions {
    std::string strRulesFile; // the target file; kUdevRuleFile when empty
    std::string strVia;       // "pkexec", "sudo" or empty to choose
};

// Writes the rule text; returns the exit status after saying on CliOut()/CliErr() what
// was done and what is left to the user.
int InstallUdevRules(const std::string& strRules, const CUdevInstallOptions& opt);
