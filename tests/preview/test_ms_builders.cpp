// The blocks the mouse lighting panel's choices give: type, size, interval by speed, the
// colours (scaled by the brightness where the effect scales them) and the type's fields.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "preview/MsPreviewBuilders.h"
#include "preview/PreviewAnimator.h"

namespace F = PreviewField;

namespace {

// Only three of the seven tail colours are non-zero; the train blocks below keep those three in
// this order.
const uint32_t kTail[7] = {0x0000FF, 0, 0x00FF00, 0, 0, 0xFF0000, 0};
constexpr int kMsFwTail = 0x13; // low nibble 3: the tail effects exist

// Every block in this file is built against kTail with its count of 7. By default the direction is
// not down and the controller has the tail effects.
CPreviewBlock Build(int nEffect, int nSpeed, int nLevel, std::vector<uint32_t> vColours,
                    bool bDown = false, int nMsFw = kMsFwTail) {
    CMsPreviewChoice c;
    c.nEffect = nEffect;
    c.nSpeed = nSpeed;
    c.nBrightness = nLevel;
    c.vColours = std::move(vColours);
    c.bDown = bDown;
    return BuildMsEffectPreview(c, nMsFw, kTail, 7);
}

// Levels 1 to 4 map to 2, 5, 8 and 10, and any other level maps to 9. The cases below show colours
// scaled to factor / 10 per channel, truncated.
TEST(MsPreviewBuildersTest, BrightnessFactorByLevel) {
    const std::pair<int, int> aCases[] = {{1, 2}, {2, 5}, {3, 8}, {4, 10}, {0, 9}, {5, 9}, {-1, 9}};
    for (const auto& [nLevel, nFactor] : aCases) {
        EXPECT_EQ(MsBrightnessFactor(nLevel), nFactor) << "level " << nLevel;
    }
}

// The wave's interval is 20 at every speed; its speed sets WAVE_STEP instead. 16 bytes is a block
// with no type fields, which every effect without a preview gets. Effects 3 and 7 get it too on
// controllers whose low nibble is not 3, such as 0x10 and 0x14.
TEST(MsPreviewBuildersTest, EachEffectGivesItsTypeSizeAndInterval) {
    struct {
        int nEffect;
        int nSpeed;
        int nMsFw;
        int32_t nType;
        size_t nBytes;
        int32_t nInterval;
    } aCases[] = {
        {0, 1, kMsFwTail, PREVIEW_WAVE, 1712, 20},
        {0, 3, kMsFwTail, PREVIEW_WAVE, 1712, 20},
        {1, 2, kMsFwTail, PREVIEW_STATIC, 16, 0},
        {2, 1, kMsFwTail, PREVIEW_BREATHING, 84, 70},
        {2, 2, kMsFwTail, PREVIEW_BREATHING, 84, 50},
        {2, 3, kMsFwTail, PREVIEW_BREATHING, 84, 30},
        {4, 1, kMsFwTail, PREVIEW_FLOW, 64, 200},
        {4, 2, kMsFwTail, PREVIEW_FLOW, 64, 100},
        {4, 3, kMsFwTail, PREVIEW_FLOW, 64, 30},
        {6, 1, kMsFwTail, PREVIEW_ALTERNATE, 64, 350},
        {6, 2, kMsFwTail, PREVIEW_ALTERNATE, 64, 250},
        {6, 3, kMsFwTail, PREVIEW_ALTERNATE, 64, 150},
        {8, 1, kMsFwTail, PREVIEW_ROTATE, 120, 600},
        {8, 2, kMsFwTail, PREVIEW_ROTATE, 120, 400},
        {8, 3, kMsFwTail, PREVIEW_ROTATE, 120, 150},
        {3, 2, kMsFwTail, PREVIEW_TRAIN, 136, 18},
        {7, 2, kMsFwTail, PREVIEW_TRAIN, 136, 18},
        // The tail effects only for controllers whose low nibble is 3.
        {3, 2, 0x10, PREVIEW_NONE, 16, 0},
        {7, 2, 0x14, PREVIEW_NONE, 16, 0},
        {5, 2, kMsFwTail, PREVIEW_NONE, 16, 0},
        {9, 2, kMsFwTail, PREVIEW_NONE, 16, 0},
        {-1, 2, kMsFwTail, PREVIEW_NONE, 16, 0},
        // A speed outside 1..3 counts as the nearest.
        {4, 0, kMsFwTail, PREVIEW_FLOW, 64, 200},
        {4, 9, kMsFwTail, PREVIEW_FLOW, 64, 30},
    };
    for (const auto& c : aCases) {
        // All cases use level 4, factor 10, so no colour is scaled here.
        const CPreviewBlock block = Build(c.nEffect, c.nSpeed, 4, {0x0000FF}, false, c.nMsFw);
        EXPECT_EQ(block.Type(), c.nType) << "effect " << c.nEffect << " MsFw " << c.nMsFw;
        EXPECT_EQ(block.Bytes(), c.nBytes) << "effect " << c.nEffect;
        // Each block records its own byte count in its size field.
        EXPECT_EQ(block.Get(F::SIZE), static_cast<int32_t>(c.nBytes)) << "effect " << c.nEffect;
        EXPECT_EQ(block.Interval(), c.nInterval) << "effect " << c.nEffect << " speed " << c.nSpeed;
    }
}

// Only the first colour is used, at field 3; level 4 leaves 0x3366FF as it is.
TEST(MsPreviewBuildersTest, StaticTakesTheFirstColourScaled) {
    EXPECT_EQ(Build(1, 2, 4, {0x3366FF, 0x00FF00}).Get(3), 0x3366FF);
    // Level 2: factor 5, half of each channel.
    EXPECT_EQ(Build(1, 2, 2, {0x3366FF}).Get(3), 0x19337F);
    EXPECT_EQ(Build(1, 2, 4, {}).Get(3), 0) << "no colour selected: the light is off";
}

// Level 1 would scale other effects to a fifth, but breathing copies the colours unchanged into
// fields 3 onward. It starts falling from the top level, 255, at colour 0.
TEST(MsPreviewBuildersTest, BreathingTakesTheSelectedColoursAsTheyAre) {
    const CPreviewBlock block = Build(2, 2, 1, {0x0000FF, 0x00FF00, 0xFF0000});
    EXPECT_EQ(block.Get(3), 0x0000FF);
    EXPECT_EQ(block.Get(4), 0x00FF00);
    EXPECT_EQ(block.Get(5), 0xFF0000);
    const std::pair<size_t, int32_t> aFields[] = {{F::BREATH_COUNT, 3},   {F::BREATH_RISING, 0},
                                                  {F::BREATH_LOW, 20},    {F::BREATH_HIGH, 255},
                                                  {F::BREATH_LEVEL, 255}, {F::BREATH_INDEX, 0}};
    for (const auto& [nField, nValue] : aFields) {
        EXPECT_EQ(block.Get(nField), nValue) << "field " << nField;
    }
    // More colours than the block holds: the first ten.
    const CPreviewBlock many = Build(2, 2, 4, std::vector<uint32_t>(15, 0x010203));
    EXPECT_EQ(many.Get(F::BREATH_COUNT), 10);
}

TEST(MsPreviewBuildersTest, AlternatingTakesTwoColoursScaled) {
    // Level 3: factor 8.
    const CPreviewBlock block = Build(6, 2, 3, {0x0000FF, 0x646464, 0x00FF00});
    EXPECT_EQ(block.Get(3), 0x0000CC);
    EXPECT_EQ(block.Get(4), 0x505050);
    EXPECT_EQ(block.Get(5), 0) << "only two colours";
    EXPECT_EQ(block.Get(F::ALT_COUNT), 2);
    EXPECT_EQ(block.Get(F::ALT_INDEX), 0);
}

TEST(MsPreviewBuildersTest, FlowAndRotatingRunThroughTheFixedColours) {
    // Flow ignores the selected colours and the brightness level: the stops are the fixed colours
    // unscaled.
    const CPreviewBlock flow = Build(4, 2, 1, {});
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(flow.Get(3 + i), static_cast<int32_t>(MS_PREVIEW_COLOURS[i])) << "stop " << i;
    }
    EXPECT_EQ(flow.Get(10), 0x0000FF) << "the first again, closing the loop";
    EXPECT_EQ(flow.Get(F::FLOW_STOPS), 8);
    EXPECT_EQ(flow.Get(F::FLOW_LENGTH), 200);
    EXPECT_EQ(flow.Get(F::FLOW_POS), 0);

