/*
 * Plays a pad preview block one frame per NextFrame call and dispatches on the block's type. Types
 * 1 to 4 ask the base animator for a single light and copy it to every cell. The ring types
 * compute each cell themselves and store their moving state (place, seed, next colour) back into
 * m_block's fields. The block is therefore a working copy that SetBlock resets. Sparkle also keeps
 * a level and a colour index per cell in two vectors. State advances on every call, even when
 * there is no output buffer.
 */
#include "preview/PadAnimator.h"

#include <algorithm>

#include "preview/PadRing.h"
#include "preview/PreviewColour.h"

namespace F = PadField;

namespace {
// i modulo n, never negative (n > 0).
int Wrap(int64_t i, int n) {
    // C++ % keeps the sign of i, so a negative remainder is shifted up. For example, Wrap(-3,
    // 1000) gives 997.
    const int64_t r = i % n;
    return static_cast<int>(r < 0 ? r + n : r);
}
// Cell c's place on a ring of n cells.
int Place(int c, int n) {
    // The product is taken in 64 bits so that c × 1000 cannot overflow. For example, cell 3 of 8
    // sits at place 375.
    return static_cast<int>(int64_t(c) * CPadAnimator::kRound / n);
}
} // namespace

void CPadAnimator::SetBlock(const CPreviewBlock& block) {
    m_block = block;
    m_base.SetBlock(block);
    // The vectors keep their size but are zeroed, so a sparkle starts dark.
    m_vLevel.assign(m_vLevel.size(), 0);
    m_vColour.assign(m_vColour.size(), 0);
    m_nFrames = 0;
}

int CPadAnimator::ColourCount() const {
    // A block too short to reach the colour fields has no colours.
    if (m_block.Fields() <= PreviewField::COLOURS)
        return 0;
    // The count in the block is clamped to the colour fields the block actually has before
    // F::COUNT, and to kMaxColours, so Colours() is never read past them.
    const int nRoom =
        static_cast<int>(std::min<size_t>(m_block.Fields(), F::COUNT) - PreviewField::COLOURS);
    return std::clamp(m_block.Get(F::COUNT), 0, std::min(nRoom, kMaxColours));
}

void CPadAnimator::NextFrame(uint32_t* pCellLight, int nCells) {
    // A null buffer or a non-positive count turns off output only; every type still steps its
    // state below.
    nCells = std::min(nCells, CPadRing::kMaxCells);
    const bool bOut = pCellLight && nCells > 0;
    switch (m_block.Type()) {
    case PREVIEW_STATIC:
    case PREVIEW_FLOW:
    case PREVIEW_BREATHING:
    case PREVIEW_ALTERNATE: {
        // The whole ring in one colour: the mouse picture's frame of one row.
        uint32_t clr = PREVIEW_UNLIT;
        m_base.NextFrame(&clr, 1);
        if (bOut)
            std::fill(pCellLight, pCellLight + nCells, clr);
        break;
    }
    case PAD_PREVIEW_GRADIENT:
        FrameGradient(bOut ? pCellLight : nullptr, std::max(nCells, 0));
        break;
    case PAD_PREVIEW_RUNNERS:
        FrameRunners(bOut ? pCellLight : nullptr, std::max(nCells, 0));
        break;
    case PAD_PREVIEW_SPARKLE:
        FrameSparkle(bOut ? pCellLight : nullptr, std::max(nCells, 0));
        break;
    default:
        if (bOut)
            std::fill(pCellLight, pCellLight + nCells, PREVIEW_UNLIT);
        break;
    }
    ++m_nFrames;
}

void CPadAnimator::FrameGradient(uint32_t* pCellLight, int nCells) {
    const int nStops = ColourCount();
    const int nPlace = Wrap(m_block.Get(F::GRAD_PLACE), kRound);
    // For example, with 4 cells and a place of 250, cell 1 reads the gradient at 250 + 250 = 500.
    if (pCellLight)
        for (int c = 0; c < nCells; ++c)
            pCellLight[c] = nStops > 0
                                ? GradientColour(Colours(), nStops, kRound,
                                                 Wrap(int64_t(Place(c, nCells)) + nPlace, kRound))
                                : PREVIEW_UNLIT;
    // The step is kept in 64 bits so that adding it to, or subtracting it from, the place cannot
    // overflow before the wrap.
    const int64_t nStep = m_block.Get(F::GRAD_STEP);
    const bool bBack = m_block.Get(F::GRAD_DIR) == PREVIEW_DIR_BACK;
    m_block.Set(F::GRAD_PLACE, Wrap(bBack ? nPlace - nStep : nPlace + nStep, kRound));
}

