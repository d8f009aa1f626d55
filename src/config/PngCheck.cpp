/*
 * Checks, without an image library, that a PNG held in memory or in a file would decode.
 * CheckPngImage walks the chunks, checking each one's framing and checksum, while ReadHeader turns
 * the IHDR body into a CHeader and bounds its size. Passes then derives the row layout the
 * compressed data must fill. A CRowReader built from those passes takes each IDAT body in file
 * order through Feed, inflating it and counting rows and filter bytes. Finish, called once after
 * IEND, confirms that every row and the stream's end arrived. Each failure writes one sentence to
 * strProblem and yields nullopt; CheckPngFile reads the file under a size limit and hands the
 * bytes on.
 */
#include "config/PngCheck.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/FileLookup.h"

namespace {

// The image loading under the window takes no side longer than this.
constexpr uint32_t kSideMax = 1000000;

// Reads the four bytes at p as a big-endian number, as PNG stores its lengths, sizes and
// checksums; p must have four readable bytes.
uint32_t Be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// The attribute lets the compiler check the arguments against the format, as it does for printf.
std::string Printf(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* pszFormat, ...) {
    // Messages longer than 255 characters are cut short by vsnprintf, which always ends the buffer
    // with a zero.
    char sz[256];
    va_list ap;
    va_start(ap, pszFormat);
    vsnprintf(sz, sizeof(sz), pszFormat, ap);
    va_end(ap);
    return sz;
}

// The IHDR fields this check uses, filled by ReadHeader.
struct CHeader {
    uint32_t nWidth = 0, nHeight = 0;
    int nDepth = 0, nColorType = 0, nInterlace = 0;

    // Samples per pixel by colour type: 2 is RGB, 4 is grey with alpha and 6 is RGBA; grey (0) and
    // palette (3) fall to the default of one.
    int Channels() const {
        switch (nColorType) {
        case 2:
            return 3;
        case 4:
            return 2;
        case 6:
            return 4;
        default:
            return 1;
        }
    }
};

// The bit depths PNG allows for each colour type; a palette image has no 16-bit form, and an
// unknown colour type is refused here.
bool ValidDepth(int nColorType, int nDepth) {
    switch (nColorType) {
    case 0:
        return nDepth == 1 || nDepth == 2 || nDepth == 4 || nDepth == 8 || nDepth == 16;
    case 3:
        return nDepth == 1 || nDepth == 2 || nDepth == 4 || nDepth == 8;
    case 2:
    case 4:
    case 6:
        return nDepth == 8 || nDepth == 16;
    default:
        return false;
    }
}

// The rows the compressed data must hold: one pass, or the seven of an interlaced image
// (passes without pixels have no rows).
struct CPass {
    // nRowBytes example: RGB at 8 bits, 10 pixels wide, gives 24 bits a pixel, so 1 + (240 + 7) /
    // 8 = 31 bytes.
    uint64_t nRows, nRowBytes; // a row's bytes with its filter byte
};

// Returns the passes in the order the rows appear in the inflated data; a plain image has one pass
// of nHeight rows.
std::vector<CPass> Passes(const CHeader& h) {
    // Adam7: the start column and row of each of the seven passes, then the step between the
    // pixels a pass takes.
    static const uint32_t kX0[7] = {0, 4, 0, 2, 0, 1, 0}, kY0[7] = {0, 0, 4, 0, 2, 0, 1};
    static const uint32_t kDx[7] = {8, 8, 4, 4, 2, 2, 1}, kDy[7] = {8, 8, 8, 4, 4, 2, 2};
    // Bits per pixel, in 64 bits so that width times bits cannot overflow for any width ReadHeader
    // lets through.
    const uint64_t nBits = uint64_t(h.Channels()) * uint64_t(h.nDepth);
    auto pass = [nBits](uint64_t nWidth, uint64_t nHeight) {
        return CPass{nHeight, 1 + (nWidth * nBits + 7) / 8};
    };
    std::vector<CPass> v;
    if (h.nInterlace == 0) {
        v.push_back(pass(h.nWidth, h.nHeight));
        return v;
    }
    for (int i = 0; i < 7; ++i) {
        // Pixels of pass i in one row, rounded up. For a width of 10, pass 0 (start 0, step 8) has
        // 2 and pass 1 (start 4, step 8) has 1; for a width of 4, pass 1 starts past the last
        // column and has 0.
        const uint64_t nW = h.nWidth > kX0[i] ? (h.nWidth - kX0[i] + kDx[i] - 1) / kDx[i] : 0;
        const uint64_t nH = h.nHeight > kY0[i] ? (h.nHeight - kY0[i] + kDy[i] - 1) / kDy[i] : 0;
        // An empty pass carries no filter bytes in the data, so it is left out rather than counted
        // as rows.
        if (nW != 0 && nH != 0)
            v.push_back(pass(nW, nH));
    }
    return v;
}

// Inflates the image data as it comes, chunk by chunk, and follows the rows in it.
class CRowReader {
public:
    // Owns a zlib stream for its whole life, which is why copying is deleted; a failed start is
    // kept in m_bOk so Feed and Finish report it.
    explicit CRowReader(std::vector<CPass> vPasses) : m_vPasses(std::move(vPasses)) {
        m_bOk = inflateInit(&m_z) == Z_OK;
        if (!m_bOk)
            m_strProblem = "cannot start the decompression";
    }
    ~CRowReader() { inflateEnd(&m_z); }
    CRowReader(const CRowReader&) = delete;
    CRowReader& operator=(const CRowReader&) = delete;

