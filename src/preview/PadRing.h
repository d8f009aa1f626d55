#pragma once
// CPadRing: the pad's lit edge cut into a ring of small cells, so that a light can run
// around the pad. The edge is four strips of width W outside the rectangle between the two
// corner points P1 (top left) and P2 (bottom right) of the pad description:
//
//   strip   rectangle (left, top, right, bottom)        cells run
//   top     (x1 - W/2, y1 - W, x2 + W/2, y1)            right to left
//   left    (x1 - W, y1, x1, y2)                        top to bottom
//   bottom  (x1 - W/2, y2, x2 + W/2, y2 + W)            left to right
//   right   (x2, y1, x2 + W, y2)                        bottom to top
//
// Each strip is cut into cells kCellLength pixels long (the full strip width across); a strip
// whose length is not a multiple of that ends with one shorter cell holding the rest, so a
// 4-pixel strip is a 3-pixel cell and a 1-pixel cell. Cells are numbered on through top,
// left, bottom, right: rising numbers go once around the pad counter-clockwise. The ring
// keeps at most kMaxCells cells, the first ones in that order.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class CPadRing {
public:
    static constexpr int kMaxCells = 820;
    static constexpr int kCellLength = 3;
    // What the pad picture tells the user when the description asks for more cells.
    static constexpr const char* kTooManyText = "m_nGridNum over";

    enum EStrip { TOP = 0, LEFT = 1, BOTTOM = 2, RIGHT = 3, STRIPS = 4 };

    // Right and bottom exclusive.
    struct CBox {
        int nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;
        int Width() const { return nRight - nLeft; }
        int Height() const { return nBottom - nTop; }
        bool operator==(const CBox&) const = default;
    };

    // Builds the ring from the corner points (x1, y1), (x2, y2) and the strip width. Corner
    // points given the wrong way round are taken as the rectangle they span; a width of 0 or
    // less gives no cells. Returns false when the strips hold more than kMaxCells cells and
    // the ring was cut to kMaxCells.
    bool Build(int x1, int y1, int x2, int y2, int nWidth);

    int Count() const { return static_cast<int>(m_vCells.size()); }
    // Cell i's rectangle (i below Count()).
    const CBox& Cell(int i) const { return m_vCells[static_cast<size_t>(i)]; }
    // A strip's rectangle and length along its run, and the cells of it the ring holds.
    const CBox& Strip(int nStrip) const { return m_aStrips[static_cast<size_t>(nStrip)].box; }
    int64_t StripLength(int nStrip) const;
    int StripFirstCell(int nStrip) const { return m_aStrips[static_cast<size_t>(nStrip)].nFirst; }
    int StripCells(int nStrip) const { return m_aStrips[static_cast<size_t>(nStrip)].nKept; }

    // The cell a pixel of the light mask belongs to: the cell nearest to it (0 inside it);
    // between equally near cells the one with the lower number. -1 when the ring is empty.
    int CellAt(int x, int y) const;

private:
    struct CStripInfo {
        CBox box;
        int nFirst = 0; // number of its first cell
        int nKept = 0;  // cells of it in the ring
    };
    void AddStrip(EStrip eStrip, const CBox& box);
    // The nearest kept cell of one strip to (x, y) and its squared distance; -1 when the
    // strip keeps none.
    int NearestInStrip(int nStrip, int x, int y, int64_t& nDist) const;

    std::array<CStripInfo, STRIPS> m_aStrips{};
    std::vector<CBox> m_vCells;
    bool m_bCut = false;
};
