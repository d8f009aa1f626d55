/*
 * Turns the panel's choice (effect code, brightness, speed, colour, option) and a keyboard
 * description into a preview block. Build checks that the keyboard shows the effect, then per code
 * starts from Common, a header with zeroed fields up to KbField::LISTS, sets the fields that type
 * reads and appends lists or per-key words, which thus begin at word LISTS. Brightness and speed
 * select values through Pick tables; rnd supplies random colours and phases.
 */
#include "preview/KbPreviewBuilder.h"

#include <algorithm>
#include <initializer_list>

#include "config/KbPadDesc.h"
#include "preview/KbKeyLists.h"

namespace F = KbField;
using namespace KbKeyLists;

namespace KbPreview {

// Each colour byte times f / 10, rounded down, the top byte dropped: red 0x0000FF at f 4 becomes
// 0x000066.
uint32_t Scale(uint32_t c, int f) {
    f = std::clamp(f, 0, 10);
    uint32_t r = 0;
    for (int s = 0; s <= 16; s += 8)
        r |= ((c >> s & 0xFF) * uint32_t(f) / 10) << s;
    return r;
}

// Brightness 1, 2 and 3 give 4, 6 and 7; any other value 8.
int Factor(int b) {
    return b == 1 ? 4 : b == 2 ? 6 : b == 3 ? 7 : 8;
}

bool IsReacting(int nType) {
    return nType == 17 || nType == 18 || nType == 19 || nType == 20 || nType == 24;
}

namespace {

// The value for level n (1 to 4, or 1 to 5 with five entries) of a table; the last entry
// stands for anything else.
int Pick(int n, std::initializer_list<int> l) {
    const int nCount = int(l.size());
    // With four entries, n 4 and any n outside 1 to 3 take the last: Pick(5, {28, 24, 18, 10}) is
    // 10.
    return n >= 1 && n < nCount ? l.begin()[n - 1] : l.begin()[nCount - 1];
}

void SetStops(CKbPreviewBlock& b, std::initializer_list<uint32_t> l) {
    b.Set(F::STOPS, int32_t(l.size()));
    size_t i = F::STOP0;
    for (uint32_t c : l)
        b.Set(i++, int32_t(c));
}

void AppendLists(CKbPreviewBlock& b, const CLists& v, const std::vector<int32_t>& vStart) {
    // Count, then per list its start value, length and codes; a list without a start value gets 0.
    b.Append(int32_t(v.size()));
    for (size_t i = 0; i < v.size(); ++i) {
        b.Append(i < vStart.size() ? vStart[i] : 0);
        b.Append(int32_t(v[i].size()));
        for (int c : v[i])
            b.Append(c);
    }
}

// Phases of a wave: 0 at the first list (the last with direction 2), growing by nStep from
// list to list and starting again at 0 where they would reach nEnd.
std::vector<int32_t> Phases(size_t n, int nStep, int nEnd, int nDirection) {
    std::vector<int32_t> v(n, 0);
    int nPhase = 0;
    // With n 4, step 3 and end 8 the phases are 0, 3, 6, 0; direction other than 1 reverses them.
    for (size_t i = 1; i < n; ++i) {
        nPhase += nStep;
        if (nPhase >= nEnd)
            nPhase = 0;
        v[i] = nPhase;
    }
    if (nDirection != 1)
        std::reverse(v.begin(), v.end());
    return v;
}

CKbPreviewBlock Common(int nType, int nInterval, const CKbPreviewInput& in) {
    // Exactly LISTS words, so the first Append lands on word LISTS.
    CKbPreviewBlock b(nType, nInterval, F::LISTS);
    b.Set(F::COLOUR, int32_t(in.dwColour & 0xFFFFFF));
    b.Set(F::RANDOM, in.bOption ? 1 : 0);
    return b;
}

CKbPreviewBlock Wave(const CKbPreviewInput& in, int nType, const CLists& v, int nStops, int nHold,
                     int nBlend, int nPhaseStep) {
    // At 20 ms a frame each blend step is one frame; phases wrap at nStops × (hold + blend), one
    // pass through all stops.
    CKbPreviewBlock b = Common(nType, 20, in);
    b.Set(F::HOLD, nHold);
    b.Set(F::BLEND, nBlend);
    b.Set(F::BLEND_STEPS, nBlend / 20);
    const int p = nHold + nBlend;
    AppendLists(b, v, Phases(v.size(), nPhaseStep, nStops * p, in.nDirection));
    return b;
}

} // namespace

CKbPreviewBlock Build(const KbDesc& kb, const CKbPreviewInput& in, CKbRandom& rnd) {
    // Indices outside 0 to 31 count as not shown.
    const bool bShown = in.nEffectIndex >= 0 && in.nEffectIndex < 32 &&
                        (uint32_t(kb.ShowEffect) >> in.nEffectIndex & 1u) != 0;
    // These cases give the three-word block of type 0.
    if (!bShown || (in.nBrightness <= 1 && kb.MinLightEffectOFF != 0) || in.nCode == 0)
        return CKbPreviewBlock::NoLights();
    const int B = in.nBrightness, S = in.nSpeed, nF = Factor(B);
    const uint32_t M = in.dwColour & 0xFFFFFF;
    CKbPreviewBlock b;
    switch (in.nCode) {
    case 1:
        b = Common(1, 300, in);
        // One colour per key, read by key i at word LISTS + i; with the option each sparkle colour
        // differs from the one drawn before it.
        for (int i = 0; i < KB_PREVIEW_KEYS; ++i)
            b.Append(int32_t(Scale(in.bOption ? rnd.Colour(kSparkle, 6) : M, nF)));
        break;
    case 2: {
        const int nSpeed = S >= 1 && S <= 4 ? kb.NeonSpeed[S - 1] : kb.NeonSpeed[4];
        b = Common(2, nSpeed, in);
        SetStops(b, {kRed, kGreen, kBlue, kMagenta, kOrange, kRed});
        b.Set(F::LENGTH, 200);
        b.Set(F::LEVEL, Pick(B, {50, 100, 150, 200, 220}));
        break;
    }
    case 3:
        b = Common(3, Pick(S, {25, 16, 10, 3}), in);
        if (in.bOption && kb.RespireType == 1) {
            SetStops(b, {kRed, kGreen, kBlue, kYellow, kMagenta, kCyan, kWhite});
            // Cleared so the animator steps through the seven stops instead of drawing from the
            // four colours.
            b.Set(F::RANDOM, 0);
        } else {
            SetStops(b, {M});
        }
        b.Set(F::LOW, 5);
        b.Set(F::LEVEL, 180);
        break;
    case 5:
        b = Common(5, Pick(S, {28, 24, 18, 10}), in);
        b.Set(F::FACTOR, nF + 2);
        AppendLists(b, {RunPath(kb)}, {});
        break;
    case 7: {
        const int h = 600 / Pick(S, {1, 2, 4, 8});
        // Speed 1: hold and blend 600 ms, phase step 1200 / 9 = 133, wrap at 4 × 1200 = 4800.
        b = Wave(in, 7, Columns(kb, true), 4, h, h, (2 * h) / 9);
        SetStops(b, {kMagenta, kYellow, kGreen, kBlue});
        b.Set(F::LEVEL, Pick(B, {30, 60, 100, 150, 160}));
        break;
    }
    case 12:
        b = Common(12, Pick(S, {65, 50, 40, 35}), in);
        b.Set(F::FACTOR, nF + 2);
        b.Set(F::POS, 0);
        b.Set(F::RISING, -1); // the group shown before the current one: none yet
        AppendLists(b, SpaceScript(), {});
        break;
    case 13: {
        const int nBlend = Pick(S, {1000, 900, 700, 500, 400});
        // Speed 1: blend 1000 ms, phase step 1050 × 5 / 18 = 291, wrap at 5 × 1050 = 5250.
        b = Wave(in, 13, SpreadGroups(kb), 5, 50, nBlend, ((50 + nBlend) * 5) / 18);
        SetStops(b, {kGreen, kBlue, kMagenta, kRed, kYellow});
        b.Set(F::LEVEL, Pick(B, {50, 100, 120, 150, 160}));
        break;
    }
    case 15: {
        b = Common(15, Pick(S, {60, 50, 45, 40}), in);
        b.Set(F::FACTOR, nF == 8 ? 10 : nF);
        const CLists v = DropColumns(kb);
        // Every column starts idle.
        AppendLists(b, v, std::vector<int32_t>(v.size(), -1));
        break;
    }
    case 16:
        // Speed outside 1 to 4: interval 0, one still frame.
        b = Common(16, Pick(S, {280, 180, 110, 80, 0}), in);
        b.Set(F::FACTOR, nF);
        break;
    case 17:
        b = Common(17, 50, in);
        b.Set(F::LEVEL, 220);
        b.Set(F::STEP, Pick(S, {10, 20, 30, 40}));
        break;
    case 18:
        b = Common(18, 50, in);
        b.Set(F::LEVEL, Pick(B, {100, 120, 150, 180, 200}));
        b.Set(F::STEP, Pick(S, {5, 10, 15, 20, 45}));
        break;
    case 19:
        b = Common(19, 30, in);
        b.Set(F::LEVEL, Pick(B, {160, 180, 200, 220, 240}));
        b.Set(F::STEP, Pick(S, {20, 30, 35, 45, 50}));
        AppendLists(b, Rows(kb), {});
        break;
    case 20: {
        b = Common(20, Pick(S, {25, 20, 15, 15, 14}), in);
        // Factor 10 leaves colours unscaled; the main colour and all six stops share the factor.
        const int f = Pick(B, {4, 6, 8, 10});
        const auto scaled = [f](uint32_t c) { return f < 10 ? Scale(c, f) : c; };
        b.Set(F::COLOUR, int32_t(scaled(M)));
        b.Set(F::STOPS, 6);
        for (size_t i = 0; i < 6; ++i)
            b.Set(F::STOP0 + i, int32_t(scaled(kSix[i])));
        b.Set(F::STEP, S == 4 ? 20 : 15);
        break;
    }
    case 21: {
        b = Common(21, 20, in);
        const int nFade = Pick(S, {1200, 1000, 800, 600, 500});
        const int nStart = Pick(B, {40, 100, 150, 220, 240});
        b.Set(F::FADE_TIME, nFade);
        b.Set(F::NEW_KEYS, 1);
        b.Set(F::LEVEL, nStart);
        // Per-frame step spreading the start level over nFade / 20 + 1 frames: 220 over 1000 ms
        // gives 220 / 51 = 4.
        b.Set(F::STEP, nStart / (nFade / 20 + 1));
        break;
    }
    case 22:
        b = Common(22, Pick(S, {120, 100, 80, 60, 40}), in);
        SetStops(b, {kRed, kGreen, kBlue, kMagenta, kWhite, kRed});
        b.Set(F::LENGTH, 200);
        b.Set(F::LEVEL, Pick(B, {50, 100, 150, 200, 220}));
        for (int i = 0; i < KB_PREVIEW_KEYS; ++i)
            b.Append(rnd.Below(151));
        break;
    case 23: {
        b = Common(23, 0, in);
        b.Set(F::LEVEL, Pick(B, {100, 120, 150, 180, 200}));
        if (in.bOption) {
            std::vector<int32_t> vColours;
            for (int i = 0; i < 20; ++i)
                vColours.push_back(int32_t(ColumnColour(i)));
            // Column i starts in the rainbow colour of column i.
            AppendLists(b, Columns(kb, false), vColours);
        } else {
            b.Append(0); // no columns: every key in the main colour
        }
        break;
    }
    case 24: {
        b = Common(24, 50, in);
        const int nHigh = Pick(B, {80, 120, 150, 200, 220});
        b.Set(F::LEVEL, nHigh);
        b.Set(F::STEP, Pick(S, {10, 20, 30, 40}));
        static constexpr uint32_t aRowColours[6] = {kRed,   0x007DFF, kBlue,
                                                    kGreen, kMagenta, kYellow};
        // A triplet of code, colour and level per key of the default rows, then triplets of code 0
        // up to KB_PREVIEW_KEYS.
        const CLists vRows = Rows(KbDesc{});
        int n = 0;
        for (size_t r = 0; r < vRows.size(); ++r)
            for (int c : vRows[r]) {
                b.Append(c);
                b.Append(int32_t(in.bOption ? aRowColours[r] : M));
                b.Append(nHigh);
                ++n;
            }
        for (; n < KB_PREVIEW_KEYS; ++n) {
            b.Append(0);
            b.Append(0);
            b.Append(nHigh);
        }
        break;
    }
    default:
        // b stays empty, which the animator's SetBlock refuses, unlike the NoLights block.
        break; // no preview of its own
    }
    return b;
}

} // namespace KbPreview
