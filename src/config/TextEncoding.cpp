/*
 * Turns the bytes of installation files into UTF-8 and converts between UTF-8 and UTF-16. A code
 * page name, set once through SetSystemCodePage and kept under a mutex, decides how
 * SystemCodePageToUtf8 reads 8-bit text: bytes that are already valid UTF-8 are kept, otherwise
 * iconv converts them under that name, and Windows-1252 is used when no name is set or iconv
 * refuses it. CodePageForLanguage maps a cfg.ini language name to such a code page name. DecodeOne
 * is the single UTF-8 validator, and both IsValidUtf8 and Utf8ToUtf16 rely on it.
 */
#include "config/TextEncoding.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <mutex>

namespace TextEncoding {

namespace {
std::mutex g_mtxCodePage;
std::string g_strCodePage; // empty: Windows-1252
} // namespace

void SetSystemCodePage(const std::string& strName) {
    // Every read and write of the name takes this lock, and SystemCodePage returns a copy, so a
    // caller never holds a reference into the shared string.
    std::lock_guard<std::mutex> lock(g_mtxCodePage);
    g_strCodePage = strName;
}

std::string SystemCodePage() {
    std::lock_guard<std::mutex> lock(g_mtxCodePage);
    return g_strCodePage;
}

std::string CodePageForLanguage(const std::string& strName) {
    struct SEntry {
        const char* pszCodePage;
        std::initializer_list<const char*> names;
    };
    // Folder names as product lines spell them (country codes as often as language codes)
    // and the English names of the languages. The traditional Chinese names come first:
    // "zh-tw" must not be taken for plain "zh".
    static const SEntry s_aTable[] = {
        {"CP950",
         {"tw", "cht", "tc", "zh-tw", "zh_tw", "zhtw", "zh-hk", "zh_hk", "hk", "zh-hant", "big5",
          "traditional chinese", "chinese traditional", "tchinese"}},
        {"CP936",
         {"zh", "cn", "chs", "sc", "zh-cn", "zh_cn", "zhcn", "zh-hans", "zh-sg", "gb", "gbk",
          "gb2312", "chinese", "simplified chinese", "chinese simplified", "schinese"}},
        {"CP932", {"ja", "jp", "jpn", "japanese"}},
        {"CP949", {"ko", "kr", "kor", "korean"}},
        {"CP1251",
         {"ru", "rus", "russian", "uk", "ua", "ukrainian", "be", "bg", "bulgarian", "sr", "mk"}},
        {"CP1250",
         {"pl", "polish", "cs", "cz", "czech", "hu", "hungarian", "sk", "slovak", "sl", "hr",
          "croatian", "ro", "romanian"}},
        {"CP1253", {"el", "gr", "greek"}},
        {"CP1254", {"tr", "turkish"}},
        {"CP1255", {"he", "iw", "hebrew"}},
        {"CP1256", {"ar", "arabic"}},
        {"CP1257", {"lt", "lv", "et", "lithuanian", "latvian", "estonian"}},
        {"CP1258", {"vi", "vn", "vietnamese"}},
        {"CP874", {"th", "thai"}},
    };
    // The name is lower-cased and trimmed of spaces and tabs before lookup, so " Ru_RU " becomes
    // "ru_ru".
    std::string strLow = LowerAscii(strName);
    const size_t nFirst = strLow.find_first_not_of(" \t");
    const size_t nLast = strLow.find_last_not_of(" \t");
    strLow =
        nFirst == std::string::npos ? std::string() : strLow.substr(nFirst, nLast - nFirst + 1);
    if (strLow.empty())
        return {};
    // Scans the table in order and returns the first entry whose name matches exactly, which is
    // why the traditional Chinese row must stay above the plain Chinese one.
    auto Find = [](const std::string& str) -> std::string {
        for (const SEntry& e : s_aTable)
            for (const char* psz : e.names)
                if (str == psz)
                    return e.pszCodePage;
        return {};
    };
    if (std::string str = Find(strLow); !str.empty())
        return str;
    // "ru_RU", "pl-PL": the language before the region.
    const size_t nSep = strLow.find_first_of("-_");
    // A name that does not match whole is retried with only the part before the first '-' or '_':
    // "ru_ru" finds nothing, "ru" then gives CP1251, and "zh-mo" falls back to "zh" and gives
    // CP936.
    return nSep == std::string::npos ? std::string() : Find(strLow.substr(0, nSep));
}

bool ConvertWithIconv(const std::string& strName, const std::string& strBytes,
                      std::string& strOut) {
    // Only plain encoding names go to iconv: "//IGNORE"-style suffixes or paths are no names.
    if (strName.empty() || strName.size() > 40)
        return false;
    // Only letters, digits and -_.:()+ are accepted, so an iconv suffix such as "//IGNORE" fails
    // here, before iconv_open is reached.
    for (char c : strName) {
        const bool bOk = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == ':' ||
                         c == '(' || c == ')' || c == '+';
        if (!bOk)
            return false;
    }
    iconv_t cd = iconv_open("UTF-8", strName.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    // Starts with twice the input plus 16 bytes and doubles whenever less than 16 bytes stay free.
    strOut.assign(strBytes.size() * 2 + 16, '\0');
    char* pIn = const_cast<char*>(strBytes.data());
    size_t nInLeft = strBytes.size();
    size_t nUsed = 0;
    static const char s_szReplacement[] = "\xEF\xBF\xBD";
    // The output is UTF-8, which has no shift states, so no final flush is needed.
    while (nInLeft > 0) {
        if (strOut.size() - nUsed < 16)
            strOut.resize(strOut.size() * 2);
        char* pOut = strOut.data() + nUsed;
        size_t nOutLeft = strOut.size() - nUsed;
        // errno is copied right after the call, and nUsed is taken from pOut even when the call
        // fails, so the output of a partial conversion is kept.
        const size_t r = iconv(cd, &pIn, &nInLeft, &pOut, &nOutLeft);
        const int nErr = errno;
        nUsed = static_cast<size_t>(pOut - strOut.data());
        // A result other than -1 means iconv consumed all the input.
        if (r != static_cast<size_t>(-1))
            break;
        // The output is full, but pIn has already moved past the converted bytes, so growing the
        // buffer and looping resumes exactly where conversion stopped.
        if (nErr == E2BIG) {
            strOut.resize(strOut.size() * 2);
            continue;
        }
        // Any error other than a bad or cut-off sequence ends the loop and keeps whatever was
        // converted up to that point.
        if (nErr != EILSEQ && nErr != EINVAL)
            break;
        // An invalid or truncated sequence: mark it and go on behind its first byte.
        if (strOut.size() - nUsed < 16)
            strOut.resize(strOut.size() * 2);
        // A rejected byte becomes one U+FFFD, and conversion restarts at the next byte; for
        // example, a lone 0x81 at the end of CP936 input gives EINVAL and then a replacement.
        std::memcpy(strOut.data() + nUsed, s_szReplacement, 3);
        nUsed += 3;
        ++pIn;
        --nInLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr); // back to the initial shift state
    }
    iconv_close(cd);
    strOut.resize(nUsed);
    // Some encodings (UTF-7, for one) can spell U+0000 without a zero byte.
    std::erase(strOut, '\0');
    return true;
}

// A value below 0x80 takes one byte, below 0x800 two, below 0x10000 three, and anything else four;
// for example, 0xE9 yields C3 A9.
void AppendUtf8(std::string& str, uint32_t c) {
    if (c < 0x80) {
        str += static_cast<char>(c);
    } else if (c < 0x800) {
        str += static_cast<char>(0xC0 | (c >> 6));
        str += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        str += static_cast<char>(0xE0 | (c >> 12));
        str += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        str += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        str += static_cast<char>(0xF0 | (c >> 18));
        str += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        str += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        str += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 sequence at p[i]; returns its length, 0 when invalid.
static size_t DecodeOne(const unsigned char* p, size_t n, size_t i, uint32_t& c) {
    unsigned char b = p[i];
    size_t nLen;
    uint32_t nMin;
    if (b < 0x80) {
        c = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        nLen = 2, c = b & 0x1F, nMin = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        nLen = 3, c = b & 0x0F, nMin = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        nLen = 4, c = b & 0x07, nMin = 0x10000;
    } else {
        return 0;
    }
    if (i + nLen > n)
        return 0;
    for (size_t k = 1; k < nLen; ++k) {
        if ((p[i + k] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (p[i + k] & 0x3F);
    }
    // Rejects overlong forms (C0 80 decodes to 0, which is below the minimum 0x80), values above
    // U+10FFFF, and surrogate code points.
    if (c < nMin || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return nLen;
}

bool IsValidUtf8(const char* p, size_t n) {
    const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n;) {
        uint32_t c;
        size_t nLen = DecodeOne(u, n, i, c);
        if (nLen == 0)
            return false;
        i += nLen;
    }
    return true;
}

std::string Cp1252ToUtf8(const char* p, size_t n) {
    // Bytes 0x80 to 0x9F are looked up in this table at index b - 0x80; bytes 0xA0 to 0xFF are
    // their own code points.
    static const uint16_t kHigh[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    std::string str;
    str.reserve(n + n / 4);
    for (size_t i = 0; i < n; ++i) {
        unsigned char b = static_cast<unsigned char>(p[i]);
        if (b < 0x80)
            str += static_cast<char>(b);
        else if (b < 0xA0)
            AppendUtf8(str, kHigh[b - 0x80]);
        else
            AppendUtf8(str, b);
    }
    return str;
}

std::string Utf16ToUtf8(const uint8_t* p, size_t nBytes, bool bBigEndian) {
    std::string str;
    str.reserve(nBytes / 2);
    // An odd trailing byte forms no unit and is dropped.
    size_t nUnits = nBytes / 2;
    auto unit = [&](size_t k) -> uint32_t {
        return bBigEndian ? (uint32_t(p[2 * k]) << 8) | p[2 * k + 1]
                          : (uint32_t(p[2 * k + 1]) << 8) | p[2 * k];
    };
    for (size_t k = 0; k < nUnits; ++k) {
        uint32_t c = unit(k);
        // A high surrogate followed by a low one is combined: D83D DE00 gives 0x10000 + (0x3D <<
        // 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF && k + 1 < nUnits) {
            uint32_t c2 = unit(k + 1);
            if (c2 >= 0xDC00 && c2 <= 0xDFFF) {
                AppendUtf8(str, 0x10000 + ((c - 0xD800) << 10) + (c2 - 0xDC00));
                ++k;
                continue;
            }
        }
        if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        AppendUtf8(str, c);
    }
    return str;
}

std::string SystemCodePageToUtf8(const char* p, size_t n) {
    if (IsValidUtf8(p, n))
        return std::string(p, n);
    const std::string strCodePage = SystemCodePage();
    std::string strOut;
    if (!strCodePage.empty() && ConvertWithIconv(strCodePage, std::string(p, n), strOut))
        return strOut;
    return Cp1252ToUtf8(p, n);
}

// Counts every byte that is not a continuation byte, plus one more for each four-byte lead,
// because such characters need a surrogate pair; "é😀" therefore counts 3.
size_t Utf16Length(const std::string& str) {
    size_t nUnits = 0;
    for (unsigned char b : str) {
        if ((b & 0xC0) != 0x80)
            ++nUnits;
        if ((b & 0xF8) == 0xF0)
            ++nUnits;
    }
    return nUnits;
}

std::string CutToUtf16Units(const std::string& str, size_t nUnits) {
    size_t nUsed = 0;
    size_t i = 0;
    while (i < str.size()) {
        unsigned char b = static_cast<unsigned char>(str[i]);
        // Each character is sized from its lead byte, and a four-byte character costs two units;
        // cutting "a😀" to 2 units keeps only "a", since the pair would bring the total to 3.
        size_t nLen = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 4;
        size_t nNeed = nLen == 4 ? 2 : 1;
        if (nUsed + nNeed > nUnits)
            break;
        nUsed += nNeed;
        i += nLen;
    }
    return str.substr(0, i < str.size() ? i : str.size());
}

std::u16string Utf8ToUtf16(const std::string& str) {
    std::u16string out;
    const unsigned char* u = reinterpret_cast<const unsigned char*>(str.data());
    for (size_t i = 0; i < str.size();) {
        uint32_t c;
        size_t nLen = DecodeOne(u, str.size(), i, c);
        // Each ill-formed byte becomes one U+FFFD and decoding moves on by a single byte, which is
        // the behaviour XmlTextDecoder's Sanitized depends on.
        if (nLen == 0) {
            c = 0xFFFD;
            nLen = 1;
        }
        i += nLen;
        // Code points above the BMP are split into a high and a low surrogate.
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string Utf16ToUtf8(const std::u16string& str) {
    std::string out;
    for (size_t k = 0; k < str.size(); ++k) {
        uint32_t c = str[k];
        if (c >= 0xD800 && c <= 0xDBFF && k + 1 < str.size() && str[k + 1] >= 0xDC00 &&
            str[k + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (str[k + 1] - 0xDC00u));
            ++k;
            continue;
        }
        // An unpaired surrogate is written as U+FFFD, never as raw surrogate bytes.
        if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        AppendUtf8(out, c);
    }
    return out;
}

bool IsDigits(const std::string& str) {
    if (str.empty())
        return false;
    for (char c : str)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::string LowerAscii(std::string str) {
    for (char& c : str)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return str;
}

} // namespace TextEncoding
