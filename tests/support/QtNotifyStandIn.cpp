/*
 * Serves the desktop notification interface as a virtual D-Bus object. The constructor registers
 * the object path and then the service name, and the destructor drops them in reverse order. Each
 * incoming message goes to handleMessage. It answers the three simple methods with fixed replies
 * and checks Notify's signature. It then decodes the call into a CNotifyCall, picks its id,
 * records it in m_vCalls and replies, and only after that runs the optional callback. ToJson turns
 * one recorded call into a single compact line of JSON.
 */
#include "support/QtNotifyStandIn.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantMap>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
} // namespace

CNotifyStandIn::CNotifyStandIn(QDBusConnection bus) : m_bus(std::move(bus)) {
    // Because of the &&, the name is requested only once the object path is taken, so it never
    // appears on the bus without an object behind it. If either step fails, Registered() is false.
    m_bRegistered = m_bus.registerVirtualObject(kPath, this) && m_bus.registerService(kService);
}

CNotifyStandIn::~CNotifyStandIn() {
    m_bus.unregisterService(kService);
    m_bus.unregisterObject(kPath);
}

QString CNotifyStandIn::introspect(const QString&) const {
    return QStringLiteral(
        "<interface name=\"org.freedesktop.Notifications\">"
        "<method name=\"Notify\"><arg type=\"s\" direction=\"in\"/><arg type=\"u\" "
        "direction=\"in\"/><arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
        "<arg type=\"s\" direction=\"in\"/><arg type=\"as\" direction=\"in\"/><arg "
        "type=\"a{sv}\" direction=\"in\"/><arg type=\"i\" direction=\"in\"/><arg type=\"u\" "
        "direction=\"out\"/></method>"
        "<method name=\"GetCapabilities\"><arg type=\"as\" direction=\"out\"/></method>"
        "<method name=\"CloseNotification\"><arg type=\"u\" direction=\"in\"/></method>"
        "<method name=\"GetServerInformation\"><arg type=\"s\" direction=\"out\"/><arg "
        "type=\"s\" direction=\"out\"/><arg type=\"s\" direction=\"out\"/><arg type=\"s\" "
        "direction=\"out\"/></method></interface>");
}

bool CNotifyStandIn::handleMessage(const QDBusMessage& msg, const QDBusConnection& conn) {
    // A message with no interface is matched by member name alone. One for another interface
    // returns false, which leaves the reply to Qt.
    if (msg.interface() != kService && !msg.interface().isEmpty())
        return false;
    const QString strMember = msg.member();
    if (strMember == QLatin1String("GetCapabilities")) {
        conn.send(msg.createReply(QVariant(QStringList{QStringLiteral("body")})));
        return true;
    }
    if (strMember == QLatin1String("GetServerInformation")) {
        // The four out strings follow the introspected order: name, vendor, version and spec
        // version.
        conn.send(msg.createReply(QVariantList{QStringLiteral("stand-in"), QStringLiteral("tests"),
                                               QStringLiteral("1"), QStringLiteral("1.2")}));
        return true;
    }
    if (strMember == QLatin1String("CloseNotification")) {
        // An empty reply only acknowledges the request; no recorded call is removed or changed.
        conn.send(msg.createReply());
        return true;
    }
    if (strMember != QLatin1String("Notify"))
        return false;
    const QList<QVariant> args = msg.arguments();
    // This check guards the fixed indexes read below. A mismatch still counts as handled (true),
    // with an InvalidArgs error. Argument 5 (the actions) is never read.
    if (msg.signature() != QLatin1String("susssasa{sv}i") || args.size() != 8) {
        conn.send(msg.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("bad arguments")));
        return true;
    }
    CNotifyCall call;
    call.strApp = args[0].toString();
    call.nReplaces = args[1].toUInt();
    call.strIcon = args[2].toString();
    call.strSummary = args[3].toString();
    call.strBody = args[4].toString();
    QVariantMap hints;
    // The a{sv} hints arrive as a QDBusArgument inside the QVariant and are streamed into a map. A
    // missing desktop-entry hint leaves an empty string.
    args[6].value<QDBusArgument>() >> hints;
    call.strDesktopEntry = hints.value(QStringLiteral("desktop-entry")).toString();
    call.nTimeout = args[7].toInt();
    // A service replaces a notification it still knows by its id, and gives a new id
    // otherwise.
    bool bKnown = false;
    // Scans every recorded call, including those that were themselves replacements.
    for (const CNotifyCall& c : m_vCalls)
        bKnown = bKnown || c.nId == call.nReplaces;
    // With m_nNextId at 1, a call with replaces 0 gets id 1 and the counter moves to 2. A call
    // with replaces 1 finds id 1, keeps it, and leaves the counter alone. A call with replaces 7
    // that no call has ever got receives 2.
    call.nId = call.nReplaces != 0 && bKnown ? call.nReplaces : m_nNextId++;
    m_vCalls.push_back(call);
    // The callback runs after the reply and after the call is recorded, so Calls() already holds
    // it.
    conn.send(msg.createReply(QVariant(call.nId)));
    if (m_fnOnCall)
        m_fnOnCall(call);
    return true;
}

QString CNotifyStandIn::ToJson(const CNotifyCall& call) {
    QJsonObject o;
    o["app"] = call.strApp;
    // Widened to qint64 so a uint above INT_MAX keeps its value in JSON.
    o["replaces"] = qint64(call.nReplaces);
    o["id"] = qint64(call.nId);
    o["icon"] = call.strIcon;
    o["summary"] = call.strSummary;
    o["body"] = call.strBody;
    o["desktopEntry"] = call.strDesktopEntry;
    o["timeout"] = call.nTimeout;
    // Compact output has no line breaks, and a newline in the body is escaped. Each call therefore
    // stays one line, and the caller adds the newline.
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}
