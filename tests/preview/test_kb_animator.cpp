// The keyboard picture's light previews on a small keyboard of two rows (Q W E R over
// Left-Shift A S D): frames worked out by hand from each effect's rules, the reacting effects
// fed with key presses, and blocks the picture must survive.
#include <gtest/gtest.h>

#include <vector>

#include "config/KbPadDesc.h"
#include "preview/KbAnimator.h"
#include "preview/KbKeyLists.h"
#include "preview/KbPreviewBuilder.h"

namespace F = KbField;

namespace {

constexpr uint32_t RED = 0x0000FF, GREEN = 0x00FF00, MAGENTA = 0xFF00FF, YELLOW = 0x00FFFF;
constexpr uint32_t M = 0x336699; // the panel's main colour in these tests
enum { Q, W, E, R, LSHIFT, A, S, D };

// Keys 20 × 20 pixels, the picture 80 × 40.
std::vector<CKbAnimator::CKey> SmallKeyboard() {
    const int aVk[8] = {81, 87, 69, 82, 160, 65, 83, 68};
    std::vector<CKbAnimator::CKey> v;
    for (int i = 0; i < 8; ++i) {
        const int x = (i % 4) * 20, y = (i / 4) * 20;
        v.push_back({aVk[i], x, y, x + 20, y + 20});
    }
    return v;
}

KbDesc DemoDesc() {
    KbDesc kb;
    kb.ShowEffect = 0xFFFF;
    const uint8_t aNeon[5] = {50, 40, 30, 20, 15};
    std::copy(aNeon, aNeon + 5, kb.NeonSpeed);
    return kb;
}

struct CRig {
    KbDesc kb = DemoDesc();
    CKbRandom rnd{7};
    CKbAnimator anim;
    CRig() {
        anim.SetKeys(SmallKeyboard(), 80, 40);
        anim.Seed(11);
    }
    CKbPreviewBlock Build(int nCode, int nSpeed = 4, int nBright = 4, bool bOption = false,
                          int nDir = 1) {
        CKbPreviewInput in;
        in.nCode = nCode;
        in.nSpeed = nSpeed;
        in.nBrightness = nBright;
        in.dwColour = M;
        in.bOption = bOption;
        in.nDirection = nDir;
        return KbPreview::Build(kb, in, rnd);
    }
    // Builds and plays: the first frame is shown at once.
    void Play(int nCode, int nSpeed = 4, int nBright = 4, bool bOption = false, int nDir = 1) {
        ASSERT_TRUE(anim.SetBlock(Build(nCode, nSpeed, nBright, bOption, nDir)));
        ASSERT_EQ(anim.Type(), nCode);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            anim.Step();
    }
    bool AllDark() const {
        for (int i = 0; i < 8; ++i)
            if (anim.Colour(i) != 0)
                return false;
        return true;
    }
};

} // namespace

TEST(KbAnimator, ColourFlowRunsThroughTheStopsAndComesBack) {
    CRig rig;
    rig.Play(2, 1, 4);
    EXPECT_EQ(rig.anim.Interval(), 50); // the keyboard's first speed entry
    // Six stops over 200: red to green in 40 steps. Position 1: red 255 − 255/40, green 255/40.
    EXPECT_EQ(rig.anim.Colour(Q), RED);
    EXPECT_EQ(rig.anim.Level(D), 200);
    rig.anim.Step();
    EXPECT_EQ(rig.anim.Colour(D), 0x0006F9u);
    rig.Steps(39);
    EXPECT_EQ(rig.anim.Colour(A), GREEN);
    rig.Steps(120); // position 160: orange
    EXPECT_EQ(rig.anim.Colour(W), 0x0080FFu);
    rig.Steps(40); // 200 steps after the start: red again
    EXPECT_EQ(rig.anim.Colour(W), RED);
}

