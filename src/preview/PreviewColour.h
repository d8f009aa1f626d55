#pragma once
// Colour arithmetic of the light previews, on 0x00BBGGRR values (red in the low byte).
#include <cstdint>

// The light of a row that has none: the picture shows through unchanged. No colour value has
// its top byte set.
inline constexpr uint32_t PREVIEW_UNLIT = 0xFF000000u;

inline constexpr uint32_t ColourRed(uint32_t clr) {
    return clr & 0xFF;
}
inline constexpr uint32_t ColourGreen(uint32_t clr) {
    return (clr >> 8) & 0xFF;
}
inline constexpr uint32_t ColourBlue(uint32_t clr) {
    return (clr >> 16) & 0xFF;
}
inline constexpr uint32_t MakeColour(uint32_t r, uint32_t g, uint32_t b) {
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}

// Every channel × nNum / nDen, truncated; nNum is clamped to 0..nDen, so the result never
// exceeds the colour. A denominator of 0 or less gives black.
uint32_t ScaleColour(uint32_t clr, int nNum, int nDen);

// The colour at position nPos of a gradient of nLength over nStops colours: the stops are
// evenly spaced (segment length nLength / (nStops - 1), kept as an exact fraction) and each
// channel is the linear blend of the two stops around the position, truncated. Positions
// below 0 give the first stop, at or beyond nLength the last. One stop, or a length of 0 or
// less, gives the first stop; no stops give black.
uint32_t GradientColour(const int32_t* pStops, int nStops, int nLength, int nPos);
