#pragma once
// The control socket of a running program: one per installation and data folder, in the
// user's private runtime folder, so velkinctl finds the program that owns the store it would
// work on, and nobody else's. velkinctl hands its command over to it; the program carries it
// out (CtlServer in the program, CliHost for the command itself).
#include <string>

#include "cli/CtlProtocol.h"

// The socket's path for these folders (as the configuration has them): "ctl-" and 16
// hexadecimal digits of a hash of both, in RuntimeDir::Private(). Empty, with strError,
// when the runtime folder cannot be used.
std::string CtlSocketPath(const std::string& strProgramDir, const std::string& strDataDir,
                          std::string& strError);

enum class ECtlForward {
    NoProgram, // nothing answers there (no socket, a stale one, or one not ours): work locally
    Done,      // the program ran the command; nStatus is its exit status
    Failed,    // the program took the command but the conversation broke off (strWhy)
};

// Hands the request to the program listening at strPath: its output goes to this process's
// standard output and error, its questions are asked on this terminal. Only a socket of
// this user with a peer of this user is spoken to; strWhy tells why another was passed over.
ECtlForward ForwardToProgram(const std::string& strPath, const CCtlRequest& req, int& nStatus,
                             std::string& strWhy);