TEST(KbAnimator, BreathingChangesColourOnlyAtTheBottom) {
    CRig rig;
    rig.kb.RespireType = 1; // the option breathes through seven colours
    rig.Play(3, 1, 4, true);
    EXPECT_EQ(rig.anim.Level(Q), 178);
    EXPECT_EQ(rig.anim.Colour(Q), RED);
    rig.Steps(87); // frame 88: level 4, still red; it turns there
    EXPECT_EQ(rig.anim.Level(E), 4);
    EXPECT_EQ(rig.anim.Colour(E), RED);
    rig.anim.Step();
    EXPECT_EQ(rig.anim.Level(E), 6);
    EXPECT_EQ(rig.anim.Colour(E), GREEN);
    rig.Steps(88); // up to 182, above the top: it turns down, the colour stays
    EXPECT_EQ(rig.anim.Level(E), 182);
    rig.anim.Step();
    EXPECT_EQ(rig.anim.Level(E), 180);
    EXPECT_EQ(rig.anim.Colour(E), GREEN);
}

TEST(KbAnimator, BreathingWithoutOptionKeepsTheMainColour) {
    CRig rig;
    rig.Play(3, 4, 4, false);
    EXPECT_EQ(rig.anim.Interval(), 3);
    rig.Steps(200);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(rig.anim.Colour(i), M) << i;
    }
}

TEST(KbAnimator, ColourWaveHoldsThenBlendsColumnByColumn) {
    // Speed 4: hold and blend 75 ms each, 3 blend steps, phases 16 apart, a frame each 20 ms.
    struct Case {
        int nDir, nFrame, nKey;
        uint32_t dwColour;
    } aCases[] = {
        {1, 1, Q, MAGENTA},  {1, 3, Q, MAGENTA},  {1, 3, R, 0xAA55FF}, {1, 5, Q, 0xAA55FF},
        {1, 6, A, 0x55AAFF}, {1, 5, R, YELLOW},   {1, 8, Q, YELLOW},   {1, 1, LSHIFT, MAGENTA},
        {2, 1, Q, YELLOW},   {2, 2, Q, 0x00FF00}, {2, 2, R, 0x00FFAA},
    };
    for (const Case& c : aCases) {
        CRig rig;
        rig.Play(7, 4, 4, false, c.nDir);
        rig.Steps(c.nFrame - 1);
        EXPECT_EQ(rig.anim.Colour(c.nKey), c.dwColour)
            << "direction " << c.nDir << " frame " << c.nFrame << " key " << c.nKey;
        EXPECT_EQ(rig.anim.Level(c.nKey), 150);
    }
}

TEST(KbAnimator, RunningLightLightsTwelveKeysBehindItsHead) {
    CRig rig;
    rig.Play(5, 4, 4);
    // Q is the second key of the third row on the path; find the frame it lights first.
    int nFrame = 1;
    while (rig.anim.Colour(Q) == 0 && nFrame < 300) {
        EXPECT_EQ(rig.anim.Colour(W), 0u);
        rig.anim.Step();
        ++nFrame;
    }
    ASSERT_LT(nFrame, 300);
    EXPECT_EQ(rig.anim.Colour(Q), M); // factor 8 + 2: unscaled
    EXPECT_EQ(rig.anim.Colour(W), 0u);
    rig.anim.Step();
    EXPECT_EQ(rig.anim.Colour(W), M);
    rig.Steps(10); // Q is the twelfth key behind the head
    EXPECT_EQ(rig.anim.Colour(Q), M);
    rig.anim.Step();
    EXPECT_EQ(rig.anim.Colour(Q), 0u);
    EXPECT_EQ(rig.anim.Colour(W), M);
}

TEST(KbAnimator, FixedColumnColoursWithTheOption) {
    EXPECT_EQ(KbKeyLists::ColumnColour(0), RED);
    const uint32_t aWant[20] = {0x0000FF, 0x007FFF, 0x00FFFF, 0x00FFFF, 0x00FF7F,
                                0x00FF00, 0x7FFF00, 0xFFFF00, 0xFFFF00, 0xFF7F00,
                                0xFF0000, 0xFF7F00, 0xFFFF00, 0x7FFF00, 0x00FF00,
                                0x00FF00, 0x00FF7F, 0x00FFFF, 0x007FFF, 0x0000FF};
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(KbKeyLists::ColumnColour(i), aWant[i]) << i;
    }
    CRig rig;
    rig.Play(23, 1, 2, true);
    EXPECT_EQ(rig.anim.Interval(), 0);
    EXPECT_EQ(rig.anim.Colour(LSHIFT), RED);
    EXPECT_EQ(rig.anim.Colour(Q), 0x007FFFu);
    EXPECT_EQ(rig.anim.Colour(R), 0x00FF7Fu);
    EXPECT_EQ(rig.anim.Level(R), 120);
    rig.Play(23, 1, 2, false);
    EXPECT_EQ(rig.anim.Colour(R), M);
}

