/*
 * Builds the mouse panel's preview blocks. Each builder makes a block of its type's byte size and
 * writes the type and frame interval into it. It then fills the colour fields from F::COLOURS on,
 * and after them the type's own counters and geometry. BuildMsEffectPreview turns the brightness
 * level into tenths once and picks a builder by effect index. The wave, static, alternating, train
 * and rotating builders scale their colours by that factor. Breathing keeps the colours as given,
 * and flow always uses full brightness. Unknown effects, and tail effects on other controllers,
 * fall through to the no-light block.
 */
#include "preview/MsPreviewBuilders.h"

#include <algorithm>

#include "preview/PreviewColour.h"

namespace F = PreviewField;

namespace {
// Block sizes in bytes, by type.
constexpr size_t kStaticBytes = 16;
constexpr size_t kFlowBytes = 64;
constexpr size_t kBreathingBytes = 84;
constexpr size_t kAlternateBytes = 64;
constexpr size_t kWaveBytes = 1712;
constexpr size_t kTrainBytes = 136;
constexpr size_t kRotateBytes = 120;

// Rows per band and band count of the band types.
constexpr int kBandRows = 3;
constexpr int kBandCount = 150;
// The run of the train and the rotating gradient, in rows.
constexpr int kBandRun = 420;
constexpr int kWaveLength = 1000;
constexpr int kFlowSteps = 200;

// The value of a per-speed table for a speed of 1..3; others are taken as the nearest.
int BySpeed(int nSpeed, int n1, int n2, int n3) {
    // Speeds below 1 act as 1 and above 3 act as 3. For example, BySpeed(5, 200, 100, 30) gives
    // 30.
    const int n = std::clamp(nSpeed, 1, 3);
    return n == 1 ? n1 : n == 2 ? n2 : n3;
}

// Sets only the type and the interval; every builder fills the rest itself.
CPreviewBlock NewBlock(size_t nBytes, int32_t nType, int32_t nInterval) {
    CPreviewBlock block(nBytes);
    block.Set(F::TYPE, nType);
    block.Set(F::INTERVAL, nInterval);
    return block;
}

// Drops the top byte so a field holds only 0x00BBGGRR. For example, 0xFF123456 is stored as
// 0x123456.
int32_t Field(uint32_t clr) {
    return static_cast<int32_t>(clr & 0xFFFFFF);
}

// The seven fixed colours from field 3 on, scaled, and the first once more after them so
// that the gradient ends where it begins.
void SetFixedColours(CPreviewBlock& block, int nFactor, bool bCloseLoop) {
    // Each colour goes through ScaleColour(clr, nFactor, 10); a factor of 5 roughly halves every
    // channel.
    for (size_t i = 0; i < 7; ++i)
        block.Set(F::COLOURS + i, Field(MsScaledColour(MS_PREVIEW_COLOURS[i], nFactor)));
    // With the loop closed there are eight stops, which is why the flow and wave builders write 8
    // as their stop count. The rotating gradient leaves it open and counts 7.
    if (bCloseLoop)
        block.Set(F::COLOURS + 7, block.Get(F::COLOURS));
}
} // namespace

int MsBrightnessFactor(int nLevel) {
    switch (nLevel) {
    case 1:
        return 2;
    case 2:
        return 5;
    case 3:
        return 8;
    case 4:
        return 10;
    default:
        return 9;
    }
}

uint32_t MsScaledColour(uint32_t clr, int nFactor) {
    return ScaleColour(clr, nFactor, 10);
}

CPreviewBlock BuildStaticPreview(uint32_t clr) {
    CPreviewBlock block = NewBlock(kStaticBytes, PREVIEW_STATIC, 0);
    block.Set(F::COLOURS, Field(clr));
    return block;
}

CPreviewBlock BuildFlowPreview(int nSpeed) {
    // The interval is 200, 100 or 30 ms for speeds 1 to 3. The factor is fixed at 10, so flow
    // ignores the brightness slider.
    CPreviewBlock block = NewBlock(kFlowBytes, PREVIEW_FLOW, BySpeed(nSpeed, 200, 100, 30));
    SetFixedColours(block, 10, true);
    block.Set(F::FLOW_STOPS, 8);
    block.Set(F::FLOW_LENGTH, kFlowSteps);
    block.Set(F::FLOW_POS, 0);
    return block;
}

CPreviewBlock BuildBreathingPreview(int nSpeed, const std::vector<uint32_t>& vColours) {
    CPreviewBlock block = NewBlock(kBreathingBytes, PREVIEW_BREATHING, BySpeed(nSpeed, 70, 50, 30));
    // The count is cut to the fields that lie between the colours and the count field, so extra
    // colours can never overwrite the counters after them.
    const size_t nCount = std::min(vColours.size(), F::BREATH_COUNT - F::COLOURS);
    for (size_t i = 0; i < nCount; ++i)
        block.Set(F::COLOURS + i, Field(vColours[i]));
    block.Set(F::BREATH_COUNT, static_cast<int32_t>(nCount));
    block.Set(F::BREATH_RISING, 0);
    block.Set(F::BREATH_LOW, 20);
    block.Set(F::BREATH_HIGH, 255);
    // Breathing starts at the high level with the first colour.
    block.Set(F::BREATH_LEVEL, 255);
    block.Set(F::BREATH_INDEX, 0);
    return block;
}

