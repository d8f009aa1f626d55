#pragma once
// CPadAnimator: plays a CPreviewBlock on the ring of the pad's edge (CPadRing), frame by
// frame, one light per cell. Types 1 to 4 (static, colour flow, breathing, alternating) light
// every cell alike, as CPreviewAnimator computes them. The pad's own types run around the
// ring; places on it are in thousandths of the way round (cell c of n sits at c × 1000 / n),
// colours are 0x00BBGGRR, fields as below:
//
//  5 ring gradient  cell c shows the gradient over the [13] colours (the last one is the
//                   first again, so the ring closes) at place (c × 1000 / n + [15]) mod 1000;
//                   then [15] moves by [14] (back when [16] is 2) within 0..999.
//  6 runners        [14] heads evenly spaced from place [15], head k in colour k mod [13];
//                   each lights the cells within [16] thousandths behind it, dimming towards
//                   its tail's end when [17] is set (a cell [d] behind gets level
//                   ([16] − d) × 255 / [16]); then [15] moves by [18] (back when [19] is 2).
//                   Cells no runner reaches are dark.
//  7 sparkle        each cell keeps a level and a colour. The frame shows colour × level /
//                   255 (level 0: dark); then every level falls by [15] (not below 0) and
//                   [16] cells, picked by the generator in [14] (x ← x × 1103515245 + 12345,
//                   cell (x >> 16) mod n), flare to 255 in the next colour of the [13] (index
//                   [17]).
// Any other type gives no light. Dark cells show the picture plain (PREVIEW_UNLIT).
#include <cstdint>
#include <vector>

#include "preview/PreviewAnimator.h"
#include "preview/PreviewBlock.h"

enum EPadPreviewType : int32_t {
    PAD_PREVIEW_GRADIENT = 5,
    PAD_PREVIEW_RUNNERS = 6,
    PAD_PREVIEW_SPARKLE = 7,
};

namespace PadField {
inline constexpr size_t COUNT = 13; // colours in the list
// Ring gradient.
inline constexpr size_t GRAD_STEP = 14;
inline constexpr size_t GRAD_PLACE = 15;
inline constexpr size_t GRAD_DIR = 16;
// Runners.
inline constexpr size_t RUN_HEADS = 14;
inline constexpr size_t RUN_PLACE = 15;
inline constexpr size_t RUN_LENGTH = 16;
inline constexpr size_t RUN_FADE = 17;
inline constexpr size_t RUN_STEP = 18;
inline constexpr size_t RUN_DIR = 19;
// Sparkle.
inline constexpr size_t SPARK_SEED = 14;
inline constexpr size_t SPARK_FADE = 15;
inline constexpr size_t SPARK_NEW = 16;
inline constexpr size_t SPARK_NEXT = 17;
// Fields a pad block has.
inline constexpr size_t FIELDS = 20;
} // namespace PadField

class CPadAnimator {
public:
    // Thousandths: the way once round the ring.
    static constexpr int kRound = 1000;
    static constexpr int kMaxColours = 10; // fields 3..12

    // Copies the block and forgets every cell's state; the next frame is the block's first.
    void SetBlock(const CPreviewBlock& block);
    bool HasBlock() const { return m_base.HasBlock(); }
    const CPreviewBlock& Block() const { return m_block; }
    int Interval() const { return m_block.Interval(); }

    // Writes the light of each of the nCells cells for the current state (nCells is cut to
    // CPadRing::kMaxCells), then moves the state on to the next frame.
    void NextFrame(uint32_t* pCellLight, int nCells);
    int FrameCount() const { return m_nFrames; }

private:
    void FrameGradient(uint32_t* pCellLight, int nCells);
    void FrameRunners(uint32_t* pCellLight, int nCells);
    void FrameSparkle(uint32_t* pCellLight, int nCells);
    int ColourCount() const;
    const int32_t* Colours() const { return m_block.Data() + PreviewField::COLOURS; }

    CPreviewBlock m_block;
    CPreviewAnimator m_base;        // types 1 to 4
    std::vector<uint8_t> m_vLevel;  // sparkle: each cell's level
    std::vector<uint8_t> m_vColour; // and the index of its colour
    int m_nFrames = 0;
};
