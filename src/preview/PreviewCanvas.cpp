/*
 * Holds a device picture as runs of pixels with non-zero light weight and repaints them with light
 * colours. Set scans the weight mask row by row, storing for each run its row, start, length and
 * index into one array of precomputed pixels, plus the box around them. SetGroups then gives each
 * stored pixel a group from a callback, and PaintGroups tints by group colour, while Paint tints
 * by one colour per picture row. Set discards the groups, so SetGroups must follow each Set before
 * PaintGroups draws anything.
 */
#include "preview/PreviewCanvas.h"

#include <algorithm>

#include "preview/PreviewColour.h"

void CPreviewCanvas::Set(int nWidth, int nHeight, const uint8_t* pWeights, const uint8_t* pRgb) {
    m_vSpans.clear();
    m_vLit.clear();
    m_vGroup.clear();
    m_box = CBox();
    // Any missing buffer or non-positive size leaves an empty canvas, which both paint functions
    // leave untouched.
    if (nWidth <= 0 || nHeight <= 0 || !pWeights || !pRgb) {
        m_nWidth = m_nHeight = 0;
        return;
    }
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    // Starts inverted, so the first run's min and max set every edge.
    m_box = CBox{nWidth, nHeight, 0, 0};
    for (int y = 0; y < nHeight; ++y) {
        const size_t nRow = static_cast<size_t>(y) * static_cast<size_t>(nWidth);
        int x = 0;
        while (x < nWidth) {
            if (pWeights[nRow + static_cast<size_t>(x)] == 0) {
                ++x;
                continue;
            }
            CSpan span{y, x, 0, static_cast<uint32_t>(m_vLit.size())};
            for (; x < nWidth && pWeights[nRow + static_cast<size_t>(x)] != 0; ++x) {
                const size_t i = nRow + static_cast<size_t>(x);
                const uint32_t w = pWeights[i];
                const uint32_t r = pRgb[i * 3], g = pRgb[i * 3 + 1], b = pRgb[i * 3 + 2];
                // Keeps (255 - w) times each plain channel, at most 255 × 255 = 65025, so it fits
                // in 16 bits. It also keeps the plain colour as opaque 0xFFRRGGBB for unlit
                // drawing.
                m_vLit.push_back(CLitPixel{
                    static_cast<uint16_t>((255 - w) * r), static_cast<uint16_t>((255 - w) * g),
                    static_cast<uint16_t>((255 - w) * b), static_cast<uint8_t>(w),
                    0xFF000000u | (r << 16) | (g << 8) | b});
                ++span.n;
            }
            m_box.nLeft = std::min(m_box.nLeft, span.x);
            m_box.nRight = std::max(m_box.nRight, span.x + span.n);
            m_box.nTop = std::min(m_box.nTop, y);
            m_box.nBottom = std::max(m_box.nBottom, y + 1);
            m_vSpans.push_back(span);
        }
    }
    // With no lit pixel, the inverted box is replaced by an empty one.
    if (m_vLit.empty())
        m_box = CBox();
}

void CPreviewCanvas::SetGroups(const std::function<int(int x, int y)>& fnGroup) {
    m_vGroup.assign(m_vLit.size(), -1);
    for (const CSpan& span : m_vSpans)
        for (int i = 0; i < span.n; ++i) {
            const int nGroup = fnGroup(span.x + i, span.y);
            // Groups outside 0..32767 fit no int16 slot and become -1, which is drawn unlit.
            m_vGroup[span.nFirst + static_cast<uint32_t>(i)] =
                nGroup >= 0 && nGroup <= INT16_MAX ? static_cast<int16_t>(nGroup) : int16_t(-1);
        }
}

void CPreviewCanvas::PaintGroups(const uint32_t* pGroupLight, int nGroups, uint8_t* pOut,
                                 size_t nStride) const {
    if (!pGroupLight || !pOut || m_vGroup.size() != m_vLit.size())
        return;
    // Neighbouring pixels mostly share a group: its light is split into channels once.
    int nLast = -2;
    bool bUnlit = true;
    uint32_t lr = 0, lg = 0, lb = 0;
    for (const CSpan& span : m_vSpans) {
        // nStride is bytes per output row; pixels are 32-bit, so the row pointer is offset by the
        // run's start column.
        auto* pPixel =
            reinterpret_cast<uint32_t*>(pOut + static_cast<size_t>(span.y) * nStride) + span.x;
        const CLitPixel* pLit = m_vLit.data() + span.nFirst;
        const int16_t* pGroup = m_vGroup.data() + span.nFirst;
        for (int i = 0; i < span.n; ++i) {
            const CLitPixel& px = pLit[i];
            if (pGroup[i] != nLast) {
                nLast = pGroup[i];
                const uint32_t clr =
                    nLast >= 0 && nLast < nGroups ? pGroupLight[nLast] : PREVIEW_UNLIT;
                bUnlit = clr == PREVIEW_UNLIT;
                // The light is 0x00BBGGRR, so red is the low byte, while the output puts red at
                // bit 16.
                lr = clr & 0xFF;
                lg = (clr >> 8) & 0xFF;
                lb = (clr >> 16) & 0xFF;
            }
            if (bUnlit) {
                pPixel[i] = px.dwPlain;
                continue;
            }
            // A weighted mix of light and plain colour: w = 128, light 200 and plain 100 give (128
            // × 200 + 127 × 100) / 255 = 150.
            const uint32_t r = (px.w * lr + px.r) / 255;
            const uint32_t g = (px.w * lg + px.g) / 255;
            const uint32_t b = (px.w * lb + px.b) / 255;
            pPixel[i] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
}

void CPreviewCanvas::Paint(const uint32_t* pRowLight, uint8_t* pOut, size_t nStride) const {
    if (!pRowLight || !pOut)
        return;
    for (const CSpan& span : m_vSpans) {
        auto* pPixel =
            reinterpret_cast<uint32_t*>(pOut + static_cast<size_t>(span.y) * nStride) + span.x;
        const CLitPixel* pLit = m_vLit.data() + span.nFirst;
        // pRowLight needs an entry for each picture row; a row whose entry equals PREVIEW_UNLIT
        // shows its plain colours.
        const uint32_t clr = pRowLight[span.y];
        if (clr == PREVIEW_UNLIT) {
            for (int i = 0; i < span.n; ++i)
                pPixel[i] = pLit[i].dwPlain;
            continue;
        }
        const uint32_t lr = ColourRed(clr), lg = ColourGreen(clr), lb = ColourBlue(clr);
        for (int i = 0; i < span.n; ++i) {
            const CLitPixel& px = pLit[i];
            const uint32_t r = (px.w * lr + px.r) / 255;
            const uint32_t g = (px.w * lg + px.g) / 255;
            const uint32_t b = (px.w * lb + px.b) / 255;
            pPixel[i] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
}
