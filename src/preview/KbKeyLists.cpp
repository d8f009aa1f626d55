/*
 * Builds the fixed key lists the previews walk, as virtual-key codes, and adapts them to one
 * keyboard description: layouts 2 and 3 exchange Y and Z, layouts 1 and 3 add code 226 to the
 * running path, and the description's nonzero extra effect keys join chosen lists. Each call
 * returns a new list. ColumnColour does not use the lists; it gives the fixed rainbow colour the
 * builder stores as each column's start value.
 */
#include "preview/KbKeyLists.h"

#include <algorithm>

#include "config/KbPadDesc.h"

namespace KbKeyLists {

namespace {

// Replaces every occurrence, not just the first; an absent code leaves the list unchanged.
void Swap(CList& v, int nFrom, int nTo) {
    std::replace(v.begin(), v.end(), nFrom, nTo);
}

// Layouts 2 and 3 have Y and Z exchanged.
bool SwapsYZ(const KbDesc& kb) {
    return kb.KbLayout == 2 || kb.KbLayout == 3;
}

// The extra effect keys, when set, appended one each to lists nFirst, nFirst + 1, ...
void AppendExtra(const KbDesc& kb, CLists& v, size_t nFirst) {
    // Extra key i always goes to list nFirst + i, even when an earlier one is zero, and a key
    // whose list would lie past the end is dropped.
    for (size_t i = 0; i < 4 && nFirst + i < v.size(); ++i)
        if (kb.EftKeyEx[i] != 0)
            v[nFirst + i].push_back(kb.EftKeyEx[i]);
}

// Inclusive at both ends: Range(96, 102) gives the seven codes 96 to 102; a greater than b gives
// an empty list.
CList Range(int a, int b) {
    CList v;
    for (int i = a; i <= b; ++i)
        v.push_back(i);
    return v;
}

} // namespace

CLists Columns(const KbDesc& kb, bool bWave) {
    CLists v = {{27, 192, 9, 20, 160, 162, 91, 226},
                {49, 81, 65, 90, 164},
                {112, 50, 87, 83, 88},
                {113, 51, 69, 68, 67},
                {114, 52, 82, 70, 86, 32},
                {115, 53, 84, 71, 66},
                {54, 89, 72, 78},
                {116, 55, 85, 74, 77},
                {117, 56, 73, 75, 188},
                {118, 57, 79, 76, 190, 165},
                {119, 48, 80, 186, 191, 250},
                {120, 121, 187, 189, 219, 221, 222, 193},
                {122, 123, 8, 220, 13, 161, 93, 163},
                {44, 45, 46, 37},
                {145, 36, 35, 38, 40},
                {19, 33, 34, 39},
                {144, 103, 100, 97, 96},
                {111, 104, 101, 98},
                {106, 105, 102, 99, 110},
                {109, 107, 253, 194}};
    // Only the wave adapts the columns; the column colours take the US order as it stands. Column
    // 1 gets Y in place of Z and column 6 Z in place of Y.
    if (bWave) {
        if (SwapsYZ(kb)) {
            Swap(v[1], 90, 89);
            Swap(v[6], 89, 90);
        }
        AppendExtra(kb, v, 16);
    }
    return v;
}

CLists Rows(const KbDesc& kb) {
    CLists v(6);
    v[0] = {27};
    for (int c = 112; c <= 123; ++c)
        v[0].push_back(c);
    v[0].insert(v[0].end(), {44, 145, 19});
    v[1] = {192};
    for (int c = 49; c <= 57; ++c)
        v[1].push_back(c);
    v[1].insert(v[1].end(), {48, 189, 187, 8, 45, 36, 33, 144, 111, 106, 109});
    v[2] = {9,   81,  87,  69, 82, 84, 89,  85,  73,  79, 80,
            219, 221, 220, 46, 35, 34, 103, 104, 105, 107};
    v[3] = {20, 65, 83, 68, 70, 71, 72, 74, 75, 76, 186, 222, 13, 100, 101, 102};
    v[4] = {160, 90, 88, 67, 86, 66, 78, 77, 188, 190, 191, 161, 38, 97, 98, 99, 253};
    v[5] = {162, 91, 164, 32, 165, 93, 250, 163, 37, 40, 39, 96, 110};
    for (uint8_t c : kb.EftKeyEx)
        if (c != 0)
            v[0].push_back(c);
    return v;
}

CLists DropColumns(const KbDesc& kb) {
    CLists v = {{27, 192, 9, 20, 160, 162},
                {49, 81, 65, 90, 164},
                {112, 50, 87, 83, 88},
                {113, 51, 69, 68, 67},
                {114, 52, 82, 70, 86},
                {115, 53, 84, 71, 66, 32},
                {54, 89, 72, 78},
                {116, 55, 85, 74, 77},
                {117, 56, 73, 75, 188, 165},
                {118, 57, 79, 76, 190, 250},
                {119, 48, 80, 186, 191, 93},
                {120, 189, 219, 222},
                {121, 187, 221},
                {122},
                {123, 8, 220, 13, 161, 163},
                {44, 45, 46, 37},
                {145, 36, 35, 38, 40},
                {19, 33, 34, 39},
                {144, 103, 100, 97, 96},
                {111, 104, 101, 98},
                {106, 105, 102, 99, 110},
                {109, 107, 253}};
    AppendExtra(kb, v, 18);
    return v;
}

CLists SpreadGroups(const KbDesc& kb) {
    CLists v = {{38, 40, 37, 39},
                {163, 161, 250, 93, 193, 13},
                {186, 222, 190, 191, 165},
                {76, 188, 75, 77},
                {74, 78, 72, 66, 32},
                {70, 71, 86},
                {83, 68, 88, 67, 164},
                {65, 160, 90, 162, 91, 20, 226},
                {9, 192, 27, 49},
                {112, 113, 50, 51, 81, 87},
                {114, 115, 52, 53, 69, 82},
                {116, 117, 54, 55, 84, 89, 85},
                {118, 119, 56, 57, 48, 73, 79, 80},
                {120, 121, 187, 189, 219},
                {122, 123, 8, 221, 220},
                {44, 145, 19, 45, 36, 33, 46, 35, 34},
                {103, 104, 105, 107, 109, 106, 111, 144},
                Range(96, 102)};
    // The last group gets three more codes after the seven from Range.
    v[17].insert(v[17].end(), {253, 110, 194});
    for (uint8_t c : kb.EftKeyEx)
        if (c != 0)
            v[16].push_back(c);
    // The final entry of group 1, 13 until here, becomes 220, and the Y and Z codes of groups 7
    // and 11 trade places.
    if (SwapsYZ(kb)) {
        v[1].back() = 220;
        Swap(v[7], 90, 89);
        Swap(v[11], 89, 90);
    }
    return v;
}

CList RunPath(const KbDesc& kb) {
    // Rows gets a default description, so its own extra-key step does not use kb; kb's extras are
    // added by the loop below.
    CLists vRows = Rows(KbDesc{});
    // The extra effect keys follow the Pause key, which ends the top row.
    for (uint8_t c : kb.EftKeyEx)
        if (c != 0)
            vRows[0].push_back(c);
    if (SwapsYZ(kb)) {
        // 0x7FFF only marks row 2's former 89 between the first and third call, so row 2 ends with
        // 90 and row 4 with 89.
        Swap(vRows[2], 89, 0x7FFF);
        Swap(vRows[4], 90, 89);
        Swap(vRows[2], 0x7FFF, 90);
    }
    // Layouts with the extra key left of Z (1 and 3) take it into the bottom letters.
    if (kb.KbLayout == 1 || kb.KbLayout == 3)
        vRows[4].insert(vRows[4].begin() + 1, 226);
    // The second order runs the rows as a snake: every other row from right to left.
    if (kb.PaomaType == 1)
        for (size_t r = 1; r < vRows.size(); r += 2)
            std::reverse(vRows[r].begin(), vRows[r].end());
    // Joining keeps row order, so the path starts at Esc and ends at the bottom row's last key, or
    // its first key in the snake order.
    CList v;
    for (const CList& row : vRows)
        v.insert(v.end(), row.begin(), row.end());
    if (v.size() > 256)
        v.resize(256);
    return v;
}

CLists SpaceScript() {
    return {{32},
            {66},
            {71, 86, 78},
            {70, 72, 67, 77, 164, 165},
            {84, 89, 68, 74, 88, 188},
            {82, 85, 83, 75, 90, 190, 91, 93},
            {53, 54, 69, 73, 65, 76, 191},
            {52, 55, 87, 79, 20, 186, 160, 161},
            {51, 56, 81, 80, 222, 162, 163, 250},
            {50, 57, 9, 219, 13},
            {49, 48, 221},
            {192, 189, 220},
            {187, 8},
            {116, 117},
            {115, 118},
            {114, 119},
            {113, 120},
            {112, 121},
            {27, 122},
            {123, 44},
            {45, 46, 145},
            {36, 35, 19},
            {33, 34, 37, 38, 40, 39},
            {144, 103, 100, 97, 96},
            {111, 104, 101, 98, 110},
            {106, 109, 105, 102, 99, 107, 253}};
}

uint32_t ColumnColour(int i) {
    static constexpr uint32_t aStops[9] = {kRed,  kYellow, kGreen,  kCyan, kBlue,
                                           kCyan, kGreen,  kYellow, kRed};
    // A column outside 0 to 19 takes the colour of the nearer end.
    i = std::clamp(i, 0, 19);
    // Nine stops spread over 19 steps: a stop every 2.375 columns, halfway blends between
    // (rounded down as a whole, so half of 255 is 127 either way).
    const int j = std::min(int(i / 2.375), 7);
    const int t = int(i - 2.375 * j);
    uint32_t c = 0;
    // The three bytes blend separately; the top byte stays zero.
    for (int nShift = 0; nShift <= 16; nShift += 8) {
        const int a = int(aStops[j] >> nShift & 0xFF), b = int(aStops[j + 1] >> nShift & 0xFF);
        c |= uint32_t((a * (2 - t) + b * t) / 2) << nShift;
    }
    return c;
}

} // namespace KbKeyLists
