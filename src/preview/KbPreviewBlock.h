#pragma once
// CKbPreviewBlock: how the keyboard lighting panel describes the chosen effect to the keyboard
// picture. 32-bit words: [0] size in bytes, [1] the device effect number it imitates (0: no
// lights), [2] the frame interval in ms (0: one still frame), then the fields below. Which
// fields a type reads is told in KbAnimator.h. Key lists (columns, rows, groups, a path) follow
// from KbField::LISTS as: the number of lists, then per list its start value (a phase or a
// colour), its length and its key codes.
//
// CKbRandom: the random numbers of the previews. A small generator of its own, so that a
// test seeds it and sees the same frames every run; the program seeds it with the time.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace KbField {
inline constexpr size_t SIZE = 0;
inline constexpr size_t TYPE = 1;
inline constexpr size_t INTERVAL = 2;
inline constexpr size_t COLOUR = 3; // the main colour
inline constexpr size_t RANDOM = 4; // random colours instead of the main colour
inline constexpr size_t FACTOR = 5; // colours scaled by FACTOR / 10
inline constexpr size_t LEVEL = 6;  // level, start level or highest level
inline constexpr size_t STEP = 7;   // fade, rise or growth step
inline constexpr size_t HOLD = 8;
inline constexpr size_t BLEND = 9; // blend time, ms
inline constexpr size_t BLEND_STEPS = 10;
inline constexpr size_t LOW = 11; // breathing: lowest level
inline constexpr size_t POS = 12; // gradient position, path head, colour index
inline constexpr size_t RISING = 13;
inline constexpr size_t FADE_TIME = 14;
inline constexpr size_t NEW_KEYS = 15;
inline constexpr size_t STOPS = 16; // number of colours in STOP0..
inline constexpr size_t STOP0 = 17;
inline constexpr size_t MAX_STOPS = 9;
inline constexpr size_t LENGTH = 26; // gradient length
inline constexpr size_t LISTS = 32;
// Fields a block of the simple types needs.
inline constexpr size_t HEAD = LISTS;
} // namespace KbField

// Up to this many keys take part in the preview; the block's per-key tables have as many.
inline constexpr int KB_PREVIEW_KEYS = 140;

class CKbPreviewBlock {
public:
    static constexpr size_t kMaxWords = 4096;

    CKbPreviewBlock() = default;
    // The block of a type with nWords words (at most kMaxWords), zeroed, header set.
    CKbPreviewBlock(int32_t nType, int32_t nInterval, size_t nWords);
    // A copy of outside words: at most kMaxWords, the size word set to what was taken.
    static CKbPreviewBlock FromWords(const int32_t* p, size_t n);
    // The block that shows no lights.
    static CKbPreviewBlock NoLights() { return CKbPreviewBlock(0, 0, 3); }

    bool Empty() const { return m_v.empty(); }
    size_t Words() const { return m_v.size(); }
    size_t Bytes() const { return m_v.size() * 4; }
    const int32_t* Data() const { return m_v.data(); }
    int32_t Get(size_t n) const { return n < m_v.size() ? m_v[n] : 0; }
    void Set(size_t n, int32_t v) {
        if (n < m_v.size())
            m_v[n] = v;
    }
    int32_t Type() const { return Get(KbField::TYPE); }
    int32_t Interval() const { return Get(KbField::INTERVAL); }
    // Appends words (growing the size word), stopping at kMaxWords.
    void Append(int32_t v);

    bool operator==(const CKbPreviewBlock&) const = default;

private:
    std::vector<int32_t> m_v;
};

class CKbRandom {
public:
    explicit CKbRandom(uint32_t nSeed = 1) : m_nState(nSeed) {}
    void Seed(uint32_t nSeed) {
        m_nState = nSeed;
        m_dwLast = 0xFFFFFFFF;
    }
    // 0 to n − 1 (0 for n ≤ 1).
    int Below(int n);
    // An entry of the list that differs from the colour this generator drew last time (any
    // entry when the list has no other).
    uint32_t Colour(const uint32_t* pList, int n);

private:
    uint32_t m_nState;
    uint32_t m_dwLast = 0xFFFFFFFF;
};
