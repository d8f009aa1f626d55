/*
 * Animates the keyboard preview one frame at a time. SetKeys installs the layout and clears
 * everything, so it must come before SetBlock. SetBlock loads a parameter block, checks it for its
 * type (type 0, drawn dark, when the check fails), resets the per-effect state and draws the first
 * frame. Each Step call then writes every key's colour and level into m_vColour and m_vLevel.
 * Several effects write their progress back into the block (POS, RISING, per-key positions), so
 * the block is also the running state. KeyPressed starts the reaction of the reacting types.
 */
#include "preview/KbAnimator.h"

#include <algorithm>

#include "preview/KbKeyLists.h"
#include "preview/KbPreviewBuilder.h"

// The reacting types:
//  17 a pressed key flares to LEVEL in COLOUR (random: six colours) and fades by STEP.
//  18 every key shows COLOUR (random: six colours) at up to LEVEL; a pressed key drops to −50
//     and comes back by STEP a frame.
//  19 a press sends two lights from the key along its row (list), one each way, in COLOUR
//     (random: six colours) at LEVEL; lit keys fade by STEP. Ten lights at most at a time.
//  20 a press starts a diamond around the key that grows by STEP each way; keys it crosses
//     show COLOUR (random: the STOPS); it ends, all dark, once it covers the picture.
//  21 NEW_KEYS random keys a frame flare to LEVEL in COLOUR (random: six colours), fading by
//     STEP.
//  24 the entries after LISTS (code, colour, level) rise by STEP to LEVEL; a pressed key's
//     entry drops to 0.

namespace F = KbField;
using namespace KbKeyLists;

namespace {
// The head and the eleven keys before it on the list are lit; nearer the list's start fewer are.
constexpr int kPathLights = 12;                       // keys lit behind the running light's head
// Seven outcomes, three of them dark. StepTwinkle never repeats a key's previous index, but two
// different -1 entries let a key stay dark two frames in a row.
constexpr int kTwinkle[7] = {0, -1, 1, -1, 2, -1, 3}; // -1: off, else an index of kFour

// Moves each of the three low bytes t/u of the way from a to b, truncating toward zero. For
// example a 0x000000, b 0x0000FF, t 1 and u 4 give 0x00003F; t outside 0..u is clamped per byte.
uint32_t Blend(uint32_t a, uint32_t b, int64_t t, int64_t u) {
    if (u <= 0)
        return a;
    uint32_t r = 0;
    for (int s = 0; s <= 16; s += 8) {
        const int64_t x = a >> s & 0xFF, y = b >> s & 0xFF;
        r |= uint32_t(std::clamp<int64_t>(x + t * (y - x) / u, 0, 255)) << s;
    }
    return r;
}
} // namespace

void CKbAnimator::SetKeys(std::vector<CKey> vKeys, int nWidth, int nHeight) {
    m_vKeys = std::move(vKeys);
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    // An empty block gives type 0, so the new layout stays dark until SetBlock.
    m_block = CKbPreviewBlock();
    m_nType = 0;
    m_vColour.assign(m_vKeys.size(), 0);
    m_vLevel.assign(m_vKeys.size(), 0);
}

int CKbAnimator::KeyOf(int nVk) const {
    // Code 0 never matches a key, so list words of 0 become -1, which Light and In skip.
    if (nVk == 0)
        return -1;
    for (size_t i = 0; i < m_vKeys.size(); ++i)
        if (m_vKeys[i].nVk == nVk)
            return int(i);
    return -1;
}

bool CKbAnimator::IsReacting() const {
    return KbPreview::IsReacting(m_nType);
}

