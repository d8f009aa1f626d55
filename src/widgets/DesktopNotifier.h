#pragma once
// The desktop's notification service (org.freedesktop.Notifications on the session bus):
// what the program says while its own windows are not seen. Each new notification replaces
// the one before it instead of stacking up, and nothing ever waits for the service: a
// missing or slow service costs a line in the log, never a hung window.
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <optional>

#include "platform/DesktopSession.h"

class CDesktopNotifier : public QObject {
    Q_OBJECT
public:
    static constexpr int kCallTimeoutMs = 3000;
    static constexpr int kShowMs = 4000; // how long the service is asked to show it

    // strAppName: the name the service shows; strAppId: the desktop entry's id, also the
    // icon's name in the icon theme.
    CDesktopNotifier(QDBusConnection bus, QString strAppName, QString strAppId,
                     QObject* pParent = nullptr);

    // Sends the note; while an earlier one is still on its way, only the newest waits for
    // it and then replaces it.
    void Notify(const CDesktopNoteText& note);

    // The service's id of the notification shown last (0 before the first answer).
    uint LastId() const { return m_nId; }
    int Answered() const { return m_nAnswered; }
    int Failed() const { return m_nFailed; }
    const QString& LastError() const { return m_strError; }

signals:
    // A call came back, answered or failed.
    void CallEnded();

private:
    void Send(const CDesktopNoteText& note);

    QDBusConnection m_bus;
    QString m_strAppName, m_strAppId;
    uint m_nId = 0;
    bool m_bPending = false;
    std::optional<CDesktopNoteText> m_optQueued;
    int m_nAnswered = 0, m_nFailed = 0;
    QString m_strError;
};
