#pragma once
// The free colour panel's rules: its 40 preset colours, the colour of the R, G and B fields
// as the user types, and what OK takes. The window's panel applies them and so does any
// other front end that asks for a colour, so both accept and refuse the same values.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

inline constexpr int COLOUR_PALETTE_ROWS = 5;
inline constexpr int COLOUR_PALETTE_COLUMNS = 8;
inline constexpr int COLOUR_PALETTE_SIZE = COLOUR_PALETTE_ROWS * COLOUR_PALETTE_COLUMNS;
inline constexpr int COLOUR_CHANNEL_MAX = 255;
// The colour the panel starts with when it is opened without one: red.
inline constexpr uint32_t COLOUR_PANEL_DEFAULT = 0x0000FF;
inline constexpr const char* COLOUR_MAX_TEXT = "The maximum RGB value is 255.";
inline constexpr const char* COLOUR_MAX_TITLE = "Warning";

// The preset colours row by row, as 0xAARRGGBB values.
const std::array<uint32_t, COLOUR_PALETTE_SIZE>& ColourPalette();
// An 0xAARRGGBB value as the program's 0x00BBGGRR colour (red in the low byte).
uint32_t ColourRefFromArgb(uint32_t dwArgb);

// The three fields' texts of a colour (0x00BBGGRR): red, green, blue in decimal.
std::array<std::string, 3> ColourFields(uint32_t dwColour);
// The colour of the three fields (red, green, blue; digits only): nullopt when one of them
// holds a value above 255 (COLOUR_MAX_TEXT is shown). An empty field counts as 0, as while
// the user retypes a value.
std::optional<uint32_t> ColourFromFields(const std::string& strRed, const std::string& strGreen,
                                         const std::string& strBlue);