// Layout at LISTS: the number of lists (0..64), then for each list a start value, a length
// (0..256) and that many key codes mapped to key indices. For example 2, 5, 2, 65, 66, 0, 1, 67
// gives lists {65, 66} starting at 5 and {67} starting at 0, with m_nAfterLists = LISTS + 8. Any
// count out of range, or a read past Words(), returns false.
bool CKbAnimator::ParseLists() {
    m_vLists.clear();
    m_vListValue.clear();
    size_t n = F::LISTS;
    const size_t nWords = m_block.Words();
    if (n >= nWords)
        return false;
    const int nLists = m_block.Get(n++);
    if (nLists < 0 || nLists > 64)
        return false;
    for (int l = 0; l < nLists; ++l) {
        if (n + 2 > nWords)
            return false;
        const int nStart = m_block.Get(n++);
        const int nLen = m_block.Get(n++);
        if (nLen < 0 || nLen > 256 || n + size_t(nLen) > nWords)
            return false;
        std::vector<int> v;
        for (int i = 0; i < nLen; ++i)
            v.push_back(KeyOf(m_block.Get(n++)));
        m_vLists.push_back(std::move(v));
        // The start value is a phase for the waves, a row for the drops and a colour for the
        // columns.
        m_vListValue.push_back(nStart);
    }
    m_nAfterLists = n;
    return true;
}

bool CKbAnimator::SetBlock(const CKbPreviewBlock& block) {
    // Only these two cases return false and leave the previous state as it was; any other block is
    // taken, at worst as type 0.
    if (block.Empty() || m_vKeys.size() > size_t(KB_PREVIEW_KEYS))
        return false;
    m_block = block;
    m_nType = block.Type();
    m_nFrames = 0;
    m_bFirst = true;
    const size_t nKeys = m_vKeys.size();
    bool bValid = block.Words() >= F::LISTS;
    switch (m_nType) {
    case 1:
    case 22:
        bValid = bValid && block.Words() >= F::LISTS + KB_PREVIEW_KEYS;
        break;
    case 5:
    case 7:
    case 12:
    case 13:
    case 15:
    case 19:
    case 23:
        bValid = bValid && ParseLists();
        // Type 23 may have no lists; StepColumns then lights every key in COLOUR.
        bValid = bValid && (m_nType == 23 || !m_vLists.empty());
        break;
    case 24:
        bValid = bValid && block.Words() >= F::LISTS + 3 * KB_PREVIEW_KEYS;
        break;
    case 2:
    case 3:
    case 16:
    case 17:
    case 18:
    case 20:
    case 21:
        break;
    default:
        bValid = false;
        break;
    }
    if (!bValid)
        m_nType = 0;
    m_vCounter.assign(m_vLists.size(), 0);
    m_vSlotColour.assign(nKeys, 0);
    // Type 18 starts every key at LEVEL, so the picture is fully lit until a press.
    m_vSlotLevel.assign(nKeys, m_nType == 18 ? m_block.Get(F::LEVEL) : 0);
    // -2 is no index of kTwinkle, so no key's first twinkle is drawn again.
    m_vPrev.assign(nKeys, -2);
    m_aTravel.fill(CTravel{});
    m_bRipple = false;
    m_nRippleKey = -1;
    m_vEntries.clear();
    if (m_nType == 24)
        for (int i = 0; i < KB_PREVIEW_KEYS; ++i) {
            const size_t n = F::LISTS + size_t(3 * i);
            CEntry e;
            e.nVk = m_block.Get(n);
            e.nKey = KeyOf(e.nVk);
            e.dwColour = uint32_t(m_block.Get(n + 1));
            e.nLevel = m_block.Get(n + 2);
            m_vEntries.push_back(e);
        }
    // Breathing starts at its top LEVEL; the others start at the rest level, clamped to 0..255.
    const int nStart = m_nType == 3 ? m_block.Get(F::LEVEL) : m_nRestLevel;
    m_vLevel.assign(nKeys, std::clamp(nStart, 0, 255));
    m_vColour.assign(nKeys, 0);
    // Drawn while m_bFirst is still true, so the random colours that are picked once are picked
    // here.
    Step();
    return true;
}

void CKbAnimator::Dark() {
    std::fill(m_vColour.begin(), m_vColour.end(), 0u);
}

