#pragma once
// velkinctl mouse dpi, lod, rate and pointer (MouseSensorCommands.cpp).
#include <CLI/CLI.hpp>

#include "cli/CliContext.h"

void RegisterMouseSensorCommands(CLI::App* pMouse, CCliContext& ctx);
