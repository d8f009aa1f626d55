#pragma once
// The fixed key lists of the keyboard previews, as virtual-key codes of the US layout, and
// the colour lists the effects draw from (0x00BBGGRR). A layout may lack some codes; the
// picture skips those keys.
#include <cstdint>
#include <vector>

struct KbDesc;

namespace KbKeyLists {

using CList = std::vector<int>;
using CLists = std::vector<CList>;

inline constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kMagenta = 0xFF00FF,
                          kYellow = 0x00FFFF, kCyan = 0xFFFF00, kWhite = 0xFFFFFF,
                          kOrange = 0x0080FF;
inline constexpr uint32_t kFour[4] = {kRed, kGreen, kBlue, kMagenta};
inline constexpr uint32_t kSix[6] = {kRed, kCyan, kGreen, kYellow, kBlue, kMagenta};
inline constexpr uint32_t kSparkle[6] = {kRed, kGreen, kBlue, kMagenta, kYellow, kWhite};

// The 20 columns from left to right (the colour wave and the column colours); with
// bWave the keyboard's layout variant and extra effect keys are taken in.
CLists Columns(const KbDesc& kb, bool bWave);
// The six rows, left to right; the extra effect keys join row 0.
CLists Rows(const KbDesc& kb);
// The 22 columns the drops fall down, the extra effect keys at the end of the last four.
CLists DropColumns(const KbDesc& kb);
// The 18 groups of the wave that spreads from the arrows to the left.
CLists SpreadGroups(const KbDesc& kb);
// The running light's path.
CList RunPath(const KbDesc& kb);
// The 26 groups that spread from the space bar outwards.
CLists SpaceScript();
// The colour of column i (0 to 19) of the fixed rainbow: red at both ends, blue in the middle.
uint32_t ColumnColour(int i);

} // namespace KbKeyLists
