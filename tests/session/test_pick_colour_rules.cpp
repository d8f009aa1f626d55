// The preset-colour picker's colour list and the placing of its swatches.
#include <gtest/gtest.h>

#include "config/MouseDesc.h"
#include "session/PickColourRules.h"

namespace {

// Fills the first nCount entries with distinct colours, (i + 1) times 0x010203, giving 0x010203,
// 0x020406 and so on, and sets the claimed count separately so a test can make it disagree with
// the table.
MouseDesc WithColours(int nCount, int nClaimed) {
    MouseDesc ms;
    for (int i = 0; i < nCount; ++i)
        ms.PickColor[i] = PickColorEntry{0x010203u * uint32_t(i + 1), i + 1};
    ms.nPickColorNum = nClaimed;
    return ms;
}

TEST(PickColourRules, ColoursComeFromTheDescriptionOrTheDefaults) {
    const std::vector<uint32_t> vDefaults = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00,
                                             0x00FFFF, 0xFF00FF, 0xFFFFFF};
    EXPECT_EQ(PickColours(WithColours(0, 0)), vDefaults) << "none configured";
    // A negative claimed count such as -4 brings back the full default list, not an empty one.
    EXPECT_EQ(PickColours(WithColours(3, -4)), vDefaults) << "a broken count offers the defaults";
    EXPECT_EQ(PickColours(WithColours(3, 3)),
              (std::vector<uint32_t>{0x010203, 0x020406, 0x030609}));
    EXPECT_EQ(PickColours(WithColours(15, 15)).size(), 15u);
    EXPECT_EQ(PickColours(WithColours(15, 40)).size(), 15u) << "never beyond the table";
    MouseDesc ms = WithColours(1, 1);
    // The top byte 0xAB must be dropped, leaving 0x123456.
    ms.PickColor[0].clr = 0xAB123456;
    EXPECT_EQ(PickColours(ms), std::vector<uint32_t>{0x123456}) << "only the colour bytes";
}

TEST(PickColourRules, SwatchesStandCentredWithGapsByCount) {
    struct Case {
        int nCount, nGap, nFirst;
    } const aCases[] = {
        // 520 pixels wide: the row is n * 28 + (n - 1) * gap.
        {1, 20, 246}, {7, 20, 102}, {9, 20, 54}, {10, 10, 75},
        {12, 10, 37}, {13, 6, 42},  {15, 6, 8},
    };
    // Worked case for 7 swatches with gap 20: 7 * 28 + 6 * 20 = 316, so 520 - 316 = 204 pixels are
    // left over, and half of that puts the first left edge at 102.
    for (const Case& c : aCases) {
        EXPECT_EQ(PickSwatchGap(c.nCount), c.nGap) << c.nCount;
        const std::vector<int> v = PickSwatchLefts(c.nCount, 520);
        ASSERT_EQ(int(v.size()), c.nCount);
        EXPECT_EQ(v.front(), c.nFirst) << c.nCount;
        for (size_t i = 1; i < v.size(); ++i) {
            EXPECT_EQ(v[i] - v[i - 1], PICK_SWATCH_SIZE + c.nGap) << c.nCount;
        }
        // As much room on the right as on the left (one pixel more when the rest is odd).
        const int nRight = 520 - (v.back() + PICK_SWATCH_SIZE);
        // The right margin may exceed the left by at most one pixel, never the reverse.
        EXPECT_GE(nRight - v.front(), 0) << c.nCount;
        EXPECT_LE(nRight - v.front(), 1) << c.nCount;
    }
    // Zero swatches give an empty list.
    EXPECT_TRUE(PickSwatchLefts(0, 520).empty());
}

} // namespace
