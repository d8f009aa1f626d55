#pragma once
// Problems of an installation's device descriptions that show without a device: what a
// product-line author should fix before shipping (velkinctl check). Loading itself reports
// malformed values by message box; these are the inconsistencies between values that each
// load on their own.
#include <string>
#include <vector>

#include "config/GlobalVar.h"

// One line per problem, in a fixed order (numbers written with 0x where bare hexadecimal
// digits belong, then mouse, keyboard, pad); empty when none.
std::vector<std::string> CheckDescriptions(const CGlobalVar& var);

// The skin images every skin must hold, as the window names them.
inline constexpr const char* SKIN_MAIN_PICTURE = "main_nr.png";
inline constexpr const char* SKIN_MOUSE_PICTURE = "mouse/mouse_nr.png";
inline constexpr const char* SKIN_PAD_PICTURE = "pad_nr.png";

// Problems between the descriptions and the skins, for every skin a user can choose: an
// image the window needs (the background, the mouse picture with a mouse, the pad picture
// with a pad) that is missing or would not load, key marks outside the mouse picture.
std::vector<std::string> CheckSkinFiles(const CGlobalVar& var);
