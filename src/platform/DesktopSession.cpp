/*
 * Maps the platform plugin's name to a display server, and from that decides how a skinned window
 * is moved and where a notification is shown. It also builds the desktop notification's summary
 * and body, and writes, checks and reads the token lines a second start sends ahead of its show
 * request. Formatting and parsing share the two line heads, so each line FormatLaunchTokenLines
 * writes, ParseLaunchTokenLine takes back. No function keeps state.
 */
#include "platform/DesktopSession.h"

#include <charconv>

namespace {
constexpr std::string_view kActivationLine = "xdg-activation-token ";
constexpr std::string_view kStartupIdLine = "desktop-startup-id ";
constexpr size_t kTokenMax = 255;
} // namespace

EDisplayServer DisplayServerOf(std::string_view strPlatformName) {
    if (strPlatformName == "xcb")
        return EDisplayServer::X11;
    // A prefix test, so both "wayland" and "wayland-egl" match; a name shorter than seven
    // characters just compares unequal.
    if (strPlatformName.substr(0, 7) == "wayland")
        return EDisplayServer::Wayland;
    return EDisplayServer::Other;
}

EMoveWay BackgroundMoveWay(EDisplayServer eServer) {
    return eServer == EDisplayServer::Wayland ? EMoveWay::SystemMove : EMoveWay::OwnMove;
}

ENotifyRoute NotifyRoute(EDisplayServer eServer, bool bMainSeen) {
    if (eServer != EDisplayServer::Wayland)
        return ENotifyRoute::OwnWindow;
    // A Wayland client cannot keep a window of its own on top of a game: while the main
    // window is not seen the desktop's notification service shows the change.
    return bMainSeen ? ENotifyRoute::InsideMain : ENotifyRoute::DesktopService;
}

CDesktopNoteText DesktopNoteText(const std::string& strFirst, const std::string& strMain,
                                 const std::string& strSecond, const std::string& strLast) {
    CDesktopNoteText note;
    std::string strBody;
    // Empty lines are skipped and the rest are joined by '\n': main "A", second "" and last "B"
    // give the body "A\nB".
    for (const std::string* p : {&strMain, &strSecond, &strLast}) {
        if (p->empty())
            continue;
        if (!strBody.empty())
            strBody += '\n';
        strBody += *p;
    }
    note.strSummary = strFirst;
    // A service shows a notification by its summary: without a first line the body's first
    // line becomes the summary rather than leaving it blank.
    if (note.strSummary.empty()) {
        // Body "A\nB" becomes summary "A" and body "B"; a one-line body "A" becomes the summary
        // and leaves the body empty.
        const size_t nEnd = strBody.find('\n');
        note.strSummary = strBody.substr(0, nEnd);
        strBody = nEnd == std::string::npos ? std::string() : strBody.substr(nEnd + 1);
    }
    note.strBody = strBody;
    return note;
}

bool IsUsableToken(std::string_view str) {
    if (str.empty() || str.size() > kTokenMax)
        return false;
    // This rejects blanks, control characters and bytes above '~', whether char is signed or not.
    for (char c : str)
        if (c <= ' ' || c > '~')
            return false;
    return true;
}

std::string FormatLaunchTokenLines(const CLaunchTokens& tokens) {
    std::string str;
    if (IsUsableToken(tokens.strActivation))
        str.append(kActivationLine).append(tokens.strActivation).append("\n");
    if (IsUsableToken(tokens.strStartupId))
        str.append(kStartupIdLine).append(tokens.strStartupId).append("\n");
    return str;
}

bool ParseLaunchTokenLine(std::string_view strLine, CLaunchTokens& tokens) {
    for (auto [strHead, pTarget] : {std::pair{kActivationLine, &tokens.strActivation},
                                    std::pair{kStartupIdLine, &tokens.strStartupId}}) {
        if (strLine.substr(0, strHead.size()) != strHead)
            continue;
        const std::string_view strToken = strLine.substr(strHead.size());
        if (IsUsableToken(strToken))
            *pTarget = std::string(strToken);
        // An unusable token leaves the target's earlier value in place, but the line still counts
        // as a token line.
        return true;
    }
    return false;
}

std::optional<uint32_t> StartupIdTime(std::string_view strStartupId) {
    // The last "_TIME" counts, and everything after it must be digits that fit in 32 bits:
    // "id_TIME42" gives 42, while "id_TIME", "id_TIME4x" and an overflowing number give none.
    const size_t nAt = strStartupId.rfind("_TIME");
    if (nAt == std::string_view::npos)
        return std::nullopt;
    const std::string_view strDigits = strStartupId.substr(nAt + 5);
    uint32_t nTime = 0;
    const auto [pEnd, ec] =
        std::from_chars(strDigits.data(), strDigits.data() + strDigits.size(), nTime);
    if (ec != std::errc() || pEnd != strDigits.data() + strDigits.size() || strDigits.empty())
        return std::nullopt;
    return nTime;
}
