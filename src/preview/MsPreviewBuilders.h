#pragma once
// The preview blocks of the mouse lighting panel: what its effect, speed, brightness, colour
// swatches and direction buttons show on the mouse picture. The panel calls
// BuildMsEffectPreview after every change and hands the block to CKeyMarkDlg::SetPreview;
// the single builders are its parts.
#include <cstdint>
#include <vector>

#include "preview/PreviewBlock.h"

// The colours the wave, the colour flow and the rotating gradient run through (0x00BBGGRR).
inline constexpr uint32_t MS_PREVIEW_COLOURS[7] = {0x0000FF, 0xFF0000, 0xFFFFFF, 0x00FF00,
                                                   0xFF0080, 0x6A03FA, 0x03C6FA};

// The brightness slider's level as tenths: 1, 2, 3, 4 give 2, 5, 8, 10; any other gives 9.
int MsBrightnessFactor(int nLevel);
// A colour with every channel × nFactor / 10.
uint32_t MsScaledColour(uint32_t clr, int nFactor);

// What the lighting panel has chosen.
struct CMsPreviewChoice {
    int nEffect = 0;                // the panel's effect index
    int nSpeed = 2;                 // speed slider position 1..3 (others are taken as 1 or 3)
    int nBrightness = 4;            // brightness level
    std::vector<uint32_t> vColours; // the selected swatches' colours, in swatch order
    bool bDown = false;             // the direction's "down" button is pressed
};

// The block for the choice: effect 0 wave, 1 static (first colour, scaled), 2 breathing
// (the colours as they are), 4 colour flow, 6 alternating (first two colours, scaled),
// 8 rotating gradient, 3 and 7 the moving train of the non-zero tail colours (only for
// controllers whose MsFw low nibble is 3; bouncing for effect 3), anything else no lights.
// pTail/nTail: [MS] clrEffectTail.
CPreviewBlock BuildMsEffectPreview(const CMsPreviewChoice& choice, int nMsFw, const uint32_t* pTail,
                                   size_t nTail);

// The single blocks (nSpeed 1..3; nFactor the brightness factor in tenths).
CPreviewBlock BuildStaticPreview(uint32_t clr);
CPreviewBlock BuildFlowPreview(int nSpeed);
CPreviewBlock BuildBreathingPreview(int nSpeed, const std::vector<uint32_t>& vColours);
CPreviewBlock BuildAlternatePreview(int nSpeed, int nFactor, const std::vector<uint32_t>& vColours);
CPreviewBlock BuildWavePreview(int nSpeed, int nFactor, bool bDown);
CPreviewBlock BuildTrainPreview(int nSpeed, int nFactor, const std::vector<uint32_t>& vColours,
                                bool bBounce);
CPreviewBlock BuildRotatePreview(int nSpeed, int nFactor);
CPreviewBlock BuildNoLightPreview();
