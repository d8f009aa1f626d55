#pragma once
// The preset-colour picker's rules: which colours it offers and where its swatches stand.
// The window's picker draws them; any other front end offers the same list.
#include <cstdint>
#include <vector>

struct MouseDesc;

inline constexpr int PICK_SWATCH_SIZE = 28; // square, in pixels
inline constexpr int PICK_SWATCH_TOP = 90;
// What OK hands back when no swatch is selected: red.
inline constexpr uint32_t PICK_COLOUR_NONE = 255;
inline constexpr const char* PICK_DEFAULT_TITLE = "Tips";

// The mouse's preset colours (0x00BBGGRR), at most 15; the seven default colours when the
// description names none.
std::vector<uint32_t> PickColours(const MouseDesc& ms);
// The gap between two swatches: the more colours, the closer they stand.
int PickSwatchGap(int nCount);
// The left edges of nCount swatches in one row centred in a window nWidth pixels wide.
std::vector<int> PickSwatchLefts(int nCount, int nWidth);
