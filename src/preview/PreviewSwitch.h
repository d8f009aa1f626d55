#pragma once
// The program option --preview=SPEC: a light preview for the mouse picture to show until
// the lighting panel gives it one, for trying out the picture and for demonstrations.
//
// SPEC is a comma-separated list of items:
//   N or effect=N      the lighting panel's effect index, 0..255 (0 wave, 1 static,
//                      2 breathing, 4 colour flow, 6 alternating, 8 rotating, 3 and 7 train)
//   speed=N            speed 1..3 (default 2)
//   level=N            brightness level 0..255 (default 4, full)
//   colour=RRGGBB      a selected colour (repeatable, at most 15; default red, green, blue)
//   down, up           the direction buttons (default up)
// Example: --preview=effect=0,speed=3,down
#include <string>

#include "preview/MsPreviewBuilders.h"

inline constexpr size_t PREVIEW_SWITCH_MAX_COLOURS = 15;

// Fills choice from SPEC; false with strError naming the item and what is wrong with it.
bool ParsePreviewSwitch(const std::string& strSpec, CMsPreviewChoice& choice,
                        std::string& strError);