    // Takes one IDAT body; the bodies must arrive in file order, because the stream and the row
    // position carry over from one call to the next. Returns false once anything is wrong, with
    // Problem() saying what.
    bool Feed(const uint8_t* p, size_t nLen) {
        if (!m_bOk || m_bStreamEnd)
            return m_bOk; // data after the end of the stream is left unread
        // zlib's input pointer is not const, but inflate only reads through it.
        m_z.next_in = const_cast<Bytef*>(p);
        m_z.avail_in = static_cast<uInt>(nLen);
        // Output is only inspected row by row and then dropped, so a 16 KB buffer serves images of
        // any size.
        uint8_t byOut[16384];
        // Until the input is used up and no output is left waiting.
        do {
            m_z.next_out = byOut;
            m_z.avail_out = sizeof(byOut);
            // Z_BUF_ERROR only means no progress was possible with the buffers given, such as an
            // empty IDAT, and is not a fault.
            const int nRes = inflate(&m_z, Z_NO_FLUSH);
            // Rows run before the status is judged, so rows completed just before damage are still
            // counted.
            if (!Rows(byOut, sizeof(byOut) - m_z.avail_out))
                return false;
            // Damage even after the last row (a wrong Adler-32 check, say) makes the
            // decoder refuse the image.
            if (nRes != Z_OK && nRes != Z_STREAM_END && nRes != Z_BUF_ERROR) {
                m_bOk = false;
                m_strProblem = std::string("its image data is corrupt (") +
                               (m_z.msg ? m_z.msg : "decompression failed") + ")";
                return false;
            }
            // Once the stream has ended, later Feed calls return at once.
            m_bStreamEnd = nRes == Z_STREAM_END;
        } while (!m_bStreamEnd && (m_z.avail_in != 0 || m_z.avail_out == 0));
        return true;
    }

    // Called once after the last chunk. A shortfall in rows is reported before a stream without an
    // end, so an image that stops mid-row names how many rows arrived.
    bool Finish() {
        if (!m_bOk)
            return false;
        if (m_nPass < m_vPasses.size()) {
            m_bOk = false;
            m_strProblem = Printf("its image data ends early (%llu of %llu rows)",
                                  static_cast<unsigned long long>(m_nRowsDone),
                                  static_cast<unsigned long long>(RowCount()));
            return false;
        }
        if (!m_bStreamEnd) {
            m_bOk = false;
            m_strProblem = "its compressed image data does not end";
            return false;
        }
        return true;
    }

    const std::string& Problem() const { return m_strProblem; }

private:
    // Rows over all passes, used only for the message.
    uint64_t RowCount() const {
        uint64_t n = 0;
        for (const CPass& p : m_vPasses)
            n += p.nRows;
        return n;
    }

    // Walks inflated bytes across row and pass boundaries, keeping its position in m_nPass, m_nRow
    // and m_nInRow between calls, since a row may be split over several inflate outputs.
    bool Rows(const uint8_t* p, size_t nLen) {
        size_t i = 0;
        while (i < nLen && m_nPass < m_vPasses.size()) {
            const CPass& pass = m_vPasses[m_nPass];
            // The first byte of each row is its filter type; PNG defines 0 to 4.
            if (m_nInRow == 0 && p[i] > 4) {
                m_bOk = false;
                m_strProblem = Printf("row %llu of its image data has an unknown filter %d",
                                      static_cast<unsigned long long>(m_nRowsDone + 1), p[i]);
                return false;
            }
            // Takes the rest of the current row, or all that is left of the buffer if the row
            // continues past it.
            const uint64_t nTake = std::min<uint64_t>(pass.nRowBytes - m_nInRow, nLen - i);
            i += size_t(nTake);
            m_nInRow += nTake;
            if (m_nInRow == pass.nRowBytes) {
                m_nInRow = 0;
                ++m_nRowsDone;
                // At the last row of a pass the count moves to the next pass; after the final pass
                // m_nPass equals the pass count and the loop stops.
                if (++m_nRow == pass.nRows) {
                    m_nRow = 0;
                    ++m_nPass;
                }
            }
        }
        return true; // more data than rows: the decoder leaves it unread
    }

