// The text arguments of the light commands.
#include "cli/LightArgs.h"

#include <algorithm>
#include <cctype>

#include "cli/MouseArgs.h"
#include "config/KeyNames.h"

namespace {

// Accepts one to four digits only, so the value is at most 9999 and cannot overflow; signs, spaces
// and empty text fail. "012" gives 12 and "12a" fails, leaving n partly built, so callers must not
// read n after false.
bool Decimal(const std::string& str, int nMax, int& n) {
    if (str.empty() || str.size() > 4)
        return false;
    n = 0;
    for (char c : str) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
    }
    return n <= nMax;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Quotes at most the first 40 characters, which keeps error messages short whatever the user
// typed.
std::string Shown(const std::string& str) {
    return "\"" + str.substr(0, 40) + "\"";
}

} // namespace

bool ParseEffect(const std::vector<CLightEffect>& v, const std::string& str, int& nEffect,
                 std::string& strWhy) {
    // A number is tried before any name, so an effect whose name is all digits can be reached only
    // by its index.
    if (Decimal(str, 9999, nEffect))
        return true;
    const std::string strLow = Lower(str);
    for (const CLightEffect& e : v)
        if (!e.strName.empty() && Lower(e.strName) == strLow) {
            nEffect = e.nIndex;
            return true;
        }
    strWhy = "no effect is named " + Shown(str) +
             "; offered: " + (v.empty() ? std::string("none") : Lighting::EffectList(v));
    return false;
}

// Splits on commas and parses each piece with ParseRgbColour. An empty piece, such as one after a
// trailing comma, goes to ParseRgbColour like any other. On failure vColours keeps the colours
// parsed before the bad piece.
bool ParseColourList(const std::string& str, int nMax, std::vector<uint32_t>& vColours,
                     std::string& strWhy) {
    vColours.clear();
    size_t nPos = 0;
    while (true) {
        const size_t nComma = str.find(',', nPos);
        const std::string strOne =
            str.substr(nPos, nComma == std::string::npos ? nComma : nComma - nPos);
        // The count is checked before each piece is parsed: with nMax 2, "FF0000,00FF00,0000FF"
        // fails on the third piece with "at most 2 colours".
        if (int(vColours.size()) == nMax) {
            strWhy = "at most " + std::to_string(nMax) + " colours";
            return false;
        }
        uint32_t dw = 0;
        if (!ParseRgbColour(strOne, dw, strWhy))
            return false;
        vColours.push_back(dw);
        if (nComma == std::string::npos)
            return true;
        nPos = nComma + 1;
    }
}

bool ParseKeyboardKey(const CGlobalVar& var, const std::string& str, int& nKey,
                      std::string& strWhy) {
    const int nCount = Lighting::PerKeyCount(var);
    if (Decimal(str, 9999, nKey))
        return true;
    const std::string strLow = Lower(str);
    // Only the first PerKeyCount keys of the default table are searched. Keys whose code is 0 have
    // no name, and when two keys share a name the lowest index wins.
    for (int k = 0; k < nCount; ++k) {
        const KeyFun& def = var.Dev.Keys.g_defKEY[k].Main;
        if (def.byVk != 0 && Lower(GetKeyName(def.byVk, var.KbType)) == strLow) {
            nKey = k;
            return true;
        }
    }
    strWhy = "no keyboard key is named " + Shown(str) +
             " (give the name velkinctl keyname prints, or the key's index)";
    return false;
}

bool ParseColourGroup(const std::string& str, int& nGroup, std::string& strWhy) {
    if (Decimal(str, 9999, nGroup))
        return true;
    const std::string strLow = Lower(str);
    // Groups 0..kMaxGroup are tried in order against their display names, in lower case on both
    // sides.
    for (int g = 0; g <= Lighting::kMaxGroup; ++g)
        if (Lower(Lighting::ColourGroupName(g)) == strLow) {
            nGroup = g;
            return true;
        }
    strWhy = "no colour group is named " + Shown(str);
    return false;
}
