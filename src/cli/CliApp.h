#pragma once
// velkinctl's command line: every command and global option, parsed and run. velkinctl's
// main runs it for its own arguments; the running program runs it for a command line a
// velkinctl handed over, against the program's session (CliHost).
#include <CLI/CLI.hpp>

#include "cli/CliContext.h"

// Registers the global options and every command on app, bound to ctx.
void BuildCliApp(CLI::App& app, CCliContext& ctx);
// Parses ctx.vArgs and runs the command; returns the exit status. Help, version and
// usage errors are written to CliOut() and CliErr(). In the program (ctx.pHost set) only
// the commands that work on the store or the devices run; the others belong to velkinctl.
int RunCliCommandLine(CCliContext& ctx);
