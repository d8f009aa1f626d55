// The gradient and scaling of the light previews, against values worked out by hand from
// the stop spacing L / (n - 1) and the blend at the fraction (c - k s) / s.
#include <gtest/gtest.h>

#include <vector>

#include "preview/PreviewColour.h"

namespace {

constexpr int32_t RED = 0x0000FF, BLUE = 0xFF0000, GREEN = 0x00FF00;

TEST(PreviewColourTest, GradientAtHandComputedPositions) {
    // The colour flow's eight stops: the seven fixed colours and the first again.
    const std::vector<int32_t> vFlow = {0x0000FF, 0xFF0000, 0xFFFFFF, 0x00FF00,
                                        0xFF0080, 0x6A03FA, 0x03C6FA, 0x0000FF};
    const std::vector<int32_t> vTwo = {RED, BLUE};
    struct {
        const std::vector<int32_t>* pStops;
        int nLength, nPos;
        uint32_t clrExpected;
    } aCases[] = {
        {&vTwo, 100, 0, 0x0000FF},
        // Half way: 255 × 50 / 100 = 127.5, truncated.
        {&vTwo, 100, 50, 0x7F007F},
        {&vTwo, 100, 100, 0xFF0000},
        {&vTwo, 100, 150, 0xFF0000}, // past the end: the last stop
        {&vTwo, 100, -5, 0x0000FF},  // before the start: the first
        // Eight stops over 200: s = 28.57; 25 lies in segment 0 at 0.875: red 31.875, blue
        // 223.125.
        {&vFlow, 200, 25, 0xDF001F},
        // 29 is just past the first stop spacing: segment 1 (blue to white) at 0.015.
        {&vFlow, 200, 29, 0xFF0303},
        // 199 lies in segment 6 (0x03C6FA to red) at 0.965: red 250 + 5 × 0.965 = 254.8,
        // green 198 × 0.035 = 6.9, blue 3 × 0.035 = 0.1.
        {&vFlow, 200, 199, 0x0006FE},
        {&vFlow, 200, 200, 0x0000FF},
    };
    for (const auto& c : aCases) {
        EXPECT_EQ(
            GradientColour(c.pStops->data(), static_cast<int>(c.pStops->size()), c.nLength, c.nPos),
            c.clrExpected)
            << "length " << c.nLength << " position " << c.nPos;
    }
}

TEST(PreviewColourTest, GradientWithoutSpreadGivesTheFirstStop) {
    const int32_t aStops[] = {GREEN, RED};
    EXPECT_EQ(GradientColour(aStops, 1, 100, 60), uint32_t(GREEN)) << "one stop";
    EXPECT_EQ(GradientColour(aStops, 2, 0, 60), uint32_t(GREEN)) << "no length";
    EXPECT_EQ(GradientColour(aStops, 2, -4, 60), uint32_t(GREEN)) << "negative length";
    EXPECT_EQ(GradientColour(aStops, 0, 100, 60), 0u) << "no stops";
    EXPECT_EQ(GradientColour(nullptr, 2, 100, 60), 0u);
    // Bits above the colour do not leak into the result.
    const int32_t aDirty[] = {static_cast<int32_t>(0x7F0000FF), static_cast<int32_t>(0x7FFF0000)};
    EXPECT_EQ(GradientColour(aDirty, 2, 100, 100), 0xFF0000u);
}

TEST(PreviewColourTest, GradientOfHugeLengthsDoesNotOverflow) {
    const int32_t aStops[] = {0x000000, 0xFFFFFF, 0x000000};
    // Position × (stops − 1) exceeds 32 bits here.
    EXPECT_EQ(GradientColour(aStops, 3, 2000000000, 1000000000), 0xFFFFFFu);
}

TEST(PreviewColourTest, ScaleColourPerChannelTruncated) {
    struct {
        uint32_t clr;
        int nNum, nDen;
        uint32_t clrExpected;
    } aCases[] = {
        {0x0000FF, 20, 255, 0x000014},  {0xFFFFFF, 128, 255, 0x808080},
        {0x6A03FA, 5, 10, 0x35017D},    // 106 / 2 = 53, 3 / 2 = 1, 250 / 2 = 125
        {0x03C6FA, 2, 10, 0x002732},    // 3 × 0.2 = 0.6, 198 × 0.2 = 39.6, 250 × 0.2 = 50
        {0x123456, 300, 255, 0x123456}, // never brighter than the colour
        {0x123456, -3, 255, 0},         {0x123456, 1, 0, 0},
    };
    for (const auto& c : aCases) {
        EXPECT_EQ(ScaleColour(c.clr, c.nNum, c.nDen), c.clrExpected)
            << std::hex << c.clr << " × " << std::dec << c.nNum << " / " << c.nDen;
    }
}

} // namespace
