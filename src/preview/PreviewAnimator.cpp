/*
 * Drives one effect block through its frames. NextFrame dispatches on the block's type to one
 * Frame function, which sets the frame's shape (none, one uniform colour, or per-band colours
 * through Bands) and writes the moved-on state back into the animator's copy of the block.
 * NextFrame then fills the caller's row array from that shape. Each call resets the shape first,
 * so a type that returns early leaves every row unlit. Colours are read in place from the block,
 * with their count held by ColourCount to the fields that exist.
 */
#include "preview/PreviewAnimator.h"

#include <algorithm>

#include "preview/PreviewColour.h"

namespace F = PreviewField;

namespace {
// The breathing level's step.
constexpr int kBreathStep = 5;
// A level far outside 0..255 only comes from a malformed block; keeping it near the range
// keeps its steps from overflowing.
constexpr int kBreathLimit = 1 << 16;
// The colour lists of the band types hold at most this many colours (fields 3..22).
constexpr int kMaxBandColours = 20;

// i modulo n, never negative (n > 0).
int Wrap(int64_t i, int n) {
    // The C++ remainder keeps the sign of i, so Wrap(-1, 5) is -1 + 5 = 4.
    const int64_t r = i % n;
    return static_cast<int>(r < 0 ? r + n : r);
}
} // namespace

void CPreviewAnimator::SetBlock(const CPreviewBlock& block) {
    m_block = block;
    m_eShape = EShape::None;
    m_nBands = 0;
    // Keeps the vector's size and zeroes it, so later frames reuse the memory.
    m_vBand.assign(m_vBand.size(), 0);
    m_nFrames = 0;
}

int CPreviewAnimator::ColourCount(size_t nCountField, size_t nEnd) const {
    const size_t nLast = std::min(nEnd, m_block.Fields());
    // Colours fill fields 3 to nLast - 1, so there are at most nLast - 3 of them: a 20-field flow
    // block allows 10 stops, an 8-field one allows 5.
    if (nLast <= F::COLOURS)
        return 0;
    return std::clamp(m_block.Get(nCountField), 0, static_cast<int>(nLast - F::COLOURS));
}

void CPreviewAnimator::Bands(int nRows, int nBands) {
    m_eShape = EShape::Bands;
    m_nBandRows = nRows;
    m_nBands = nBands;
    // Grows once to the largest band count seen; frames after that allocate nothing.
    if (m_vBand.size() < static_cast<size_t>(nBands))
        m_vBand.resize(static_cast<size_t>(nBands), 0);
}

void CPreviewAnimator::NextFrame(uint32_t* pRowLight, int nRows) {
    m_eShape = EShape::None;
    switch (m_block.Type()) {
    case PREVIEW_STATIC:
        FrameStatic();
        break;
    case PREVIEW_FLOW:
        FrameFlow();
        break;
    case PREVIEW_BREATHING:
        FrameBreathing();
        break;
    case PREVIEW_ALTERNATE:
        FrameAlternate();
        break;
    case PREVIEW_WAVE:
        FrameWave();
        break;
    case PREVIEW_TRAIN:
        FrameTrain();
        break;
    case PREVIEW_ROTATE:
        FrameRotate();
        break;
    default:
        break;
    }
    // The frame is counted and the state advanced even when the caller passes no row array.
    ++m_nFrames;
    if (!pRowLight || nRows <= 0)
        return;
    switch (m_eShape) {
    case EShape::None:
        std::fill(pRowLight, pRowLight + nRows, kUnlit);
        break;
    case EShape::Uniform:
        std::fill(pRowLight, pRowLight + nRows, m_clrUniform);
        break;
    case EShape::Bands:
        // Band k of the picture takes the colour of band k modulo the band count.
        for (int y = 0; y < nRows; ++y)
            pRowLight[y] = m_vBand[static_cast<size_t>((y / m_nBandRows) % m_nBands)];
        break;
    }
}

void CPreviewAnimator::FrameStatic() {
    // The block needs field 3 to hold a colour; otherwise the frame stays unlit.
    if (m_block.Fields() > F::COLOURS)
        Uniform(static_cast<uint32_t>(Colours()[0]));
}

