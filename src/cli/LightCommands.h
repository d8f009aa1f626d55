#pragma once
// velkinctl mouse light, keyboard and pad (LightCommands.cpp); after the mouse commands.
#include <CLI/CLI.hpp>

#include "cli/CliContext.h"

void RegisterLightCommands(CLI::App& app, CCliContext& ctx);
// velkinctl keyboard key (KeyboardKeyCommands.cpp); after the light commands, whose keyboard
// command it joins.
void RegisterKeyboardKeyCommands(CLI::App& app, CCliContext& ctx);
