#pragma once
// The values of velkinctl's mouse options as typed: a function word, a key combination, a
// colour, the rapid-fire button and a gun preset. Each parser takes any text and returns
// false with the reason in strWhy when the text is not of its form.
#include <cstdint>
#include <optional>
#include <string>

// A function word: decimal or 0x hexadecimal, 0 to 0xFFFFFFFF.
bool ParseFunctionWord(const std::string& str, uint32_t& dwOut);

// A key combination as the key-capture box records it: modifier bits (bit 0 left Ctrl, 1 left
// Shift, 2 left Alt, 3 left Win, 4..7 the right ones) and up to two keys. Either names joined
// by '+' ("ctrl+shift+a", "rctrl+f5", "alt+0x2C") or the raw numbers "MOD,KEY[,KEY2]"
// ("0x03,0x41"). At least a modifier or a key.
bool ParseKeyCombo(const std::string& str, uint8_t& byMod, uint8_t& byVk, uint8_t& byVk2,
                   std::string& strWhy);

// A colour RRGGBB (a leading '#' is allowed) as the profile stores colours: 0x00BBGGRR.
bool ParseRgbColour(const std::string& str, uint32_t& dwColour, std::string& strWhy);

// The mouse button rapid fire repeats: click, menu, middle, forward or back (0xF0..0xF4);
// 0 for any other name.
uint8_t FireButtonCode(const std::string& strName);

// --gun NAME[,level=N,recoil=N,speed=N,colour=RRGGBB,option=0|1]. The gun is one of the
// seven picture names, with or without "gun-", in any letter case. Recoil and speed are kept
// as typed: the dialog's field rules make them values.
struct CGunArg {
    int nGun = 0;
    std::optional<int> oLevel;          // 0..2
    std::optional<std::string> oRecoil; // digits
    std::optional<std::string> oSpeed;  // digits
    std::optional<uint32_t> oColour;    // 0x00BBGGRR
    std::optional<uint8_t> oOption;     // 0 or 1
};
bool ParseGunArg(const std::string& str, CGunArg& out, std::string& strWhy);

// A report rate in Hz as the rate list shows it ("500", "1000") to the value the profile
// stores (the same digits read as hexadecimal: 0x500, 0x1000). Digits only, at most seven.
bool ParseRateHz(const std::string& str, uint32_t& dwRate, std::string& strWhy);

// --wheel: lines per notch as digits (at most four; the session checks the range) or "page"
// for one screen per notch (-1).
bool ParseWheelLines(const std::string& str, int& nLines, std::string& strWhy);
