// The field rules of the rapid-fire and gun preset dialogs, which velkinctl applies to its
// options as well: what a field shows after typing, what OK accepts, and how the results are
// packed into a key.
#include <gtest/gtest.h>

#include <memory>

#include "session/KeyDialogRules.h"

namespace {

// FireFieldTyped passes empty text and values up to 255 through as typed, leading zeros included
// ("050"). It shows anything of 256 or more, however long or zero-padded, as "255".
TEST(KeyDialogRules, FireFieldsShow255ForAnythingFromTwoHundredFiftySix) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},       {"0", "0"},      {"255", "255"},         {"256", "255"},
        {"300", "255"}, {"0300", "255"}, {"99999999999", "255"}, {"050", "050"},
    };
    for (const auto& [pszTyped, pszShown] : cases) {
        EXPECT_EQ(FireFieldTyped(pszTyped), pszShown) << pszTyped;
    }
}

// For the interval, empty, unreadable or below 5 becomes 5, and above 255 keeps the dialog open.
// The count must read as 0 to 255, so empty, -1 or 256 keep the dialog open. A key byte of 0 gives
// KeyInvalid.
TEST(KeyDialogRules, FireOkTakesTheIntervalFromFiveAndACountUpTo255) {
    struct CCase {
        const char *pszInterval, *pszCount;
        uint8_t byKey;
        EFireOk eResult;
        int nInterval, nCount;
    };
    const CCase cases[] = {
        {"3", "0", 0xF0, EFireOk::Ok, 5, 0},
        {"", "7", 0xF1, EFireOk::Ok, 5, 7},
        {"x", "7", 0xF1, EFireOk::Ok, 5, 7},
        {"5", "255", 0xF4, EFireOk::Ok, 5, 255},
        {"255", "1", 0xF2, EFireOk::Ok, 255, 1},
        {"256", "1", 0xF2, EFireOk::StayOpen, 0, 0},
        {"1234567890", "1", 0xF2, EFireOk::StayOpen, 0, 0},
        {"50", "256", 0xF0, EFireOk::StayOpen, 0, 0},
        {"50", "", 0xF0, EFireOk::StayOpen, 0, 0},
        {"50", "-1", 0xF0, EFireOk::StayOpen, 0, 0},
        {"50", "3", 0, EFireOk::KeyInvalid, 0, 0},
    };
    for (const CCase& c : cases) {
        // out is primed with key 0x77 so that a refusal can be seen to leave it unwritten.
        CFireKey out;
        out.byKey = 0x77;
        out.nInterval = 0;
        out.nCount = 0;
        EXPECT_EQ(CheckFireKey(c.pszInterval, c.pszCount, c.byKey, out), c.eResult)
            << c.pszInterval << " " << c.pszCount;
        if (c.eResult == EFireOk::Ok) {
            EXPECT_EQ(out.byKey, c.byKey);
            EXPECT_EQ(out.nInterval, c.nInterval) << c.pszInterval;
            EXPECT_EQ(out.nCount, c.nCount) << c.pszCount;
        } else {
            EXPECT_EQ(out.byKey, 0x77) << "a refused OK leaves the result alone";
        }
    }
    EXPECT_STREQ(FIRE_KEY_INVALID, "The value of key is invalid");
}

TEST(KeyDialogRules, FireStartsFromTheButtonsRapidFireAndPacksKeyIntervalCount) {
    KeyAssign k{};
    k.Main.dwFun = FUN_FIRE;
    // dwParam holds the key in bits 16 to 23, the interval in bits 8 to 15 and the count in the
    // low byte. 0xF30A07 is key 0xF3, interval 0x0A = 10 and count 7, and FireParam packs them
    // back the same way.
    k.Main.dwParam = 0xF30A07;
    CFireKey f = FireKeyFrom(k);
    EXPECT_EQ(f.byKey, 0xF3);
    EXPECT_EQ(f.nInterval, 10);
    EXPECT_EQ(f.nCount, 7);
    EXPECT_EQ(FireParam(f), 0xF30A07u);
    // For any function other than FUN_FIRE, FireKeyFrom ignores dwParam and returns key 0xF0,
    // interval 50 and count 0.
    k.Main.dwFun = 0x01000011; // not rapid fire: the dialog's own start
    f = FireKeyFrom(k);
    EXPECT_EQ(f.byKey, 0xF0);
    EXPECT_EQ(f.nInterval, 50);
    EXPECT_EQ(f.nCount, 0);
}