void CKbAnimator::Light(int i, uint32_t c, int nLevel) {
    // Index -1 (a code not in the layout) and any other index outside the layout are dropped here.
    if (!In(i))
        return;
    m_vColour[size_t(i)] = c & 0xFFFFFF;
    m_vLevel[size_t(i)] = std::clamp(nLevel, 0, 255);
}

uint32_t CKbAnimator::Pick(const uint32_t* pList, int n) {
    return m_block.Get(F::RANDOM) != 0 ? m_rnd.Colour(pList, n)
                                       : uint32_t(m_block.Get(F::COLOUR)) & 0xFFFFFF;
}

int CKbAnimator::Stops() const {
    return std::clamp(m_block.Get(F::STOPS), 0, int(F::MAX_STOPS));
}

uint32_t CKbAnimator::StopColour(int j) const {
    const int n = Stops();
    // Stops repeat modulo their number; no stops give black.
    return n > 0 ? uint32_t(m_block.Get(F::STOP0 + size_t(j % n))) & 0xFFFFFF : 0;
}

// Spreads the k stops over 0..L in k − 1 equal segments. With k 3 and L 10, c 7 gives nNum 14 and
// j 1, so stop 1 is blended 4/10 of the way toward stop 2. For c = L, nNum/L is 2 and min keeps j
// at 1, giving exactly stop 2.
uint32_t CKbAnimator::Gradient(int c) const {
    const int k = Stops();
    const int L = m_block.Get(F::LENGTH);
    if (k < 2 || L <= 0)
        return StopColour(0);
    c = std::clamp(c, 0, L);
    // Segment length L / (k − 1), kept exact as a fraction: c lies in segment c·(k−1)/L.
    const int64_t nNum = int64_t(c) * (k - 1);
    const int j = int(std::min<int64_t>(nNum / L, k - 2));
    return Blend(StopColour(j), StopColour(j + 1), nNum - int64_t(j) * L, L);
}

void CKbAnimator::Step() {
    switch (m_nType) {
    case 1:
        // Per-key colours from the words after LISTS, unchanged from frame to frame; levels are
        // left as they are.
        for (int i = 0; i < KeyCount(); ++i)
            m_vColour[size_t(i)] = uint32_t(m_block.Get(F::LISTS + size_t(i))) & 0xFFFFFF;
        break;
    case 2: {
        const uint32_t c = Gradient(m_block.Get(F::POS));
        for (int i = 0; i < KeyCount(); ++i)
            Light(i, c, m_block.Get(F::LEVEL));
        // A LENGTH of 0 or less counts as 1, which keeps POS at 0.
        const int L = std::max(1, m_block.Get(F::LENGTH));
        m_block.Set(F::POS, (m_block.Get(F::POS) + 1) % L);
        break;
    }
    case 3:
        StepBreathing();
        break;
    case 5:
        StepPath();
        break;
    case 7:
    case 13:
        StepWave();
        break;
    case 12:
        StepScript();
        break;
    case 15:
        StepDrops();
        break;
    case 16:
        StepTwinkle();
        break;
    case 17:
    case 21:
        StepFade();
        break;
    case 18:
        StepRise();
        break;
    case 19:
        StepTravel();
        break;
    case 20:
        StepRipple();
        break;
    case 22: {
        // Each key has its own gradient position in the word after LISTS, advanced every frame, so
        // keys can run out of step.
        const int L = std::max(1, m_block.Get(F::LENGTH));
        for (int i = 0; i < KeyCount(); ++i) {
            const size_t n = F::LISTS + size_t(i);
            Light(i, Gradient(m_block.Get(n)), m_block.Get(F::LEVEL));
            m_block.Set(n, (m_block.Get(n) + 1) % L);
        }
        break;
    }
    case 23:
        StepColumns();
        break;
    case 24:
        StepEntries();
        break;
    default:
        Dark();
        break;
    }
    // Cleared after the first frame, so effects that test m_bFirst pick their colours once per
    // block.
    m_bFirst = false;
    ++m_nFrames;
}

