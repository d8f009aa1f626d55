/*
 * Finds control characters in UTF-8 names and writes them out visibly: ControlAt tells whether a
 * position holds a C0 control or DEL (one byte), a C1 control (two bytes) or neither, and both
 * public functions walk the string with it.
 */
#include "storage/NameText.h"

#include <cstdio>

namespace {
// The length of a control character at p (1 for C0 and DEL, 2 for a C1 in UTF-8), 0 for
// anything else.
size_t ControlAt(const std::string& str, size_t i) {
    const unsigned char c = static_cast<unsigned char>(str[i]);
    if (c < 0x20 || c == 0x7F)
        return 1;
    // A C1 control U+0080..U+009F is encoded as 0xC2 followed by 0x80..0x9F; a 0xC2 in the last
    // byte counts as ordinary.
    if (c == 0xC2 && i + 1 < str.size()) {
        const unsigned char c2 = static_cast<unsigned char>(str[i + 1]);
        if (c2 >= 0x80 && c2 <= 0x9F)
            return 2;
    }
    return 0;
}
} // namespace

bool HasControlCharacter(const std::string& strUtf8) {
    for (size_t i = 0; i < strUtf8.size(); ++i)
        if (ControlAt(strUtf8, i) != 0)
            return true;
    return false;
}

std::string PrintableText(const std::string& strUtf8) {
    std::string str;
    str.reserve(strUtf8.size());
    for (size_t i = 0; i < strUtf8.size(); ++i) {
        const size_t n = ControlAt(strUtf8, i);
        char sz[8];
        if (n == 1) {
            std::snprintf(sz, sizeof sz, "\\x%02X", static_cast<unsigned char>(strUtf8[i]));
            str += sz;
        } else if (n == 2) {
            std::snprintf(sz, sizeof sz, "\\u%04X", static_cast<unsigned char>(strUtf8[i + 1]));
            str += sz;
            ++i;
        } else {
            str += strUtf8[i];
        }
    }
    return str;
}
