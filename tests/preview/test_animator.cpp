// The frames of every preview type: the row lights each frame gives and how the block's
// state fields move on, against values worked out by hand on small blocks.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "preview/PreviewAnimator.h"

namespace F = PreviewField;

namespace {

constexpr int32_t RED = 0x0000FF, GREEN = 0x00FF00, BLUE = 0xFF0000;
constexpr uint32_t UNLIT = CPreviewAnimator::kUnlit;

CPreviewBlock MakeBlock(size_t nFields, int32_t nType, int32_t nInterval,
                        std::initializer_list<std::pair<size_t, int32_t>> fields) {
    CPreviewBlock block(nFields * 4);
    block.Set(F::TYPE, nType);
    block.Set(F::INTERVAL, nInterval);
    for (const auto& [nField, nValue] : fields)
        block.Set(nField, nValue);
    return block;
}

// The row lights of the next frame.
std::vector<uint32_t> Next(CPreviewAnimator& anim, int nRows) {
    std::vector<uint32_t> v(static_cast<size_t>(nRows), 0x123456);
    anim.NextFrame(v.data(), nRows);
    return v;
}

// The one colour of a frame whose rows all share it (fails the test otherwise).
uint32_t NextUniform(CPreviewAnimator& anim) {
    const std::vector<uint32_t> v = Next(anim, 4);
    for (uint32_t clr : v) {
        EXPECT_EQ(clr, v[0]) << "a one-colour type gave rows different colours";
    }
    return v[0];
}

TEST(PreviewAnimatorTest, OneColourTypesStepByTheirRules) {
    struct {
        const char* pszName;
        CPreviewBlock block;
        std::vector<uint32_t> vFrames; // the colours of the first frames, in order
    } aCases[] = {
        {"static",
         MakeBlock(4, PREVIEW_STATIC, 0, {{3, 0x123456}}),
         {0x123456, 0x123456, 0x123456}},
        {"alternating",
         MakeBlock(16, PREVIEW_ALTERNATE, 250, {{3, RED}, {4, BLUE}, {13, 2}}),
         {uint32_t(RED), uint32_t(BLUE), uint32_t(RED), uint32_t(BLUE)}},
        {"alternating from its stored index",
         MakeBlock(16, PREVIEW_ALTERNATE, 250, {{3, RED}, {4, BLUE}, {5, GREEN}, {13, 3}, {14, 2}}),
         {uint32_t(GREEN), uint32_t(RED), uint32_t(BLUE)}},
        // Two stops over 4 steps: 0, 63.75, 127.5, 191.25 of the way, then 0 again.
        {"colour flow",
         MakeBlock(16, PREVIEW_FLOW, 100, {{3, RED}, {4, BLUE}, {13, 2}, {14, 4}, {15, 0}}),
         {0x0000FF, 0x3F00BF, 0x7F007F, 0xBF003F, 0x0000FF}},
        // Levels 255, 250, 245 of red, falling.
        {"breathing",
         MakeBlock(21, PREVIEW_BREATHING, 50,
                   {{3, RED}, {13, 1}, {14, 0}, {15, 20}, {16, 255}, {17, 255}}),
         {0x0000FF, 0x0000FA, 0x0000F5}},
    };
    for (auto& c : aCases) {
        CPreviewAnimator anim;
        anim.SetBlock(c.block);
        for (size_t i = 0; i < c.vFrames.size(); ++i) {
            EXPECT_EQ(NextUniform(anim), c.vFrames[i]) << c.pszName << ", frame " << i;
        }
        EXPECT_EQ(anim.FrameCount(), static_cast<int>(c.vFrames.size())) << c.pszName;
    }
}

TEST(PreviewAnimatorTest, BreathingSwitchesColourEachTimeItFallsTo20) {
    CPreviewAnimator anim;
    anim.SetBlock(MakeBlock(
        21, PREVIEW_BREATHING, 50,
        {{3, RED}, {4, GREEN}, {13, 2}, {14, 0}, {15, 20}, {16, 255}, {17, 255}, {20, 0}}));
    // From 255 down to 20 takes 47 steps of 5, back up another 47.
    struct {
        int nFrame;
        uint32_t clr;
    } aExpected[] = {
        {0, 0x0000FF},   {1, 0x0000FA},   {46, 0x000019}, // red, falling
        {47, 0x001400},                                   // at 20: green from here, rising
        {48, 0x001900},  {94, 0x00FF00},                  // up to 255
        {95, 0x00FA00},  {140, 0x001900},                 // falling again
        {141, 0x000014},                                  // at 20 once more: red
    };
    std::vector<uint32_t> vFrames;
    std::vector<int> vSwitches; // frames whose hue differs from the frame before
    for (int i = 0; i < 300; ++i) {
        vFrames.push_back(NextUniform(anim));
        const bool bRed = (vFrames.back() & 0xFF) != 0;
        if (i > 0 && bRed != ((vFrames[vFrames.size() - 2] & 0xFF) != 0))
            vSwitches.push_back(i);
    }
    for (const auto& e : aExpected) {
        EXPECT_EQ(vFrames[static_cast<size_t>(e.nFrame)], e.clr) << "frame " << e.nFrame;
    }
    EXPECT_EQ(vSwitches, (std::vector<int>{47, 141, 235}));
}

TEST(PreviewAnimatorTest, WaveBandsTakeTheirGradientPositionsAndWrap) {
    // Two stops over a length of 10, three bands of one row at 0, 5 and 9, step 4.
    CPreviewBlock block(428 * 4);
    block.Set(F::TYPE, PREVIEW_WAVE);
    block.Set(F::INTERVAL, 20);
    block.Set(3, RED);
    block.Set(4, BLUE);
    block.Set(F::WAVE_STOPS, 2);
    block.Set(F::WAVE_ROWS, 1);
    block.Set(F::WAVE_BANDS, 4);
    block.Set(F::WAVE_LENGTH, 10);
    block.Set(F::WAVE_STEP, 4);
    const int32_t aStart[] = {0, 5, 9, 6};
    for (size_t b = 0; b < 4; ++b)
        block.Set(F::WAVE_POS + b, aStart[b]);
    CPreviewAnimator anim;
    anim.SetBlock(block);
    // Rows past the last band start again at band 0.
    EXPECT_EQ(Next(anim, 6),
              (std::vector<uint32_t>{0x0000FF, 0x7F007F, 0xE50019, 0x990066, 0x0000FF, 0x7F007F}));
    // 9 + 4 passed 10 and went on from the start to 3; 6 + 4 reached 10 without passing it.
    const int32_t aNext[] = {4, 9, 3, 10};
    for (size_t b = 0; b < 4; ++b) {
        EXPECT_EQ(anim.Block().Get(F::WAVE_POS + b), aNext[b]) << "band " << b;
    }
    EXPECT_EQ(Next(anim, 4), (std::vector<uint32_t>{0x660099, 0xE50019, 0x4C00B2, 0xFF0000}));
    EXPECT_EQ(anim.Block().Get(F::WAVE_POS + 3), 4) << "10 + 4 wrapped to 4";
}

TEST(PreviewAnimatorTest, WaveRowsFormBandsOfTheirRowCount) {
    CPreviewBlock block(428 * 4);
    block.Set(F::TYPE, PREVIEW_WAVE);
    block.Set(3, RED);
    block.Set(4, BLUE);
    block.Set(F::WAVE_STOPS, 2);
    block.Set(F::WAVE_ROWS, 3);
    block.Set(F::WAVE_BANDS, 2);
    block.Set(F::WAVE_LENGTH, 10);
    block.Set(F::WAVE_POS, 0);
    block.Set(F::WAVE_POS + 1, 10);
    CPreviewAnimator anim;
    anim.SetBlock(block);
    const uint32_t R = 0x0000FF, B = 0xFF0000;
    EXPECT_EQ(Next(anim, 8), (std::vector<uint32_t>{R, R, R, B, B, B, R, R}));
}

TEST(PreviewAnimatorTest, TrainRunsDownAndStartsTheNextRunWithTheNextColour) {
    // Red and blue, ten bands of one row, a run of 8 (a train of 4), 2 rows a frame.
    const CPreviewBlock block = MakeBlock(34, PREVIEW_TRAIN, 18,
                                          {{3, RED},
                                           {4, BLUE},
                                           {F::TRAIN_COUNT, 2},
                                           {F::TRAIN_ROWS, 1},
                                           {F::TRAIN_BANDS, 10},
                                           {F::TRAIN_LENGTH, 8},
                                           {F::TRAIN_DIR, PREVIEW_DIR_BACK},
                                           {F::TRAIN_STEP, 2}});
    CPreviewAnimator anim;
    anim.SetBlock(block);
    const uint32_t U = UNLIT;
    // Head at row 0: only its first colour.
    EXPECT_EQ(Next(anim, 10), (std::vector<uint32_t>{RED, U, U, U, U, U, U, U, U, U}));
    // Head at row 2: behind it the gradient at 1/4 and 2/4 of the train.
    EXPECT_EQ(Next(anim, 10),
              (std::vector<uint32_t>{0x7F007F, 0x3F00BF, RED, U, U, U, U, U, U, U}));
    EXPECT_EQ(anim.Block().Get(F::TRAIN_HEAD), 2);
    Next(anim, 10); // head 4
    Next(anim, 10); // head 6
    // Head at 8, the end of the run: the train is the four rows above it.
    EXPECT_EQ(Next(anim, 10),
              (std::vector<uint32_t>{U, U, U, U, U, 0xBF003F, 0x7F007F, 0x3F00BF, RED, U}));
    // Past the end: the next run from the top, led by the next colour.
    EXPECT_EQ(Next(anim, 10), (std::vector<uint32_t>{BLUE, U, U, U, U, U, U, U, U, U}));
    EXPECT_EQ(anim.Block().Get(F::TRAIN_START), 1);
    EXPECT_EQ(anim.Block().Get(F::TRAIN_DIR), PREVIEW_DIR_BACK);
}

TEST(PreviewAnimatorTest, BouncingTrainTurnsAtTheEndOfTheRun) {
    CPreviewBlock block = MakeBlock(34, PREVIEW_TRAIN, 18,
                                    {{3, RED},
                                     {4, BLUE},
                                     {F::TRAIN_COUNT, 2},
                                     {F::TRAIN_ROWS, 1},
                                     {F::TRAIN_BANDS, 10},
                                     {F::TRAIN_LENGTH, 8},
                                     {F::TRAIN_DIR, PREVIEW_DIR_BACK},
                                     {F::TRAIN_BOUNCE, 1},
                                     {F::TRAIN_STEP, 2}});
    CPreviewAnimator anim;
    anim.SetBlock(block);
    for (int i = 0; i < 5; ++i)
        Next(anim, 10);
    const uint32_t U = UNLIT;
    // Turned at row 8: the same first colour leads, now upwards, with the train below it.
    EXPECT_EQ(Next(anim, 10), (std::vector<uint32_t>{U, U, U, U, U, U, U, U, RED, 0x3F00BF}));
    EXPECT_EQ(anim.Block().Get(F::TRAIN_DIR), PREVIEW_DIR_FORWARD);
    EXPECT_EQ(anim.Block().Get(F::TRAIN_START), 0);
    EXPECT_EQ(Next(anim, 10),
              (std::vector<uint32_t>{U, U, U, U, U, U, RED, 0x3F00BF, 0x7F007F, 0xBF003F}));
}

TEST(PreviewAnimatorTest, RotatingGradientBeginsAtTheStartColour) {
    // Three colours over a length of 4 (stops 2 apart), bands of two rows at 0, 2 and 4.
    struct {
        int32_t nDir;
        std::vector<std::vector<uint32_t>> vFrames; // the three bands' colours per frame
    } aCases[] = {
        {PREVIEW_DIR_FORWARD,
         {{uint32_t(RED), uint32_t(GREEN), uint32_t(BLUE)},
          {uint32_t(GREEN), uint32_t(BLUE), uint32_t(RED)},
          {uint32_t(BLUE), uint32_t(RED), uint32_t(GREEN)},
          {uint32_t(RED), uint32_t(GREEN), uint32_t(BLUE)}}},
        {PREVIEW_DIR_BACK,
         {{uint32_t(RED), uint32_t(BLUE), uint32_t(GREEN)},
          {uint32_t(GREEN), uint32_t(RED), uint32_t(BLUE)}}},
    };
    for (const auto& c : aCases) {
        CPreviewAnimator anim;
        anim.SetBlock(MakeBlock(30, PREVIEW_ROTATE, 400,
                                {{3, RED},
                                 {4, GREEN},
                                 {5, BLUE},
                                 {F::ROT_COUNT, 3},
                                 {F::ROT_ROWS, 2},
                                 {F::ROT_BANDS, 3},
                                 {F::ROT_LENGTH, 4},
                                 {F::ROT_DIR, c.nDir}}));
        for (size_t f = 0; f < c.vFrames.size(); ++f) {
            const std::vector<uint32_t>& b = c.vFrames[f];
            EXPECT_EQ(Next(anim, 8),
                      (std::vector<uint32_t>{b[0], b[0], b[1], b[1], b[2], b[2], b[0], b[0]}))
                << "direction " << c.nDir << ", frame " << f;
        }
    }
}

TEST(PreviewAnimatorTest, OtherTypesAndMalformedBlocksGiveNoLight) {
    const std::vector<uint32_t> vDark(5, UNLIT);
    struct {
        const char* pszName;
        CPreviewBlock block;
    } aCases[] = {
        {"empty block", CPreviewBlock()},
        {"type 0", MakeBlock(16, 0, 20, {{3, RED}})},
        {"type 6", MakeBlock(428, 6, 20, {{3, RED}, {424, 3}})},
        {"type 7", MakeBlock(16, 7, 20, {{3, RED}})},
        {"type 12", MakeBlock(16, PREVIEW_NONE, 0, {{3, RED}})},
        {"negative type", MakeBlock(16, -1, 0, {{3, RED}})},
        {"static without its colour", MakeBlock(3, PREVIEW_STATIC, 0, {})},
        {"breathing without colours", MakeBlock(21, PREVIEW_BREATHING, 50, {{3, RED}})},
        {"flow without stops", MakeBlock(16, PREVIEW_FLOW, 50, {{3, RED}, {14, 200}})},
        {"alternating with a negative count",
         MakeBlock(16, PREVIEW_ALTERNATE, 50, {{3, RED}, {13, -2}})},
        // The band positions would lie beyond the block.
        {"wave cut short",
         MakeBlock(26, PREVIEW_WAVE, 20, {{3, RED}, {23, 1}, {24, 3}, {25, 150}})},
        {"wave without rows", MakeBlock(428, PREVIEW_WAVE, 20, {{3, RED}, {23, 1}, {25, 150}})},
        {"train without a run",
         MakeBlock(34, PREVIEW_TRAIN, 18, {{3, RED}, {23, 1}, {25, 3}, {26, 150}})},
        {"rotating with negative bands",
         MakeBlock(30, PREVIEW_ROTATE, 400, {{3, RED}, {23, 1}, {25, 3}, {26, -1}})},
    };
    for (auto& c : aCases) {
        CPreviewAnimator anim;
        anim.SetBlock(c.block);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Next(anim, 5), vDark) << c.pszName << ", frame " << i;
        }
    }
}