void CPreviewAnimator::FrameFlow() {
    const int nStops = ColourCount(F::FLOW_STOPS, F::FLOW_STOPS);
    if (nStops <= 0)
        return;
    const int nLength = m_block.Get(F::FLOW_LENGTH);
    const int nPos = m_block.Get(F::FLOW_POS);
    Uniform(GradientColour(Colours(), nStops, nLength, nPos));
    // 64-bit so a position of INT32_MAX does not overflow. Reaching the length or going negative
    // restarts at 0, so length 4 gives 0, 1, 2, 3, 0; a length of 0 or less keeps the position at
    // 0.
    const int64_t nNext = int64_t(nPos) + 1;
    m_block.Set(F::FLOW_POS, nNext >= nLength || nNext < 0 ? 0 : static_cast<int32_t>(nNext));
}

void CPreviewAnimator::FrameBreathing() {
    const int nCount = ColourCount(F::BREATH_COUNT, F::BREATH_COUNT);
    if (nCount <= 0)
        return;
    int nIndex = m_block.Get(F::BREATH_INDEX);
    if (nIndex < 0 || nIndex >= nCount)
        nIndex = 0;
    // Clamped only for the arithmetic; the low and high tests below use the stored limits.
    int nLevel = std::clamp(m_block.Get(F::BREATH_LEVEL), -kBreathLimit, kBreathLimit);
    Uniform(ScaleColour(static_cast<uint32_t>(Colours()[nIndex]), nLevel, 255));
    bool bRising = m_block.Get(F::BREATH_RISING) != 0;
    nLevel += bRising ? kBreathStep : -kBreathStep;
    // The low test comes first, so with overlapping limits the colour change wins. With low 0,
    // high 255 and rising, level 250 steps to 255 and turns to falling.
    if (nLevel <= m_block.Get(F::BREATH_LOW)) {
        nIndex = (nIndex + 1) % nCount;
        bRising = true;
    } else if (nLevel >= m_block.Get(F::BREATH_HIGH)) {
        bRising = false;
    }
    m_block.Set(F::BREATH_LEVEL, nLevel);
    m_block.Set(F::BREATH_RISING, bRising ? 1 : 0);
    m_block.Set(F::BREATH_INDEX, nIndex);
}

void CPreviewAnimator::FrameAlternate() {
    const int nCount = ColourCount(F::ALT_COUNT, F::ALT_COUNT);
    if (nCount <= 0)
        return;
    int nIndex = m_block.Get(F::ALT_INDEX);
    if (nIndex < 0 || nIndex >= nCount)
        nIndex = 0;
    Uniform(static_cast<uint32_t>(Colours()[nIndex]));
    // With 3 colours the shown index runs 0, 1, 2, 0.
    m_block.Set(F::ALT_INDEX, (nIndex + 1) % nCount);
}

void CPreviewAnimator::FrameWave() {
    const int nStops = ColourCount(F::WAVE_STOPS, F::WAVE_STOPS);
    const int nRows = m_block.Get(F::WAVE_ROWS);
    // The positions live in the block: only the bands whose position fields exist count.
    const size_t nRoom = m_block.Fields() > F::WAVE_POS
                             ? std::min(m_block.Fields(), F::WAVE_LENGTH) - F::WAVE_POS
                             : 0;
    const int nBands = std::clamp(m_block.Get(F::WAVE_BANDS), 0, static_cast<int>(nRoom));
    if (nStops <= 0 || nRows <= 0 || nBands <= 0)
        return;
    Bands(nRows, nBands);
    // Fields 426 and 427 read as 0 in a shorter block, so such a wave shows its bands but never
    // moves them.
    const int nLength = m_block.Get(F::WAVE_LENGTH);
    const int64_t nStep = m_block.Get(F::WAVE_STEP);
    for (int b = 0; b < nBands; ++b) {
        const size_t nField = F::WAVE_POS + static_cast<size_t>(b);
        const int nPos = m_block.Get(nField);
        m_vBand[static_cast<size_t>(b)] = GradientColour(Colours(), nStops, nLength, nPos);
        if (nLength <= 0)
            continue; // a gradient without length has nowhere to move to
        int64_t nNext = int64_t(nPos) + nStep;
        // A position equal to the length is kept. With length 100, position 90 and step 15, 105
        // becomes 5. A sum above twice the length falls to the modulo, and a negative sum wraps,
        // so -5 becomes 95.
        if (nNext > nLength) {
            // Past the end it continues from the start.
            nNext -= nLength;
            if (nNext > nLength)
                nNext %= nLength;
        } else if (nNext < 0) {
            nNext = Wrap(nNext, nLength);
        }
        m_block.Set(nField, static_cast<int32_t>(nNext));
    }
}