TEST(KbAnimator, FlareOnPressFadesAndModifiersCountAsTheLeftKey) {
    CRig rig;
    rig.Play(17, 4, 4); // fade 40 a frame from 220
    EXPECT_TRUE(rig.anim.IsReacting());
    EXPECT_TRUE(rig.AllDark());
    rig.anim.KeyPressed(16); // Shift: the left Shift key
    rig.anim.KeyPressed(999);
    rig.anim.Step();
    EXPECT_EQ(rig.anim.Colour(LSHIFT), M);
    EXPECT_EQ(rig.anim.Level(LSHIFT), 180);
    for (int i : {Q, W, E, R, A, S, D}) {
        EXPECT_EQ(rig.anim.Colour(i), 0u) << i;
    }
    rig.Steps(4);
    EXPECT_EQ(rig.anim.Level(LSHIFT), 20);
    rig.Steps(3);
    EXPECT_EQ(rig.anim.Level(LSHIFT), 0);
}

TEST(KbAnimator, PressedKeyGoesDarkAndRisesBack) {
    CRig rig;
    rig.Play(18, 2, 4); // highest 180, step 10
    EXPECT_EQ(rig.anim.Colour(S), M);
    EXPECT_EQ(rig.anim.Level(S), 180);
    rig.anim.KeyPressed(83);
    rig.anim.Step();
    EXPECT_EQ(rig.anim.Level(S), 0); // −40 shows as 0
    rig.Steps(5);
    EXPECT_EQ(rig.anim.Level(S), 10);
    EXPECT_EQ(rig.anim.Level(A), 180);
}

TEST(KbAnimator, TravellingLightsRunBothWaysAlongTheRow) {
    CRig rig;
    rig.Play(19, 4, 4);      // level 220, fade 45
    rig.anim.KeyPressed(69); // E, fourth key of its row
    rig.anim.Step();
    EXPECT_EQ(rig.anim.Colour(E), M);
    EXPECT_EQ(rig.anim.Level(E), 175);
    EXPECT_EQ(rig.anim.Colour(W), 0u);
    rig.anim.Step();
    EXPECT_EQ(rig.anim.Level(W), 175);
    EXPECT_EQ(rig.anim.Level(R), 175);
    EXPECT_EQ(rig.anim.Level(E), 130);
    rig.anim.Step();
    EXPECT_EQ(rig.anim.Level(Q), 175);
    EXPECT_EQ(rig.anim.Level(E), 85);
    EXPECT_EQ(rig.anim.Colour(A), 0u); // another row
    rig.Steps(3);                      // E: 85 − 3 × 45 is below 0: dark
    EXPECT_EQ(rig.anim.Colour(E), 0u);
}

TEST(KbAnimator, RippleGrowsOverThePictureThenGoesDark) {
    CRig rig;
    rig.Play(20, 1, 4); // growth 15
    EXPECT_TRUE(rig.AllDark());
    rig.anim.KeyPressed(87); // W
    EXPECT_EQ(rig.anim.Colour(W), RED);
    rig.anim.Step();
    // The diamond's corners are 15 beyond W's edges: its neighbours' near corners are in.
    EXPECT_EQ(rig.anim.Colour(W), M);
    EXPECT_EQ(rig.anim.Colour(Q), M);
    EXPECT_EQ(rig.anim.Colour(E), M);
    EXPECT_EQ(rig.anim.Colour(D), 0u);
    int nFrames = 1;
    while (!rig.AllDark() && nFrames < 100) {
        rig.anim.Step();
        ++nFrames;
    }
    EXPECT_LT(nFrames, 100);
    rig.Steps(5);
    EXPECT_TRUE(rig.AllDark());
    rig.anim.KeyPressed(68); // a new press starts a new ripple
    rig.anim.Step();
    EXPECT_EQ(rig.anim.Colour(D), M);
}

