#pragma once
// The text arguments of velkinctl's light commands: effects by index or name, colour lists,
// keyboard keys by name or index. Each returns false with strWhy naming what is wrong.
#include <cstdint>
#include <string>
#include <vector>

#include "config/GlobalVar.h"
#include "session/Lighting.h"

// An effect of v by its stored index (decimal) or its displayed name (any letter case). An
// index v does not offer is returned as it is, so the session's refusal names the offered
// ones; a name that matches none fails.
bool ParseEffect(const std::vector<CLightEffect>& v, const std::string& str, int& nEffect,
                 std::string& strWhy);

// "RRGGBB,RRGGBB,..." (at most nMax colours) into 0x00BBGGRR values.
bool ParseColourList(const std::string& str, int nMax, std::vector<uint32_t>& vColours,
                     std::string& strWhy);

// A keyboard key: its index in the keyboard picture (decimal), or its name as
// `velkinctl keyname` prints it for the key's code (any letter case).
bool ParseKeyboardKey(const CGlobalVar& var, const std::string& str, int& nKey,
                      std::string& strWhy);

// A colour group by number or by name (any letter case).
bool ParseColourGroup(const std::string& str, int& nGroup, std::string& strWhy);
