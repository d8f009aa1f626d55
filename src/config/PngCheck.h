#pragma once
// Whether a PNG image decodes as the window's image loading decodes it, without an image
// library: every chunk and the checksum of each critical one, the header's forms, the
// palette, the compressed rows (inflated and counted, each row's filter), the end chunk and
// a size the window's image loading takes. What this refuses, the window refuses too; the
// installation check uses it for the skin images.
#include <cstddef>
#include <optional>
#include <string>

#include "config/PngSize.h"

// The most one image may take once decoded: the window's image loading (Qt's allocation
// limit) refuses more.
inline constexpr size_t PNG_DECODED_BYTES_MAX = size_t(128) << 20;
// Skin image files larger than this are not read.
inline constexpr size_t PNG_FILE_BYTES_MAX = size_t(64) << 20;

// The image's size, or nullopt with strProblem saying what is wrong.
std::optional<PngSize> CheckPngImage(const void* pData, size_t nLen, std::string& strProblem);
// The same for a file; a file that is missing, no regular file or too large is a problem
// too. Never waits on a FIFO or a device.
std::optional<PngSize> CheckPngFile(const std::string& strPath, std::string& strProblem);
