/*
 * Turns the typed values of velkinctl's mouse options into the numbers the profile stores, and
 * refuses any text not of the expected form. Text is split on ',' or '+' into trimmed fields and
 * lower-cased wherever names are compared. Most numbers go through ParseUnsigned, which takes only
 * text that starts with a digit and has nothing after the number. Key names resolve through two
 * fixed tables, one of modifier bits and one of virtual-key codes, or through KeyCode's rules for
 * letters, digits, F keys and numpad digits. Parsers that take strWhy put a short reason there
 * when they fail, and long user text in it is mostly cut to its first 40 characters.
 */
#include "cli/MouseArgs.h"

#include "config/TextEncoding.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "session/KeyDialogRules.h"

namespace {

// Longer option values are no combination, colour or gun of any kind.
constexpr size_t kMaxText = 200;

// Works on ASCII only: bytes outside A..Z, UTF-8 among them, pass through unchanged.
std::string Lower(const std::string& str) {
    std::string s = str;
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

std::string Trim(const std::string& str) {
    // Trims only spaces and tabs. Text that is all blanks gives an empty string.
    const size_t nBegin = str.find_first_not_of(" \t");
    if (nBegin == std::string::npos)
        return "";
    return str.substr(nBegin, str.find_last_not_of(" \t") - nBegin + 1);
}

std::vector<std::string> Split(const std::string& str, char cSep) {
    // Empty fields are kept: "a,,b" gives "a", "", "b", and an empty string gives one empty field,
    // so the result is never empty.
    std::vector<std::string> v;
    size_t nStart = 0;
    for (;;) {
        const size_t n = str.find(cSep, nStart);
        v.push_back(Trim(str.substr(nStart, n == std::string::npos ? n : n - nStart)));
        if (n == std::string::npos)
            return v;
        nStart = n + 1;
    }
}

// Decimal or 0x hexadecimal, no sign, nothing around it, at most dwMax.
bool ParseUnsigned(const std::string& str, uint64_t dwMax, uint64_t& qwOut) {
    // The first character must be a digit, because strtoull would otherwise skip leading blanks
    // and accept a sign. Twenty characters is the length of the largest 64-bit value in decimal.
    if (str.empty() || str.size() > 20 || !(str[0] >= '0' && str[0] <= '9'))
        return false;
    errno = 0;
    char* pEnd = nullptr;
    const unsigned long long qw = std::strtoull(str.c_str(), &pEnd, 0);
    // Leftover characters, an overflow reported through errno, or a value above dwMax all fail,
    // and in each case qwOut is left untouched.
    if (*pEnd != '\0' || errno != 0 || qw > dwMax)
        return false;
    qwOut = qw;
    return true;
}

struct CNamedCode {
    const char* pszName;
    uint8_t byCode;
};

// Several names give the same bit, and ParseKeyCombo ORs the bits together, so "ctrl+control" is
// just 0x01.
constexpr CNamedCode kModifiers[] = {
    {"ctrl", 0x01},   {"control", 0x01}, {"lctrl", 0x01}, {"shift", 0x02},
    {"lshift", 0x02}, {"alt", 0x04},     {"lalt", 0x04},  {"win", 0x08},
    {"lwin", 0x08},   {"super", 0x08},   {"meta", 0x08},  {"rctrl", 0x10},
    {"rshift", 0x20}, {"ralt", 0x40},    {"altgr", 0x40}, {"rwin", 0x80},
};

// Virtual-key codes of the keys that have names rather than a character of their own.
constexpr CNamedCode kKeys[] = {
    {"backspace", 0x08},  {"tab", 0x09},       {"enter", 0x0D},    {"return", 0x0D},
    {"pause", 0x13},      {"capslock", 0x14},  {"esc", 0x1B},      {"escape", 0x1B},
    {"space", 0x20},      {"pageup", 0x21},    {"pgup", 0x21},     {"pagedown", 0x22},
    {"pgdn", 0x22},       {"end", 0x23},       {"home", 0x24},     {"left", 0x25},
    {"up", 0x26},         {"right", 0x27},     {"down", 0x28},     {"printscreen", 0x2C},
    {"print", 0x2C},      {"insert", 0x2D},    {"ins", 0x2D},      {"delete", 0x2E},
    {"del", 0x2E},        {"apps", 0x5D},      {"multiply", 0x6A}, {"add", 0x6B},
    {"subtract", 0x6D},   {"decimal", 0x6E},   {"divide", 0x6F},   {"numlock", 0x90},
    {"scrolllock", 0x91}, {"semicolon", 0xBA}, {";", 0xBA},        {"equals", 0xBB},
    {"plus", 0xBB},       {"=", 0xBB},         {"comma", 0xBC},    {"minus", 0xBD},
    {"-", 0xBD},          {"period", 0xBE},    {".", 0xBE},        {"slash", 0xBF},
    {"/", 0xBF},          {"grave", 0xC0},     {"`", 0xC0},        {"lbracket", 0xDB},
    {"[", 0xDB},          {"backslash", 0xDC}, {"\\", 0xDC},       {"rbracket", 0xDD},
    {"]", 0xDD},          {"quote", 0xDE},     {"'", 0xDE},
};

// Linear search with exact, case-sensitive comparison. ParseKeyCombo lower-cases names before they
// reach it.
bool Lookup(const CNamedCode* pTable, size_t nCount, const std::string& strName, uint8_t& by) {
    for (size_t i = 0; i < nCount; ++i)
        if (strName == pTable[i].pszName) {
            by = pTable[i].byCode;
            return true;
        }
    return false;
}

// A key's virtual-key code from its name: a letter, a digit, F1..F24, num0..num9, a named key
// or a raw 0x code.
bool KeyCode(const std::string& strName, uint8_t& by) {
    // A single letter maps to the A..Z codes, so "c" gives 0x43. A single digit works the same
    // way: "5" gives 0x35.
    if (strName.size() == 1 && strName[0] >= 'a' && strName[0] <= 'z') {
        by = uint8_t(strName[0] - 'a' + 0x41);
        return true;
    }
    if (strName.size() == 1 && strName[0] >= '0' && strName[0] <= '9') {
        by = uint8_t(strName[0] - '0' + 0x30);
        return true;
    }
    // "f" followed by one or two digits is an F key: "f5" gives 0x70 + 4 = 0x74. "f0" and "f25"
    // fail here and never reach the named keys.
    if (strName.size() >= 2 && strName.size() <= 3 && strName[0] == 'f' &&
        TextEncoding::IsDigits(strName.substr(1))) {
        const int n = std::atoi(strName.c_str() + 1);
        if (n >= 1 && n <= 24) {
            by = uint8_t(0x70 + n - 1);
            return true;
        }
        return false;
    }
    // "num" and one digit: "num3" gives 0x63.
    if (strName.size() == 4 && strName.compare(0, 3, "num") == 0 && strName[3] >= '0' &&
        strName[3] <= '9') {
        by = uint8_t(0x60 + strName[3] - '0');
        return true;
    }
    if (strName.compare(0, 2, "0x") == 0) {
        uint64_t qw = 0;
        // A raw code must be from 1 to 0xFF. 0 is refused because a key of 0 means no key in a
        // combination.
        if (!ParseUnsigned(strName, 0xFF, qw) || qw == 0)
            return false;
        by = uint8_t(qw);
        return true;
    }
    return Lookup(kKeys, sizeof kKeys / sizeof kKeys[0], strName, by);
}

bool RawCombo(const std::string& str, uint8_t& byMod, uint8_t& byVk, uint8_t& byVk2,
              std::string& strWhy) {
    // The fields fill the modifier, the key and the second key in that order, and any missing ones
    // stay 0. "0x03,0x41" gives modifier 3 and key 0x41, with no second key.
    const std::vector<std::string> v = Split(str, ',');
    if (v.size() > 3) {
        strWhy = "a raw combination is MOD,KEY[,KEY2]: at most three numbers";
        return false;
    }
    uint8_t aBy[3] = {};
    for (size_t i = 0; i < v.size(); ++i) {
        uint64_t qw = 0;
        // An empty field, as in "1,,2", fails here because ParseUnsigned needs a leading digit.
        if (!ParseUnsigned(v[i], 0xFF, qw)) {
            strWhy = "\"" + v[i] + "\" is no number from 0 to 255 (0xFF)";
            return false;
        }
        aBy[i] = uint8_t(qw);
    }
    byMod = aBy[0];
    byVk = aBy[1];
    byVk2 = aBy[2];
    return true;
}

} // namespace

bool ParseFunctionWord(const std::string& str, uint32_t& dwOut) {
    uint64_t qw = 0;
    if (!ParseUnsigned(str, 0xFFFFFFFFull, qw))
        return false;
    dwOut = uint32_t(qw);
    return true;
}

bool ParseKeyCombo(const std::string& str, uint8_t& byMod, uint8_t& byVk, uint8_t& byVk2,
                   std::string& strWhy) {
    byMod = byVk = byVk2 = 0;
    if (str.size() > kMaxText) {
        strWhy = "the combination is too long";
        return false;
    }
    bool bOk = true;
    // Any comma selects the raw numeric form. Otherwise the text is lower-cased and split on '+'.
    if (str.find(',') != std::string::npos) {
        bOk = RawCombo(str, byMod, byVk, byVk2, strWhy);
    } else {
        int nKeys = 0;
        // For example "Ctrl+Shift+A": ctrl and shift OR together into 0x03 and a becomes key 0x41.
        // A third key, or an empty part as in "ctrl+", stops the loop with a reason.
        for (const std::string& strPart : Split(Lower(str), '+')) {
            uint8_t by = 0;
            if (strPart.empty()) {
                strWhy = "an empty key name (the + key is called plus)";
                bOk = false;
            } else if (Lookup(kModifiers, sizeof kModifiers / sizeof kModifiers[0], strPart, by)) {
                byMod |= by;
            } else if (!KeyCode(strPart, by)) {
                strWhy = "\"" + strPart + "\" is no key name";
                bOk = false;
            } else if (++nKeys > 2) {
                strWhy = "a combination holds at most two keys besides the modifiers";
                bOk = false;
            } else {
                (nKeys == 1 ? byVk : byVk2) = by;
            }
            if (!bOk)
                break;
        }
    }
    // A raw "0,0" passes RawCombo and is refused here.
    if (bOk && byMod == 0 && byVk == 0) {
        strWhy = "the combination needs a modifier or a key";
        bOk = false;
    }
    // After any failure all three outputs read 0, never a half-filled combination.
    if (!bOk)
        byMod = byVk = byVk2 = 0;
    return bOk;
}

bool ParseRgbColour(const std::string& str, uint32_t& dwColour, std::string& strWhy) {
    const std::string s = !str.empty() && str[0] == '#' ? str.substr(1) : str;
    bool bHex = s.size() == 6;
    // The explicit '\0' test is needed because strchr finds the string's terminator when it
    // searches for a NUL character.
    for (char c : s)
        bHex = bHex && std::strchr("0123456789abcdefABCDEF", c) != nullptr && c != '\0';
    if (!bHex) {
        strWhy = "a colour is six hexadecimal digits RRGGBB, not \"" + str.substr(0, 40) + "\"";
        return false;
    }
    // Red and blue swap places: "#FF8000" reads as 0xFF8000 and is stored as 0x000080FF.
    const uint32_t dwRgb = uint32_t(std::strtoul(s.c_str(), nullptr, 16));
    dwColour = (dwRgb >> 16 & 0xFF) | (dwRgb & 0xFF00) | (dwRgb & 0xFF) << 16;
    return true;
}

uint8_t FireButtonCode(const std::string& strName) {
    static const char* const kNames[] = {"click", "menu", "middle", "forward", "back"};
    // Case-sensitive, unlike the gun and key names: "middle" gives 0xF2, but "Middle" gives 0.
    for (int i = 0; i < 5; ++i)
        if (strName == kNames[i])
            return uint8_t(0xF0 + i);
    return 0;
}

bool ParseGunArg(const std::string& str, CGunArg& out, std::string& strWhy) {
    out = CGunArg{};
    if (str.size() > kMaxText) {
        strWhy = "the gun preset is too long";
        return false;
    }
    const std::vector<std::string> v = Split(str, ',');
    // Split always returns at least one field, so v[0] exists even for empty text.
    const std::string strGun = Lower(v[0]);
    int nGun = -1;
    // Every gun name is compared and the loop never breaks, so if two names match the later index
    // wins. The typed name may leave out a "gun-" prefix that the stored name has.
    for (int i = 0; i < GUN_COUNT; ++i) {
        const std::string strName = Lower(GunName(i));
        if (strGun == strName || "gun-" + strGun == strName)
            nGun = i;
    }
    if (nGun < 0) {
        strWhy =
            "\"" + v[0].substr(0, 40) + "\" is no gun: m4, akm, m16, p9, scar-l, uzi or tompson";
        return false;
    }
    out.nGun = nGun;
    // Each further field is KEY=VALUE, with the key trimmed and lower-cased. A repeated key
    // overwrites the earlier value.
    for (size_t i = 1; i < v.size(); ++i) {
        const size_t nEq = v[i].find('=');
        const std::string strKey = Lower(Trim(v[i].substr(0, nEq)));
        const std::string strValue = nEq == std::string::npos ? "" : Trim(v[i].substr(nEq + 1));
        const std::string strShown = v[i].substr(0, 40);
        if (nEq == std::string::npos || strValue.empty()) {
            strWhy = "\"" + strShown + "\" is no KEY=VALUE";
            return false;
        }
        if (strKey == "level") {
            if (strValue.size() != 1 || strValue[0] < '0' || strValue[0] > '2') {
                strWhy = "level is 0, 1 or 2";
                return false;
            }
            // The level must be a single character from 0 to 2, so "01" is refused.
            out.oLevel = strValue[0] - '0';
        } else if (strKey == "recoil" || strKey == "speed") {
            // Recoil and speed stay strings of digits of any length; no range is checked here.
            if (!TextEncoding::IsDigits(strValue)) {
                strWhy = strKey + " takes digits only";
                return false;
            }
            (strKey == "recoil" ? out.oRecoil : out.oSpeed) = strValue;
        } else if (strKey == "colour" || strKey == "color") {
            uint32_t dw = 0;
            // ParseRgbColour fills strWhy itself when it fails.
            if (!ParseRgbColour(strValue, dw, strWhy))
                return false;
            out.oColour = dw;
        } else if (strKey == "option") {
            if (strValue != "0" && strValue != "1") {
                strWhy = "option is 0 or 1";
                return false;
            }
            out.oOption = uint8_t(strValue[0] - '0');
        } else {
            strWhy = "\"" + strKey.substr(0, 40) +
                     "\" is none of level, recoil, speed, colour and option";
            return false;
        }
    }
    return true;
}

namespace {
bool AllDigits(const std::string& str) {
    if (str.empty())
        return false;
    for (char c : str)
        if (c < '0' || c > '9')
            return false;
    return true;
}
} // namespace

bool ParseRateHz(const std::string& str, uint32_t& dwRate, std::string& strWhy) {
    // Seven digits keep the stored value below 0x10000000, far above any rate.
    if (!AllDigits(str) || str.size() > 7) {
        strWhy = "a report rate is the number of Hz as the list shows it (e.g. 500 or 1000), "
                 "not \"" +
                 str.substr(0, 40) + "\"";
        return false;
    }
    // The digits are read in base 16, as the header describes: "1000" is stored as 0x1000 (4096),
    // and "500" as 0x500 (1280).
    dwRate = uint32_t(std::strtoul(str.c_str(), nullptr, 16));
    return true;
}

bool ParseWheelLines(const std::string& str, int& nLines, std::string& strWhy) {
    if (str == "page") {
        nLines = -1;
        return true;
    }
    // At most four digits keep atoi in range, so the largest value is 9999. An empty value fails
    // AllDigits.
    if (!AllDigits(str) || str.size() > 4) {
        strWhy = "--wheel is a number of lines or page, not \"" + str.substr(0, 40) + "\"";
        return false;
    }
    nLines = std::atoi(str.c_str());
    return true;
}