    // Level 1: factor 2. 0x6A03FA → 21, 0, 50.
    const CPreviewBlock rot = Build(8, 2, 1, {});
    EXPECT_EQ(rot.Get(3), 0x000033);
    EXPECT_EQ(rot.Get(8), 0x150032);
    const std::pair<size_t, int32_t> aFields[] = {
        {F::ROT_COUNT, 7},   {F::ROT_START, 0},    {F::ROT_ROWS, 3},
        {F::ROT_BANDS, 150}, {F::ROT_LENGTH, 420}, {F::ROT_DIR, PREVIEW_DIR_FORWARD}};
    for (const auto& [nField, nValue] : aFields) {
        EXPECT_EQ(rot.Get(nField), nValue) << "field " << nField;
    }
}

// The 150 band positions run 0, 2, … 298 going forward and 298, 296, … 0 going down; speed sets
// only the step, 5, 10 or 18.
TEST(MsPreviewBuildersTest, WaveBandsStartTwoApartInTheDirectionsOrder) {
    struct {
        int nSpeed;
        bool bDown;
        int32_t nStep;
        int32_t nFirst, nSecond, nLast; // positions of bands 0, 1, 149
    } aCases[] = {
        {1, false, 5, 0, 2, 298},
        {2, false, 10, 0, 2, 298},
        {3, true, 18, 298, 296, 0},
    };
    for (const auto& c : aCases) {
        const CPreviewBlock block = Build(0, c.nSpeed, 4, {}, c.bDown);
        EXPECT_EQ(block.Get(F::WAVE_STEP), c.nStep) << "speed " << c.nSpeed;
        EXPECT_EQ(block.Get(F::WAVE_POS), c.nFirst);
        EXPECT_EQ(block.Get(F::WAVE_POS + 1), c.nSecond);
        EXPECT_EQ(block.Get(F::WAVE_POS + 149), c.nLast);
        EXPECT_EQ(block.Get(F::WAVE_POS + 150), 0) << "no band past the 150th";
        EXPECT_EQ(block.Get(F::WAVE_STOPS), 8);
        EXPECT_EQ(block.Get(F::WAVE_ROWS), 3);
        EXPECT_EQ(block.Get(F::WAVE_BANDS), 150);
        EXPECT_EQ(block.Get(F::WAVE_LENGTH), 1000);
    }
    // Level 3 (factor 8): white → 204 each; the loop closes with the scaled first colour.
    const CPreviewBlock dim = Build(0, 2, 3, {});
    EXPECT_EQ(dim.Get(5), 0xCCCCCC);
    EXPECT_EQ(dim.Get(10), 0x0000CC);
}

