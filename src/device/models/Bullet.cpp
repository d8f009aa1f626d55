/*
 * Checks, normalises and builds bullet macros. BulletRequestRefusal rejects counts no bullet
 * holds. BulletRequestChanges reports what NormaliseBulletRequest would replace by running it on a
 * copy. MakeBullet writes the fire and move events into a StMacro, clamping values again so an
 * unnormalised request still fits the fields.
 */
#include "device/models/Bullet.h"

#include <algorithm>
#include <cstring>

void NormaliseBulletRequest(BulletRequest& req) {
    // Only values below 1 (or a negative pull) are replaced, so a hold of 0 or -5 becomes 10,
    // while a pull of 0 stays 0.
    if (req.nHoldMs < 1)
        req.nHoldMs = 10;
    if (req.nDelayMs < 1)
        req.nDelayMs = 10;
    if (req.nPull < 0)
        req.nPull = 10;
}

std::string BulletRequestRefusal(const BulletRequest& req) {
    // Only the first failing check is reported. A hold or delay below 1 is not refused here,
    // because normalisation replaces it.
    const int nMax = BulletShotMax(req.bContinuous);
    if (req.nShots < 1 || req.nShots > nMax)
        return "A bullet holds 1 to " + std::to_string(nMax) + " shots" +
               (req.bContinuous ? " when it fires continuously"
                                : " (" + std::to_string(BULLET_SHOTS_MAX_CONTINUOUS) +
                                      " when it fires continuously)") +
               ", not " + std::to_string(req.nShots) + ".";
    if (req.nHoldMs > 0xFFFF)
        return "The fire hold time is at most 65535 ms, not " + std::to_string(req.nHoldMs) + ".";
    if (req.nPull > 127)
        return "The pull per shot is at most 127, not " + std::to_string(req.nPull) + ".";
    return std::string();
}

std::vector<std::string> BulletRequestChanges(const BulletRequest& req) {
    // For hold 0, delay 5 and pull -3 this yields two sentences, hold 0 becoming 10 and pull -3
    // becoming 10; the delay of 5 is left as it is.
    BulletRequest norm = req;
    NormaliseBulletRequest(norm);
    std::vector<std::string> v;
    if (norm.nHoldMs != req.nHoldMs)
        v.push_back("A fire hold time of " + std::to_string(req.nHoldMs) + " ms becomes " +
                    std::to_string(norm.nHoldMs) + " ms.");
    if (norm.nDelayMs != req.nDelayMs)
        v.push_back("A pause of " + std::to_string(req.nDelayMs) + " ms after each pull becomes " +
                    std::to_string(norm.nDelayMs) + " ms.");
    if (norm.nPull != req.nPull)
        v.push_back("A pull of " + std::to_string(req.nPull) + " becomes " +
                    std::to_string(norm.nPull) + ".");
    return v;
}

std::u16string BulletBaseName(const std::u16string& strName) {
    // "ak.v2.mac" gives "ak.v2"; a name without a dot is returned whole, and ".mac" gives an empty
    // name.
    const size_t n = strName.rfind(u'.');
    return n == std::u16string::npos ? strName : strName.substr(0, n);
}

int MakeBullet(const BulletRequest& req, const std::u16string& strName, uint32_t dwId,
               StMacro& out) {
    // Zeroing leaves every unused event with code and parameter 0, which StMacro_To_HdMacro treats
    // as the end of the list.
    std::memset(&out, 0, sizeof out);
    out.dwMagic = MACRO_MAGIC;
    out.dwId = dwId;
    out.bAutoDelay = BULLET_FIRE_BUTTON;
    out.nLoopMode = 0;
    out.wLoopCount = 1;
    out.byBufferId = 0;
    out.byKind = 0;
    // At most MACRO_NAME_LEN - 1 characters are copied, so at least one zero from the memset stays
    // as the terminator.
    const size_t nName = std::min(strName.size(), size_t(MACRO_NAME_LEN - 1));
    std::copy(strName.begin(), strName.begin() + long(nName), out.szName);

    // A pull past the signed byte would wrap into an upward movement.
    const uint8_t byPull = uint8_t(std::clamp(req.nPull, 0, 127));
    const uint16_t wHold = uint16_t(std::clamp(req.nHoldMs, 0, 0xFFFF));
    const uint32_t dwDelay = uint32_t(std::max(req.nDelayMs, 0));
    int n = 0;
    // A normal shot takes two events and a continuous one takes one after the first fire, so 56
    // shots make 112 events and 85 continuous shots make 86.
    for (int j = 0; j < req.nShots && n < BULLET_EVENT_LIMIT; ++j) {
        if (!req.bContinuous || j == 0) {
            MacroEvent& e = out.Events[n++];
            e.byCode = uint8_t(BULLET_FIRE_BUTTON);
            e.byParam = 0;
            e.wPress = req.bContinuous ? 0 : wHold;
            e.dwDelay = BULLET_FIRE_DELAY_MS;
            // Stops before the shot's move when the fire event used the last of the 170 slots.
            if (n >= BULLET_EVENT_LIMIT)
                break;
        }
        MacroEvent& e = out.Events[n++];
        e.byCode = BULLET_CODE_MOVE;
        e.byParam = 0;
        // A pull of 10 gives wPress 0x0A00.
        e.wPress = uint16_t(byPull << 8); // X 0 in the low byte, Y in the high byte
        e.dwDelay = dwDelay;
    }
    return n;
}
