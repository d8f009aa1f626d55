#pragma once
// PNG images made in the test, sound and damaged in the ways files get damaged, for the
// core's image check and for comparing its verdicts with the window's image loading.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace PngSamples {

inline void Put32(std::string& s, uint32_t n) {
    for (int b = 3; b >= 0; --b)
        s += static_cast<char>((n >> (8 * b)) & 0xFF);
}

inline std::string Chunk(const std::string& strType, const std::string& strData) {
    std::string s;
    Put32(s, static_cast<uint32_t>(strData.size()));
    const std::string strBody = strType + strData;
    s += strBody;
    Put32(s, static_cast<uint32_t>(
                 crc32(0, reinterpret_cast<const Bytef*>(strBody.data()), uInt(strBody.size()))));
    return s;
}

inline std::string Deflate(const std::string& strRaw) {
    uLongf nLen = compressBound(uLong(strRaw.size()));
    std::string s(nLen, '\0');
    compress(reinterpret_cast<Bytef*>(s.data()), &nLen,
             reinterpret_cast<const Bytef*>(strRaw.data()), uLong(strRaw.size()));
    s.resize(nLen);
    return s;
}

// nLen zero bytes compressed, without holding them all.
inline std::string DeflateZeros(size_t nLen) {
    z_stream z{};
    deflateInit(&z, Z_BEST_SPEED);
    static const Bytef kZeros[65536] = {};
    std::string s;
    Bytef byOut[65536];
    int nRes = Z_OK;
    while (nRes != Z_STREAM_END) {
        const size_t nIn = nLen < sizeof kZeros ? nLen : sizeof kZeros;
        z.next_in = const_cast<Bytef*>(kZeros);
        z.avail_in = uInt(nIn);
        nLen -= nIn;
        do {
            z.next_out = byOut;
            z.avail_out = sizeof byOut;
            nRes = deflate(&z, nLen == 0 ? Z_FINISH : Z_NO_FLUSH);
            s.append(reinterpret_cast<const char*>(byOut), sizeof byOut - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return s;
}

// Compressed and flushed, but without the end of the stream.
inline std::string DeflateUnfinished(const std::string& strRaw) {
    z_stream z{};
    deflateInit(&z, Z_DEFAULT_COMPRESSION);
    std::string s(compressBound(uLong(strRaw.size())) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(strRaw.data()));
    z.avail_in = uInt(strRaw.size());
    z.next_out = reinterpret_cast<Bytef*>(s.data());
    z.avail_out = uInt(s.size());
    deflate(&z, Z_SYNC_FLUSH);
    s.resize(s.size() - z.avail_out);
    deflateEnd(&z);
    return s;
}

inline std::string Header(uint32_t nWidth, uint32_t nHeight, int nDepth, int nColorType,
                          int nInterlace = 0) {
    std::string s;
    Put32(s, nWidth);
    Put32(s, nHeight);
    s += static_cast<char>(nDepth);
    s += static_cast<char>(nColorType);
    s += std::string(2, '\0');
    s += static_cast<char>(nInterlace);
    return s;
}

inline const std::string kSignature("\x89PNG\r\n\x1a\n", 8);

// Rows of an 8-bit RGBA image, each with filter byte nFilter.
inline std::string RgbaRows(uint32_t nWidth, uint32_t nHeight, int nFilter = 1) {
    std::string s;
    for (uint32_t y = 0; y < nHeight; ++y) {
        s += static_cast<char>(nFilter);
        for (uint32_t i = 0; i < 4 * nWidth; ++i)
            s += static_cast<char>((i * 7 + y * 13) & 0xFF);
    }
    return s;
}

// A whole image from its header and the uncompressed rows, with extra chunks before the data.
inline std::string Image(const std::string& strHeader, const std::string& strRows,
                         const std::string& strBeforeData = "") {
    return kSignature + Chunk("IHDR", strHeader) + strBeforeData + Chunk("IDAT", Deflate(strRows)) +
           Chunk("IEND", "");
}

inline std::string Rgba(uint32_t nWidth, uint32_t nHeight) {
    return Image(Header(nWidth, nHeight, 8, 6), RgbaRows(nWidth, nHeight));
}

struct Sample {
    const char* pszName;
    std::string strData;
    bool bLoads;            // the window's image loading decodes it
    const char* pszProblem; // the start of the core check's problem; null when it loads
};

// Sound images and damaged ones. Each damaged one is refused by the window's image loading
// and by the core check alike.
inline std::vector<Sample> Samples() {
    const std::string strGood = Rgba(6, 5);
    std::vector<Sample> v;
    v.push_back({"RGBA 6x5", strGood, true, nullptr});
    {
        // 2-bit palette, 3x2 pixels.
        std::string strRows("\x00\x1b\x00\x2c", 4);
        v.push_back({"palette",
                     Image(Header(3, 2, 2, 3), strRows, Chunk("PLTE", std::string(9, 'x'))), true,
                     nullptr});
    }
    {
        // Interlaced grey 5x5: the seven passes' rows (passes without pixels have none).
        std::string strRows;
        const int kPassRows[7] = {1, 1, 1, 2, 1, 3, 2}, kPassWidth[7] = {1, 1, 2, 1, 3, 2, 5};
        for (int p = 0; p < 7; ++p)
            for (int r = 0; r < kPassRows[p]; ++r)
                strRows += std::string(1, '\0') + std::string(size_t(kPassWidth[p]), '\x80');
        v.push_back({"interlaced grey", Image(Header(5, 5, 8, 0, 1), strRows), true, nullptr});
    }
    {
        // The decoders drop an ancillary chunk whose checksum is wrong and go on.
        std::string strText = Chunk("tEXt", std::string("Comment\0x", 9));
        strText.replace(strText.size() - 4, 4, std::string(4, '\0'));
        v.push_back({"ancillary chunk with a wrong checksum",
                     kSignature + Chunk("IHDR", Header(6, 5, 8, 6)) + strText +
                         Chunk("IDAT", Deflate(RgbaRows(6, 5))) + Chunk("IEND", ""),
                     true, nullptr});
    }
    v.push_back({"empty", "", false, "it is not a PNG image"});
    v.push_back({"GIF", "GIF89a\x01\x00\x01\x00", false, "it is not a PNG image"});
    v.push_back({"cut in half", strGood.substr(0, strGood.size() / 2), false, "it is cut short"});
    v.push_back({"without its end chunk", strGood.substr(0, strGood.size() - 12), false,
                 "it is cut short"});
    {
        std::string s = strGood;
        s[19] = static_cast<char>(s[19] ^ 0x01); // width changed, checksum not
        v.push_back({"header checksum", s, false, "its chunk IHDR is damaged (wrong checksum)"});
    }
    {
        std::string s = strGood;
        s[s.size() - 20] = static_cast<char>(s[s.size() - 20] ^ 0x40); // inside the data
        v.push_back({"data checksum", s, false, "its chunk IDAT is damaged (wrong checksum)"});
    }
    v.push_back({"unknown filter", Image(Header(6, 5, 8, 6), RgbaRows(6, 5, 5)), false,
                 "row 1 of its image data has an unknown filter 5"});
    v.push_back({"rows missing", Image(Header(6, 5, 8, 6), RgbaRows(6, 3)), false,
                 "its image data ends early (3 of 5 rows)"});
    {
        // Damage after the last row (the Adler-32 check) is still damage.
        std::string strZ = Deflate(RgbaRows(6, 5));
        strZ[strZ.size() - 1] = static_cast<char>(strZ[strZ.size() - 1] ^ 0x55);
        v.push_back({"compressed data check damaged",
                     kSignature + Chunk("IHDR", Header(6, 5, 8, 6)) + Chunk("IDAT", strZ) +
                         Chunk("IEND", ""),
                     false, "its image data is corrupt"});
        // Every row, but the compressed stream never ends.
        v.push_back({"compressed data unfinished",
                     kSignature + Chunk("IHDR", Header(6, 5, 8, 6)) +
                         Chunk("IDAT", DeflateUnfinished(RgbaRows(6, 5))) + Chunk("IEND", ""),
                     false, "its compressed image data does not end"});
        // Damage before the rows: a reserved block type.
        strZ = Deflate(RgbaRows(6, 5));
        strZ[2] = static_cast<char>(0xFF);
        v.push_back({"compressed data damaged",
                     kSignature + Chunk("IHDR", Header(6, 5, 8, 6)) + Chunk("IDAT", strZ) +
                         Chunk("IEND", ""),
                     false, "its image data is corrupt"});
    }
    v.push_back({"no image data",
                 kSignature + Chunk("IHDR", Header(6, 5, 8, 6)) + Chunk("IEND", ""), false,
                 "it has no image data"});
    v.push_back({"palette missing", Image(Header(3, 2, 2, 3), std::string("\x00\x1b\x00\x2c", 4)),
                 false, "it has no palette before its image data"});
    v.push_back({"RGB with 4 bits", Image(Header(6, 5, 4, 2), RgbaRows(6, 5)), false,
                 "colour type 2 with 4 bits is no PNG form"});
    v.push_back({"width 0", Image(Header(0, 5, 8, 6), ""), false, "its size 0x5 is not"});
    // 5800 x 5800 RGBA: 128.3 MB decoded, more than an image may take; the rows are all
    // zero, so the file is small.
    v.push_back({"too large to decode",
                 kSignature + Chunk("IHDR", Header(5800, 5800, 8, 6)) +
                     Chunk("IDAT", DeflateZeros(size_t(5800) * (1 + 4 * 5800))) + Chunk("IEND", ""),
                 false, "its size 5800x5800 needs 129 MB decoded"});
    v.push_back({"ancillary chunk before the header",
                 kSignature + Chunk("tEXt", "Comment") + Chunk("IHDR", Header(6, 5, 8, 6)) +
                     Chunk("IDAT", Deflate(RgbaRows(6, 5))) + Chunk("IEND", ""),
                 false, "it does not start with its header chunk"});
    v.push_back({"unknown critical chunk",
                 kSignature + Chunk("IHDR", Header(6, 5, 8, 6)) + Chunk("ABCD", "x") +
                     Chunk("IDAT", Deflate(RgbaRows(6, 5))) + Chunk("IEND", ""),
                 false, "it holds an unknown critical chunk ABCD"});
    return v;
}

} // namespace PngSamples
