#pragma once
// A velkinctl command carried out by the running program: the same command code as in
// velkinctl, against the program's own session, with the velkinctl's folder for relative
// file names and its output and questions through the hooks.
#include "cli/CliIo.h"
#include "cli/CtlProtocol.h"

class CSession;

// Runs the request's command line on the user-interface thread; returns its exit status.
// hooks.bCanAsk is taken from the request. One command at a time.
int RunHostedCommand(const CCtlRequest& req, CSession& session, CCliIoHooks hooks);
