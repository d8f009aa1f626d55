/*
 * Layers shared value forms on top of CIniFile: lists read through a fixed character buffer, lists
 * of bytes, range-checked USB ids reported by message box, and colour lists made of RGB triples.
 * Each reads the raw text or a parsed list from the file and writes into arrays the caller
 * supplies.
 */
#include "config/DescValueReader.h"

#include <algorithm>
#include <cstdio>

#include "config/TextEncoding.h"
#include "platform/MessageBox.h"

bool IsKeyGiven(const CIniFile& ini, const std::string& strSection, const std::string& strKey) {
    auto value = ini.Raw(strSection, strKey);
    return value && !value->empty();
}

// The value is cut to nBufLen-1 UTF-16 units, one unit being kept for the buffer's terminator. If
// the cut falls inside an item, the text goes back to just after the last comma. With "10,200,3"
// and nBufLen 6, the cut "10,20" becomes "10,", and only 10 is read. ParseList is called directly,
// so no hex-prefix notes are recorded here.
int GetListBuffered(const CIniFile& ini, const std::string& strSection, const std::string& strKey,
                    int nBase, int32_t* pOut, int nCapacity, size_t nBufLen) {
    auto value = ini.Raw(strSection, strKey);
    if (!value || nCapacity <= 0 || nBufLen == 0) {
        return 0;
    }
    std::string strCut = TextEncoding::CutToUtf16Units(*value, nBufLen - 1);
    if (strCut.size() < value->size()) {
        const char cNext = (*value)[strCut.size()];
        const bool bItemEnds = cNext == ',' || cNext == ' ' || cNext == '\t';
        if (!bItemEnds) {
            const size_t nComma = strCut.rfind(',');
            strCut.resize(nComma == std::string::npos ? 0 : nComma + 1);
        }
    }
    return CIniFile::ParseList(strCut, nBase, pOut, nCapacity);
}

int GetByteList(const CIniFile& ini, const std::string& strSection, const std::string& strKey,
                int nBase, uint8_t* pOut, int nCapacity) {
    if (nCapacity <= 0) {
        return 0;
    }
    // At most 256 numbers fit the temporary array, whatever nCapacity is.
    int32_t aValues[256];
    const int nCount = ini.GetList(strSection, strKey, nBase, aValues, std::min(nCapacity, 256));
    for (int i = 0; i < nCount; ++i) {
        pOut[i] = static_cast<uint8_t>(aValues[i]);
    }
    return nCount;
}

int32_t AddWrapped(int32_t a, int32_t b) {
    // Adding as unsigned wraps modulo 2^32 without signed overflow: 0x7FFFFFFF + 1 gives
    // INT32_MIN.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

bool GetUsbIds(const CIniFile& ini, const std::string& strSection, int32_t nVidDefault,
               int32_t nPidDefault, int32_t& nVid, int32_t& nPid) {
    bool bOk = true;
    // The default also passes the range test. Both keys are read even when the first fails, so
    // each bad value gets its own message. VID=0x1A2B3, for example, is reported and leaves both
    // ids 0.
    auto read = [&](const char* pszKey, int32_t nDefault) {
        const int32_t n = ini.GetInt(strSection, pszKey, nDefault);
        if (n >= 0 && n <= 0xFFFF)
            return n;
        bOk = false;
        char sz[200];
        snprintf(sz, sizeof(sz),
                 "[%s] %s=%s is not a USB id (0 to 0xFFFF); the device is not looked for",
                 strSection.c_str(), pszKey, ini.Raw(strSection, pszKey).value_or("").c_str());
        PlatformMessageBox("Error", sz);
        return 0;
    };
    nVid = read("VID", nVidDefault);
    nPid = read("PID", nPidDefault);
    if (!bOk)
        nVid = nPid = 0;
    return bOk;
}

uint32_t MakeRgb(int32_t r, int32_t g, int32_t b) {
    // MakeRgb(255, 128, 0) gives 0x0080FF; 256 becomes 0.
    return (static_cast<uint32_t>(r) & 0xFF) | ((static_cast<uint32_t>(g) & 0xFF) << 8) |
           ((static_cast<uint32_t>(b) & 0xFF) << 16);
}

int GetColorList(const CIniFile& ini, const std::string& strSection, const std::string& strKey,
                 uint32_t* pOut, int nMax, const uint32_t* pDefault, int nDefault) {
    int32_t aNum[30] = {};
    // 30 numbers make at most 10 triples; aNum starts zeroed, so a short last triple reads zeros
    // and the reads never pass index 29.
    const int nCount = ini.GetList(strSection, strKey, 10, aNum, 30);
    // Every slot is cleared first, so the slots after the colours read are 0.
    for (int i = 0; i < nMax; ++i) {
        pOut[i] = 0;
    }
    if (nCount == 0) {
        const int n = std::min(nDefault, nMax);
        for (int i = 0; i < n; ++i) {
            pOut[i] = pDefault[i];
        }
        return n;
    }
    int nColors = 0;
    // The black colour that ends the list is stored and counted: "255,0,0,0,0,0,0,255,0" yields
    // red and black, and 2 is returned.
    for (int i = 0; i < nCount && nColors < nMax; i += 3) {
        const uint32_t clr = MakeRgb(aNum[i], aNum[i + 1], aNum[i + 2]);
        pOut[nColors++] = clr;
        if (clr == 0) {
            break;
        }
    }
    return nColors;
}