void CPreviewAnimator::FrameTrain() {
    // Capped at 20 so the rotated copy fits aStops.
    const int nCount = std::min(ColourCount(F::TRAIN_COUNT, F::TRAIN_COUNT), kMaxBandColours);
    const int nRows = m_block.Get(F::TRAIN_ROWS);
    const int nBands = std::clamp(m_block.Get(F::TRAIN_BANDS), 0, kMaxBands);
    const int nRun = m_block.Get(F::TRAIN_LENGTH);
    if (nCount <= 0 || nRows <= 0 || nBands <= 0 || nRun <= 0)
        return;
    Bands(nRows, nBands);
    int nStart = m_block.Get(F::TRAIN_START);
    if (nStart < 0 || nStart >= nCount)
        nStart = 0;
    int32_t aStops[kMaxBandColours];
    // The colours are rotated to begin at the start colour: with count 3, start 1 gives colours 1,
    // 2, 0.
    for (int i = 0; i < nCount; ++i)
        aStops[i] = Colours()[(nStart + i) % nCount];
    const bool bDown = m_block.Get(F::TRAIN_DIR) == PREVIEW_DIR_BACK;
    const int nPos = std::clamp(m_block.Get(F::TRAIN_POS), 0, nRun);
    // Moving down, the head row is the distance run; moving up, it is measured back from the run's
    // end.
    const int nHead = bDown ? nPos : nRun - nPos;
    const int nTrain = std::max(1, nRun / 2);
    for (int b = 0; b < nBands; ++b) {
        const int64_t y = int64_t(b) * nRows;
        // Band b is lit when its top row y lies behind the head, on the side the train came from.
        // With run 100, rows 10, moving down and position 30, the head is 30 and the train 50, so
        // bands 0 to 3 are lit at gradient positions 30, 20, 10 and 0.
        const int64_t nBehind = bDown ? nHead - y : y - nHead;
        m_vBand[static_cast<size_t>(b)] =
            nBehind >= 0 && nBehind < nTrain
                ? GradientColour(aStops, nCount, nTrain, static_cast<int>(nBehind))
                : kUnlit;
    }
    m_block.Set(F::TRAIN_HEAD, nHead);
    const int nStep = m_block.Get(F::TRAIN_STEP);
    // A negative step counts as 0, so the step never moves the train backwards.
    int64_t nNext = int64_t(nPos) + std::max(nStep, 0);
    // Overshooting the run restarts at 0. Bouncing flips the direction and keeps the start colour;
    // otherwise the next start colour is taken.
    if (nNext > nRun) {
        nNext = 0;
        if (m_block.Get(F::TRAIN_BOUNCE) != 0)
            m_block.Set(F::TRAIN_DIR, bDown ? PREVIEW_DIR_FORWARD : PREVIEW_DIR_BACK);
        else
            nStart = (nStart + 1) % nCount;
    }
    m_block.Set(F::TRAIN_POS, static_cast<int32_t>(nNext));
    m_block.Set(F::TRAIN_START, nStart);
}

void CPreviewAnimator::FrameRotate() {
    const int nCount = std::min(ColourCount(F::ROT_COUNT, F::ROT_COUNT), kMaxBandColours);
    const int nRows = m_block.Get(F::ROT_ROWS);
    const int nBands = std::clamp(m_block.Get(F::ROT_BANDS), 0, kMaxBands);
    if (nCount <= 0 || nRows <= 0 || nBands <= 0)
        return;
    Bands(nRows, nBands);
    int nStart = m_block.Get(F::ROT_START);
    if (nStart < 0 || nStart >= nCount)
        nStart = 0;
    const bool bBack = m_block.Get(F::ROT_DIR) == PREVIEW_DIR_BACK;
    int32_t aStops[kMaxBandColours];
    for (int i = 0; i < nCount; ++i)
        aStops[i] = Colours()[Wrap(bBack ? nStart - i : nStart + i, nCount)];
    const int nLength = m_block.Get(F::ROT_LENGTH);
    for (int b = 0; b < nBands; ++b) {
        // Bands whose top row lies past the gradient's length are held at its end position.
        const int64_t nPos = std::min<int64_t>(int64_t(b) * nRows, nLength);
        m_vBand[static_cast<size_t>(b)] =
            GradientColour(aStops, nCount, nLength, static_cast<int>(nPos));
    }
    // The start moves up by one in both directions; the direction only sets the order of the stops
    // taken from it.
    m_block.Set(F::ROT_START, (nStart + 1) % nCount);
}
