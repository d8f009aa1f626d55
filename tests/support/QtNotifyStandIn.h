#pragma once
// A stand-in for the desktop's notification service (org.freedesktop.Notifications): it
// answers as a real service does (ids, replacing by id) and keeps every Notify call, so a
// test sees what a desktop would have shown. Used in-process by the notifier's tests and as
// the service of the Wayland run (tests/wayland/notify-standin).
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct CNotifyCall {
    QString strApp;
    uint nReplaces = 0;
    uint nId = 0; // the id answered
    QString strIcon, strSummary, strBody;
    QString strDesktopEntry; // the desktop-entry hint
    int nTimeout = 0;
};

class CNotifyStandIn : public QDBusVirtualObject {
public:
    // Registers the service's object and name on bus; Registered() tells whether it worked.
    explicit CNotifyStandIn(QDBusConnection bus);
    ~CNotifyStandIn() override;
    bool Registered() const { return m_bRegistered; }
    const std::vector<CNotifyCall>& Calls() const { return m_vCalls; }
    // Called after each Notify is answered.
    void SetOnCall(std::function<void(const CNotifyCall&)> fn) { m_fnOnCall = std::move(fn); }
    // One call as a line of JSON, as the Wayland run's log keeps them.
    static QString ToJson(const CNotifyCall& call);

    QString introspect(const QString& strPath) const override;
    bool handleMessage(const QDBusMessage& msg, const QDBusConnection& conn) override;

private:
    QDBusConnection m_bus;
    bool m_bRegistered = false;
    uint m_nNextId = 1;
    std::vector<CNotifyCall> m_vCalls;
    std::function<void(const CNotifyCall&)> m_fnOnCall;
};