    // The rows expected, from Passes; fixed after construction.
    std::vector<CPass> m_vPasses;
    z_stream m_z{};
    // m_bOk turns false at the first problem and never back.
    bool m_bOk = false, m_bStreamEnd = false;
    size_t m_nPass = 0;
    // m_nRow counts rows within the current pass, m_nInRow bytes within the current row, and
    // m_nRowsDone rows over all passes, used for messages.
    uint64_t m_nRow = 0, m_nInRow = 0, m_nRowsDone = 0;
    std::string m_strProblem;
};

// Fills h from the 13-byte IHDR body and fails, setting strProblem, on any form this check does
// not accept.
bool ReadHeader(const uint8_t* p, uint32_t nLen, CHeader& h, std::string& strProblem) {
    if (nLen != 13) {
        strProblem = "its header chunk has the wrong length";
        return false;
    }
    h.nWidth = Be32(p);
    h.nHeight = Be32(p + 4);
    // Bytes 10 and 11 hold the compression and filter methods, checked below; only 0 is known for
    // both, and interlace may be 0 (none) or 1 (Adam7).
    h.nDepth = p[8];
    h.nColorType = p[9];
    h.nInterlace = p[12];
    // Zero sides are refused, as are sides over kSideMax.
    if (h.nWidth == 0 || h.nHeight == 0 || h.nWidth > kSideMax || h.nHeight > kSideMax) {
        strProblem = Printf("its size %ux%u is not from 1x1 to %ux%u", h.nWidth, h.nHeight,
                            kSideMax, kSideMax);
        return false;
    }
    if (!ValidDepth(h.nColorType, h.nDepth)) {
        strProblem = Printf("colour type %d with %d bits is no PNG form", h.nColorType, h.nDepth);
        return false;
    }
    if (p[10] != 0 || p[11] != 0 || h.nInterlace > 1) {
        strProblem = "its header names an unknown compression, filter or interlace method";
        return false;
    }
    // Decoded as 32 bits a pixel (64 with 16-bit samples), rows of whole words.
    const uint64_t nPixelBytes = h.nDepth == 16 ? 8 : 4;
    // Example: 1000x1000 at 8 bits needs 4 MB; 4096x4096 at 16 bits needs exactly 128 MB, which is
    // not more than the limit and passes.
    const uint64_t nDecoded = uint64_t(h.nWidth) * nPixelBytes * h.nHeight;
    // The message rounds the size up to whole MB.
    if (nDecoded > PNG_DECODED_BYTES_MAX) {
        strProblem = Printf("its size %ux%u needs %llu MB decoded, more than the %zu MB an image "
                            "may take",
                            h.nWidth, h.nHeight,
                            static_cast<unsigned long long>((nDecoded + (1u << 20) - 1) >> 20),
                            PNG_DECODED_BYTES_MAX >> 20);
        return false;
    }
    return true;
}

// Each of the four type bytes must be an ASCII letter; clearing bit 5 folds lower case onto upper
// case.
bool IsChunkName(const uint8_t* p) {
    for (int i = 0; i < 4; ++i) {
        const uint8_t c = p[i] & ~0x20;
        if (c < 'A' || c > 'Z')
            return false;
    }
    return true;
}

} // namespace

