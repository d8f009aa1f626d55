/*
 * Reads just a PNG's width and height from its first 24 bytes, without checking the rest of the
 * file. ReadPngSize checks the signature and the IHDR type at offset 12, then takes the big-endian
 * width at 16 and height at 20; ReadPngSizeFile reads only those bytes from a file.
 */
#include "config/PngSize.h"

#include <cstring>

#include "platform/FileLookup.h"

std::optional<PngSize> ReadPngSize(const void* pData, size_t nLen) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const uint8_t* p = static_cast<const uint8_t*>(pData);
    // Signature, then the IHDR chunk: length 13, type, width, height (big-endian).
    if (!p || nLen < 24 || std::memcmp(p, kSignature, 8) != 0 ||
        std::memcmp(p + 12, "IHDR", 4) != 0)
        return std::nullopt;
    auto be32 = [p](size_t n) {
        return (uint32_t(p[n]) << 24) | (uint32_t(p[n + 1]) << 16) | (uint32_t(p[n + 2]) << 8) |
               p[n + 3];
    };
    PngSize size{be32(16), be32(20)};
    // Zero, or a side above 2^31-1 (the largest PNG allows), gives no size.
    if (size.nWidth == 0 || size.nHeight == 0 || size.nWidth > 0x7FFFFFFF ||
        size.nHeight > 0x7FFFFFFF)
        return std::nullopt;
    return size;
}

std::optional<PngSize> ReadPngSizeFile(const std::string& strPath) {
    // A file shorter than 24 bytes gives a short head, which ReadPngSize refuses.
    auto head = FileLookup::ReadHead(strPath, 24);
    if (!head)
        return std::nullopt;
    return ReadPngSize(head->data(), head->size());
}
