/*
 * Maps a platform name to X11, Wayland or Other, which then decides how the window is moved in the
 * background and where a notification goes, depending on whether the main window is seen. Also
 * checks how four notification lines fold into a summary and a body. Launch tokens are formatted
 * as lines and parsed back, with any unusable token dropped on both sides. Last, a time is read
 * from a startup id.
 */
#include <gtest/gtest.h>

#include "platform/DesktopSession.h"

// "wayland-egl" counts as Wayland too, and only Wayland sends notifications to a different place
// when the window is unseen; "offscreen" and the empty name fall to Other, which behaves like X11.
TEST(DesktopSession, DisplayServerDecidesMoveAndNotification) {
    struct Case {
        const char* pszPlatform;
        EDisplayServer eServer;
        EMoveWay eMove;
        ENotifyRoute eSeen, eUnseen;
    } aCases[] = {
        {"xcb", EDisplayServer::X11, EMoveWay::OwnMove, ENotifyRoute::OwnWindow,
         ENotifyRoute::OwnWindow},
        {"wayland", EDisplayServer::Wayland, EMoveWay::SystemMove, ENotifyRoute::InsideMain,
         ENotifyRoute::DesktopService},
        {"wayland-egl", EDisplayServer::Wayland, EMoveWay::SystemMove, ENotifyRoute::InsideMain,
         ENotifyRoute::DesktopService},
        {"offscreen", EDisplayServer::Other, EMoveWay::OwnMove, ENotifyRoute::OwnWindow,
         ENotifyRoute::OwnWindow},
        {"", EDisplayServer::Other, EMoveWay::OwnMove, ENotifyRoute::OwnWindow,
         ENotifyRoute::OwnWindow},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.pszPlatform);
        const EDisplayServer e = DisplayServerOf(c.pszPlatform);
        EXPECT_EQ(e, c.eServer);
        EXPECT_EQ(BackgroundMoveWay(e), c.eMove);
        EXPECT_EQ(NotifyRoute(e, true), c.eSeen);
        EXPECT_EQ(NotifyRoute(e, false), c.eUnseen);
    }
}

// The summary is the first non-empty of the first and main lines, and the remaining non-empty
// lines are joined by newlines; for example, ("", "X 800", "Y 400", "Mode 3") gives the summary "X
// 800" and the body "Y 400\nMode 3".
TEST(DesktopSession, NoteTextKeepsEveryLineAndNeverABlankSummary) {
    struct Case {
        const char *pszFirst, *pszMain, *pszSecond, *pszLast;
        const char *pszSummary, *pszBody;
    } aCases[] = {
        {"DPI-3", "1600", "", "Mode 1", "DPI-3", "1600\nMode 1"},
        {"DPI-2", "X 800", "Y 400", "", "DPI-2", "X 800\nY 400"},
        {"", "Mode 2", "", "", "Mode 2", ""},
        {"", "X 800", "Y 400", "Mode 3", "X 800", "Y 400\nMode 3"},
        {"", "", "", "", "", ""},
    };
    for (const Case& c : aCases) {
        const CDesktopNoteText note =
            DesktopNoteText(c.pszFirst, c.pszMain, c.pszSecond, c.pszLast);
        EXPECT_EQ(note.strSummary, c.pszSummary) << c.pszMain;
        EXPECT_EQ(note.strBody, c.pszBody) << c.pszMain;
    }
}

// Each usable token is written as its key, a space and the value, ending in a newline; the round
// trip splits at each newline and parses every line without it.
TEST(DesktopSession, LaunchTokensCrossTheSocketOnlyWhenClean) {
    CLaunchTokens sent{"a1b2-c3_d4.e5", "launcher/velkin-42_TIME123456"};
    const std::string strLines = FormatLaunchTokenLines(sent);
    EXPECT_EQ(strLines, "xdg-activation-token a1b2-c3_d4.e5\n"
                        "desktop-startup-id launcher/velkin-42_TIME123456\n");
    CLaunchTokens got;
    size_t nStart = 0;
    for (size_t nEnd; (nEnd = strLines.find('\n', nStart)) != std::string::npos; nStart = nEnd + 1)
        EXPECT_TRUE(
            ParseLaunchTokenLine(std::string_view(strLines).substr(nStart, nEnd - nStart), got));
    EXPECT_EQ(got.strActivation, sent.strActivation);
    EXPECT_EQ(got.strStartupId, sent.strStartupId);

    // What a launcher or a peer might hand over that must never reach the environment.
    struct Bad {
        std::string str;
    } aBad[] = {{""},
                {"two words"},
                {"tab\there"},
                {"new\nline"},
                {std::string("nul\0x", 5)},
                {"\x7f"},
                {"\xc3\xa9t\xc3\xa9"},
                {std::string(256, 'a')}};
    // The bad values cover empty text, spaces, tabs, newlines, an embedded NUL, DEL, non-ASCII
    // bytes and 256 characters, while 255 characters pass. Formatting two unusable tokens yields
    // nothing, and a known key followed by a bad value still counts as a token line but leaves the
    // result empty.
    for (const Bad& b : aBad) {
        EXPECT_FALSE(IsUsableToken(b.str)) << b.str;
        EXPECT_EQ(FormatLaunchTokenLines({b.str, b.str}), "");
        CLaunchTokens t;
        EXPECT_TRUE(ParseLaunchTokenLine("xdg-activation-token " + b.str, t));
        EXPECT_TRUE(t.Empty()) << "an unusable token is dropped: " << b.str;
    }
    EXPECT_TRUE(IsUsableToken(std::string(255, 'a')));

    // The show request and anything else are not token lines.
    CLaunchTokens t;
    // A key with no separator, a key with no value, the show request and an empty line are all
    // refused, and the result stays empty.
    for (const char* psz : {"1132 0 515", "xdg-activation-tokenX", "desktop-startup-id", ""})
        EXPECT_FALSE(ParseLaunchTokenLine(psz, t)) << psz;
    EXPECT_TRUE(t.Empty());
}

// The digits after the last "_TIME" are read, so "a_TIME5_TIME77" gives 77; no marker, no digits,
// trailing non-digits, or a value above the uint32_t maximum (99999999999 is more than 4294967295)
// give nullopt.
TEST(DesktopSession, StartupIdTime) {
    struct Case {
        const char* psz;
        std::optional<uint32_t> nTime;
    } aCases[] = {
        {"kde-launcher-123-host-velkin-0_TIME1234567", 1234567u},
        {"a_TIME5_TIME77", 77u},
        {"no-time", std::nullopt},
        {"x_TIME", std::nullopt},
        {"x_TIME12ab", std::nullopt},
        {"x_TIME99999999999", std::nullopt},
    };
    for (const Case& c : aCases)
        EXPECT_EQ(StartupIdTime(c.psz), c.nTime) << c.psz;
}