// GunFieldTyped shows an empty or zero field as "1" and anything above nMax as nMax. With recoil's
// 255 and speed's 127, "300" shows "255" and "128" shows "127".
TEST(KeyDialogRules, GunFieldsAreHeldBetweenOneAndTheirMaximum) {
    struct CCase {
        const char* pszTyped;
        int nMax;
        const char* pszShown;
    };
    const CCase cases[] = {
        {"300", GUN_RECOIL_MAX, "255"}, {"255", GUN_RECOIL_MAX, "255"},
        {"0", GUN_SPEED_MAX, "1"},      {"", GUN_SPEED_MAX, "1"},
        {"128", GUN_SPEED_MAX, "127"},  {"127", GUN_SPEED_MAX, "127"},
        {"25", GUN_SPEED_MAX, "25"},    {"99999999999", GUN_RECOIL_MAX, "255"},
    };
    for (const CCase& c : cases) {
        EXPECT_EQ(GunFieldTyped(c.pszTyped, c.nMax), c.pszShown) << c.pszTyped;
    }
}

TEST(KeyDialogRules, GunPresetsStartFromTheButtonOrTheGunsDefaultsAndPack) {
    MouseDesc ms{};
    for (int i = 0; i < GUN_VALUE_NUM; ++i)
        ms.GunValue[i] = uint8_t(10 + i);
    ms.ShootSpeed = 1;
    // GunValue[i] is 10 + i, so gun 3's recoil of 19 is GunValue[9]. A ShootSpeed of 1 gives speed
    // 25, while 40 is taken as it is.
    CGunPreset d = GunDefaults(3, ms);
    EXPECT_EQ(d.nGun, 3);
    EXPECT_EQ(d.nRecoil, 19); // entry gun x 3
    EXPECT_EQ(d.nSpeed, 25);  // ShootSpeed 1 means 25
    ms.ShootSpeed = 40;
    EXPECT_EQ(GunDefaults(0, ms).nSpeed, 40);
    EXPECT_STREQ(GunName(4), "gun-scar-l");
    // Index 7 has no name and gives an empty string.
    EXPECT_STREQ(GunName(7), "");

    auto pOwned = std::make_unique<Profile>();
    Profile* pPro = pOwned.get();
    pPro->Ms.Mode[1].byGunOpt = 1;
    KeyAssign k{};
    k.Main.dwFun = FUN_GUN_KEY;
    // Speed sits at bit 24 and recoil at bit 16, and the low byte 0x25 holds the level in its high
    // nibble and the gun in its low one.
    k.Main.dwParam = 0x1E280025; // speed 30, recoil 40, level 2, gun 5
    k.dwGun = 0x00FF00;
    // byGunOpt comes from the profile's Mode[1], and with no profile it is 255.
    CGunPreset g = GunPresetFrom(k, pPro, ms);
    EXPECT_EQ(g.nKind, 0);
    EXPECT_EQ(g.nGun, 5);
    EXPECT_EQ(g.nLevel, 2);
    EXPECT_EQ(g.nRecoil, 40);
    EXPECT_EQ(g.nSpeed, 30);
    EXPECT_EQ(g.dwColour, 0x00FF00u);
    EXPECT_EQ(g.byGunOpt, 1);
    EXPECT_EQ(GunParam(g), 0x1E280025u);
    EXPECT_EQ(GunPresetFrom(k, nullptr, ms).byGunOpt, 255);

    KeyAssign n{};
    FillGunKey(g, n);
    EXPECT_EQ(n.Main.dwFun, FUN_GUN_KEY);
    EXPECT_EQ(n.Main.dwParam, 0x1E280025u);
    EXPECT_EQ(n.dwGun, 0x00FF00u);

    // A FUN_BULLET key yields nKind 1 with its macro id as dwBulletId, and FillGunKey writes that
    // id back with dwParam left at 0.
    k.Main.dwFun = FUN_BULLET;
    k.Main.dwMacroId = 0x4321;
    g = GunPresetFrom(k, pPro, ms);
    EXPECT_EQ(g.nKind, 1);
    EXPECT_EQ(g.dwBulletId, 0x4321u);
    n = KeyAssign{};
    FillGunKey(g, n);
    EXPECT_EQ(n.Main.dwFun, FUN_BULLET);
    EXPECT_EQ(n.Main.dwMacroId, 0x4321u);
    EXPECT_EQ(n.Main.dwParam, 0u);
}

} // namespace
