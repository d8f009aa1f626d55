#pragma once
// CPreviewAnimator: plays a CPreviewBlock frame by frame. Each frame gives every row of the
// picture its light colour (all rows one colour, or horizontal bands of rows with a colour
// each) and then moves the block's state fields on to the next frame. It knows nothing of
// images: the picture panels tint their lit pixels with the row colours (CPreviewCanvas).
//
// Frame rules by type (fields as in PreviewBlock.h):
//  1 static       the first colour.
//  2 colour flow  the gradient over [13] stops at position [15] of [14]; the position moves
//                 on by 1 and starts again at 0 when it reaches [14].
//  3 breathing    colour [20] × level [17] / 255; the level moves by 5, falling or rising
//                 ([14]); at or below [15] the next of the [13] colours is taken and it
//                 rises, at or above [16] it falls.
//  4 alternating  colour [14], which moves on to the next of the [13] colours.
//  5 wave         band b (of [25], each [24] rows) shows the gradient over [23] stops at its
//                 own position [26 + b] of [426]; each position moves on by [427] and, once
//                 past [426], continues from the start.
//  8 train        a gradient of the [23] colours, starting at colour [24], as long as half
//                 the run [27], runs over the bands ([26] bands of [25] rows) by [31] rows a
//                 frame: from the top down when [29] is 2, else from the bottom up. Its head
//                 row is kept in [32], the distance run in [33]. Bands outside it are dark
//                 (the plain picture). Past the end of the run the next run starts with the
//                 next start colour, or, with [30] set, the train turns and runs back.
//  9 rotating     band b shows the gradient over the [23] colours, begun at colour [24]
//                 (taken backwards when [29] is 2), at position b × [25] of [27]; the start
//                 colour moves on by one.
// Any other type, and a block whose fields do not describe a frame (no colours, no rows),
// gives no light.
#include <cstdint>
#include <vector>

#include "preview/PreviewBlock.h"
#include "preview/PreviewColour.h"

class CPreviewAnimator {
public:
    static constexpr uint32_t kUnlit = PREVIEW_UNLIT;
    // Bands a type without band fields in its block (train, rotating) keeps.
    static constexpr int kMaxBands = 1024;

    // Copies the block and clears the band colours of the previous one; the next frame is
    // the block's first.
    void SetBlock(const CPreviewBlock& block);
    void Clear() { SetBlock(CPreviewBlock()); }
    bool HasBlock() const { return !m_block.Empty(); }
    // The working copy, whose state fields the frames advance.
    const CPreviewBlock& Block() const { return m_block; }
    int Interval() const { return m_block.Interval(); }

    // Writes the light of each of the nRows picture rows for the current state, then moves
    // the state on to the next frame.
    void NextFrame(uint32_t* pRowLight, int nRows);
    // Frames made since the block was set.
    int FrameCount() const { return m_nFrames; }

private:
    enum class EShape { None, Uniform, Bands };
    // Each sets the shape of the current frame from the state, then advances the state.
    void FrameStatic();
    void FrameFlow();
    void FrameBreathing();
    void FrameAlternate();
    void FrameWave();
    void FrameTrain();
    void FrameRotate();
    // Colours available to a type whose colour list starts at field 3 and ends before nEnd.
    int ColourCount(size_t nCountField, size_t nEnd) const;
    const int32_t* Colours() const { return m_block.Data() + PreviewField::COLOURS; }
    void Uniform(uint32_t clr) {
        m_eShape = EShape::Uniform;
        m_clrUniform = clr & 0xFFFFFF;
    }
    void Bands(int nRows, int nBands);

    CPreviewBlock m_block;
    EShape m_eShape = EShape::None;
    uint32_t m_clrUniform = 0;
    int m_nBandRows = 0;
    int m_nBands = 0;
    std::vector<uint32_t> m_vBand; // this frame's colour of each band
    int m_nFrames = 0;
};
