#pragma once
// The preview blocks of the pad lighting panel: what its effect, speed, brightness, colour
// swatches and direction pair show on the pad picture (CPadMarkDlg::SetPreview).
//
//   effect            block
//   0 static          type 1: the first colour
//   1 colour flow     type 2: a gradient through the colours, back to the first
//   2 breathing       type 3: the colours in turn, dimmed and brightened
//   3 alternating     type 4: the colours in turn
//   4 wave            type 5: the colours as a gradient round the ring, turning
//   5 running light   type 6: one undimmed segment per colour, evenly spaced
//   6 rainbow ring    type 5 with the rainbow's colours
//   7 comet           type 6: one head with a dimming tail, the first colour
//   8 twin comet      type 6: two heads opposite, the first two colours
//   9 sparkle         type 7: cells flaring in the colours and fading
//   10 off, others    no lights
//
// Every colour is scaled by the brightness factor (MsBrightnessFactor) except breathing's,
// which dims by itself; the pad's speed 1..15 is the mouse's 1..3 in fifths for types 1 to 4
// and moves the ring types by 2 thousandths a frame per step. The second direction button
// turns the ring types round.
#include <cstdint>
#include <vector>

#include "preview/PreviewBlock.h"

// Frame interval of the ring types, in milliseconds.
inline constexpr int32_t PAD_RING_INTERVAL = 40;
// The rainbow ring's colours (0x00BBGGRR).
inline constexpr uint32_t PAD_RAINBOW[7] = {0x0000FF, 0x0080FF, 0x00FFFF, 0x00FF00,
                                            0xFFFF00, 0xFF0000, 0xFF00FF};

struct CPadPreviewChoice {
    int nEffect = 0;
    int nSpeed = 1;                 // 1..15
    int nBrightness = 4;            // level 1..4
    std::vector<uint32_t> vColours; // the selected swatches' colours, in swatch order
    bool bSecondDirection = false;
};

// The pad speed 1..15 as the mouse preview's speed 1..3 (1-5, 6-10, 11-15).
int PadSpeedClass(int nSpeed);
CPreviewBlock BuildPadEffectPreview(const CPadPreviewChoice& choice);
