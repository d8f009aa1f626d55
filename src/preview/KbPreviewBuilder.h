#pragma once
// Turns the keyboard lighting panel's settings into the block the keyboard picture plays.
#include <cstdint>

#include "preview/KbPreviewBlock.h"

struct KbDesc;

struct CKbPreviewInput {
    int nEffectIndex = 0;  // the effect as the profile stores it (its bit in ShowEffect)
    int nCode = 0;         // the device effect number the block imitates
    int nBrightness = 4;   // 1 to 4
    int nSpeed = 1;        // 1 to 4 (the spreading wave also knows 5)
    uint32_t dwColour = 0; // the main colour, 0x00BBGGRR
    bool bOption = false;  // colourful / random colours
    int nDirection = 1;    // 1 or 2
};

namespace KbPreview {
// The block for the input. Effects the keyboard does not preview (ShowEffect), the lowest
// brightness on keyboards that switch the light off there (MinLightEffectOFF) and effect 0
// give the no-lights block; an effect number without a preview gives an empty block (the
// picture then keeps what it plays). Random parts come from rnd.
CKbPreviewBlock Build(const KbDesc& kb, const CKbPreviewInput& in, CKbRandom& rnd);
// Colour scaled by f / 10 per channel.
uint32_t Scale(uint32_t dwColour, int f);
// Brightness factor of level b: 4, 6, 7, else 8.
int Factor(int nBrightness);
// Whether keys of this effect react to key presses.
bool IsReacting(int nType);
} // namespace KbPreview
