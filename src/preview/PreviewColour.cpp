#include "preview/PreviewColour.h"

#include <algorithm>

uint32_t ScaleColour(uint32_t clr, int nNum, int nDen) {
    if (nDen <= 0)
        return 0;
    const uint32_t n = static_cast<uint32_t>(std::clamp(nNum, 0, nDen));
    const uint32_t d = static_cast<uint32_t>(nDen);
    return MakeColour(ColourRed(clr) * n / d, ColourGreen(clr) * n / d, ColourBlue(clr) * n / d);
}

uint32_t GradientColour(const int32_t* pStops, int nStops, int nLength, int nPos) {
    if (!pStops || nStops <= 0)
        return 0;
    const auto stop = [pStops](int i) { return static_cast<uint32_t>(pStops[i]) & 0xFFFFFF; };
    if (nStops == 1 || nLength <= 0)
        return stop(0);
    const int64_t nLen = nLength;
    const int64_t c = std::clamp<int64_t>(nPos, 0, nLen);
    // With the segment length s = L / (n - 1): k = c / s = c (n - 1) / L, and the fraction
    // (c - k s) / s = (c (n - 1) - k L) / L, all in whole numbers.
    const int64_t nScaled = c * (nStops - 1);
    const int64_t k = nScaled / nLen;
    if (k >= nStops - 1)
        return stop(nStops - 1);
    const int64_t r = nScaled - k * nLen;
    const uint32_t a = stop(static_cast<int>(k)), b = stop(static_cast<int>(k) + 1);
    const auto blend = [&](uint32_t ca, uint32_t cb) {
        return static_cast<uint32_t>((ca * (nLen - r) + cb * r) / nLen);
    };
    return MakeColour(blend(ColourRed(a), ColourRed(b)), blend(ColourGreen(a), ColourGreen(b)),
                      blend(ColourBlue(a), ColourBlue(b)));
}
