#pragma once
// Decoding an image file of a skin: read like every other file from outside (a regular file
// only, never more than an image of a skin can be), then decoded from memory.
#include <QImage>
#include <string>

// The most an image file of a skin may hold; the largest drawn backgrounds are far below.
inline constexpr size_t IMAGE_FILE_CAP = 64u * 1024 * 1024;

// Decodes the file into img; false (img untouched) when it cannot be read or decoded.
// pstrWhy, when given, receives why it could not be read ("not a regular file" ...) or
// "not an image Qt can decode".
bool LoadImageFile(const std::string& strPath, QImage& img, std::string* pstrWhy = nullptr);
