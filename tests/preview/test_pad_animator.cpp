// The pad ring's frames (every cell's light and how the block's state moves on, worked out by
// hand on small rings) and the blocks the pad lighting panel's choices give.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "preview/MsPreviewBuilders.h"
#include "preview/PadAnimator.h"
#include "preview/PadPreviewBuilders.h"
#include "preview/PadRing.h"
#include "preview/PreviewColour.h"

namespace F = PadField;
namespace P = PreviewField;

namespace {

constexpr uint32_t UNLIT = PREVIEW_UNLIT;
constexpr int32_t RED = 0x0000FF, GREEN = 0x00FF00, BLUE = 0xFF0000;

CPreviewBlock PadBlock(int32_t nType, std::initializer_list<int32_t> colours,
                       std::initializer_list<std::pair<size_t, int32_t>> fields) {
    CPreviewBlock block(F::FIELDS * 4);
    block.Set(P::TYPE, nType);
    block.Set(P::INTERVAL, 40);
    size_t i = 0;
    for (int32_t clr : colours)
        block.Set(P::COLOURS + i++, clr);
    block.Set(F::COUNT, static_cast<int32_t>(colours.size()));
    for (const auto& [nField, nValue] : fields)
        block.Set(nField, nValue);
    return block;
}

std::vector<uint32_t> Next(CPadAnimator& anim, int nCells) {
    std::vector<uint32_t> v(static_cast<size_t>(nCells), 0x123456);
    anim.NextFrame(v.data(), nCells);
    return v;
}

using V = std::vector<uint32_t>;

TEST(PadAnimator, RingGradientTurnsRoundTheCells) {
    // 200 red to 200 green and back: places 0, 250, 500, 750 on four cells.
    const CPreviewBlock block = PadBlock(PAD_PREVIEW_GRADIENT, {0xC8, 0xC800, 0xC8},
                                         {{F::GRAD_STEP, 100}, {F::GRAD_PLACE, 0}});
    CPadAnimator anim;
    anim.SetBlock(block);
    EXPECT_EQ(Next(anim, 4), (V{0x0000C8, 0x006464, 0x00C800, 0x006464}));
    EXPECT_EQ(anim.Block().Get(F::GRAD_PLACE), 100);
    // Places 100, 350, 600, 850.
    EXPECT_EQ(Next(anim, 4), (V{0x0028A0, 0x008C3C, 0x00A028, 0x003C8C}));
    // Turned round, the place goes back past 0 to 900.
    CPreviewBlock back = block;
    back.Set(F::GRAD_DIR, PREVIEW_DIR_BACK);
    anim.SetBlock(back);
    Next(anim, 4);
    EXPECT_EQ(anim.Block().Get(F::GRAD_PLACE), 900);
    EXPECT_EQ(Next(anim, 4)[0], 0x0028A0u); // place 900: 4/5 of the way back to red
}

TEST(PadAnimator, RunnersLightTheirTailsAndMoveOn) {
    // Ten cells at places 0, 100, ... 900; heads at 50 and 550, tails 300 long, dimming.
    const CPreviewBlock block = PadBlock(PAD_PREVIEW_RUNNERS, {RED, BLUE},
                                         {{F::RUN_HEADS, 2},
                                          {F::RUN_PLACE, 50},
                                          {F::RUN_LENGTH, 300},
                                          {F::RUN_FADE, 1},
                                          {F::RUN_STEP, 100}});
    CPadAnimator anim;
    anim.SetBlock(block);
    EXPECT_EQ(Next(anim, 10),
              (V{0xD4, UNLIT, UNLIT, 0x2A0000, 0x7F0000, 0xD40000, UNLIT, UNLIT, 0x2A, 0x7F}));
    EXPECT_EQ(anim.Block().Get(F::RUN_PLACE), 150);
    // One cell on: heads at 150 and 650.
    EXPECT_EQ(Next(anim, 10),
              (V{0x7F, 0xD4, UNLIT, UNLIT, 0x2A0000, 0x7F0000, 0xD40000, UNLIT, UNLIT, 0x2A}));
    // Without dimming and running back: the cells ahead of the head in rising order.
    CPreviewBlock plain = block;
    plain.Set(F::RUN_FADE, 0);
    plain.Set(F::RUN_DIR, PREVIEW_DIR_BACK);
    anim.SetBlock(plain);
    EXPECT_EQ(Next(anim, 10), (V{UNLIT, RED, RED, RED, UNLIT, UNLIT, BLUE, BLUE, BLUE, UNLIT}));
    EXPECT_EQ(anim.Block().Get(F::RUN_PLACE), 950);
}

TEST(PadAnimator, SparkleFlaresCellsAndFadesThem) {
    const CPreviewBlock block =
        PadBlock(PAD_PREVIEW_SPARKLE, {RED, GREEN},
                 {{F::SPARK_SEED, 1}, {F::SPARK_FADE, 100}, {F::SPARK_NEW, 1}, {F::SPARK_NEXT, 0}});
    CPadAnimator anim;
    anim.SetBlock(block);
    // Dark at first; the generator then picks cells 2, 2, 1.
    EXPECT_EQ(Next(anim, 4), (V{UNLIT, UNLIT, UNLIT, UNLIT}));
    EXPECT_EQ(Next(anim, 4), (V{UNLIT, UNLIT, 0xFF, UNLIT}));
    EXPECT_EQ(Next(anim, 4), (V{UNLIT, UNLIT, 0xFF00, UNLIT}));
    EXPECT_EQ(Next(anim, 4), (V{UNLIT, 0xFF, 0x9B00, UNLIT}));
    // A new block forgets the cells' levels.
    anim.SetBlock(block);
    EXPECT_EQ(Next(anim, 4), (V{UNLIT, UNLIT, UNLIT, UNLIT}));
}

TEST(PadAnimator, WholePadTypesAndBadBlocks) {
    CPadAnimator anim;
    anim.SetBlock(BuildStaticPreview(0x102030));
    EXPECT_EQ(Next(anim, 5), V(5, 0x102030));
    // Alternating: all cells change together.
    anim.SetBlock(BuildAlternatePreview(1, 10, {RED, BLUE}));
    EXPECT_EQ(Next(anim, 3), V(3, RED));
    EXPECT_EQ(Next(anim, 3), V(3, BLUE));
    // No lights, an unknown type, a block cut short, no cells: nothing lit, nothing broken.
    for (const CPreviewBlock& bad :
         {BuildNoLightPreview(), PadBlock(99, {RED}, {}), CPreviewBlock(8), CPreviewBlock()}) {
        anim.SetBlock(bad);
        EXPECT_EQ(Next(anim, 4), V(4, UNLIT));
    }
    CPreviewBlock shortRunners = PadBlock(PAD_PREVIEW_RUNNERS, {RED}, {{F::RUN_HEADS, 3}});
    anim.SetBlock(CPreviewBlock::FromBytes(shortRunners.Data(), 15 * 4));
    EXPECT_EQ(Next(anim, 4), V(4, UNLIT));
    anim.SetBlock(PadBlock(PAD_PREVIEW_SPARKLE, {RED}, {{F::SPARK_NEW, 5}}));
    anim.NextFrame(nullptr, 0);
    Next(anim, 0);
    // The most cells a ring has, each given a light.
    anim.SetBlock(PadBlock(PAD_PREVIEW_SPARKLE, {RED}, {{F::SPARK_NEW, 1000}}));
    Next(anim, CPadRing::kMaxCells);
    const V v = Next(anim, CPadRing::kMaxCells);
    for (uint32_t clr : v) {
        EXPECT_NE(clr, 0x123456u);
    }
}

TEST(PadPreviewBuilders, EffectsGiveTheirBlocks) {
    struct Case {
        int nEffect;
        int32_t nType;
        int32_t nInterval;
    };
    const Case aCases[] = {
        {0, PREVIEW_STATIC, 0},
        {1, PREVIEW_FLOW, 100},
        {2, PREVIEW_BREATHING, 50},
        {3, PREVIEW_ALTERNATE, 250},
        {4, PAD_PREVIEW_GRADIENT, PAD_RING_INTERVAL},
        {5, PAD_PREVIEW_RUNNERS, PAD_RING_INTERVAL},
        {6, PAD_PREVIEW_GRADIENT, PAD_RING_INTERVAL},
        {7, PAD_PREVIEW_RUNNERS, PAD_RING_INTERVAL},
        {8, PAD_PREVIEW_RUNNERS, PAD_RING_INTERVAL},
        {9, PAD_PREVIEW_SPARKLE, PAD_RING_INTERVAL},
        {10, PREVIEW_NONE, 0},
        {11, PREVIEW_NONE, 0},
    };
    for (const Case& c : aCases) {
        CPadPreviewChoice choice;
        choice.nEffect = c.nEffect;
        choice.nSpeed = 7; // the middle fifth
        choice.vColours = {RED, GREEN, BLUE};
        const CPreviewBlock block = BuildPadEffectPreview(choice);
        EXPECT_EQ(block.Type(), c.nType) << "effect " << c.nEffect;
        EXPECT_EQ(block.Interval(), c.nInterval) << "effect " << c.nEffect;
    }
}

TEST(PadPreviewBuilders, ColoursSpeedBrightnessAndDirection) {
    CPadPreviewChoice choice;
    choice.vColours = {0x0000FF, 0x00FF00, 0xFF0000};
    choice.nBrightness = 2; // half: 255 → 127
    choice.nSpeed = 15;
    choice.bSecondDirection = true;
    // The wave: the three colours scaled and the first again, turning back 30 a frame.
    choice.nEffect = 4;
    CPreviewBlock block = BuildPadEffectPreview(choice);
    EXPECT_EQ(block.Get(F::COUNT), 4);
    EXPECT_EQ(block.Get(P::COLOURS), 0x7F);
    EXPECT_EQ(block.Get(P::COLOURS + 2), 0x7F0000);
    EXPECT_EQ(block.Get(P::COLOURS + 3), 0x7F);
    EXPECT_EQ(block.Get(F::GRAD_STEP), 30);
    EXPECT_EQ(block.Get(F::GRAD_DIR), PREVIEW_DIR_BACK);
    // The running light: a segment per colour, half the gap between them.
    choice.nEffect = 5;
    block = BuildPadEffectPreview(choice);
    EXPECT_EQ(block.Get(F::RUN_HEADS), 3);
    EXPECT_EQ(block.Get(F::RUN_LENGTH), 166);
    EXPECT_EQ(block.Get(F::RUN_FADE), 0);
    EXPECT_EQ(block.Get(F::RUN_DIR), PREVIEW_DIR_BACK);
    // The twin comet: two dimming heads.
    choice.nEffect = 8;
    block = BuildPadEffectPreview(choice);
    EXPECT_EQ(block.Get(F::RUN_HEADS), 2);
    EXPECT_EQ(block.Get(F::RUN_FADE), 1);
    // The colour flow runs through the pad's colours, not the mouse's fixed ones.
    choice.nEffect = 1;
    block = BuildPadEffectPreview(choice);
    EXPECT_EQ(block.Get(P::FLOW_STOPS), 4);
    EXPECT_EQ(block.Get(P::COLOURS + 1), 0x7F00);
    EXPECT_EQ(block.Get(P::COLOURS + 3), 0x7F);
    EXPECT_EQ(block.Interval(), 30); // speed 15: the fastest
    // Alternating takes every colour in turn.
    choice.nEffect = 3;
    EXPECT_EQ(BuildPadEffectPreview(choice).Get(P::ALT_COUNT), 3);
    // Static: the first colour, scaled.
    choice.nEffect = 0;
    EXPECT_EQ(BuildPadEffectPreview(choice).Get(P::COLOURS), 0x7F);
    // Without a colour a coloured effect has nothing to show; the rainbow has its own.
    choice.vColours.clear();
    EXPECT_EQ(BuildPadEffectPreview(choice).Type(), PREVIEW_NONE);
    choice.nEffect = 6;
    block = BuildPadEffectPreview(choice);
    EXPECT_EQ(block.Type(), PAD_PREVIEW_GRADIENT);
    EXPECT_EQ(block.Get(F::COUNT), 8);
}

TEST(PadPreviewBuilders, SpeedClasses) {
    const int aExpected[16] = {1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3};
    for (int s = 0; s <= 15; ++s) {
        EXPECT_EQ(PadSpeedClass(s), aExpected[s]) << s;
    }
}

} // namespace
