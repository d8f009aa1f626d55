/*
 * Ends an X11 startup notification and asks for window activation, using raw xcb calls on Qt's own
 * X connection. EndX11Startup returns early without an X11 connection, without a usable id or
 * without a root window. Otherwise it sends a "remove" startup message in 20-byte pieces to the
 * first screen's root. If the id yields a time, it also sends a _NET_ACTIVE_WINDOW request for the
 * top-level window. The helpers fall back to XCB's NONE values when the server gives no answer.
 */
#include "app/X11Startup.h"

#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

#include "config/Log.h"
#include "platform/DesktopSession.h"

namespace {
// The 0 argument asks the server to create the atom if it is missing; the reply is malloc'ed by
// xcb and must be released with free.
xcb_atom_t Atom(xcb_connection_t* pConn, const char* pszName) {
    xcb_intern_atom_reply_t* pReply = xcb_intern_atom_reply(
        pConn, xcb_intern_atom(pConn, 0, uint16_t(std::strlen(pszName)), pszName), nullptr);
    const xcb_atom_t atom = pReply ? pReply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(pReply);
    return atom;
}

// Takes the root of the first screen listed in the setup.
xcb_window_t RootOf(xcb_connection_t* pConn) {
    const xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(pConn));
    return it.rem ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

// A startup-notification message: the text in 20-byte pieces, the first piece under the
// BEGIN type, ending with its terminating zero.
void SendStartupMessage(xcb_connection_t* pConn, xcb_window_t root, const std::string& str) {
    const xcb_atom_t begin = Atom(pConn, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = Atom(pConn, "_NET_STARTUP_INFO");
    // The +1 counts the terminating zero. A 45-character text gives 46 bytes: pieces at 0, 20 and
    // 40, the last copying 6 bytes; the zero-initialised event pads the rest.
    const size_t nLength = str.size() + 1;
    for (size_t nAt = 0; nAt < nLength; nAt += 20) {
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 8;
        ev.window = root;
        ev.type = nAt == 0 ? begin : more;
        std::memcpy(ev.data.data8, str.c_str() + nAt, std::min<size_t>(20, nLength - nAt));
        xcb_send_event(pConn, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&ev));
    }
}
} // namespace

void EndX11Startup(QWidget* pWindow, const std::string& strStartupId) {
    auto* pX11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!pX11 || !pX11->connection() || !IsUsableToken(strStartupId))
        return;
    xcb_connection_t* pConn = pX11->connection();
    const xcb_window_t root = RootOf(pConn);
    if (root == XCB_WINDOW_NONE)
        return;
    // The id is printable and blank-free (IsUsableToken): it needs no quoting.
    SendStartupMessage(pConn, root, "remove: ID=" + strStartupId);
    // Without a time in the id, only the notification ends and no activation is asked for.
    if (const auto optTime = StartupIdTime(strStartupId)) {
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = xcb_window_t(pWindow->window()->winId());
        ev.type = Atom(pConn, "_NET_ACTIVE_WINDOW");
        ev.data.data32[0] = 1; // asked for by an application
        ev.data.data32[1] = *optTime;
        xcb_send_event(pConn, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&ev));
    }
    // xcb buffers requests; without the flush they could wait until Qt's next one.
    xcb_flush(pConn);
    LogPrint("Startup %s ended", strStartupId.c_str());
}
