/*
 * Parses INI text into section and key maps folded to lower case, and keeps the first occurrence
 * of a section or key. Load or LoadFromBytes resets the maps, so either must run before any
 * lookup. The typed getters start from Raw: integers take an optional 0x, lists take bare digits,
 * and coordinates are clamped with a message box. Base-16 list reads record items written with 0x
 * in m_vHexPrefixNotes. The record is kept from const methods, so that member must be mutable.
 * WriteIniValue rewrites one key in a file on disk and keeps every other line.
 */
#include "config/IniFile.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "config/Log.h"
#include "config/TextEncoding.h"
#include "platform/FileLookup.h"
#include "platform/MessageBox.h"

namespace {
// Far above any installation's settings; what is larger is no settings file.
constexpr size_t kMaxIniBytes = 16u * 1024 * 1024;

// Covers the same characters as isspace in the C locale, without depending on the current locale.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// 99 is above any base used, so a non-digit fails the d >= nBase test.
int DigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 99;
}

bool ParseItem(const std::string& strItem, int nBase, int32_t& nOut) {
    uint32_t dw;
    if (!CIniFile::ParseDigits(strItem, nBase, dw))
        return false;
    // The unsigned value is taken bit for bit: "FFFFFFFF" in base 16 becomes -1.
    nOut = static_cast<int32_t>(dw);
    return true;
}

// Signed decimal items for rectangles and points; stops at the first item that is no number.
// The values are taken whole (a sign before 2147483648 and more included) for the caller to
// limit.
int ParseSignedList(const std::string& strValue, int64_t* pOut, int nCapacity) {
    int nCount = 0;
    size_t nStart = 0;
    // Empty items between commas are skipped and not counted.
    while (nStart <= strValue.size() && nCount < nCapacity) {
        size_t nComma = strValue.find(',', nStart);
        std::string strItem = Trim(strValue.substr(
            nStart, nComma == std::string::npos ? std::string::npos : nComma - nStart));
        if (!strItem.empty()) {
            bool bNeg = false;
            std::string strDigits = strItem;
            // A single sign is allowed before the digits; ParseDigits takes up to 4294967295,
            // which int64_t holds with either sign.
            if (strDigits[0] == '-' || strDigits[0] == '+') {
                bNeg = strDigits[0] == '-';
                strDigits = strDigits.substr(1);
            }
            uint32_t dw;
            if (!CIniFile::ParseDigits(strDigits, 10, dw))
                break;
            pOut[nCount++] = bNeg ? -static_cast<int64_t>(dw) : static_cast<int64_t>(dw);
        }
        if (nComma == std::string::npos)
            break;
        nStart = nComma + 1;
    }
    return nCount;
}
} // namespace

