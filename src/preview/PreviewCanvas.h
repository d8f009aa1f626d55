#pragma once
// CPreviewCanvas: the lit pixels of a device picture and how a frame tints them. It is made
// once from the light mask's weights (one byte per pixel: 0 not lit .. 255 fully lit) and
// the picture's colours (red, green, blue bytes per pixel); a frame then touches only the
// lit pixels, row span by row span, with nothing decoded or allocated.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class CPreviewCanvas {
public:
    struct CBox {
        int nLeft = 0, nTop = 0, nRight = 0, nBottom = 0; // right and bottom exclusive
        bool Empty() const { return nRight <= nLeft || nBottom <= nTop; }
    };

    // Takes nWidth × nHeight pixels: pWeights one byte per pixel, pRgb three. Null arrays
    // or a size of 0 leave the canvas empty.
    void Set(int nWidth, int nHeight, const uint8_t* pWeights, const uint8_t* pRgb);
    void Clear() { Set(0, 0, nullptr, nullptr); }

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    size_t LitPixels() const { return m_vLit.size(); }
    // The smallest rectangle holding every lit pixel (empty when none is lit).
    const CBox& LitBox() const { return m_box; }

    // Writes each lit pixel of a frame into pOut, 32-bit opaque 0xAARRGGBB pixels with
    // nStride bytes per row, Width() × Height() of them: per channel
    // c = w / 255 × L + (1 − w / 255) × P, truncated, with w the pixel's weight, P its
    // colour in the picture and L the light of its row (pRowLight, one per row, 0x00BBGGRR;
    // PREVIEW_UNLIT leaves the pixel at P). Pixels that are not lit are not touched.
    void Paint(const uint32_t* pRowLight, uint8_t* pOut, size_t nStride) const;

    // Calls fn(x, y, n) for every run of n lit pixels from (x, y) along a row, row by row.
    void ForEachRun(const std::function<void(int x, int y, int n)>& fn) const {
        for (const CSpan& span : m_vSpans)
            fn(span.x, span.y, span.n);
    }

    // Puts every lit pixel into a group (the pad picture: a cell of its ring): fnGroup(x, y)
    // gives the group, or -1 for none. Set() forgets the groups.
    void SetGroups(const std::function<int(int x, int y)>& fnGroup);
    bool HasGroups() const { return !m_vGroup.empty(); }
    // The group of the n-th lit pixel in row order (-1 for none).
    int GroupOfLit(size_t n) const { return n < m_vGroup.size() ? m_vGroup[n] : -1; }
    // As Paint, with the light of each pixel's group (pGroupLight, nGroups of them); a pixel
    // without a group, or of a group from nGroups on, shows P.
    void PaintGroups(const uint32_t* pGroupLight, int nGroups, uint8_t* pOut, size_t nStride) const;

private:
    // A run of lit pixels in one row.
    struct CSpan {
        int y, x, n;
        uint32_t nFirst; // index of its first pixel in m_vLit
    };
    // What a lit pixel needs per frame: its weight and (255 − w) × P per channel, the part
    // of the blend that does not change with the light.
    struct CLitPixel {
        uint16_t r, g, b;
        uint8_t w;
        uint32_t dwPlain; // P as an opaque 0xAARRGGBB pixel
    };

    int m_nWidth = 0, m_nHeight = 0;
    std::vector<CSpan> m_vSpans;
    std::vector<CLitPixel> m_vLit;
    std::vector<int16_t> m_vGroup; // per lit pixel, when grouped
    CBox m_box;
};
