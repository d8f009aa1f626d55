#pragma once
// CKbAnimator: plays a CKbPreviewBlock on the keys of the keyboard picture. Every key has a
// colour (0x00BBGGRR, 0: dark) and a level (0 to 255) that change frame by frame; the picture
// only draws them. Keys are found by their virtual-key code; codes of the block's lists that
// the layout lacks are skipped. Fields read per type (KbField names; "scaled" is × FACTOR / 10,
// "random" means RANDOM is set and a colour is drawn from the list named):
//
//  1  key i shows word LISTS + i.
//  2  all keys: the gradient of the STOPS over LENGTH at POS, at LEVEL; POS moves on by 1.
//  3  breathing: the colour STOP0 + POS (random: each key one of the four colours once); every
//     level moves by 2, up while RISING; under LOW the next colour comes and it turns up,
//     over LEVEL it turns down.
//  5  the 12 keys of list 0 from POS backwards light (scaled; random: four colours); POS moves.
//  7, 13  waves over the lists: each list's phase (its start value) runs through the STOPS,
//     holding HOLD ms and blending BLEND ms in BLEND_STEPS steps; at LEVEL.
//  12 list POS and the one shown before it (RISING) light (scaled; random: four colours).
//  15 drops fall down the lists (start value: row, −1 idle); all idle lists but two start
//     again, picked at random.
//  16 each key a random entry of red, off, green, off, blue, off, magenta, scaled.
//  17, 18, 21, 24 and 19, 20: keys that react to presses (KeyPressed), see KbAnimator.cpp.
//  22 key i: the gradient at its own phase (word LISTS + i), at LEVEL.
//  23 every key at LEVEL, in COLOUR or, with lists, in the start value of its list.
// Any other type, or a block too short for its type, shows no lights.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "preview/KbPreviewBlock.h"

class CKbAnimator {
public:
    struct CKey {
        int nVk = 0;
        int nLeft = 0, nTop = 0, nRight = 0, nBottom = 0; // right and bottom outside
    };

    // The picture's keys in its order and the size of its area (the ripple ends when it
    // covers all of it). More than KB_PREVIEW_KEYS keys take no preview.
    void SetKeys(std::vector<CKey> vKeys, int nWidth, int nHeight);
    int KeyCount() const { return int(m_vKeys.size()); }
    void SetArea(int nWidth, int nHeight) {
        m_nWidth = nWidth;
        m_nHeight = nHeight;
    }
    // The level of keys the effect leaves alone (200, or 255 for pictures that draw lit keys
    // fully).
    void SetRestLevel(int n) { m_nRestLevel = n; }
    void Seed(uint32_t n) { m_rnd.Seed(n); }

    // Copies the block, restarts every key and computes the first frame. False (and nothing
    // changes) for an empty block or a layout of too many keys.
    bool SetBlock(const CKbPreviewBlock& block);
    // The type being played: 0 also for a block that could not be played.
    int Type() const { return m_nType; }
    int Interval() const { return m_nType != 0 ? std::max(0, m_block.Interval()) : 0; }
    bool HasBlock() const { return !m_block.Empty(); }
    bool IsReacting() const;

    void Step();
    // A key pressed on the real keyboard (virtual-key code).
    void KeyPressed(int nVk);

    uint32_t Colour(int i) const { return In(i) ? m_vColour[size_t(i)] : 0; }
    int Level(int i) const { return In(i) ? m_vLevel[size_t(i)] : 0; }
    int FrameCount() const { return m_nFrames; }
    // The index of the key with this code, -1 for none.
    int KeyOf(int nVk) const;

private:
    struct CTravel {
        int nRow = -1, nLeft = -1, nRight = -1;
    };
    bool In(int i) const { return i >= 0 && i < int(m_vColour.size()); }
    bool ParseLists();
    void Dark();
    void Light(int i, uint32_t c, int nLevel);
    uint32_t Pick(const uint32_t* pList, int n);
    uint32_t StopColour(int j) const;
    uint32_t Gradient(int nPos) const;
    int Stops() const;
    void StepBreathing();
    void StepPath();
    void StepWave();
    void StepScript();
    void StepDrops();
    void StepTwinkle();
    void StepFade(); // 17 and 21
    void StepRise(); // 18
    void StepTravel();
    void StepRipple();
    void StepColumns();
    void StepEntries();
    bool InDiamond(int x, int y) const;

    std::vector<CKey> m_vKeys;
    int m_nWidth = 0, m_nHeight = 0;
    int m_nRestLevel = 200;
    CKbRandom m_rnd{1};
    CKbPreviewBlock m_block;
    int m_nType = 0;
    int m_nFrames = 0;
    bool m_bFirst = true;
    std::vector<uint32_t> m_vColour;
    std::vector<int> m_vLevel;
    // Lists of key indices (−1: a code the layout lacks), their start values and counters.
    std::vector<std::vector<int>> m_vLists;
    std::vector<int> m_vListValue, m_vCounter;
    size_t m_nAfterLists = 0; // the word after the lists
    // Per-key slots of the reacting effects and the twinkle's previous entries.
    std::vector<uint32_t> m_vSlotColour;
    std::vector<int> m_vSlotLevel;
    std::vector<int> m_vPrev;
    // Entries of the row-by-row effect: key index, colour, level.
    struct CEntry {
        int nKey = -1, nVk = 0;
        uint32_t dwColour = 0;
        int nLevel = 0;
    };
    std::vector<CEntry> m_vEntries;
    std::array<CTravel, 10> m_aTravel{};
    // The ripple: a diamond of top, left, bottom and right corners.
    bool m_bRipple = false;
    int m_nRippleKey = -1;
    int m_nCx = 0, m_nCy = 0, m_nTop = 0, m_nLeft = 0, m_nBottom = 0, m_nRight = 0;
};
