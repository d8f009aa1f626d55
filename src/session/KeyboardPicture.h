#pragma once
// Where the keys of the keyboard picture lie and which keys a point or a dragged rectangle
// picks. Coordinates are those of the key tables (the main window's client area, the same
// as [KB] rcKB); the picture translates its own points before asking.
#include <cstdint>
#include <vector>

#include "config/GlobalVar.h"

namespace KeyboardPicture {

// At most this many keys are collected by one rectangle.
inline constexpr int kMaxSelected = 150;

// One key's outline: its rectangle, and for the polygon key ([KB] UnRectKey) its corners.
struct CKeyOutline {
    RECT rc{};
    std::vector<POINT> vPolygon; // empty: the rectangle is the outline
};

// The outlines of the keyboard's keys, by key index (the key table's order).
std::vector<CKeyOutline> KeyOutlines(const CGlobalVar& var);

// Whether the outline holds the point: the polygon (even-odd rule) when it has one, else
// the rectangle with its right and bottom edges outside.
bool Contains(const CKeyOutline& key, POINT pt);

// The first key in index order whose outline holds the point; -1 for none.
int KeyAt(const std::vector<CKeyOutline>& vKeys, POINT pt);

// The rectangle between two points with left <= right and top <= bottom.
RECT Normalise(POINT ptA, POINT ptB);

// What releasing the button after a press in colour mode amounts to.
struct CPick {
    bool bClick = false;    // a click on nKey (which may be -1: no key there)
    int nKey = -1;          // the clicked key
    std::vector<int> vKeys; // the selected keys (not a click)
};

// A press at ptStart released at ptEnd. Without a move, or when the rectangle is not wider
// than key 0's, it is a click on the key under ptEnd. Otherwise the keys with at least one
// corner of their rectangle inside the rectangle (its edges included) are selected, in
// index order, at most kMaxSelected.
CPick Release(const std::vector<CKeyOutline>& vKeys, POINT ptStart, POINT ptEnd, bool bMoved);

} // namespace KeyboardPicture
