#include "widgets/DesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include "config/Log.h"

CDesktopNotifier::CDesktopNotifier(QDBusConnection bus, QString strAppName, QString strAppId,
                                   QObject* pParent)
    : QObject(pParent), m_bus(std::move(bus)), m_strAppName(std::move(strAppName)),
      m_strAppId(std::move(strAppId)) {}

void CDesktopNotifier::Notify(const CDesktopNoteText& note) {
    // The id to replace is known only once the service answered: a note sent before that
    // would stack up beside the one on its way.
    if (m_bPending) {
        m_optQueued = note;
        return;
    }
    Send(note);
}

void CDesktopNotifier::Send(const CDesktopNoteText& note) {
    if (!m_bus.isConnected()) {
        ++m_nFailed;
        m_strError = QStringLiteral("no session bus");
        LogPrint("Desktop notification not sent: no session bus");
        emit CallEnded();
        return;
    }
    QDBusMessage msg = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    QVariantMap hints;
    // The desktop finds the program's name and icon by its entry; a transient note does
    // not pile up in the notification list, as the changes are seen on the mouse anyway.
    hints.insert(QStringLiteral("desktop-entry"), m_strAppId);
    hints.insert(QStringLiteral("transient"), true);
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(1)));
    msg << m_strAppName << m_nId << m_strAppId << QString::fromStdString(note.strSummary)
        << QString::fromStdString(note.strBody) << QStringList() << hints << int(kShowMs);
    m_bPending = true;
    auto* pWatcher = new QDBusPendingCallWatcher(m_bus.asyncCall(msg, kCallTimeoutMs), this);
    connect(
        pWatcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* pCall) {
            pCall->deleteLater();
            m_bPending = false;
            const QDBusPendingReply<uint> reply = *pCall;
            if (reply.isError()) {
                ++m_nFailed;
                m_strError = reply.error().message();
                LogPrint("Desktop notification not shown: %s", qPrintable(reply.error().message()));
            } else {
                ++m_nAnswered;
                m_nId = reply.value();
            }
            emit CallEnded();
            if (m_optQueued) {
                const CDesktopNoteText next = *m_optQueued;
                m_optQueued.reset();
                Send(next);
            }
        });
}