// Every level moves by 2 a frame in the direction RISING holds. Key 0's level decides the turn:
// below LOW the colour moves to the next stop (back to 0 after the last stop, and always 0 when
// random) and the levels rise; above LEVEL they fall.
void CKbAnimator::StepBreathing() {
    const bool bRandom = m_block.Get(F::RANDOM) != 0;
    if (!bRandom) {
        const uint32_t c = StopColour(m_block.Get(F::POS));
        std::fill(m_vColour.begin(), m_vColour.end(), c);
    } else if (m_bFirst) {
        for (uint32_t& c : m_vColour)
            c = m_rnd.Colour(kFour, 4);
    }
    const bool bRising = m_block.Get(F::RISING) != 0;
    for (int& n : m_vLevel)
        n = std::clamp(n + (bRising ? 2 : -2), 0, 255);
    if (m_vLevel.empty())
        return;
    if (m_vLevel[0] < m_block.Get(F::LOW)) {
        const int nNext = m_block.Get(F::POS) + 1;
        m_block.Set(F::POS, bRandom || nNext >= Stops() ? 0 : nNext);
        m_block.Set(F::RISING, 1);
    } else if (m_vLevel[0] > m_block.Get(F::LEVEL)) {
        m_block.Set(F::RISING, 0);
    }
}

void CKbAnimator::StepPath() {
    Dark();
    const std::vector<int>& v = m_vLists[0];
    // Keeps POS within the first list even when the block's value is out of range; POS then wraps
    // at the list's length.
    const int nHead = std::clamp(m_block.Get(F::POS), 0, int(v.size()) - 1);
    for (int k = 0; k < kPathLights && nHead - k >= 0; ++k) {
        const int nKey = v[size_t(nHead - k)];
        if (In(nKey))
            m_vColour[size_t(nKey)] = KbPreview::Scale(Pick(kFour, 4), m_block.Get(F::FACTOR));
    }
    m_block.Set(F::POS, (nHead + 1) % int(v.size()));
}

// Each list holds stop j for HOLD, then blends to stop j + 1 over BLEND, its phase going up by the
// interval each frame. For example HOLD 100, BLEND 50, interval 25 and BLEND_STEPS 10 give p 150
// and 5 blend steps a frame: phases 0 to 75 show stop 0, 100 still shows stop 0, 125 is halfway,
// and 150 shows stop 1.
void CKbAnimator::StepWave() {
    const int nStops = std::max(1, Stops());
    const int nHold = std::max(0, m_block.Get(F::HOLD));
    const int nBlend = std::max(0, m_block.Get(F::BLEND));
    const int nSteps = m_block.Get(F::BLEND_STEPS);
    const int nInterval = std::max(1, m_block.Interval());
    const int p = std::max(1, nHold + nBlend);
    // How far the blend goes each frame, in blend steps.
    const int nPerTime = nBlend / nInterval;
    const int nGrow = nPerTime > 0 ? nSteps / nPerTime : 0;
    const int nLevel = m_block.Get(F::LEVEL);
    for (size_t l = 0; l < m_vLists.size(); ++l) {
        int& nPhase = m_vListValue[l];
        // A start value outside one round of all stops restarts the list at phase 0.
        if (nPhase >= nStops * p || nPhase < 0)
            nPhase = 0;
        const int j = nPhase / p;
        uint32_t c;
        if (nPhase % p < nHold) {
            c = StopColour(j);
            m_vCounter[l] = 0;
        } else {
            c = Blend(StopColour(j), StopColour((j + 1) % nStops), std::min(m_vCounter[l], nSteps),
                      nSteps);
            m_vCounter[l] += nGrow;
        }
        nPhase += nInterval;
        for (int nKey : m_vLists[l])
            Light(nKey, c, nLevel);
    }
}

