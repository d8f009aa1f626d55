#pragma once
// Only one copy runs per user. The first copy listens on a local socket named after the
// mutex name, in the user's private socket folder; a second copy connects, hands over
// message 1132 (wParam 0, lParam 515) so the first shows its window, and ends. A socket left
// behind by a crashed copy is removed and listened on again. Only a socket of this user,
// answered by a process of this user, is ever talked to: anything else in its place keeps
// the program from handing over, never from starting.
// The hand-over carries the launch's activation token and startup id ahead of the message,
// so that the desktop lets the first copy bring its window forward.
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <functional>

#include "platform/DesktopSession.h"

class CSingleInstance : public QObject {
    Q_OBJECT
public:
    explicit CSingleInstance(const QString& strMutexName, QObject* pParent = nullptr);
    ~CSingleInstance() override;

    // True when another copy answered; nWindow is the window id it reported (0 when none).
    bool HandOverToRunningCopy(quint64& nWindow, const CLaunchTokens& tokens = {},
                               int nTimeoutMs = 1000);
    // Starts listening; false when the name cannot be taken (Problem() says why).
    bool Listen();
    // Called on the user-interface thread with (message, wParam, lParam) from a second copy.
    void SetHandler(std::function<void(uint32_t, uintptr_t, intptr_t)> fnHandler) {
        m_fnHandler = std::move(fnHandler);
    }
    // Called with a second copy's launch tokens just before its message is handled.
    void SetTokenHandler(std::function<void(const CLaunchTokens&)> fnHandler) {
        m_fnTokens = std::move(fnHandler);
    }
    // The window id reported to a second copy.
    void SetWindowId(quint64 nWindow) { m_nWindow = nWindow; }
    // The socket's full path; empty when the user has no private socket folder.
    QString ServerName() const { return m_strName; }
    // Why there is no single-instance socket, or why a file in its place is not trusted.
    const std::string& Problem() const { return m_strProblem; }

private:
    void OnNewConnection();
    QString m_strName;
    std::string m_strProblem;
    QLocalServer m_server;
    quint64 m_nWindow = 0;
    std::function<void(uint32_t, uintptr_t, intptr_t)> m_fnHandler;
    std::function<void(const CLaunchTokens&)> m_fnTokens;
};