// Walks the chunks from the signature to IEND; bytes after IEND are not looked at.
std::optional<PngSize> CheckPngImage(const void* pData, size_t nLen, std::string& strProblem) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const uint8_t* p = static_cast<const uint8_t*>(pData);
    // The eight-byte signature that opens every PNG.
    if (!p || nLen < 8 || std::memcmp(p, kSignature, 8) != 0) {
        strProblem = "it is not a PNG image";
        return std::nullopt;
    }
    CHeader h;
    std::optional<CRowReader> rows;
    bool bPalette = false, bData = false, bDataDone = false;
    // Every chunk is length (4), type (4), body and CRC (4), so 12 bytes of framing around the
    // body.
    size_t nPos = 8;
    for (;;) {
        // nPos never exceeds nLen, because it only advances by a chunk already known to fit, so
        // the subtraction cannot wrap.
        if (nLen - nPos < 12) {
            strProblem = "it is cut short (no end chunk)";
            return std::nullopt;
        }
        const uint32_t nChunk = Be32(p + nPos);
        const uint8_t* pType = p + nPos + 4;
        // PNG caps a chunk length at 2^31-1; the second test checks that the body and CRC fit in
        // what is left of the file.
        if (nChunk > 0x7FFFFFFF || nLen - nPos - 12 < nChunk) {
            strProblem = "it is cut short (a chunk ends past the file)";
            return std::nullopt;
        }
        if (!IsChunkName(pType)) {
            strProblem = "it holds a damaged chunk";
            return std::nullopt;
        }
        const std::string strType(reinterpret_cast<const char*>(pType), 4);
        const uint8_t* pBody = pType + 4;
        // Bit 5 of the first type byte clear (an upper-case letter) marks a critical chunk.
        const bool bCritical = (pType[0] & 0x20) == 0;
        // The CRC covers the type and the body, not the length.
        const uLong nCrc = crc32(crc32(0L, Z_NULL, 0), pType, nChunk + 4);
        // Moved on before any continue below, so a skipped chunk is still stepped over.
        nPos += 12 + size_t(nChunk);
        // rows is created only from IHDR, so this demands that IHDR comes first.
        if (!rows && strType != "IHDR") {
            strProblem = "it does not start with its header chunk";
            return std::nullopt;
        }
        // A damaged ancillary chunk is skipped silently; a damaged critical chunk fails.
        if (nCrc != Be32(pBody + nChunk)) {
            if (!bCritical)
                continue; // the decoder drops such a chunk and goes on
            strProblem = "its chunk " + strType + " is damaged (wrong checksum)";
            return std::nullopt;
        }
        // The first intact chunk after image data that is not IDAT closes the data, so a later
        // IDAT counts as split.
        if (bData && strType != "IDAT")
            bDataDone = true;
        if (strType == "IHDR") {
            if (rows) {
                strProblem = "it has two header chunks";
                return std::nullopt;
            }
            if (!ReadHeader(pBody, nChunk, h, strProblem))
                return std::nullopt;
            // The reader is built once the header is known, since the expected rows depend on it.
            rows.emplace(Passes(h));
        } else if (strType == "PLTE") {
            // Only a palette image has its palette checked: a length of 1 or more whole entries,
            // at most 2^depth of them, so 16 entries (48 bytes) at 4 bits.
            if (h.nColorType == 3 &&
                (nChunk == 0 || nChunk % 3 != 0 || nChunk / 3 > (1u << h.nDepth))) {
                strProblem = "its palette is damaged";
                return std::nullopt;
            }
            bPalette = true;
        } else if (strType == "IDAT") {
            if (bDataDone) {
                strProblem = "its image data is split by other chunks";
                return std::nullopt;
            }
            // A palette image needs PLTE before its first IDAT.
            if (h.nColorType == 3 && !bPalette) {
                strProblem = "it has no palette before its image data";
                return std::nullopt;
            }
            bData = true;
            if (!rows->Feed(pBody, nChunk)) {
                strProblem = rows->Problem();
                return std::nullopt;
            }
        } else if (strType == "IEND") {
            // IEND ends the walk.
            break;
        } else if (bCritical) {
            strProblem = "it holds an unknown critical chunk " + strType;
            return std::nullopt;
        }
    }
    if (!bData) {
        strProblem = "it has no image data";
        return std::nullopt;
    }
    // IEND was reached with data, so every row and the stream's end must have arrived by now.
    if (!rows->Finish()) {
        strProblem = rows->Problem();
        return std::nullopt;
    }
    return PngSize{h.nWidth, h.nHeight};
}

std::optional<PngSize> CheckPngFile(const std::string& strPath, std::string& strProblem) {
    // Read as every file from outside is: a FIFO or a device in place of an image must not
    // stop the check, nor an endless file exhaust it.
    const auto data = FileLookup::ReadAll(strPath, PNG_FILE_BYTES_MAX);
    // The errno left by the failed read picks the sentence.
    if (!data) {
        const int nErr = errno;
        if (nErr == ENOENT)
            strProblem = "it is missing";
        else if (nErr == EINVAL || nErr == EISDIR)
            strProblem = "it is no regular file";
        else if (nErr == EFBIG)
            strProblem = Printf("it is larger than %zu MB", PNG_FILE_BYTES_MAX >> 20);
        else
            strProblem = std::string("it cannot be read (") + std::strerror(nErr) + ")";
        return std::nullopt;
    }
    // The image check sees the file's bytes only, not its name.
    return CheckPngImage(data->data(), data->size(), strProblem);
}
