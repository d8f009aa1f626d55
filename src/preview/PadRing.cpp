/*
 * Builds the pad's ring of light cells from two corner points and a strip width, and maps a
 * picture pixel to its cell. Build clears all state, then calls AddStrip for top, left, bottom and
 * right in that order. Each strip's first cell number is the cell count when it is added, so that
 * order fixes the numbering. CellAt asks NearestInStrip about each strip and keeps the closest
 * answer, reading the box, first cell and kept count that AddStrip stored. Before any Build, or
 * with no cells, CellAt returns -1.
 */
#include "preview/PadRing.h"

#include <algorithm>
#include <utility>

namespace {
// Corner points far beyond any picture only come from a typing error; keeping them within
// this keeps the strips' arithmetic from overflowing.
constexpr int kCoordLimit = 1 << 20;

// How far v lies outside [lo, hi) (0 inside).
int64_t Outside(int v, int lo, int hi) {
    // Measured to the nearest pixel inside the range: with [5, 10), v = 12 gives 12 - 9 = 3 and v
    // = 2 gives 3. The 64-bit result lets the caller square it.
    if (v < lo)
        return int64_t(lo) - v;
    if (v >= hi)
        return int64_t(v) - (hi - 1);
    return 0;
}
} // namespace

bool CPadRing::Build(int x1, int y1, int x2, int y2, int nWidth) {
    m_vCells.clear();
    m_aStrips = {};
    m_bCut = false;
    // Clamping comes before the swap, so the ordered pair spans the clamped rectangle. Later sums
    // such as x2 + w stay within about 2^21.
    x1 = std::clamp(x1, -kCoordLimit, kCoordLimit);
    y1 = std::clamp(y1, -kCoordLimit, kCoordLimit);
    x2 = std::clamp(x2, -kCoordLimit, kCoordLimit);
    y2 = std::clamp(y2, -kCoordLimit, kCoordLimit);
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    // The strips stay all-zero here, so every strip reports no cells and CellAt returns -1.
    if (nWidth <= 0)
        return true;
    const int w = std::min(nWidth, kCoordLimit);
    // Top and bottom reach w/2 past each corner column, while left and right cover only y1..y2.
    // With w = 4 and x1 = 10, the top strip starts at x = 8 and the left strip at x = 6.
    AddStrip(TOP, CBox{x1 - w / 2, y1 - w, x2 + w / 2, y1});
    AddStrip(LEFT, CBox{x1 - w, y1, x1, y2});
    AddStrip(BOTTOM, CBox{x1 - w / 2, y2, x2 + w / 2, y2 + w});
    AddStrip(RIGHT, CBox{x2, y1, x2 + w, y2});
    return !m_bCut;
}

int64_t CPadRing::StripLength(int nStrip) const {
    const CBox& box = Strip(nStrip);
    return nStrip == TOP || nStrip == BOTTOM ? box.Width() : box.Height();
}

void CPadRing::AddStrip(EStrip eStrip, const CBox& box) {
    CStripInfo& info = m_aStrips[static_cast<size_t>(eStrip)];
    info.box = box;
    // Set before the empty check, so an empty strip still records where the next strip's cells
    // begin; its nKept stays 0 from Build's reset.
    info.nFirst = Count();
    const int64_t nLength = StripLength(eStrip);
    if (nLength <= 0 || box.Width() <= 0 || box.Height() <= 0)
        return;
    // Rounds up: a run of 10 pixels gives 4 cells of 3, 3, 3 and 1.
    const int64_t nCells = (nLength + kCellLength - 1) / kCellLength;
    const int64_t nRoom = kMaxCells - Count();
    // Cells past the limit are dropped from the end of this strip's run, and later strips then
    // keep no cells.
    if (nCells > nRoom)
        m_bCut = true;
    info.nKept = static_cast<int>(std::min(nCells, nRoom));
    for (int k = 0; k < info.nKept; ++k) {
        const int nFrom = k * kCellLength;
        // Only the last cell is shorter. For a top strip spanning x 0..10 the cells are [7,10),
        // [4,7), [1,4) and [0,1).
        const int nLen = static_cast<int>(std::min<int64_t>(kCellLength, nLength - nFrom));
        CBox cell = box;
        switch (eStrip) {
        case TOP: // right to left
            cell.nRight = box.nRight - nFrom;
            cell.nLeft = cell.nRight - nLen;
            break;
        case LEFT: // top to bottom
            cell.nTop = box.nTop + nFrom;
            cell.nBottom = cell.nTop + nLen;
            break;
        case BOTTOM: // left to right
            cell.nLeft = box.nLeft + nFrom;
            cell.nRight = cell.nLeft + nLen;
            break;
        default: // right strip: bottom to top
            cell.nBottom = box.nBottom - nFrom;
            cell.nTop = cell.nBottom - nLen;
            break;
        }
        m_vCells.push_back(cell);
    }
}

int CPadRing::NearestInStrip(int nStrip, int x, int y, int64_t& nDist) const {
    const CStripInfo& info = m_aStrips[static_cast<size_t>(nStrip)];
    if (info.nKept <= 0)
        return -1;
    // The pixel's place along the strip's run, held to the part of it the ring keeps.
    int64_t nAlong = 0;
    switch (nStrip) {
    case TOP:
        // Distance from the run's start pixel. For the top strip the pixel at nRight - 1 is 0, and
        // the distance grows as x moves left.
        nAlong = int64_t(info.box.nRight) - 1 - x;
        break;
    case LEFT:
        nAlong = int64_t(y) - info.box.nTop;
        break;
    case BOTTOM:
        nAlong = int64_t(x) - info.box.nLeft;
        break;
    default:
        nAlong = int64_t(info.box.nBottom) - 1 - y;
        break;
    }
    const int64_t nKeptLength =
        std::min<int64_t>(StripLength(nStrip), int64_t(info.nKept) * kCellLength);
    // Pixels before the run, past its end, or past the cells cut off by the limit fall to the
    // nearest kept end cell.
    nAlong = std::clamp<int64_t>(nAlong, 0, nKeptLength - 1);
    const int nCell = info.nFirst + static_cast<int>(nAlong / kCellLength);
    const CBox& cell = Cell(nCell);
    const int64_t dx = Outside(x, cell.nLeft, cell.nRight);
    const int64_t dy = Outside(y, cell.nTop, cell.nBottom);
    // Squared Euclidean distance to the cell's rectangle, 0 when the pixel lies in it.
    nDist = dx * dx + dy * dy;
    return nCell;
}

int CPadRing::CellAt(int x, int y) const {
    int nBest = -1;
    int64_t nBestDist = 0;
    for (int s = 0; s < STRIPS; ++s) {
        int64_t nDist = 0;
        const int nCell = NearestInStrip(s, x, y, nDist);
        if (nCell < 0)
            continue;
        // A strictly lower distance wins. On a tie the lower cell number wins, so where strips
        // meet, the strip earlier in ring order gets the pixel.
        if (nBest < 0 || nDist < nBestDist || (nDist == nBestDist && nCell < nBest)) {
            nBest = nCell;
            nBestDist = nDist;
        }
    }
    return nBest;
}
