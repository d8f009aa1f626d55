/*
 * Converts between the panel's preset colours, the three decimal R, G and B field texts and a
 * packed colour with red in the low byte. ColourPalette hands out a table that is built once and
 * shared. ColourRefFromArgb reorders a preset's bytes into the packed form. ColourFields and
 * ColourFromFields go from a packed colour to the field texts and back, and Channel decides which
 * field texts are accepted.
 */
#include "session/ColourPanelRules.h"

namespace {

// A channel's value: nullopt for anything but digits or a value above 255 (a long run of
// digits is above 255 whatever it says).
std::optional<int> Channel(const std::string& strText) {
    // Nine characters at most keeps the accumulation in n below int overflow, since 999999999
    // still fits.
    if (strText.size() > 9)
        return std::nullopt;
    // An empty text skips the loop and yields 0.
    int n = 0;
    for (char c : strText) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n > COLOUR_CHANNEL_MAX)
        return std::nullopt;
    return n;
}

} // namespace

const std::array<uint32_t, COLOUR_PALETTE_SIZE>& ColourPalette() {
    static const std::array<uint32_t, COLOUR_PALETTE_SIZE> kPalette = {
        0xFFFFFFFF, 0xFFFFC0C0, 0xFFFFE0C0, 0xFFFFFFC0, 0xFFC0FFC0, 0xFFC0FFFF, 0xFFC0C0FF,
        0xFFFFC0FF, 0xFFE0E0E0, 0xFFFF8080, 0xFFFFE080, 0xFFFFFF80, 0xFF80FF80, 0xFF80FFFF,
        0xFF8080FF, 0xFFFF80FF, 0xFFC0C0C0, 0xFFFF0000, 0xFFFFC000, 0xFFFFFF00, 0xFF00FF00,
        0xFF00FFFF, 0xFF0000FF, 0xFFFF69B4, 0xFF808080, 0xFFC00000, 0xFFFF8000, 0xFFC0C000,
        0xFF00C000, 0xFF00C0C0, 0xFF0000C0, 0xFFC000C0, 0xFF404040, 0xFF800000, 0xFF804000,
        0xFF808000, 0xFF008000, 0xFF008080, 0xFF000080, 0xFF800080};
    return kPalette;
}

uint32_t ColourRefFromArgb(uint32_t dwArgb) {
    // Alpha is dropped and red and blue swap places: 0xFF102030 gives r 0x10, g 0x20, b 0x30 and
    // returns 0x00302010.
    const uint32_t r = (dwArgb >> 16) & 0xFF, g = (dwArgb >> 8) & 0xFF, b = dwArgb & 0xFF;
    return r | g << 8 | b << 16;
}

std::array<std::string, 3> ColourFields(uint32_t dwColour) {
    // The reverse of ColourFromFields: 0x0000FF gives {"255", "0", "0"}.
    return {std::to_string(dwColour & 0xFF), std::to_string((dwColour >> 8) & 0xFF),
            std::to_string((dwColour >> 16) & 0xFF)};
}

std::optional<uint32_t> ColourFromFields(const std::string& strRed, const std::string& strGreen,
                                         const std::string& strBlue) {
    // All three channels are read before any check, so one bad field refuses the whole colour.
    const std::optional<int> r = Channel(strRed), g = Channel(strGreen), b = Channel(strBlue);
    if (!r || !g || !b)
        return std::nullopt;
    // For example "255", "128" and "" give 0xFF | 0x80 << 8 | 0 = 0x0080FF, while "256" in any
    // field gives nullopt.
    return uint32_t(*r) | uint32_t(*g) << 8 | uint32_t(*b) << 16;
}
