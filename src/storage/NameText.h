#pragma once
// Names the user gives (profiles, macros, folders) and names taken from files end up in
// menus, file names and a terminal's output. A control character in one (a line break, ESC,
// the C1 controls) has no place in a name: it would break lines in listings and let a file
// send escape sequences to the terminal that prints its name.
#include <string>

// Whether the UTF-8 text holds a control character: U+0000..U+001F, U+007F, U+0080..U+009F.
bool HasControlCharacter(const std::string& strUtf8);
// The refusal both front ends show.
inline constexpr const char* kControlCharacterRefusal =
    "A name cannot hold control characters (such as a line break, a tab or ESC).";
// The text with every control character written as \xNN (C1 controls as \u00NN), for
// printing a name that came from elsewhere (an older store, a file) to a terminal.
std::string PrintableText(const std::string& strUtf8);