void CKbAnimator::StepScript() {
    Dark();
    const int nGroups = int(m_vLists.size());
    const int nCur = std::clamp(m_block.Get(F::POS), 0, nGroups - 1);
    // RISING holds the group lit the frame before, so two groups are lit; a value outside the
    // groups lights just the current one.
    const int nPrev = m_block.Get(F::RISING);
    const int f = m_block.Get(F::FACTOR);
    for (int g : {nPrev, nCur})
        if (g >= 0 && g < nGroups)
            for (int nKey : m_vLists[size_t(g)])
                if (In(nKey))
                    m_vColour[size_t(nKey)] = KbPreview::Scale(Pick(kFour, 4), f);
    // After the last group the light goes on from the top row's middle.
    constexpr int kAgain = 13;
    int nNext = nCur + 1;
    if (nNext >= nGroups)
        nNext = std::min(kAgain, nGroups - 1);
    m_block.Set(F::RISING, nCur);
    m_block.Set(F::POS, nNext);
}

// Each list is a column and its value is the row of its drop, -1 when idle. The drop's key is lit
// and the one above it cleared; past the end the last key is cleared and the column goes idle.
void CKbAnimator::StepDrops() {
    const int f = m_block.Get(F::FACTOR);
    std::vector<size_t> vIdle;
    for (size_t l = 0; l < m_vLists.size(); ++l) {
        const std::vector<int>& v = m_vLists[l];
        int& r = m_vListValue[l];
        if (r >= 0 && r < int(v.size())) {
            const int nKey = v[size_t(r)];
            if (In(nKey))
                m_vColour[size_t(nKey)] = KbPreview::Scale(Pick(kFour, 4), f);
            if (r > 0 && In(v[size_t(r - 1)]))
                m_vColour[size_t(v[size_t(r - 1)])] = 0;
            ++r;
        } else if (r >= int(v.size())) {
            if (!v.empty() && In(v.back()))
                m_vColour[size_t(v.back())] = 0;
            r = -1;
        }
        if (r < 0)
            vIdle.push_back(l);
    }
    // Two columns stay idle; the others start anew (a column may be drawn twice).
    if (vIdle.size() >= 3)
        for (size_t k = 0; k < vIdle.size() - 2; ++k)
            m_vListValue[vIdle[size_t(m_rnd.Below(int(vIdle.size())))]] = 0;
}

void CKbAnimator::StepTwinkle() {
    const int f = m_block.Get(F::FACTOR);
    for (int i = 0; i < KeyCount(); ++i) {
        int e = m_rnd.Below(7);
        while (e == m_vPrev[size_t(i)])
            e = m_rnd.Below(7);
        m_vPrev[size_t(i)] = e;
        m_vColour[size_t(i)] = kTwinkle[e] < 0 ? 0 : KbPreview::Scale(kFour[kTwinkle[e]], f);
    }
}

// Type 21 first gives NEW_KEYS random keys (at most the key count) LEVEL and a new colour. Each
// key above 0 then drops by STEP: LEVEL 255 with STEP 30 shows 225, 195 and so on down to 15, then
// 0, nine frames in all.
void CKbAnimator::StepFade() {
    if (m_nType == 21 && KeyCount() > 0)
        for (int k = 0; k < std::clamp(m_block.Get(F::NEW_KEYS), 0, KeyCount()); ++k) {
            const size_t i = size_t(m_rnd.Below(KeyCount()));
            m_vSlotLevel[i] = m_block.Get(F::LEVEL);
            m_vSlotColour[i] = Pick(kSix, 6);
        }
    const int nStep = m_block.Get(F::STEP);
    for (int i = 0; i < KeyCount(); ++i) {
        int& n = m_vSlotLevel[size_t(i)];
        // A key already at 0 is skipped, so its last Light with level 0 stays as it is.
        if (n == 0)
            continue;
        n = std::max(0, n - nStep);
        Light(i, m_vSlotColour[size_t(i)], n);
    }
}

// Levels climb by STEP up to LEVEL; below 0 they show as 0. After a press sets -50, STEP 10 keeps
// the key dark for five frames.
void CKbAnimator::StepRise() {
    if (m_bFirst)
        for (uint32_t& c : m_vSlotColour)
            c = Pick(kSix, 6);
    const int nHigh = m_block.Get(F::LEVEL), nStep = m_block.Get(F::STEP);
    for (int i = 0; i < KeyCount(); ++i) {
        int& n = m_vSlotLevel[size_t(i)];
        if (n < nHigh)
            n = std::min(nHigh, n + nStep);
        Light(i, m_vSlotColour[size_t(i)], std::max(0, n));
    }
}

