/*
 * Parses the --preview specification into a preview choice. The text is cut at commas, and each
 * item is either a bare word (down, up, or a number taken as the effect) or key=value, with each
 * value checked by ReadNumber or ReadColour. Results build up in a local copy that reaches the
 * caller's choice only when every item is good and an effect was named, so a failure leaves choice
 * as it was.
 */
#include "preview/PreviewSwitch.h"

#include <charconv>
#include <string_view>

namespace {
// A whole decimal number within nMin..nMax.
bool ReadNumber(std::string_view sv, int nMin, int nMax, int& nOut) {
    // std::from_chars accepts no leading spaces or '+'. The number counts only when every
    // character was consumed and it lies in nMin..nMax, so "12a" and, for 0..255, "300" both fail
    // and leave nOut unchanged.
    int n = 0;
    const char* pEnd = sv.data() + sv.size();
    const auto res = std::from_chars(sv.data(), pEnd, n);
    if (sv.empty() || res.ec != std::errc() || res.ptr != pEnd || n < nMin || n > nMax)
        return false;
    nOut = n;
    return true;
}

// RRGGBB (an optional leading '#') as 0x00BBGGRR.
bool ReadColour(std::string_view sv, uint32_t& clrOut) {
    if (!sv.empty() && sv.front() == '#')
        sv.remove_prefix(1);
    if (sv.size() != 6)
        return false;
    uint32_t rgb = 0;
    const auto res = std::from_chars(sv.data(), sv.data() + sv.size(), rgb, 16);
    if (res.ec != std::errc() || res.ptr != sv.data() + sv.size())
        return false;
    // The text reads red first, so red moves from bits 16..23 to the low byte and blue moves the
    // other way: "FF8000" gives 0xFF8000 and then 0x0080FF.
    clrOut = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
    return true;
}

std::string Quoted(std::string_view sv) {
    return "'" + std::string(sv) + "'";
}
} // namespace

bool ParsePreviewSwitch(const std::string& strSpec, CMsPreviewChoice& choice,
                        std::string& strError) {
    CMsPreviewChoice out;
    bool bEffect = false;
    std::string_view svRest(strSpec);
    bool bMore = true;
    while (bMore) {
        const size_t nComma = svRest.find(',');
        const std::string_view svItem = svRest.substr(0, nComma);
        bMore = nComma != std::string_view::npos;
        // After a trailing comma the empty remainder still comes round as an empty item and is
        // refused.
        svRest = bMore ? svRest.substr(nComma + 1) : std::string_view();
        if (svItem.empty()) {
            strError = strSpec.empty() ? "no effect given" : "empty item in " + Quoted(strSpec);
            return false;
        }
        const size_t nEq = svItem.find('=');
        const std::string_view svKey = svItem.substr(0, nEq);
        const std::string_view svValue =
            nEq == std::string_view::npos ? std::string_view() : svItem.substr(nEq + 1);
        // The '=' tells bare words from key=value items, so "down=1" is not the direction word and
        // ends as an unknown item. A later direction, effect, speed or level overrides an earlier
        // one.
        if (nEq == std::string_view::npos && svKey == "down") {
            out.bDown = true;
        } else if (nEq == std::string_view::npos && svKey == "up") {
            out.bDown = false;
        } else if (nEq == std::string_view::npos || svKey == "effect") {
            // A bare item that is neither down nor up must be an effect number, so its failure is
            // reported as an unknown item rather than a range error.
            if (!ReadNumber(nEq == std::string_view::npos ? svKey : svValue, 0, 255, out.nEffect)) {
                strError = nEq == std::string_view::npos
                               ? "unknown item " + Quoted(svItem)
                               : "effect needs a number from 0 to 255, not " + Quoted(svValue);
                return false;
            }
            bEffect = true;
        } else if (svKey == "speed") {
            if (!ReadNumber(svValue, 1, 3, out.nSpeed)) {
                strError = "speed needs 1, 2 or 3, not " + Quoted(svValue);
                return false;
            }
        } else if (svKey == "level") {
            if (!ReadNumber(svValue, 0, 255, out.nBrightness)) {
                strError = "level needs a number from 0 to 255, not " + Quoted(svValue);
                return false;
            }
        } else if (svKey == "colour" || svKey == "color") {
            uint32_t clr = 0;
            if (!ReadColour(svValue, clr)) {
                strError = "colour needs six hexadecimal digits RRGGBB, not " + Quoted(svValue);
                return false;
            }
            // Colours accumulate in order, and the sixteenth is refused rather than dropped.
            if (out.vColours.size() >= PREVIEW_SWITCH_MAX_COLOURS) {
                strError = "more than 15 colours";
                return false;
            }
            out.vColours.push_back(clr);
        } else {
            strError = "unknown item " + Quoted(svItem);
            return false;
        }
    }
    if (!bEffect) {
        strError = "no effect given";
        return false;
    }
    // With no colour given, the defaults are red, green and blue in the 0x00BBGGRR order.
    if (out.vColours.empty())
        out.vColours = {0x0000FF, 0x00FF00, 0xFF0000};
    choice = std::move(out);
    return true;
}
