/*
 * Maps the pad panel's choice to a preview block. Types 1 to 4 reuse the mouse builders at the
 * mouse's speed class and then overwrite their colours with the pad's scaled swatches. The ring
 * types use RingBlock, a 20-field block with the colour list and count, then set their own fields.
 * The speed is clamped to 1..15 first. Ring movement is the speed times 2 thousandths per frame,
 * and sparkle fading also grows with speed.
 */
#include "preview/PadPreviewBuilders.h"

#include <algorithm>
#include <iterator>

#include "preview/MsPreviewBuilders.h"
#include "preview/PadAnimator.h"

namespace F = PadField;

namespace {
// Speed 1 moves 2 thousandths a frame and speed 15 moves 30.
constexpr int kRunStepPerSpeed = 2; // thousandths a frame per speed step
constexpr int kCometLength = 250;
// The sparkle fade per frame is 6 + 2 × speed, so 8 at speed 1 and 36 at speed 15.
constexpr int kSparkFadeBase = 6;
constexpr int kSparkNew = 3;
constexpr int32_t kSparkSeed = 1;

int32_t Field(uint32_t clr) {
    return static_cast<int32_t>(clr & 0xFFFFFF);
}

std::vector<uint32_t> Scaled(const std::vector<uint32_t>& v, int nFactor) {
    std::vector<uint32_t> out;
    for (uint32_t clr : v)
        out.push_back(MsScaledColour(clr, nFactor));
    return out;
}

// The block has FIELDS × 4 bytes, one int32 per field. When closing the loop, one slot is held
// back for the copy of the first colour. For example, 12 colours give 9 kept plus the copy, for a
// count of 10.
CPreviewBlock RingBlock(int32_t nType, const std::vector<uint32_t>& vColours, bool bCloseLoop) {
    CPreviewBlock block(F::FIELDS * 4);
    block.Set(PreviewField::TYPE, nType);
    block.Set(PreviewField::INTERVAL, PAD_RING_INTERVAL);
    const size_t nRoom = CPadAnimator::kMaxColours - (bCloseLoop ? 1 : 0);
    const size_t n = std::min(vColours.size(), nRoom);
    for (size_t i = 0; i < n; ++i)
        block.Set(PreviewField::COLOURS + i, Field(vColours[i]));
    size_t nCount = n;
    if (bCloseLoop && n > 0)
        block.Set(PreviewField::COLOURS + nCount++, Field(vColours[0]));
    block.Set(F::COUNT, static_cast<int32_t>(nCount));
    return block;
}

CPreviewBlock Gradient(const std::vector<uint32_t>& vColours, int nSpeed, bool bBack) {
    CPreviewBlock block = RingBlock(PAD_PREVIEW_GRADIENT, vColours, true);
    block.Set(F::GRAD_STEP, nSpeed * kRunStepPerSpeed);
    block.Set(F::GRAD_DIR, bBack ? PREVIEW_DIR_BACK : PREVIEW_DIR_FORWARD);
    return block;
}

CPreviewBlock Runners(const std::vector<uint32_t>& vColours, int nHeads, int nLength, bool bFade,
                      int nSpeed, bool bBack) {
    CPreviewBlock block = RingBlock(PAD_PREVIEW_RUNNERS, vColours, false);
    block.Set(F::RUN_HEADS, nHeads);
    block.Set(F::RUN_LENGTH, nLength);
    block.Set(F::RUN_FADE, bFade ? 1 : 0);
    block.Set(F::RUN_STEP, nSpeed * kRunStepPerSpeed);
    block.Set(F::RUN_DIR, bBack ? PREVIEW_DIR_BACK : PREVIEW_DIR_FORWARD);
    return block;
}
} // namespace

int PadSpeedClass(int nSpeed) {
    // 1 to 5 map to 1, 6 to 10 map to 2, and 11 to 15 map to 3. For example, speed 7 gives (7 − 1)
    // / 5 + 1 = 2.
    return std::clamp((nSpeed - 1) / 5 + 1, 1, 3);
}

CPreviewBlock BuildPadEffectPreview(const CPadPreviewChoice& choice) {
    const int nSpeed = std::clamp(choice.nSpeed, 1, 15);
    const int nClass = PadSpeedClass(nSpeed);
    const int nFactor = MsBrightnessFactor(choice.nBrightness);
    const std::vector<uint32_t> vLit = Scaled(choice.vColours, nFactor);
    const bool bBack = choice.bSecondDirection;
    // Every lit effect but the rainbow ring needs a colour; the panel keeps one selected.
    if (vLit.empty() && choice.nEffect != 6)
        return BuildNoLightPreview();
    switch (choice.nEffect) {
    case 0:
        return BuildStaticPreview(vLit[0]);
    case 1: {
        // The mouse's colour flow with the pad's colours in place of the fixed ones.
        CPreviewBlock block = BuildFlowPreview(nClass);
        const size_t n = std::min<size_t>(vLit.size(), PreviewField::FLOW_STOPS - 4);
        for (size_t i = 0; i < n; ++i)
            block.Set(PreviewField::COLOURS + i, Field(vLit[i]));
        // The first colour is added again to close the loop. For example, red and blue give red,
        // blue, red with 3 stops. The fixed colours beyond these stops stay in the block but are
        // not counted.
        block.Set(PreviewField::COLOURS + n, Field(vLit[0]));
        block.Set(PreviewField::FLOW_STOPS, static_cast<int32_t>(n + 1));
        return block;
    }
    case 2:
        // Breathing gets the unscaled colours because it dims by itself.
        return BuildBreathingPreview(nClass, choice.vColours);
    case 3: {
        // The builder scales only the first two colours. All pad colours up to the cap are then
        // overwritten, and the count is set to match.
        CPreviewBlock block = BuildAlternatePreview(nClass, nFactor, choice.vColours);
        const size_t n = std::min<size_t>(vLit.size(), PreviewField::ALT_COUNT - 3);
        for (size_t i = 0; i < n; ++i)
            block.Set(PreviewField::COLOURS + i, Field(vLit[i]));
        block.Set(PreviewField::ALT_COUNT, static_cast<int32_t>(n));
        return block;
    }
    case 4:
        return Gradient(vLit, nSpeed, bBack);
    case 5: {
        // There is one head per colour, up to 7. Each lights half the gap to the next head: 4
        // colours give a length of 1000 / 8 = 125 within a spacing of 250.
        const int nHeads = static_cast<int>(std::min<size_t>(vLit.size(), 7));
        return Runners(vLit, nHeads, CPadAnimator::kRound / (2 * nHeads), false, nSpeed, bBack);
    }
    case 6:
        return Gradient(
            Scaled(std::vector<uint32_t>(std::begin(PAD_RAINBOW), std::end(PAD_RAINBOW)), nFactor),
            nSpeed, bBack);
    case 7:
        return Runners(vLit, 1, kCometLength, true, nSpeed, bBack);
    case 8:
        // The two heads stand 500 apart and take colours 0 and 1. With a single colour, both heads
        // use it.
        return Runners(vLit, 2, kCometLength, true, nSpeed, bBack);
    case 9: {
        CPreviewBlock block = RingBlock(PAD_PREVIEW_SPARKLE, vLit, false);
        block.Set(F::SPARK_SEED, kSparkSeed);
        // The seed is fixed, so every sparkle preview shows the same sequence.
        block.Set(F::SPARK_FADE, kSparkFadeBase + 2 * nSpeed);
        block.Set(F::SPARK_NEW, kSparkNew);
        block.Set(F::SPARK_NEXT, 0);
        return block;
    }
    default:
        return BuildNoLightPreview();
    }
}
