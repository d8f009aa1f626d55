// The --preview=SPEC switch: what it accepts, its defaults, and the message for each
// malformed item.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "preview/PreviewSwitch.h"

namespace {

// A bare number is the effect, and any item left out keeps its default: speed 2, level 4, not
// down, and the three colours of vDefault. A colour typed as RRGGBB is stored with its first and
// last byte pairs swapped, so FF8000 becomes 0x0080FF. A leading '#' and the spelling "color" are
// both accepted. Colours given replace the defaults rather than adding to them, and a later "up"
// undoes an earlier "down".
TEST(PreviewSwitchTest, ReadsTheItems) {
    const std::vector<uint32_t> vDefault = {0x0000FF, 0x00FF00, 0xFF0000};
    struct {
        const char* pszSpec;
        int nEffect, nSpeed, nLevel;
        bool bDown;
        std::vector<uint32_t> vColours;
    } aCases[] = {
        {"5", 5, 2, 4, false, vDefault},
        {"effect=0,speed=3,down", 0, 3, 4, true, vDefault},
        {"speed=1,effect=8", 8, 1, 4, false, vDefault},
        {"1,level=2,colour=FF8000", 1, 2, 2, false, {0x0080FF}},
        {"2,colour=#102030,color=405060,down,up", 2, 2, 4, false, {0x302010, 0x605040}},
        {"effect=255,level=0", 255, 2, 0, false, vDefault},
    };
    for (const auto& c : aCases) {
        CMsPreviewChoice choice;
        std::string strError;
        ASSERT_TRUE(ParsePreviewSwitch(c.pszSpec, choice, strError))
            << c.pszSpec << ": " << strError;
        EXPECT_EQ(choice.nEffect, c.nEffect) << c.pszSpec;
        EXPECT_EQ(choice.nSpeed, c.nSpeed) << c.pszSpec;
        EXPECT_EQ(choice.nBrightness, c.nLevel) << c.pszSpec;
        EXPECT_EQ(choice.bDown, c.bDown) << c.pszSpec;
        EXPECT_EQ(choice.vColours, c.vColours) << c.pszSpec;
    }
}

// A bare "-1" is reported as an unknown item, while a bad value after "effect=" gets the effect's
// range message. Trailing or leading commas count as empty items.
TEST(PreviewSwitchTest, RefusesMalformedItemsSayingWhich) {
    struct {
        const char* pszSpec;
        const char* pszError;
    } aCases[] = {
        {"", "no effect given"},
        {"speed=2", "no effect given"},
        {"5,", "empty item in '5,'"},
        {",5", "empty item in ',5'"},
        {"wave", "unknown item 'wave'"},
        {"5,fast", "unknown item 'fast'"},
        {"5,size=3", "unknown item 'size=3'"},
        {"effect=", "effect needs a number from 0 to 255, not ''"},
        {"effect=256", "effect needs a number from 0 to 255, not '256'"},
        {"-1", "unknown item '-1'"},
        {"5,speed=4", "speed needs 1, 2 or 3, not '4'"},
        {"5,speed=2x", "speed needs 1, 2 or 3, not '2x'"},
        {"5,level=-1", "level needs a number from 0 to 255, not '-1'"},
        {"5,colour=12345", "colour needs six hexadecimal digits RRGGBB, not '12345'"},
        {"5,colour=12345G", "colour needs six hexadecimal digits RRGGBB, not '12345G'"},
        {"5,colour=+12345", "colour needs six hexadecimal digits RRGGBB, not '+12345'"},
    };
    for (const auto& c : aCases) {
        CMsPreviewChoice choice;
        // A mark value, so the check below can tell that a refused switch left the choice exactly
        // as it was.
        choice.nEffect = 77;
        std::string strError;
        EXPECT_FALSE(ParsePreviewSwitch(c.pszSpec, choice, strError)) << c.pszSpec;
        EXPECT_EQ(strError, c.pszError) << c.pszSpec;
        EXPECT_EQ(choice.nEffect, 77) << c.pszSpec << ": a refused switch changes nothing";
    }
    // "0" sets the effect, then sixteen colour items follow, one more than the fifteen allowed.
    std::string strMany = "0";
    for (int i = 0; i < 16; ++i)
        strMany += ",colour=010203";
    CMsPreviewChoice choice;
    std::string strError;
    EXPECT_FALSE(ParsePreviewSwitch(strMany, choice, strError));
    EXPECT_EQ(strError, "more than 15 colours");
}

} // namespace
