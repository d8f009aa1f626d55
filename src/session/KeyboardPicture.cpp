/*
 * Builds the hit outlines of the keyboard picture's keys and resolves clicks and dragged
 * rectangles into key indices. KeyOutlines takes each key's rectangle from the default table's
 * Main half and gives the one configured polygon key its corners. Contains, and KeyAt through it,
 * test a point against those outlines. Release decides between a click and a rectangle selection,
 * and its selection tests rectangle corners only, even for the polygon key.
 */
#include "session/KeyboardPicture.h"

#include <algorithm>

namespace KeyboardPicture {

std::vector<CKeyOutline> KeyOutlines(const CGlobalVar& var) {
    const KeyTables& keys = var.Dev.Keys;
    const int nKeys = std::clamp(keys.nKbKeyNum, 0, KB_KEY_MAX);
    std::vector<CKeyOutline> v(static_cast<size_t>(nKeys));
    for (int i = 0; i < nKeys; ++i)
        v[static_cast<size_t>(i)].rc = keys.g_defKEY[i].Main.rcKey;
    const KbDesc& kb = var.Dev.Kb;
    // A polygon needs three corners; fewer would make the key unreachable.
    const int nPts = std::clamp(kb.nUnRectPtNum, 0, KB_UNRECT_PT_MAX);
    // With fewer than three corners, or a key index outside the table, the key keeps its plain
    // rectangle.
    if (nPts >= 3 && kb.nUnRectKey >= 0 && kb.nUnRectKey < nKeys)
        v[static_cast<size_t>(kb.nUnRectKey)].vPolygon.assign(kb.UnRectPt, kb.UnRectPt + nPts);
    return v;
}

namespace {
bool InRect(const RECT& rc, POINT pt) {
    // The right and bottom edges are outside, so two keys that share an edge never both hold a
    // point on it.
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

// Even-odd crossing test; 64-bit products, as the corners come from the configuration.
bool InPolygon(const std::vector<POINT>& v, POINT pt) {
    bool bIn = false;
    const size_t n = v.size();
    // j trails i, so each pass tests the edge from the previous corner to the current one, the
    // first pass closing the polygon. Contains never passes an empty vector.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const POINT& a = v[i];
        const POINT& b = v[j];
        if ((a.y > pt.y) == (b.y > pt.y))
            continue;
        // x of the edge at pt.y, compared without division: pt.x < a.x + (pt.y - a.y) *
        // (b.x - a.x) / (b.y - a.y).
        const int64_t nDy = int64_t(b.y) - a.y;
        const int64_t nLhs = (int64_t(pt.x) - a.x) * nDy;
        const int64_t nRhs = (int64_t(pt.y) - a.y) * (int64_t(b.x) - a.x);
        // When nDy is negative, multiplying by it flips the comparison. For a=(0,0), b=(10,10) and
        // pt=(2,5): nDy=10, lhs=20, rhs=50, and 20<50 toggles, because the edge lies at x=5, right
        // of the point.
        if (nDy > 0 ? nLhs < nRhs : nLhs > nRhs)
            bIn = !bIn;
    }
    return bIn;
}

bool InClosedRect(const RECT& rc, int32_t x, int32_t y) {
    return x >= rc.left && x <= rc.right && y >= rc.top && y <= rc.bottom;
}
} // namespace

bool Contains(const CKeyOutline& key, POINT pt) {
    return key.vPolygon.empty() ? InRect(key.rc, pt) : InPolygon(key.vPolygon, pt);
}

int KeyAt(const std::vector<CKeyOutline>& vKeys, POINT pt) {
    for (size_t i = 0; i < vKeys.size(); ++i)
        if (Contains(vKeys[i], pt))
            return static_cast<int>(i);
    return -1;
}

RECT Normalise(POINT ptA, POINT ptB) {
    return RECT{std::min(ptA.x, ptB.x), std::min(ptA.y, ptB.y), std::max(ptA.x, ptB.x),
                std::max(ptA.y, ptB.y)};
}

CPick Release(const std::vector<CKeyOutline>& vKeys, POINT ptStart, POINT ptEnd, bool bMoved) {
    CPick pick;
    const RECT rcSel = Normalise(ptStart, ptEnd);
    // With no keys the threshold is 0, so any move counts as a drag.
    const int64_t nKey0Width = vKeys.empty() ? 0 : int64_t(vKeys[0].rc.right) - vKeys[0].rc.left;
    // Only the width is compared. With key 0 40 wide, a drag from (100,100) to (130,200) is 30
    // wide and still counts as a click at (130,200).
    if (!bMoved || int64_t(rcSel.right) - rcSel.left <= nKey0Width) {
        pick.bClick = true;
        pick.nKey = KeyAt(vKeys, ptEnd);
        return pick;
    }
    for (size_t i = 0; i < vKeys.size() && pick.vKeys.size() < size_t(kMaxSelected); ++i) {
        const RECT& rc = vKeys[i].rc;
        // A key that wholly contains the dragged rectangle has no corner inside it and is not
        // picked.
        if (InClosedRect(rcSel, rc.left, rc.top) || InClosedRect(rcSel, rc.right, rc.top) ||
            InClosedRect(rcSel, rc.left, rc.bottom) || InClosedRect(rcSel, rc.right, rc.bottom))
            pick.vKeys.push_back(static_cast<int>(i));
    }
    return pick;
}

} // namespace KeyboardPicture
