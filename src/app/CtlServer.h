#pragma once
// The program's control socket: while it runs, velkinctl's commands that read or change
// profiles, macros or devices for its installation and data folder are handed to it here
// and carried out against its own session, on the user-interface thread, one at a time, so
// the window shows their changes at once and nothing writes the store behind its back. A
// command that arrives while a dialog of the window is open is refused at once (the program
// is busy); none ever waits for a dialog of the window to be closed.
// The socket lives in the user's private runtime folder with mode 0600; connections of
// other users are dropped, and a file in its place that is not this user's socket is left
// alone (nothing is then listened on).
#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <memory>
#include <string>

#include "cli/CtlProtocol.h"

class QLocalSocket;
class CSession;
class CWatchFeed;

class CCtlServer : public QObject {
    Q_OBJECT
public:
    explicit CCtlServer(CSession& session, QObject* pParent = nullptr);
    ~CCtlServer() override;

    // Listens on the socket of the loaded installation and data folder (gVar); false with
    // strError naming the socket and why.
    bool Listen(std::string& strError);
    const std::string& Path() const { return m_strPath; }
    bool Running() const { return m_bRunning; }

private:
    struct CConn {
        QPointer<QLocalSocket> pSocket;
        CCtlFrameReader reader;
        bool bRequested = false;
        bool bAsking = false;
        int nAnswer = -1; // -1 none yet, 0 no, 1 yes
    };

    void OnNewConnection();
    void OnReadyRead(const std::shared_ptr<CConn>& pConn);
    // Ends a conversation that broke the rules, telling the velkinctl why.
    void Refuse(const std::shared_ptr<CConn>& pConn, const std::string& strWhy);
    void RunNext();
    void Run(const std::shared_ptr<CConn>& pConn, const CCtlRequest& req);
    // A velkinctl watch: the session's changes go to it as lines until it goes away.
    void StartWatch(const std::shared_ptr<CConn>& pConn);
    void PollWatches();

    CSession& m_session;
    QLocalServer m_server;
    std::string m_strPath;
    std::deque<std::pair<std::shared_ptr<CConn>, CCtlRequest>> m_dqWaiting;
    bool m_bRunning = false;
    std::vector<std::pair<QPointer<QLocalSocket>, std::unique_ptr<CWatchFeed>>> m_vWatches;
    QTimer m_watchTimer;
};
