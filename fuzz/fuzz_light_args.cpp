// The light commands' text arguments: colour lists, effect names and keyboard keys.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/LightArgs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    // Built once and shared by every run; ParseKeyboardKey is given it.
    static CGlobalVar var;
    const std::string str(reinterpret_cast<const char*>(pData), nSize);
    std::vector<uint32_t> vColours;
    std::string strWhy;
    ParseColourList(str, 8, vColours, strWhy);
    // A named effect, one set from a pair and one with only an index, so ParseEffect meets each
    // kind of entry.
    std::vector<CLightEffect> v(3);
    v[0].strName = "Static";
    v[1] = {1, "Breathing"};
    v[2].nIndex = 7;
    int n = 0;
    ParseEffect(v, str, n, strWhy);
    ParseKeyboardKey(var, str, n, strWhy);
    ParseColourGroup(str, n, strWhy);
    return 0;
}