TEST(KbAnimator, RowEntriesRiseBackAfterAPress) {
    CRig rig;
    rig.Play(24, 1, 4, true);                    // highest 200, step 10; rows coloured
    EXPECT_EQ(rig.anim.Colour(Q), 0xFF0000u);    // the third row is blue
    EXPECT_EQ(rig.anim.Colour(LSHIFT), MAGENTA); // the fifth row
    EXPECT_EQ(rig.anim.Colour(A), GREEN);

    EXPECT_EQ(rig.anim.Level(Q), 200);
    rig.anim.KeyPressed(81);
    rig.anim.Step();
    EXPECT_EQ(rig.anim.Level(Q), 10);
    EXPECT_EQ(rig.anim.Level(W), 200);
}

TEST(KbAnimator, RandomKeysFlareAndFade) {
    CRig rig;
    rig.Play(21, 1, 4); // start 220, fade time 1200: step 220 / 61 = 3
    int nLit = 0;
    for (int i = 0; i < 8; ++i)
        nLit += rig.anim.Colour(i) != 0 ? 1 : 0;
    EXPECT_EQ(nLit, 1);
    for (int i = 0; i < 8; ++i) {
        if (rig.anim.Colour(i) != 0) {
            EXPECT_EQ(rig.anim.Level(i), 217);
        }
    }
}

TEST(KbAnimator, SameSeedSameFrames) {
    for (int nCode : {1, 15, 16, 22}) {
        CRig a, b;
        a.Play(nCode, 2, 3, true);
        b.Play(nCode, 2, 3, true);
        for (int f = 0; f < 30; ++f) {
            for (int i = 0; i < 8; ++i) {
                ASSERT_EQ(a.anim.Colour(i), b.anim.Colour(i)) << nCode << " frame " << f;
            }
            a.anim.Step();
            b.anim.Step();
        }
    }
}

TEST(KbAnimator, DropsFallDownTheirColumn) {
    // A column of the drops holds Q above A (the second column): whenever A lights in a
    // colour, Q was lit the frame before and is dark now.
    CRig rig;
    rig.Play(15, 1, 4);
    uint32_t dwQBefore = rig.anim.Colour(Q);
    int nSeen = 0;
    for (int f = 0; f < 400; ++f) {
        rig.anim.Step();
        if (rig.anim.Colour(A) != 0 && rig.anim.Colour(Q) == 0) {
            EXPECT_NE(dwQBefore, 0u) << f;
            ++nSeen;
        }
        dwQBefore = rig.anim.Colour(Q);
    }
    EXPECT_GT(nSeen, 0);
}

TEST(KbAnimator, BadBlocksShowNoLights) {
    struct Case {
        const char* pszWhat;
        CKbPreviewBlock block;
    } aCases[] = {
        {"header only", CKbPreviewBlock(7, 20, 3)},
        {"unknown type", CKbPreviewBlock(9, 20, 64)},
        {"type 0", CKbPreviewBlock::NoLights()},
        {"negative type", CKbPreviewBlock(-3, 20, 64)},
        {"per-key colours cut", CKbPreviewBlock(1, 300, 40)},
        {"entries cut", CKbPreviewBlock(24, 50, 100)},
    };
    // Lists claiming more than the block holds.
    CKbPreviewBlock longList(13, 20, F::LISTS + 3);
    longList.Set(F::LISTS, 1);
    longList.Set(F::LISTS + 2, 200);
    CKbPreviewBlock manyLists(19, 30, F::LISTS + 1);
    manyLists.Set(F::LISTS, 1000000);
    CKbPreviewBlock negLen(15, 30, F::LISTS + 3);
    negLen.Set(F::LISTS, 1);
    negLen.Set(F::LISTS + 2, -5);
    for (const Case& c : aCases) {
        CRig rig;
        rig.Play(23, 1, 4);
        ASSERT_FALSE(rig.AllDark());
        EXPECT_TRUE(rig.anim.SetBlock(c.block)) << c.pszWhat;
        EXPECT_EQ(rig.anim.Type(), 0) << c.pszWhat;
        EXPECT_EQ(rig.anim.Interval(), 0) << c.pszWhat;
        rig.Steps(3);
        rig.anim.KeyPressed(81);
        EXPECT_TRUE(rig.AllDark()) << c.pszWhat;
    }
    for (const CKbPreviewBlock& b : {longList, manyLists, negLen}) {
        CRig rig;
        EXPECT_TRUE(rig.anim.SetBlock(b));
        rig.Steps(2);
        EXPECT_TRUE(rig.AllDark());
        EXPECT_EQ(rig.anim.Type(), 0);
    }
    // A missing block changes nothing: the last one goes on.
    CRig rig;
    rig.Play(2, 1, 4);
    EXPECT_FALSE(rig.anim.SetBlock(CKbPreviewBlock()));
    EXPECT_EQ(rig.anim.Type(), 2);
    // Words from outside are cut at the largest block.
    std::vector<int32_t> vHuge(CKbPreviewBlock::kMaxWords + 100, 1);
    EXPECT_EQ(CKbPreviewBlock::FromWords(vHuge.data(), vHuge.size()).Words(),
              CKbPreviewBlock::kMaxWords);
}