void CKbAnimator::StepTravel() {
    const int nLevel = m_block.Get(F::LEVEL);
    // A light with both ends below 0 is a free slot for KeyPressed; the left end stops after index
    // 0, and the right end becomes -1 at the list's end.
    for (CTravel& t : m_aTravel) {
        if (t.nRow < 0 || t.nRow >= int(m_vLists.size()))
            continue;
        const std::vector<int>& v = m_vLists[size_t(t.nRow)];
        if (t.nLeft >= 0) {
            if (t.nLeft < int(v.size()))
                Light(v[size_t(t.nLeft)], Pick(kSix, 6), nLevel);
            --t.nLeft;
        }
        if (t.nRight >= 0) {
            if (t.nRight < int(v.size()))
                Light(v[size_t(t.nRight)], Pick(kSix, 6), nLevel);
            if (++t.nRight >= int(v.size()))
                t.nRight = -1;
        }
    }
    // This fade runs after the lighting in the same frame, so a key just lit ends the frame at
    // LEVEL − STEP.
    const int nStep = m_block.Get(F::STEP);
    for (int i = 0; i < KeyCount(); ++i) {
        if (m_vColour[size_t(i)] == 0)
            continue;
        int& n = m_vLevel[size_t(i)];
        n -= nStep;
        if (n <= 0) {
            n = 0;
            m_vColour[size_t(i)] = 0;
        }
    }
}

// Each quadrant has its own half-width w and half-height h, and the test |dx|/h... is |dx|/w +
// |dy|/h ≤ 1 multiplied out by w·h. With w 10 and h 4, dx 5 and dy 2 give 20 + 20 = 40, which is
// on the edge and so counts as inside.
bool CKbAnimator::InDiamond(int x, int y) const {
    // Each quarter of the diamond is bounded by the line between two of its corners.
    const int64_t dx = x - m_nCx, dy = y - m_nCy;
    const int64_t w = dx < 0 ? m_nCx - m_nLeft : m_nRight - m_nCx;
    const int64_t h = dy < 0 ? m_nCy - m_nTop : m_nBottom - m_nCy;
    // A quadrant with no extent holds only the centre.
    if (w <= 0 || h <= 0)
        return dx == 0 && dy == 0;
    return (dx < 0 ? -dx : dx) * h + (dy < 0 ? -dy : dy) * w <= w * h;
}

void CKbAnimator::StepRipple() {
    if (!m_bRipple)
        return;
    // Each side moves STEP outward a frame, so the diamond's corners move out from the pressed
    // key's rectangle.
    const int g = m_block.Get(F::STEP);
    m_nTop -= g;
    m_nLeft -= g;
    m_nBottom += g;
    m_nRight += g;
    const uint32_t dwMain = uint32_t(m_block.Get(F::COLOUR)) & 0xFFFFFF;
    // Stops() never exceeds MAX_STOPS, so the array holds every stop.
    uint32_t aStops[F::MAX_STOPS];
    const int nStops = Stops();
    for (int i = 0; i < nStops; ++i)
        aStops[i] = StopColour(i);
    for (int i = 0; i < KeyCount(); ++i) {
        const CKey& k = m_vKeys[size_t(i)];
        const int nIn = int(InDiamond(k.nLeft, k.nTop)) + int(InDiamond(k.nRight, k.nTop)) +
                        int(InDiamond(k.nLeft, k.nBottom)) + int(InDiamond(k.nRight, k.nBottom));
        // The edge of the ripple passes over the keys that are partly inside.
        m_vColour[size_t(i)] =
            nIn >= 1 && nIn <= 3
                ? (m_block.Get(F::RANDOM) != 0 ? m_rnd.Colour(aStops, nStops) : dwMain)
                : 0;
    }
    // The pressed key shows COLOUR on the first frame after the press only.
    if (In(m_nRippleKey)) {
        m_vColour[size_t(m_nRippleKey)] = dwMain;
        m_nRippleKey = -1;
    }
    // The ripple ends once it holds all four corners of the picture, which spans 0..m_nWidth by
    // 0..m_nHeight.
    if (InDiamond(0, 0) && InDiamond(m_nWidth, 0) && InDiamond(0, m_nHeight) &&
        InDiamond(m_nWidth, m_nHeight)) {
        m_bRipple = false;
        Dark();
    }
}