TEST(PreviewAnimatorTest, OutOfRangeFieldsAreHeldWithinTheirLists) {
    // Counts beyond the colour fields, indices outside the list and extreme levels and
    // positions neither read outside the block nor overflow.
    struct {
        const char* pszName;
        CPreviewBlock block;
        uint32_t clrFirst;
    } aCases[] = {
        {"breathing index past the list",
         MakeBlock(21, PREVIEW_BREATHING, 50, {{3, RED}, {13, 1}, {17, 255}, {20, 7}}), 0x0000FF},
        {"breathing count past the colour fields",
         MakeBlock(21, PREVIEW_BREATHING, 50, {{3, RED}, {13, 1000}, {17, 255}}), 0x0000FF},
        {"breathing level far below 0",
         MakeBlock(21, PREVIEW_BREATHING, 50, {{3, RED}, {13, 1}, {17, INT32_MIN}}), 0},
        {"alternating index negative",
         MakeBlock(16, PREVIEW_ALTERNATE, 50, {{3, RED}, {4, BLUE}, {13, 2}, {14, -9}}), 0x0000FF},
        {"flow at the largest position",
         MakeBlock(16, PREVIEW_FLOW, 50, {{3, RED}, {4, BLUE}, {13, 2}, {14, 4}, {15, INT32_MAX}}),
         0xFF0000},
    };
    for (auto& c : aCases) {
        CPreviewAnimator anim;
        anim.SetBlock(c.block);
        EXPECT_EQ(NextUniform(anim), c.clrFirst) << c.pszName;
        for (int i = 0; i < 200; ++i)
            NextUniform(anim);
    }
    CPreviewBlock wave(428 * 4);
    wave.Set(F::TYPE, PREVIEW_WAVE);
    wave.Set(3, RED);
    wave.Set(F::WAVE_STOPS, 1);
    wave.Set(F::WAVE_ROWS, 1);
    wave.Set(F::WAVE_BANDS, 100000);
    wave.Set(F::WAVE_LENGTH, 1000);
    wave.Set(F::WAVE_STEP, INT32_MAX);
    wave.Set(F::WAVE_POS, INT32_MAX);
    CPreviewAnimator anim;
    anim.SetBlock(wave);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Next(anim, 3), (std::vector<uint32_t>(3, uint32_t(RED))));
        const int32_t nPos = anim.Block().Get(F::WAVE_POS);
        EXPECT_TRUE(nPos >= 0 && nPos <= 1000) << "position " << nPos;
    }
}

TEST(PreviewAnimatorTest, SettingABlockStartsFromItsFirstFrame) {
    const CPreviewBlock block =
        MakeBlock(16, PREVIEW_FLOW, 100, {{3, RED}, {4, BLUE}, {13, 2}, {14, 4}, {15, 0}});
    CPreviewAnimator anim;
    anim.SetBlock(block);
    NextUniform(anim);
    NextUniform(anim);
    EXPECT_EQ(anim.Block().Get(F::FLOW_POS), 2);
    EXPECT_EQ(block.Get(F::FLOW_POS), 0) << "the caller's block is not changed";
    anim.SetBlock(block);
    EXPECT_EQ(anim.FrameCount(), 0);
    EXPECT_EQ(NextUniform(anim), uint32_t(RED));
}

} // namespace