TEST(KbAnimator, TooManyKeysTakeNoPreview) {
    CKbAnimator anim;
    std::vector<CKbAnimator::CKey> v(KB_PREVIEW_KEYS + 1);
    anim.SetKeys(v, 100, 100);
    CRig rig;
    EXPECT_FALSE(anim.SetBlock(rig.Build(2)));
    EXPECT_EQ(anim.Type(), 0);
}

TEST(KbPreviewBuild, NoLightsWhenHiddenOrTooDim) {
    CRig rig;
    CKbPreviewInput in;
    in.nCode = 2;
    in.nEffectIndex = 3;
    in.nBrightness = 1;
    EXPECT_EQ(KbPreview::Build(rig.kb, in, rig.rnd).Type(), 2);
    rig.kb.MinLightEffectOFF = 1;
    EXPECT_EQ(KbPreview::Build(rig.kb, in, rig.rnd), CKbPreviewBlock::NoLights());
    in.nBrightness = 2;
    EXPECT_EQ(KbPreview::Build(rig.kb, in, rig.rnd).Type(), 2);
    rig.kb.ShowEffect = 0xFFF7; // not effect 3
    EXPECT_EQ(KbPreview::Build(rig.kb, in, rig.rnd), CKbPreviewBlock::NoLights());
    EXPECT_EQ(CKbPreviewBlock::NoLights().Bytes(), 12u);
    // Effect numbers without a preview of their own hand nothing over.
    rig.kb.ShowEffect = 0xFFFF;
    for (int nCode : {4, 6, 8, 11, 14, 25, -1}) {
        in.nCode = nCode;
        EXPECT_TRUE(KbPreview::Build(rig.kb, in, rig.rnd).Empty()) << nCode;
    }
    in.nCode = 0;
    EXPECT_EQ(KbPreview::Build(rig.kb, in, rig.rnd), CKbPreviewBlock::NoLights());
}

TEST(KbPreviewBuild, IntervalsFollowSpeed) {
    struct Case {
        int nCode, nSpeed, nInterval;
    } aCases[] = {{2, 1, 50},   {2, 4, 20},  {2, 9, 15},  {3, 2, 16}, {5, 3, 18},
                  {12, 9, 35},  {15, 1, 60}, {16, 4, 80}, {16, 5, 0}, {20, 4, 15},
                  {22, 2, 100}, {7, 3, 20},  {1, 1, 300}, {23, 1, 0}, {24, 1, 50}};
    CRig rig;
    for (const Case& c : aCases) {
        EXPECT_EQ(rig.Build(c.nCode, c.nSpeed).Interval(), c.nInterval)
            << c.nCode << " at speed " << c.nSpeed;
    }
}

TEST(KbPreviewBuild, LayoutVariantSwapsYAndZInTheWave) {
    CRig rig;
    rig.kb.KbLayout = 2;
    rig.kb.EftKeyEx[0] = 200;
    const KbKeyLists::CLists v = KbKeyLists::Columns(rig.kb, true);
    EXPECT_EQ(v[1][3], 89);
    EXPECT_EQ(v[6][1], 90);
    EXPECT_EQ(v[16].back(), 200);
    EXPECT_EQ(KbKeyLists::Columns(rig.kb, false)[1][3], 90);
    const KbKeyLists::CList path = KbKeyLists::RunPath(rig.kb);
    // The extra key follows Pause on the running light's path.
    const auto it = std::find(path.begin(), path.end(), 19);
    ASSERT_NE(it, path.end());
    EXPECT_EQ(*(it + 1), 200);
}
