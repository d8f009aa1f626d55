// The ring of cells round the pad's lit edge: strip lengths, the 3-pixel cells with their
// shorter last cell, the numbering round the pad, the cap on the cell count, and which cell
// a mask pixel belongs to.
#include <gtest/gtest.h>

#include "preview/PadRing.h"

namespace {

using CBox = CPadRing::CBox;

CPadRing DefaultRing() {
    CPadRing ring;
    EXPECT_TRUE(ring.Build(23, 47, 484, 372, 16));
    return ring;
}

TEST(PadRing, DefaultPointsGiveTheStripsAndCells) {
    const CPadRing ring = DefaultRing();
    struct Case {
        int nStrip;
        CBox box;
        int64_t nLength;
        int nFirst, nCells;
        CBox first, last;
    };
    const Case aCases[] = {
        // Top: right to left, 477 / 3 = 159 cells.
        {CPadRing::TOP, {15, 31, 492, 47}, 477, 0, 159, {489, 31, 492, 47}, {15, 31, 18, 47}},
        // Left: top to bottom, 108 cells of 3 and one of 1 pixel at the bottom.
        {CPadRing::LEFT, {7, 47, 23, 372}, 325, 159, 109, {7, 47, 23, 50}, {7, 371, 23, 372}},
        // Bottom: left to right.
        {CPadRing::BOTTOM,
         {15, 372, 492, 388},
         477,
         268,
         159,
         {15, 372, 18, 388},
         {489, 372, 492, 388}},
        // Right: bottom to top, the 1-pixel cell at the top.
        {CPadRing::RIGHT,
         {484, 47, 500, 372},
         325,
         427,
         109,
         {484, 369, 500, 372},
         {484, 47, 500, 48}},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.nStrip);
        EXPECT_EQ(ring.Strip(c.nStrip), c.box);
        EXPECT_EQ(ring.StripLength(c.nStrip), c.nLength);
        EXPECT_EQ(ring.StripFirstCell(c.nStrip), c.nFirst);
        ASSERT_EQ(ring.StripCells(c.nStrip), c.nCells);
        EXPECT_EQ(ring.Cell(c.nFirst), c.first);
        EXPECT_EQ(ring.Cell(c.nFirst + c.nCells - 1), c.last);
    }
    EXPECT_EQ(ring.Count(), 536);
    // Every cell but the strips' last is 3 pixels along the strip and 16 across.
    for (int i = 0; i < ring.Count(); ++i) {
        const CBox& b = ring.Cell(i);
        const bool bHorizontal = i < 159 || (i >= 268 && i < 427);
        const int nAlong = bHorizontal ? b.Width() : b.Height();
        const int nAcross = bHorizontal ? b.Height() : b.Width();
        EXPECT_EQ(nAcross, 16) << "cell " << i;
        if (i != 267 && i != 535) {
            EXPECT_EQ(nAlong, 3) << "cell " << i;
        }
    }
}

TEST(PadRing, FourPixelStripsAreACellOfThreeAndOneOfOne) {
    CPadRing ring;
    // Width 2 and 2 pixels between the points: every strip is 4 pixels long.
    ASSERT_TRUE(ring.Build(10, 10, 12, 14, 2));
    const CBox aExpected[] = {
        {10, 8, 13, 10},  {9, 8, 10, 10},   // top, right to left
        {8, 10, 10, 13},  {8, 13, 10, 14},  // left, top to bottom
        {9, 14, 12, 16},  {12, 14, 13, 16}, // bottom, left to right
        {12, 11, 14, 14}, {12, 10, 14, 11}, // right, bottom to top
    };
    ASSERT_EQ(ring.Count(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(ring.Cell(i), aExpected[i]) << "cell " << i;
    }
}

TEST(PadRing, MoreThan820CellsAreCutTo820) {
    struct Case {
        int x2, y2, nWidth;
        bool bWhole;
        int aStripCells[4];
    };
    const Case aCases[] = {
        // 102 + 308 + 102 + 308 = 820: whole.
        {304, 924, 3, true, {102, 308, 102, 308}},
        // One pixel taller: 822 cells, the last two go.
        {304, 925, 3, false, {102, 309, 102, 307}},
        // Far too many: the right strip keeps none.
        {1000, 1000, 4, false, {335, 334, 151, 0}},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.y2);
        CPadRing ring;
        EXPECT_EQ(ring.Build(0, 0, c.x2, c.y2, c.nWidth), c.bWhole);
        EXPECT_EQ(ring.Count(), CPadRing::kMaxCells);
        for (int s = 0; s < CPadRing::STRIPS; ++s) {
            EXPECT_EQ(ring.StripCells(s), c.aStripCells[s]) << "strip " << s;
        }
    }
    // A pixel by a strip the cut emptied belongs to a cell the ring kept.
    CPadRing ring;
    ring.Build(0, 0, 1000, 1000, 4);
    EXPECT_EQ(ring.CellAt(1001, 500), 0);
}

TEST(PadRing, EmptyAndSwappedCorners) {
    CPadRing ring;
    EXPECT_TRUE(ring.Build(23, 47, 484, 372, 0));
    EXPECT_EQ(ring.Count(), 0);
    EXPECT_EQ(ring.CellAt(20, 40), -1);
    // Corners given the wrong way round span the same rectangle.
    CPadRing swapped;
    ASSERT_TRUE(swapped.Build(484, 372, 23, 47, 16));
    const CPadRing normal = DefaultRing();
    ASSERT_EQ(swapped.Count(), normal.Count());
    for (int i = 0; i < normal.Count(); ++i) {
        EXPECT_EQ(swapped.Cell(i), normal.Cell(i));
    }
    // Absurd corners do not overflow: the ring is cut, not garbage.
    CPadRing huge;
    EXPECT_FALSE(huge.Build(-2147483647, -2147483647, 2147483647, 2147483647, 2147483647));
    EXPECT_EQ(huge.Count(), CPadRing::kMaxCells);
}

TEST(PadRing, MaskPixelsBelongToTheNearestCell) {
    const CPadRing ring = DefaultRing();
    struct Case {
        int x, y, nCell;
    };
    const Case aCases[] = {
        {491, 46, 0},   // inside the first cell
        {15, 31, 158},  // the top strip's left end
        {7, 31, 158},   // outside both the top and left strip: the top one is nearer
        {10, 371, 267}, // the left strip's 1-pixel cell
        {250, 200, 80}, // inside the pad: the top edge is nearest (154 pixels)
        {600, 40, 535}, // beyond the right end: the right strip's top cell
        {499, 200, 427 + (371 - 200) / 3},
        {300, 390, 268 + (300 - 15) / 3},
    };
    for (const Case& c : aCases) {
        EXPECT_EQ(ring.CellAt(c.x, c.y), c.nCell) << c.x << "," << c.y;
    }
    // Every pixel of every cell belongs to that cell.
    for (int i = 0; i < ring.Count(); ++i) {
        const CBox& b = ring.Cell(i);
        for (int y = b.nTop; y < b.nBottom; ++y)
            for (int x = b.nLeft; x < b.nRight; ++x) {
                if (ring.CellAt(x, y) != i) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " not in cell " << i;
                    return;
                }
            }
    }
}

} // namespace
