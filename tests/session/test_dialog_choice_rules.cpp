// What the key dialogs' OK takes: the colour of the colour panel's fields, the macro picked
// in a tree, and the gun preset dialog's result in gun and bullet mode.
#include <gtest/gtest.h>

#include "session/ColourPanelRules.h"
#include "session/KeyDialogRules.h"

namespace {

// ColourPalette is a table of 40 ARGB entries, and the spot checks at the row ends pin its order.
TEST(ColourPanelRules, PaletteIsFortyColoursRowByRow) {
    const auto& a = ColourPalette();
    ASSERT_EQ(a.size(), 40u);
    EXPECT_EQ(a[0], 0xFFFFFFFFu);
    EXPECT_EQ(a[7], 0xFFFFC0FFu);
    // Index 8 opens the second row, so a row holds eight entries and index 39 closes the fifth.
    EXPECT_EQ(a[8], 0xFFE0E0E0u) << "second row";
    EXPECT_EQ(a[23], 0xFFFF69B4u);
    EXPECT_EQ(a[39], 0xFF800080u);
    struct Case {
        uint32_t dwArgb, dwRef;
    } const aCases[] = {{0xFFFF0000, 0x0000FF},
                        {0xFF00FF00, 0x00FF00},
                        {0xFF0000FF, 0xFF0000},
                        {0xFFFF69B4, 0xB469FF},
                        {0x12345678, 0x785634}};
    // ColourRefFromArgb drops the top byte and reverses the other three, so 0xFFFF69B4 keeps FF 69
    // B4 and gives 0xB469FF, and 0x12345678 gives 0x785634.
    for (const Case& c : aCases)
        EXPECT_EQ(ColourRefFromArgb(c.dwArgb), c.dwRef) << std::hex << c.dwArgb;
}

TEST(ColourPanelRules, FieldsOfAColourAndTheColourOfFields) {
    // ColourFields writes the low byte first: 0x336699 shows 0x99 = 153, then 0x66 = 102, then
    // 0x33 = 51.
    EXPECT_EQ(ColourFields(0x336699), (std::array<std::string, 3>{"153", "102", "51"}));
    EXPECT_EQ(ColourFields(0xFF0000FF), (std::array<std::string, 3>{"255", "0", "0"}))
        << "the top byte is no channel";
    // In the table an empty field counts as 0 and a leading zero is accepted. A value above 255,
    // one that overflows, or one with a non-digit makes ColourFromFields return no value.
    // {"20","128",""} packs 20 = 0x14 low and 128 = 0x80 above it into 0x008014.
    struct Case {
        const char *pszR, *pszG, *pszB;
        bool bValid;
        uint32_t dwColour;
    } const aCases[] = {
        {"255", "0", "0", true, 0x0000FF},
        {"20", "128", "", true, 0x008014},
        {"", "", "", true, 0},
        {"0255", "255", "255", true, 0xFFFFFF},
        {"256", "0", "0", false, 0},
        {"0", "300", "0", false, 0},
        {"0", "0", "99999999999", false, 0},
        {"1a", "0", "0", false, 0},
    };
    for (const Case& c : aCases) {
        const std::optional<uint32_t> dw = ColourFromFields(c.pszR, c.pszG, c.pszB);
        EXPECT_EQ(dw.has_value(), c.bValid) << c.pszR << "," << c.pszG << "," << c.pszB;
        // The colour is compared only when a value is both expected and returned, so a wrong
        // has_value fails once above and not again here.
        if (dw && c.bValid) {
            EXPECT_EQ(*dw, c.dwColour) << c.pszR << "," << c.pszG << "," << c.pszB;
        }
    }
    // Fields and colour go round.
    for (uint32_t dw : {0x000000u, 0x0102FFu, 0xABCDEFu})
        EXPECT_EQ(ColourFromFields(ColourFields(dw)[0], ColourFields(dw)[1], ColourFields(dw)[2]),
                  dw);
}

TEST(PickRules, OnlyAMacroIsTakenAndOnly24Bits) {
    // PickedMacroId keeps the low 24 bits of a macro item's value and gives no value for a folder
    // or an empty pick, so 0x7F123456 yields 0x123456.
    EXPECT_EQ(PickedMacroId(EPickedItem::Macro, 0x7F123456), 0x123456u);
    EXPECT_EQ(PickedMacroId(EPickedItem::Macro, 0), 0u) << "an id of 0 is still a macro's";
    EXPECT_FALSE(PickedMacroId(EPickedItem::Folder, 0x123456).has_value());
    EXPECT_FALSE(PickedMacroId(EPickedItem::None, 0).has_value());
}

// Each case starts from recoil 40 and speed 50. Fields above their maxima are held at 255 and 127,
// and 0 or empty becomes 1, but an unreadable "x" leaves the recoil at the 40 it had. GunParam
// puts the gun in the low nibble, the level in the next, recoil at bit 16 and speed at bit 24, so
// 77 and 99 with gun 4 and level 2 give 0x634D0024.
TEST(GunPresetRules, GunModeTakesTheFieldsAsTheTypingRuleLeavesThem) {
    struct Case {
        const char *pszRecoil, *pszSpeed;
        int nRecoil, nSpeed;
    } const aCases[] = {{"77", "99", 77, 99}, {"300", "200", 255, 127}, {"0", "0", 1, 1},
                        {"", "", 1, 1},       {"255", "127", 255, 127}, {"x", "5", 40, 5}};
    for (const Case& c : aCases) {
        CGunPreset gun;
        gun.nRecoil = 40;
        gun.nSpeed = 50;
        gun.nGun = 4;
        gun.nLevel = 2;
        EXPECT_EQ(CheckGunPreset(gun, c.pszRecoil, c.pszSpeed, EPickedItem::None, 0), EGunOk::Ok);
        EXPECT_EQ(gun.nRecoil, c.nRecoil) << c.pszRecoil;
        EXPECT_EQ(gun.nSpeed, c.nSpeed) << c.pszSpeed;
        EXPECT_EQ(GunParam(gun),
                  4u | 2u << 4 | uint32_t(c.nRecoil) << 16 | uint32_t(c.nSpeed) << 24);
    }
}

// With nKind 1 the result turns only on the picked tree item: a folder or no pick gives NoBullet,
// a macro gives Ok, whatever the "300" fields hold.
TEST(GunPresetRules, BulletModeNeedsABulletMacro) {
    struct Case {
        EPickedItem eItem;
        uint32_t dwValue;
        EGunOk eResult;
    } const aCases[] = {{EPickedItem::None, 0, EGunOk::NoBullet},
                        {EPickedItem::Folder, 0x55, EGunOk::NoBullet},
                        {EPickedItem::Macro, 0x01000302, EGunOk::Ok}};
    for (const Case& c : aCases) {
        CGunPreset gun;
        gun.nKind = 1;
        gun.dwColour = 0x123456;
        EXPECT_EQ(CheckGunPreset(gun, "300", "300", c.eItem, c.dwValue), c.eResult);
        if (c.eResult == EGunOk::Ok) {
            KeyAssign key{};
            // FillGunKey writes the bullet function, the macro value cut to 24 bits (0x01000302 to
            // 0x000302) and the preset's colour as the key's gun word.
            FillGunKey(gun, key);
            EXPECT_EQ(key.Main.dwFun, FUN_BULLET);
            EXPECT_EQ(key.Main.dwMacroId, 0x000302u);
            EXPECT_EQ(key.dwGun, 0x123456u);
            EXPECT_EQ(gun.nRecoil, 1) << "the gun fields are not read in bullet mode";
        }
    }
}

} // namespace
