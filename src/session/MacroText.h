#pragma once
// Macros as text, one step a line, for velkinctl and for anyone who keeps macros in files:
//
//   # a comment (a line whose first non-blank character is '#')
//   autodelay on|off          the editor's auto-delay option
//   loop N                    play N times (1 .. the family's largest count)
//   loop hold                 repeat while the key is held
//   loop toggle               press to start, press again to stop (where the devices offer it)
//   down KEY / up KEY         a press or a release
//   click KEY MS              press, a pause of MS (0: none), release
//   wait MS                   a pause after the step before it
//   wheel up|down N           N wheel notches
//   move left|right|up|down N pointer movement by N counts
//   move special [N]          the special step
//
// KEY: a key's name as `velkinctl keyname` prints it (letter case and blanks do not matter),
// LCtrl RCtrl LShift RShift LAlt RAlt LWin RWin for the side-specific modifiers, Ctrl Shift
// Alt for either side, the mouse buttons left right middle forward back, the plain wheel
// steps wheelup and wheeldown, ArrowLeft ArrowRight ArrowUp ArrowDown for the arrow keys
// (left and right are the buttons), or vk:N for any key code 1..239.
//
// Parsing goes through the macro editor's own insertions (CMacroEdit), so a text is held to
// the same budget, limits and mouse codes; a step before the first press, which the editor
// would drop when it saves, is refused as well.
#include <cstddef>
#include <string>

#include "session/MacroEdit.h"

struct CMacroTextRules {
    CMacroLimits limits;
    int nLayout = 0;         // [OPT] KbType, for the key names
    bool bThirdLoop = false; // loop toggle is offered
    int nMouseMask = 0x7F;   // [OPT] MacroHasMsKey
};

// The most text a macro is read from: 2000 lines of the longest step ("click" with a long
// key name and a ten-digit pause is under 64 characters) is far more than the 171 events a
// macro holds, comments and blank lines included. A larger input is refused before it is read
// whole, so an endless input (a pipe from /dev/zero) cannot exhaust memory.
inline constexpr size_t MACRO_TEXT_MAX_BYTES = 2000 * 64;

// The rules of an installation: its limits, keyboard layout, play modes and mouse codes.
CMacroTextRules MacroTextRulesOf(const CGlobalVar& var, const CMacroLimits& limits);

// The text of a record: options, then its steps as the editor lists them.
std::string FormatMacroText(const StMacro& rec, const CMacroTextRules& rules);
// The text of one key code as KEY.
std::string MacroKeyToken(uint8_t byCode, int nLayout);

// Reads a text into out (emptied first; every step and option marked changed, so that a
// commit writes all of it). False with "line N: why" in strError on the first bad line.
bool ParseMacroText(const std::string& strText, const CMacroTextRules& rules, CMacroEdit& out,
                    std::string& strError);