void CKbAnimator::StepColumns() {
    const int nLevel = m_block.Get(F::LEVEL);
    if (m_vLists.empty()) {
        for (int i = 0; i < KeyCount(); ++i)
            Light(i, uint32_t(m_block.Get(F::COLOUR)), nLevel);
        return;
    }
    for (size_t l = 0; l < m_vLists.size(); ++l)
        for (int nKey : m_vLists[l])
            Light(nKey, uint32_t(m_vListValue[l]), nLevel);
}

void CKbAnimator::StepEntries() {
    const int nHigh = m_block.Get(F::LEVEL), nStep = m_block.Get(F::STEP);
    // Every entry, not only as many as the layout has keys: the entries go row by row, and a
    // smaller layout would otherwise never light its lower rows.
    for (CEntry& e : m_vEntries) {
        if (e.nLevel < nHigh)
            e.nLevel = std::min(nHigh, e.nLevel + nStep);
        Light(e.nKey, e.dwColour, std::max(0, e.nLevel));
    }
}

void CKbAnimator::KeyPressed(int nVk) {
    // The generic modifier codes stand for the left keys.
    if (nVk == 16)
        nVk = 160;
    else if (nVk == 17)
        nVk = 162;
    else if (nVk == 18)
        nVk = 164;
    const int nKey = KeyOf(nVk);
    // Keys outside the layout are ignored, and so are presses before any block; types that do not
    // react fall through to default.
    if (nKey < 0 || m_block.Empty())
        return;
    const size_t k = size_t(nKey);
    switch (m_nType) {
    case 17:
        // A press restarts the flare even while the key is still fading.
        m_vSlotLevel[k] = m_block.Get(F::LEVEL);
        m_vSlotColour[k] = Pick(kSix, 6);
        break;
    case 18:
        m_vSlotLevel[k] = -50;
        break;
    case 19:
        // Only the first list that holds the key starts a light, in the first free slot; with no
        // free slot the press starts nothing.
        for (size_t r = 0; r < m_vLists.size(); ++r) {
            const auto it = std::find(m_vLists[r].begin(), m_vLists[r].end(), nKey);
            if (it == m_vLists[r].end())
                continue;
            const int nPos = int(it - m_vLists[r].begin());
            for (CTravel& t : m_aTravel)
                if (t.nLeft < 0 && t.nRight < 0) {
                    // Both ends start on the pressed key, so it is lit twice in the next frame.
                    t = CTravel{int(r), nPos, nPos};
                    break;
                }
            break;
        }
        break;
    case 20: {
        const CKey& key = m_vKeys[k];
        // The diamond starts as the pressed key's own rectangle around its centre; a new press
        // replaces a ripple that is still running.
        m_nCx = (key.nLeft + key.nRight) / 2;
        m_nCy = (key.nTop + key.nBottom) / 2;
        m_nTop = key.nTop;
        m_nBottom = key.nBottom;
        m_nLeft = key.nLeft;
        m_nRight = key.nRight;
        m_vColour[k] = 0x0000FF;
        m_bRipple = true;
        m_nRippleKey = nKey;
        break;
    }
    case 24:
        // The first entry whose code matches the mapped code goes dark and then rises again in
        // StepEntries.
        for (CEntry& e : m_vEntries)
            if (e.nVk == nVk) {
                e.nLevel = 0;
                break;
            }
        break;
    default:
        break;
    }
}
