// Which keys a point or a dragged rectangle picks on the keyboard picture: key order decides
// overlaps, the polygon key is tested with its polygon (its notch belongs to the key there),
// and a rectangle's corner touch, width and move decide between a click and a selection.
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "session/KeyboardPicture.h"

namespace {

using KeyboardPicture::CKeyOutline;

// Key 0 and 1 side by side, key 2 an L whose lower left notch holds key 3, key 4 lying
// under key 1 and to its right.
std::vector<CKeyOutline> Layout() {
    std::vector<CKeyOutline> v(5);
    v[0].rc = RECT{0, 0, 20, 20};
    v[1].rc = RECT{22, 0, 42, 20};
    v[2].rc = RECT{44, 0, 80, 40};
    v[2].vPolygon = {{44, 0}, {80, 0}, {80, 40}, {60, 40}, {60, 20}, {44, 20}, {44, 0}};
    v[3].rc = RECT{44, 22, 58, 40};
    v[4].rc = RECT{30, 10, 50, 30};
    return v;
}

TEST(KeyboardPicture, KeyAtTakesTheFirstOutlineInIndexOrder) {
    const std::vector<CKeyOutline> v = Layout();
    struct {
        POINT pt;
        int nKey;
    } const aCases[] = {
        {{0, 0}, 0},    {{19, 19}, 0},  {{20, 5}, -1}, // the right edge is outside
        {{21, 5}, -1},  {{35, 15}, 1},                 // key 1 comes before key 4
        {{45, 15}, 2},                                 // the L's top, which lies over key 4
        {{70, 30}, 2},                                 // the L's leg
        {{45, 30}, 3}, // the L's notch is not the L's although its rectangle holds it
        {{57, 39}, 3},  {{59, 39}, -1}, {{46, 21}, 4}, // between the L and key 3
        {{81, 10}, -1}, {{-1, 0}, -1},
    };
    for (const auto& c : aCases)
        EXPECT_EQ(KeyboardPicture::KeyAt(v, c.pt), c.nKey) << c.pt.x << "," << c.pt.y;
}

TEST(KeyboardPicture, ReleaseTellsClicksFromSelections) {
    const std::vector<CKeyOutline> v = Layout();
    struct {
        const char* pszWhat;
        POINT ptStart, ptEnd;
        bool bMoved;
        bool bClick;
        int nKey;
        std::vector<int> vKeys;
    } const aCases[] = {
        {"no move is a click where released", {5, 5}, {70, 30}, false, true, 2, {}},
        {"as wide as key 0 is a click", {70, 35}, {50, 5}, true, true, 2, {}},
        {"a narrow drag off every key clicks nothing", {90, 0}, {95, 40}, true, true, -1, {}},
        {"one pixel wider selects", {-1, -1}, {20, 0}, true, false, -1, {0}},
        {"touching a corner selects", {-30, -5}, {0, 0}, true, false, -1, {0}},
        {"dragged up and left", {81, 41}, {58, 20}, true, false, -1, {2, 3}},
        {"the L counts by its rectangle's corners", {75, 35}, {100, 50}, true, false, -1, {2}},
        {"everything", {-5, -5}, {100, 100}, true, false, -1, {0, 1, 2, 3, 4}},
    };
    for (const auto& c : aCases) {
        const KeyboardPicture::CPick pick =
            KeyboardPicture::Release(v, c.ptStart, c.ptEnd, c.bMoved);
        EXPECT_EQ(pick.bClick, c.bClick) << c.pszWhat;
        EXPECT_EQ(pick.nKey, c.nKey) << c.pszWhat;
        EXPECT_EQ(pick.vKeys, c.vKeys) << c.pszWhat;
    }
}

TEST(KeyboardPicture, SelectionStopsAtTheLimit) {
    std::vector<CKeyOutline> v(KB_KEY_MAX + 20);
    for (size_t i = 0; i < v.size(); ++i)
        v[i].rc = RECT{int32_t(i), 0, int32_t(i) + 2, 2};
    const KeyboardPicture::CPick pick = KeyboardPicture::Release(v, {0, 0}, {1000, 10}, true);
    ASSERT_EQ(pick.vKeys.size(), size_t(KeyboardPicture::kMaxSelected));
    EXPECT_EQ(pick.vKeys.back(), KeyboardPicture::kMaxSelected - 1);
}

TEST(KeyboardPicture, OutlinesComeFromTheKeyTableAndThePolygonKey) {
    auto pVar = std::make_unique<CGlobalVar>();
    CGlobalVar& var = *pVar;
    var.Dev.Keys.nKbKeyNum = 3;
    for (int i = 0; i < 3; ++i)
        var.Dev.Keys.g_defKEY[i].Main.rcKey = RECT{i * 10, 0, i * 10 + 8, 8};
    const POINT aTri[] = {{10, 0}, {18, 0}, {10, 8}, {10, 0}};
    std::copy(std::begin(aTri), std::end(aTri), var.Dev.Kb.UnRectPt);
    var.Dev.Kb.nUnRectPtNum = 4;
    var.Dev.Kb.nUnRectKey = 1;
    std::vector<CKeyOutline> v = KeyboardPicture::KeyOutlines(var);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[2].rc, (RECT{20, 0, 28, 8}));
    EXPECT_EQ(v[1].vPolygon.size(), 4u);
    // The triangle's lower right half is not the key's.
    EXPECT_EQ(KeyboardPicture::KeyAt(v, {11, 2}), 1);
    EXPECT_EQ(KeyboardPicture::KeyAt(v, {17, 7}), -1);
    // A polygon key past the keys, or one of two corners, leaves every key a rectangle.
    var.Dev.Kb.nUnRectKey = 3;
    v = KeyboardPicture::KeyOutlines(var);
    EXPECT_TRUE(v[1].vPolygon.empty());
    var.Dev.Kb.nUnRectKey = 1;
    var.Dev.Kb.nUnRectPtNum = 2;
    EXPECT_EQ(KeyboardPicture::KeyAt(KeyboardPicture::KeyOutlines(var), {17, 7}), 1);
}

} // namespace