void CPadAnimator::FrameRunners(uint32_t* pCellLight, int nCells) {
    const int nCount = ColourCount();
    // The heads and the length are clamped to one full round.
    const int nHeads = std::clamp(m_block.Get(F::RUN_HEADS), 0, kRound);
    const int nLength = std::clamp(m_block.Get(F::RUN_LENGTH), 0, kRound);
    const bool bFade = m_block.Get(F::RUN_FADE) != 0;
    const bool bBack = m_block.Get(F::RUN_DIR) == PREVIEW_DIR_BACK;
    const int nPlace = Wrap(m_block.Get(F::RUN_PLACE), kRound);
    if (pCellLight) {
        for (int c = 0; c < nCells; ++c) {
            uint32_t clr = PREVIEW_UNLIT;
            int nNearest = nLength; // the nearest head's distance ahead of the cell
            for (int k = 0; k < nHeads && nCount > 0; ++k) {
                // Heads are spaced 1000 / nHeads apart; for example, two heads from place 100
                // stand at 100 and 600.
                const int nHead = Wrap(int64_t(nPlace) + int64_t(k) * kRound / nHeads, kRound);
                const int nPlaceC = Place(c, nCells);
                // This is how far the head has passed the cell in its direction of travel.
                // Forward, with the head at 600 and the cell at 500, it gives 100.
                const int nBehind = Wrap(bBack ? nPlaceC - nHead : nHead - nPlaceC, kRound);
                // Only a strictly nearer head replaces the one found, so on a tie the lower k
                // wins. If nLength is 0 every head is skipped, which keeps the division below from
                // ever running with 0.
                if (nBehind >= nNearest)
                    continue;
                nNearest = nBehind;
                const uint32_t clrHead = static_cast<uint32_t>(Colours()[k % nCount]);
                // With a length of 250 and a cell 100 behind, the level is (250 − 100) × 255 / 250
                // = 153.
                clr = bFade ? ScaleColour(clrHead, (nLength - nBehind) * 255 / nLength, 255)
                            : clrHead & 0xFFFFFF;
            }
            pCellLight[c] = clr;
        }
    }
    const int64_t nStep = m_block.Get(F::RUN_STEP);
    m_block.Set(F::RUN_PLACE, Wrap(bBack ? nPlace - nStep : nPlace + nStep, kRound));
}

void CPadAnimator::FrameSparkle(uint32_t* pCellLight, int nCells) {
    // The cells' state grows once to the largest ring seen.
    if (m_vLevel.size() < static_cast<size_t>(nCells)) {
        m_vLevel.resize(static_cast<size_t>(nCells), 0);
        m_vColour.resize(static_cast<size_t>(nCells), 0);
    }
    const int nCount = ColourCount();
    // Levels are shown before they fade, so a cell that flared last frame appears at full 255.
    for (int c = 0; c < nCells && pCellLight; ++c) {
        const uint8_t nLevel = m_vLevel[static_cast<size_t>(c)];
        pCellLight[c] =
            nLevel == 0 || nCount <= 0
                ? PREVIEW_UNLIT
                : ScaleColour(
                      static_cast<uint32_t>(Colours()[m_vColour[static_cast<size_t>(c)] % nCount]),
                      nLevel, 255);
    }
    const int nFade = std::clamp(m_block.Get(F::SPARK_FADE), 0, 255);
    for (int c = 0; c < nCells; ++c) {
        uint8_t& nLevel = m_vLevel[static_cast<size_t>(c)];
        // With a fade of 10, a level goes 255, 245, 235 and so on, then stays at 0.
        nLevel = static_cast<uint8_t>(std::max(0, nLevel - nFade));
    }
    // Without colours nothing flares, but the existing levels still fade out.
    if (nCells <= 0 || nCount <= 0)
        return;
    uint32_t dwSeed = static_cast<uint32_t>(m_block.Get(F::SPARK_SEED));
    int nNext = Wrap(m_block.Get(F::SPARK_NEXT), nCount);
    // One cell may be picked twice in a frame; the later pick's colour wins.
    const int nNew = std::clamp(m_block.Get(F::SPARK_NEW), 0, nCells);
    for (int i = 0; i < nNew; ++i) {
        // Unsigned arithmetic wraps modulo 2^32, so the sequence repeats the same way from any
        // seed.
        dwSeed = dwSeed * 1103515245u + 12345u;
        const size_t nCell = (dwSeed >> 16) % static_cast<uint32_t>(nCells);
        m_vLevel[nCell] = 255;
        m_vColour[nCell] = static_cast<uint8_t>(nNext);
        nNext = (nNext + 1) % nCount;
    }
    // The seed and the next index are written back so that the next frame continues the sequence;
    // SetBlock restarts it from the block's own seed.
    m_block.Set(F::SPARK_SEED, static_cast<int32_t>(dwSeed));
    m_block.Set(F::SPARK_NEXT, nNext);
}
