#pragma once
// Conversions between the encodings installation files come in and UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>

namespace TextEncoding {
bool IsValidUtf8(const char* p, size_t n);
// Windows-1252 bytes to UTF-8 (the five undefined bytes map to U+FFFD).
std::string Cp1252ToUtf8(const char* p, size_t n);
// UTF-16 units (little- or big-endian bytes) to UTF-8; unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(const uint8_t* p, size_t nBytes, bool bBigEndian);
// "System code page" text: UTF-8 when valid, else the installation's code page
// (SetSystemCodePage), Windows-1252 when none is set.
std::string SystemCodePageToUtf8(const char* p, size_t n);
// The code page an installation's 8-bit files were written in when they are not UTF-8, as
// an iconv name ("CP936"); empty for Windows-1252. Installations are made on Windows in the
// maker's own code page, so it is set once at start-up, before the installation's files are
// read (see CodePageForLanguage), and read by every decoder of those files.
void SetSystemCodePage(const std::string& strName);
std::string SystemCodePage();
// The Windows code page a language entry of cfg.ini stands for: its folder name ("cn",
// "zh-TW", "ru_RU") or English name ("Chinese"), in any letter case; empty when the language
// is written in Windows-1252 or not known.
std::string CodePageForLanguage(const std::string& strName);
// Converts bytes in the named encoding to UTF-8 with glibc iconv; false when iconv does not
// know the name (or it is no plain encoding name). Bytes the converter rejects become U+FFFD
// and conversion goes on behind them; the result holds no zero byte.
bool ConvertWithIconv(const std::string& strName, const std::string& strBytes, std::string& strOut);
void AppendUtf8(std::string& str, uint32_t nCodePoint);
// Number of UTF-16 units the UTF-8 text needs.
size_t Utf16Length(const std::string& str);
// Cuts UTF-8 text to at most nUnits UTF-16 units without splitting a character.
std::string CutToUtf16Units(const std::string& str, size_t nUnits);
std::u16string Utf8ToUtf16(const std::string& str);
std::string Utf16ToUtf8(const std::u16string& str);
// True for a non-empty run of the digits 0 to 9 (what the number fields accept).
bool IsDigits(const std::string& str);
// A to Z made lower case; every other byte (UTF-8 included) kept.
std::string LowerAscii(std::string str);
} // namespace TextEncoding
