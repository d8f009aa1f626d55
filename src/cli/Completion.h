#pragma once
// Shell completion of velkinctl's command line. The shells' scripts are small: they hand
// `velkinctl __complete WORD...` the words typed so far (the last one being completed,
// possibly empty) and offer what it prints, one candidate a line. The candidates come
// from the same command tree that parses the command line, and values from the
// installation: profile names, the configured families, the effect names of the family
// whose lighting is being set. Nothing printed means "complete a file name".
#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "cli/CliContext.h"

// The candidates for the last of vWords on app (built by BuildCliApp with ctx); the
// directory options among the words are applied to ctx first, so values come from the
// installation and data folder the command line names.
std::vector<std::string> CompleteCommandLine(CLI::App& app, CCliContext& ctx,
                                             const std::vector<std::string>& vWords);

// `velkinctl completion SHELL` prints the script that the package installs for that shell.
void RegisterCompletionCommand(CLI::App& app);

// The completion script of a shell ("bash", "zsh" or "fish"); empty for another name.
std::string CompletionScript(const std::string& strShell);