TEST(MsPreviewBuildersTest, TrainTakesTheNonZeroTailColoursScaled) {
    // At level 2 each kept colour's 255 halves to 127 (0x7F). Speed 1 gives step 2, and this
    // effect bounces and starts going back.
    const CPreviewBlock bounce = Build(3, 1, 2, {});
    EXPECT_EQ(bounce.Get(F::TRAIN_COUNT), 3);
    EXPECT_EQ(bounce.Get(3), 0x00007F);
    EXPECT_EQ(bounce.Get(4), 0x007F00);
    EXPECT_EQ(bounce.Get(5), 0x7F0000);
    EXPECT_EQ(bounce.Get(F::TRAIN_BOUNCE), 1);
    EXPECT_EQ(bounce.Get(F::TRAIN_STEP), 2);
    const std::pair<size_t, int32_t> aFields[] = {{F::TRAIN_START, 0},
                                                  {F::TRAIN_ROWS, 3},
                                                  {F::TRAIN_BANDS, 150},
                                                  {F::TRAIN_LENGTH, 420},
                                                  {F::TRAIN_DIR, PREVIEW_DIR_BACK},
                                                  {F::TRAIN_HEAD, 0},
                                                  {F::TRAIN_POS, 0}};
    for (const auto& [nField, nValue] : aFields) {
        EXPECT_EQ(bounce.Get(nField), nValue) << "field " << nField;
    }
    // Effect 7 runs without bouncing; its step is 4 at speed 2 and 6 at speed 3.
    const CPreviewBlock run = Build(7, 3, 4, {});
    EXPECT_EQ(run.Get(F::TRAIN_BOUNCE), 0);
    EXPECT_EQ(run.Get(F::TRAIN_STEP), 6);
    EXPECT_EQ(Build(7, 2, 4, {}).Get(F::TRAIN_STEP), 4);
}

// Each effect plays into 380 row colours for at most 40 frames. It passes once any row differs
// from kUnlit, so static and breathing blocks pass on their first frame.
TEST(MsPreviewBuildersTest, EveryBuiltBlockLightsTheRowsOfAPicture) {
    // The builders and the frames agree on the fields: each effect with lights lights rows.
    for (int nEffect : {0, 1, 2, 3, 4, 6, 7, 8}) {
        CPreviewAnimator anim;
        anim.SetBlock(Build(nEffect, 2, 4, {0x0000FF, 0x00FF00}));
        std::vector<uint32_t> vRows(380, 0);
        bool bLit = false;
        // The loop stops at the first frame with a lit row.
        for (int f = 0; f < 40 && !bLit; ++f) {
            anim.NextFrame(vRows.data(), 380);
            for (uint32_t clr : vRows)
                bLit = bLit || clr != CPreviewAnimator::kUnlit;
        }
        EXPECT_TRUE(bLit) << "effect " << nEffect;
    }
}

} // namespace