std::string CIniFile::Fold(const std::string& s) {
    std::string r = s;
    for (char& c : r)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

CIniFile::CIniFile(const std::string& strPath) {
    Load(strPath);
}

bool CIniFile::Load(const std::string& strPath) {
    m_mapSections.clear();
    m_vHexPrefixNotes.clear();
    m_strPath = strPath;
    m_bLoaded = false;
    std::string strWhy;
    auto data = FileLookup::ReadAll(strPath, kMaxIniBytes, &strWhy);
    if (!data) {
        // A missing file is silent; any other failure is logged with the reason ReadAll gives.
        if (errno != ENOENT)
            LogPrint("%s not read: %s", strPath.c_str(), strWhy.c_str());
        return false;
    }
    LoadFromBytes(data->data(), data->size());
    // LoadFromBytes clears the path, so it is set again for the hex-prefix notes that name the
    // file.
    m_strPath = strPath;
    return true;
}

// FF FE marks UTF-16 little-endian and FE FF big-endian. The three-byte UTF-8 mark is dropped, and
// the rest goes through the same system code page conversion as unmarked text.
std::string CIniFile::DecodeText(const void* pData, size_t nLen) {
    const uint8_t* p = static_cast<const uint8_t*>(pData);
    if (nLen >= 2 && p[0] == 0xFF && p[1] == 0xFE)
        return TextEncoding::Utf16ToUtf8(p + 2, nLen - 2, false);
    if (nLen >= 2 && p[0] == 0xFE && p[1] == 0xFF)
        return TextEncoding::Utf16ToUtf8(p + 2, nLen - 2, true);
    if (nLen >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        return TextEncoding::SystemCodePageToUtf8(reinterpret_cast<const char*>(p + 3), nLen - 3);
    return TextEncoding::SystemCodePageToUtf8(reinterpret_cast<const char*>(p), nLen);
}

void CIniFile::LoadFromBytes(const void* pData, size_t nLen) {
    m_mapSections.clear();
    m_vHexPrefixNotes.clear();
    m_strPath.clear();
    m_bLoaded = true;
    const std::string strText = DecodeText(pData, nLen);
    auto trim = [](std::string_view v) {
        while (!v.empty() && IsBlank(v.front()))
            v.remove_prefix(1);
        while (!v.empty() && IsBlank(v.back()))
            v.remove_suffix(1);
        return v;
    };
    Section* pCur = nullptr;
    std::string_view text(strText);
    while (!text.empty()) {
        size_t nEnd = text.find('\n');
        // Lines are split on '\n', and trimming removes the '\r' of CRLF files.
        std::string_view line = trim(text.substr(0, nEnd));
        // The last line, without a newline, uses up the rest of the text.
        text.remove_prefix(nEnd == std::string_view::npos ? text.size() : nEnd + 1);
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            size_t nClose = line.find(']');
            std::string strName = Fold(std::string(trim(line.substr(
                1, nClose == std::string_view::npos ? std::string_view::npos : nClose - 1))));
            // A section that appears twice is read from its first occurrence only.
            auto [it, bNew] = m_mapSections.try_emplace(std::move(strName));
            // A null pCur makes the keys of a repeated section, and of lines before any section,
            // be skipped.
            pCur = bNew ? &it->second : nullptr;
            continue;
        }
        if (!pCur)
            continue;
        size_t nEq = line.find('=');
        if (nEq == std::string_view::npos)
            continue;
        std::string strKey = Fold(std::string(trim(line.substr(0, nEq))));
        std::string_view value = trim(line.substr(nEq + 1));
        // Quotes are stripped only as a matching pair at both ends; a lone quote stays in the
        // value.
        if (value.size() >= 2 && ((value.front() == '"' && value.back() == '"') ||
                                  (value.front() == '\'' && value.back() == '\'')))
            value = value.substr(1, value.size() - 2);
        if (strKey.empty())
            continue;
        pCur->mapValues.try_emplace(std::move(strKey), value); // the first one wins
    }
}

// Both names are folded, so lookups ignore ASCII case. The value is returned as a copy.
std::optional<std::string> CIniFile::Raw(const std::string& strSection,
                                         const std::string& strKey) const {
    auto it = m_mapSections.find(Fold(strSection));
    if (it == m_mapSections.end())
        return std::nullopt;
    auto itKey = it->second.mapValues.find(Fold(strKey));
    if (itKey == it->second.mapValues.end())
        return std::nullopt;
    return itKey->second;
}

bool CIniFile::HasSection(const std::string& strSection) const {
    return m_mapSections.count(Fold(strSection)) != 0;
}

bool CIniFile::ParseDigits(const std::string& strItem, int nBase, uint32_t& dwOut) {
    // No prefix, not even in base 16: other installations read "0x10" in a list as the end of
    // the list, and the same file must program a device the same way everywhere.
    size_t i = 0;
    if (strItem.empty())
        return false;
    uint64_t nValue = 0;
    // Every character must be a digit of the base, so inner blanks or a sign reject the item.
    for (; i < strItem.size(); ++i) {
        int d = DigitValue(strItem[i]);
        if (d >= nBase)
            return false;
        nValue = nValue * static_cast<uint64_t>(nBase) + static_cast<uint64_t>(d);
        // A number too long for the 32-bit field it lands in is as malformed as a letter.
        if (nValue > 0xFFFFFFFFull)
            return false;
    }
    dwOut = static_cast<uint32_t>(nValue);
    return true;
}

bool CIniFile::HasHexPrefix(const std::string& strItem) {
    size_t i = 0;
    while (i < strItem.size() && IsBlank(strItem[i]))
        ++i;
    // Leading blanks are skipped; "0x" with no digits after it also counts.
    return i + 1 < strItem.size() && strItem[i] == '0' &&
           (strItem[i + 1] == 'x' || strItem[i + 1] == 'X');
}

void CIniFile::NoteHexPrefixes(const std::string& strSection, const std::string& strKey,
                               const std::string& strValue, const int* pBases, int nItems) const {
    // Only non-empty items are counted, as ParseList counts them, so pBases[nItem] lines up with
    // the parsed positions. With pBases null every item is base 16. Unlike ParseList, the scan
    // does not stop at an item that is no number, so every prefixed item up to nItems is noted.
    int nItem = 0;
    size_t nStart = 0;
    while (nStart <= strValue.size() && nItem < nItems) {
        size_t nComma = strValue.find(',', nStart);
        std::string strItem = Trim(strValue.substr(
            nStart, nComma == std::string::npos ? std::string::npos : nComma - nStart));
        if (!strItem.empty()) {
            const int nBase = pBases ? pBases[nItem] : 16;
            ++nItem;
            if (nBase == 16 && HasHexPrefix(strItem)) {
                // Only the file name after the last '/' is kept.
                const size_t nSlash = m_strPath.rfind('/');
                CIniHexPrefixNote note{nSlash == std::string::npos ? m_strPath
                                                                   : m_strPath.substr(nSlash + 1),
                                       strSection, strKey, strItem};
                // A repeated read of the same key and item adds no second note.
                bool bKnown = false;
                for (const CIniHexPrefixNote& n : m_vHexPrefixNotes)
                    bKnown = bKnown || (Fold(n.strSection) == Fold(strSection) &&
                                        Fold(n.strKey) == Fold(strKey) && n.strItem == strItem);
                if (!bKnown)
                    m_vHexPrefixNotes.push_back(std::move(note));
            }
        }
        if (nComma == std::string::npos)
            break;
        nStart = nComma + 1;
    }
}

std::optional<int32_t> CIniFile::ParseInt(const std::string& strValue) {
    size_t i = 0;
    while (i < strValue.size() && IsBlank(strValue[i]))
        ++i;
    bool bNeg = false;
    if (i < strValue.size() && (strValue[i] == '-' || strValue[i] == '+')) {
        bNeg = strValue[i] == '-';
        ++i;
    }
    // The digits end at the first character that is not a digit, and the text after it is ignored.
    // Each step wraps to 32 bits. "12abc" gives 12, "4294967297" gives 1 and "-0x10" gives -16.
    int nBase = 10;
    if (i + 1 < strValue.size() && strValue[i] == '0' &&
        (strValue[i + 1] == 'x' || strValue[i + 1] == 'X')) {
        nBase = 16;
        i += 2;
    }
    uint64_t nValue = 0;
    size_t nDigits = 0;
    for (; i < strValue.size(); ++i, ++nDigits) {
        int d = DigitValue(strValue[i]);
        if (d >= nBase)
            break;
        nValue = (nValue * static_cast<uint64_t>(nBase) + static_cast<uint64_t>(d)) & 0xFFFFFFFFull;
    }
    // "0x" alone gives 0, while an empty or non-numeric decimal value gives nullopt, so GetInt
    // falls back to its default.
    if (nDigits == 0)
        return nBase == 16 ? std::optional<int32_t>(0) : std::nullopt;
    uint32_t nLow = static_cast<uint32_t>(nValue);
    return static_cast<int32_t>(bNeg ? 0u - nLow : nLow);
}

// A missing key, an empty value or a value starting with no digit all give nDefault.
int32_t CIniFile::GetInt(const std::string& strSection, const std::string& strKey,
                         int32_t nDefault) const {
    auto value = Raw(strSection, strKey);
    if (!value)
        return nDefault;
    auto n = ParseInt(*value);
    return n ? *n : nDefault;
}

std::string CIniFile::GetString(const std::string& strSection, const std::string& strKey,
                                const std::string& strDefault, size_t nBufLen) const {
    auto value = Raw(strSection, strKey);
    const std::string& str = value ? *value : strDefault;
    // nBufLen counts the terminator like a character buffer, so 0 leaves nothing; the default is
    // cut the same way.
    if (nBufLen == 0)
        return std::string();
    return TextEncoding::CutToUtf16Units(str, nBufLen - 1);
}

int CIniFile::ParseList(const std::string& strValue, int nBase, int32_t* pOut, int nCapacity) {
    int nCount = 0;
    size_t nStart = 0;
    // Empty items are skipped: "1,,2" gives two values. The first malformed item ends the list and
    // keeps what came before: "10,0x20,30" in base 16 gives the single value 0x10.
    while (nStart <= strValue.size() && nCount < nCapacity) {
        size_t nComma = strValue.find(',', nStart);
        std::string strItem = Trim(strValue.substr(
            nStart, nComma == std::string::npos ? std::string::npos : nComma - nStart));
        if (!strItem.empty()) {
            int32_t n;
            if (!ParseItem(strItem, nBase, n))
                break;
            pOut[nCount++] = n;
        }
        if (nComma == std::string::npos)
            break;
        nStart = nComma + 1;
    }
    return nCount;
}

int CIniFile::GetList(const std::string& strSection, const std::string& strKey, int nBase,
                      int32_t* pOut, int nCapacity) const {
    auto value = Raw(strSection, strKey);
    if (!value || nCapacity <= 0)
        return 0;
    // Only base 16 lists take bare hexadecimal digits, so only they note items written with a 0x
    // prefix.
    if (nBase == 16)
        NoteHexPrefixes(strSection, strKey, *value, nullptr, nCapacity);
    return ParseList(*value, nBase, pOut, nCapacity);
}

int CIniFile::GetList(const std::string& strSection, const std::string& strKey, int nBase,
                      std::vector<int32_t>& vOut, int nCapacity) const {
    // The vector is filled to capacity for the pointer overload, then shrunk to the count read.
    vOut.assign(nCapacity > 0 ? static_cast<size_t>(nCapacity) : 0, 0);
    int n = GetList(strSection, strKey, nBase, vOut.data(), nCapacity);
    vOut.resize(static_cast<size_t>(n));
    return n;
}

uint32_t CIniFile::ParseColor(const std::string& strValue) {
    int32_t rgb[3] = {0, 0, 0};
    // Missing or malformed components stay 0: "255,128" gives 0x0080FF.
    ParseList(strValue, 10, rgb, 3);
    // Each component is one byte of the colour value, as the platform's RGB() packs it.
    return (static_cast<uint32_t>(rgb[0]) & 0xFF) | ((static_cast<uint32_t>(rgb[1]) & 0xFF) << 8) |
           ((static_cast<uint32_t>(rgb[2]) & 0xFF) << 16);
}

uint32_t CIniFile::GetColor(const std::string& strSection, const std::string& strKey,
                            uint32_t clrDefault) const {
    auto value = Raw(strSection, strKey);
    // Only a missing or empty value gives the default; a value with no number, such as "red",
    // gives black.
    if (!value || value->empty())
        return clrDefault;
    return ParseColor(*value);
}

bool CIniFile::GetRect(const std::string& strSection, const std::string& strKey, RECT& rc) const {
    auto value = Raw(strSection, strKey);
    if (!value || value->empty())
        return false;
    int64_t n[4];
    // The value is read into a 50-character buffer.
    if (ParseSignedList(TextEncoding::CutToUtf16Units(*value, 49), n, 4) < 4) {
        PlatformMessageBox("Error", "Wrong rect num");
        return false;
    }
    rc = RECT{LimitCoord(strSection, strKey, n[0]), LimitCoord(strSection, strKey, n[1]),
              LimitCoord(strSection, strKey, n[2]), LimitCoord(strSection, strKey, n[3])};
    return true;
}

POINT CIniFile::GetPoint(const std::string& strSection, const std::string& strKey,
                         POINT ptDefault) const {
    auto value = Raw(strSection, strKey);
    if (!value || value->empty())
        return ptDefault;
    int64_t n[2];
    if (ParseSignedList(TextEncoding::CutToUtf16Units(*value, 49), n, 2) < 2) {
        PlatformMessageBox("Error", "Wrong POINT num");
        return ptDefault;
    }
    return POINT{LimitCoord(strSection, strKey, n[0]), LimitCoord(strSection, strKey, n[1])};
}

int32_t CIniFile::GetCoord(const std::string& strSection, const std::string& strKey,
                           int32_t nDefault) const {
    // GetInt has already wrapped the value to 32 bits, so the limit applies to the wrapped value.
    return LimitCoord(strSection, strKey, GetInt(strSection, strKey, nDefault));
}

int32_t CIniFile::LimitCoord(const std::string& strSection, const std::string& strKey,
                             int64_t nValue) {
    // A value outside the range becomes the nearer bound, INI_COORD_MAX with its sign, and is
    // reported once per value.
    if (nValue >= -INI_COORD_MAX && nValue <= INI_COORD_MAX)
        return static_cast<int32_t>(nValue);
    const int32_t nLimit = nValue < 0 ? -INI_COORD_MAX : INI_COORD_MAX;
    char sz[160];
    snprintf(sz, sizeof(sz), "[%s] %s: %lld is outside -%d..%d; taken as %d", strSection.c_str(),
             strKey.c_str(), static_cast<long long>(nValue), INI_COORD_MAX, INI_COORD_MAX, nLimit);
    PlatformMessageBox("Error", sz);
    return nLimit;
}

bool WriteIniValue(const std::string& strPath, const std::string& strSection,
                   const std::string& strKey, const std::string& strValue) {
    std::string strText;
    // A file that is there but cannot be read (too large, a FIFO) is not replaced by the one
    // line this write knows.
    if (auto data = FileLookup::ReadAll(strPath, kMaxIniBytes))
        strText = CIniFile::DecodeText(data->data(), data->size());
    else if (errno != ENOENT)
        return false;
    auto fold = [](std::string s) {
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string strSecFold = fold(strSection), strKeyFold = fold(strKey);
    const std::string strNewLine = strKey + "=" + strValue;

    // The text is split on '\n' with a trailing '\r' removed. The file is written back from the
    // decoded text, so a byte-order mark it had is not written again.
    std::vector<std::string> vLines;
    size_t nPos = 0;
    while (nPos < strText.size()) {
        size_t nEnd = strText.find('\n', nPos);
        if (nEnd == std::string::npos)
            nEnd = strText.size();
        std::string strLine = strText.substr(nPos, nEnd - nPos);
        if (!strLine.empty() && strLine.back() == '\r')
            strLine.pop_back();
        vLines.push_back(strLine);
        nPos = nEnd + 1;
    }

    bool bInSection = false, bDone = false;
    // This follows the last non-blank line of the section, so a new key lands before the blank
    // lines that separate it from the next section.
    long nSectionEnd = -1; // index after the last line of the wanted section
    for (size_t i = 0; i < vLines.size() && !bDone; ++i) {
        std::string strTrim = Trim(vLines[i]);
        if (!strTrim.empty() && strTrim[0] == '[') {
            size_t nClose = strTrim.find(']');
            std::string strName = fold(Trim(
                strTrim.substr(1, nClose == std::string::npos ? std::string::npos : nClose - 1)));
            // Only the first section with the name is searched, just as LoadFromBytes reads only
            // its first occurrence. The next header ends the search.
            if (bInSection)
                break;
            bInSection = strName == strSecFold;
            if (bInSection)
                nSectionEnd = static_cast<long>(i) + 1;
            continue;
        }
        if (!bInSection)
            continue;
        if (!strTrim.empty())
            nSectionEnd = static_cast<long>(i) + 1;
        size_t nEq = strTrim.find('=');
        // The first line with the key is replaced, the one LoadFromBytes would read.
        if (nEq != std::string::npos && fold(Trim(strTrim.substr(0, nEq))) == strKeyFold) {
            vLines[i] = Trim(strTrim.substr(0, nEq)) + "=" + strValue; // the key keeps its spelling
            bDone = true;
        }
    }
    if (!bDone) {
        // A missing section is appended at the end, after one blank line when the file's last line
        // has text.
        if (nSectionEnd < 0) {
            if (!vLines.empty() && !Trim(vLines.back()).empty())
                vLines.push_back("");
            vLines.push_back("[" + strSection + "]");
            vLines.push_back(strNewLine);
        } else {
            vLines.insert(vLines.begin() + nSectionEnd, strNewLine);
        }
    }
    std::string strOut;
    for (size_t i = 0; i < vLines.size(); ++i) {
        // A trailing empty line is dropped, so repeated writes do not keep adding blank lines;
        // every line written ends in CRLF.
        if (i + 1 == vLines.size() && vLines[i].empty())
            break;
        strOut += vLines[i];
        strOut += "\r\n";
    }
    return FileLookup::WritePrivate(strPath, strOut.data(), strOut.size());
}
