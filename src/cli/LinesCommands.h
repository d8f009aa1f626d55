#pragma once
// velkinctl lines: adds, lists and removes the product lines the program runs on.
#include <CLI/CLI.hpp>

struct CCliContext;
void RegisterLinesCommands(CLI::App& app, CCliContext& ctx);
