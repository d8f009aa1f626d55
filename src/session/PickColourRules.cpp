/*
 * Turns the mouse description's preset colours into the picker's list and places the swatches in
 * one centred row, whose spacing PickSwatchLefts takes from PickSwatchGap.
 */
#include "session/PickColourRules.h"

#include <algorithm>

#include "config/MouseDesc.h"

std::vector<uint32_t> PickColours(const MouseDesc& ms) {
    std::vector<uint32_t> v;
    const int nCount = std::clamp(ms.nPickColorNum, 0, PICK_COLOR_MAX);
    for (int i = 0; i < nCount; ++i)
        v.push_back(ms.PickColor[i].clr & 0xFFFFFF);
    if (v.empty())
        for (const PickColorEntry& e : PICK_COLOR_DEFAULT)
            v.push_back(e.clr);
    return v;
}

int PickSwatchGap(int nCount) {
    if (nCount <= 9)
        return 20;
    if (nCount <= 12)
        return 10;
    return 6;
}

std::vector<int> PickSwatchLefts(int nCount, int nWidth) {
    std::vector<int> v;
    if (nCount <= 0)
        return v;
    const int nGap = PickSwatchGap(nCount);
    const int nRow = nCount * PICK_SWATCH_SIZE + (nCount - 1) * nGap;
    // With 9 colours in 500 pixels, the row is 9 × 28 + 8 × 20 = 412, so the first swatch starts
    // at (500 − 412) / 2 = 44.
    const int nLeft = (nWidth - nRow) / 2;
    for (int i = 0; i < nCount; ++i)
        v.push_back(nLeft + i * (PICK_SWATCH_SIZE + nGap));
    return v;
}
