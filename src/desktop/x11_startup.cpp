// The X11 start-up notification ended for a window open already.
#include "x11_startup.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace wagenuhr {

namespace {

// Interns `name` with only_if_exists 0, so the server creates the atom when it lacks one. A
// missing reply gives XCB_ATOM_NONE rather than an error. The reply is freed with free(), and a
// null reply passes through free() harmlessly.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// The event is zero-initialised, so any data bytes the caller does not fill are sent as zeros.
xcb_client_message_event_t ClientMessage(xcb_window_t window, xcb_atom_t type, std::uint8_t format)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = format;
    event.window = window;
    event.type = type;
    return event;
}

// A value of the startup notification's messages: quoted where it holds a
// blank, a quote or a backslash.
QByteArray StartupValue(const QByteArray& value)
{
    if (!value.contains(' ') && !value.contains('"') && !value.contains('\\'))
        return value;
    QByteArray quoted = "\"";
    // Each quote or backslash gets a backslash before it, and the whole value is wrapped in
    // quotes: `a b"c` becomes `"a b\"c"`.
    for (const char c : value) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

}  // namespace

unsigned StartupTime(const QString& startupId)
{
    // The last "_TIME" counts, so an earlier one inside the id is ignored. For "app_TIME1234", at
    // is 3, mid(8) is "1234", and the result is 1234.
    const qsizetype at = startupId.lastIndexOf(QStringLiteral("_TIME"));
    if (at < 0)
        return 0;
    bool ok = false;
    const unsigned time = startupId.mid(at + 5).toUInt(&ok);
    // Trailing non-digits or a value beyond unsigned range give 0, which ActivateForStartup treats
    // as "no timestamp".
    return ok ? time : 0;
}

QByteArray StartupRemoveMessage(const QString& startupId)
{
    QByteArray message = "remove: ID=" + StartupValue(startupId.toUtf8());
    // The nul is a real byte of the array, so it is sent in the last piece and ends the message
    // for the reader.
    message.append('\0');
    return message;
}

void ActivateForStartup(QWidget* window, const QString& startupId)
{
    // qGuiApp is null before the application exists, and nativeInterface gives null off X11;
    // either case returns without doing anything.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !window || startupId.isEmpty())
        return;
    xcb_connection_t* connection = x11->connection();
    const xcb_window_t id = static_cast<xcb_window_t>(window->winId());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;

    const QByteArray bytes = startupId.toUtf8();
    // The id is stored without its nul (the byte count is size()), as 8-bit UTF8_STRING, before
    // any message names the window.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, Atom(connection, "_NET_STARTUP_ID"),
                        Atom(connection, "UTF8_STRING"), 8, static_cast<std::uint32_t>(bytes.size()),
                        bytes.constData());

    // A time of 0 skips the activation request; the id is still set and the notification still
    // ended.
    if (const unsigned time = StartupTime(startupId)) {
        // Source 1: asked by the application, at the time of the launch.
        xcb_client_message_event_t activate = ClientMessage(id, Atom(connection, "_NET_ACTIVE_WINDOW"), 32);
        activate.data.data32[0] = 1;
        // The launch timestamp the window manager compares with the focused window's last user
        // action.
        activate.data.data32[1] = time;
        xcb_send_event(connection, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&activate));
    }

    // The message goes in pieces of 20 bytes, the first of its own type.
    const QByteArray message = StartupRemoveMessage(startupId);
    xcb_atom_t type = Atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = Atom(connection, "_NET_STARTUP_INFO");
    // A 32-byte message goes in pieces at 0 and 20; the second copies 12 bytes, and the rest stays
    // zero. Only the first piece has type BEGIN, because type switches to `more` after it.
    for (qsizetype at = 0; at < message.size(); at += 20) {
        xcb_client_message_event_t piece = ClientMessage(id, type, 8);
        std::memcpy(piece.data.data8, message.constData() + at,
                    static_cast<std::size_t>(std::min<qsizetype>(20, message.size() - at)));
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&piece));
        type = more;
    }
    // Sends the queued requests to the server before returning; nothing waits for replies.
    xcb_flush(connection);
}

}  // namespace wagenuhr