CPreviewBlock BuildAlternatePreview(int nSpeed, int nFactor,
                                    const std::vector<uint32_t>& vColours) {
    CPreviewBlock block =
        NewBlock(kAlternateBytes, PREVIEW_ALTERNATE, BySpeed(nSpeed, 350, 250, 150));
    // Two colours in turn; a swatch that is not selected stays black (light off).
    for (size_t i = 0; i < 2 && i < vColours.size(); ++i)
        block.Set(F::COLOURS + i, Field(MsScaledColour(vColours[i], nFactor)));
    block.Set(F::ALT_COUNT, 2);
    block.Set(F::ALT_INDEX, 0);
    return block;
}

CPreviewBlock BuildWavePreview(int nSpeed, int nFactor, bool bDown) {
    // The interval is fixed at 20 ms; speed only changes the step per frame (5, 10 or 18).
    CPreviewBlock block = NewBlock(kWaveBytes, PREVIEW_WAVE, 20);
    SetFixedColours(block, nFactor, true);
    block.Set(F::WAVE_STOPS, 8);
    block.Set(F::WAVE_ROWS, kBandRows);
    block.Set(F::WAVE_BANDS, kBandCount);
    block.Set(F::WAVE_LENGTH, kWaveLength);
    block.Set(F::WAVE_STEP, BySpeed(nSpeed, 5, 10, 18));
    // The bands start 2 apart (0, 2, 4, ..., from 0 again once past the length), in rising
    // order from the top, or falling.
    int nPos = 0;
    // With 150 bands two apart, the positions run 0, 2, ..., 298, so the reset to 0 never fires
    // with these constants. Without bDown, band 0 starts at 0; with bDown, band 149 starts at 0
    // and band 0 at 298.
    for (int b = 0; b < kBandCount; ++b) {
        const int nBand = bDown ? kBandCount - 1 - b : b;
        block.Set(F::WAVE_POS + static_cast<size_t>(nBand), nPos);
        nPos += 2;
        if (nPos > kWaveLength)
            nPos = 0;
    }
    return block;
}

CPreviewBlock BuildTrainPreview(int nSpeed, int nFactor, const std::vector<uint32_t>& vColours,
                                bool bBounce) {
    CPreviewBlock block = NewBlock(kTrainBytes, PREVIEW_TRAIN, 18);
    size_t nCount = 0;
    for (uint32_t clr : vColours) {
        // This stops once the colour fields up to TRAIN_COUNT are full.
        if (nCount >= F::TRAIN_COUNT - F::COLOURS)
            break;
        // Black tail entries are skipped and take no slot. For example, {red, 0, blue} gives a
        // count of 2.
        if ((clr & 0xFFFFFF) != 0)
            block.Set(F::COLOURS + nCount++, Field(MsScaledColour(clr, nFactor)));
    }
    block.Set(F::TRAIN_COUNT, static_cast<int32_t>(nCount));
    block.Set(F::TRAIN_START, 0);
    block.Set(F::TRAIN_ROWS, kBandRows);
    block.Set(F::TRAIN_BANDS, kBandCount);
    block.Set(F::TRAIN_LENGTH, kBandRun);
    block.Set(F::TRAIN_DIR, PREVIEW_DIR_BACK);
    block.Set(F::TRAIN_BOUNCE, bBounce ? 1 : 0);
    block.Set(F::TRAIN_STEP, BySpeed(nSpeed, 2, 4, 6));
    return block;
}

CPreviewBlock BuildRotatePreview(int nSpeed, int nFactor) {
    // The interval is 600, 400 or 150 ms. The seven colours are not closed into a loop, so
    // ROT_COUNT is 7.
    CPreviewBlock block = NewBlock(kRotateBytes, PREVIEW_ROTATE, BySpeed(nSpeed, 600, 400, 150));
    SetFixedColours(block, nFactor, false);
    block.Set(F::ROT_COUNT, 7);
    block.Set(F::ROT_START, 0);
    block.Set(F::ROT_ROWS, kBandRows);
    block.Set(F::ROT_BANDS, kBandCount);
    block.Set(F::ROT_LENGTH, kBandRun);
    block.Set(F::ROT_DIR, PREVIEW_DIR_FORWARD);
    return block;
}

CPreviewBlock BuildNoLightPreview() {
    return NewBlock(kStaticBytes, PREVIEW_NONE, 0);
}

CPreviewBlock BuildMsEffectPreview(const CMsPreviewChoice& choice, int nMsFw, const uint32_t* pTail,
                                   size_t nTail) {
    const int nFactor = MsBrightnessFactor(choice.nBrightness);
    const std::vector<uint32_t>& vColours = choice.vColours;
    switch (choice.nEffect) {
    case 0:
        return BuildWavePreview(choice.nSpeed, nFactor, choice.bDown);
    case 1:
        // With no swatch selected the static block shows colour 0.
        return BuildStaticPreview(vColours.empty() ? 0 : MsScaledColour(vColours[0], nFactor));
    case 2:
        return BuildBreathingPreview(choice.nSpeed, vColours);
    case 4:
        return BuildFlowPreview(choice.nSpeed);
    case 6:
        return BuildAlternatePreview(choice.nSpeed, nFactor, vColours);
    case 8:
        return BuildRotatePreview(choice.nSpeed, nFactor);
    case 3:
    case 7:
        // Only these controllers run the tail effects.
        if ((nMsFw & 0xF) == 3) {
            std::vector<uint32_t> vTail;
            // A null tail leaves the list empty, which gives a train with a count of 0.
            if (pTail)
                vTail.assign(pTail, pTail + nTail);
            return BuildTrainPreview(choice.nSpeed, nFactor, vTail, choice.nEffect == 3);
        }
        // On other controllers effects 3 and 7 end in the no-light block.
        break;
    default:
        break;
    }
    return BuildNoLightPreview();
}
