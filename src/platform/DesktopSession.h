#pragma once
// How the program fits into the user's desktop session, decided once here for the window,
// the dialogs and the single-instance hand-over. An X11 server lets a program place its
// windows, keep one on top and let clicks through it; a Wayland compositor places windows
// itself, moves them only when asked to start an interactive move, and activates a window
// only with a token the launcher handed out. The front ends ask these questions and do
// what the answer says.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class EDisplayServer { X11, Wayland, Other };

// From the name of the platform plugin in use ("xcb", "wayland", "wayland-egl", ...).
EDisplayServer DisplayServerOf(std::string_view strPlatformName);

// How a skinned window follows its background being dragged: the compositor's interactive
// move on Wayland (a window cannot place itself there), its own moves elsewhere.
enum class EMoveWay { SystemMove, OwnMove };
EMoveWay BackgroundMoveWay(EDisplayServer eServer);

// Where the notification of a change made on the mouse itself is shown.
enum class ENotifyRoute {
    OwnWindow,      // a top-most click-through window of its own over the main window (X11)
    InsideMain,     // drawn inside the main window, which the user sees (Wayland)
    DesktopService, // the desktop's notification service: the main window is not seen
};
// bMainSeen: the main window is shown and not minimised.
ENotifyRoute NotifyRoute(EDisplayServer eServer, bool bMainSeen);

// The notification's lines as the desktop's notification service shows them: the first
// line (the level) as the summary, the main lines and the last line (the mode) as the body.
struct CDesktopNoteText {
    std::string strSummary;
    std::string strBody;
};
CDesktopNoteText DesktopNoteText(const std::string& strFirst, const std::string& strMain,
                                 const std::string& strSecond, const std::string& strLast);

// What a second start hands to the running copy besides its request to show the window:
// the launcher's activation token (Wayland, XDG_ACTIVATION_TOKEN) and its startup id (X11,
// DESKTOP_STARTUP_ID). Either may be empty.
struct CLaunchTokens {
    std::string strActivation;
    std::string strStartupId;
    bool Empty() const { return strActivation.empty() && strStartupId.empty(); }
};

// A token taken from the environment or from the single-instance socket: 1..255 printable
// ASCII characters without blanks; anything else is not a token and is dropped.
bool IsUsableToken(std::string_view str);

// The lines a second start sends ahead of its show request, each ending in '\n'; tokens
// that are not usable are left out. A running copy of an older version skips these lines.
std::string FormatLaunchTokenLines(const CLaunchTokens& tokens);

// One line from the socket (without its '\n'): when it is a token line, the token goes into
// tokens and true is returned. A token line with an unusable token is still a token line
// (true), the token is dropped.
bool ParseLaunchTokenLine(std::string_view strLine, CLaunchTokens& tokens);

// The X server time a startup id carries ("..._TIME<n>"), which lets the window manager
// accept the activation as the user's own; none when the id has none.
std::optional<uint32_t> StartupIdTime(std::string_view strStartupId);
