#include "app/CtlServer.h"

#include <QApplication>
#include <QEventLoop>
#include <QLocalSocket>
#include <QTimer>
#include <QWidget>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/CliCapture.h"
#include "cli/CliHost.h"
#include "cli/CtlSocket.h"
#include "cli/WatchFeed.h"
#include "config/GlobalVar.h"
#include "config/Log.h"
#include "platform/PeerCred.h"
#include "platform/RuntimeDir.h"
#include "session/Session.h"

namespace {
// How long a question waits for the user at the velkinctl's terminal.
constexpr int kAnswerMs = 600000;
// How often the output of a running command goes to its velkinctl while it waits.
constexpr int kDrainMs = 50;

void Send(QLocalSocket* pSocket, ECtlKind eKind, const std::string& str) {
    if (!pSocket || pSocket->state() != QLocalSocket::ConnectedState)
        return;
    // Output longer than a frame holds goes in several.
    size_t nPos = 0;
    do {
        const std::string strPart = str.substr(nPos, kCtlMaxFrame - 1);
        const std::string strFrame = EncodeCtlFrame(eKind, strPart);
        pSocket->write(strFrame.data(), static_cast<qint64>(strFrame.size()));
        nPos += strPart.size();
    } while (nPos < str.size());
    pSocket->flush();
}
} // namespace

CCtlServer::CCtlServer(CSession& session, QObject* pParent) : QObject(pParent), m_session(session) {
    connect(&m_server, &QLocalServer::newConnection, this, &CCtlServer::OnNewConnection);
    connect(&m_watchTimer, &QTimer::timeout, this, &CCtlServer::PollWatches);
}

CCtlServer::~CCtlServer() {
    m_vWatches.clear(); // before the session they listen to may go
    m_server.close();
}

bool CCtlServer::Listen(std::string& strError) {
    m_strPath = CtlSocketPath(gVar.szProgramDir, gVar.szUserDataDir, strError);
    if (m_strPath.empty())
        return false;
    const QString strName = QString::fromStdString(m_strPath);
    switch (RuntimeDir::PrepareListen(m_strPath)) {
    case RuntimeDir::EListenPlace::NotOwn:
        strError = m_strPath + " is not a socket of this user; it is left alone";
        return false;
    case RuntimeDir::EListenPlace::Answered:
        strError = "another program already answers on " + m_strPath;
        return false;
    case RuntimeDir::EListenPlace::Free:
        break; // nothing there, or left behind by a program that ended
    }
    if (!m_server.listen(strName)) {
        strError = "cannot listen on " + m_strPath + ": " + m_server.errorString().toStdString();
        return false;
    }
    chmod(m_strPath.c_str(), 0600);
    return true;
}

void CCtlServer::OnNewConnection() {
    while (QLocalSocket* pSocket = m_server.nextPendingConnection()) {
        if (!PeerCred::IsSameUser(static_cast<int>(pSocket->socketDescriptor()))) {
            LogPrint("Control socket: a connection of another user was dropped");
            pSocket->abort();
            pSocket->deleteLater();
            continue;
        }
        auto pConn = std::make_shared<CConn>();
        pConn->pSocket = pSocket;
        connect(pSocket, &QLocalSocket::disconnected, pSocket, &QObject::deleteLater);
        connect(pSocket, &QLocalSocket::readyRead, this, [this, pConn] { OnReadyRead(pConn); });
    }
}

void CCtlServer::Refuse(const std::shared_ptr<CConn>& pConn, const std::string& strWhy) {
    LogPrint("Control socket: %s", strWhy.c_str());
    Send(pConn->pSocket, ECtlKind::Err,
         "velkinctl: the program refused the request: " + strWhy + "\n");
    Send(pConn->pSocket, ECtlKind::Status, "2");
    if (pConn->pSocket)
        pConn->pSocket->disconnectFromServer();
    pConn->nAnswer = 0; // a question waiting for it is answered no
}

void CCtlServer::OnReadyRead(const std::shared_ptr<CConn>& pConn) {
    QLocalSocket* pSocket = pConn->pSocket;
    if (!pSocket)
        return;
    const QByteArray data = pSocket->readAll();
    pConn->reader.Feed(data.constData(), static_cast<size_t>(data.size()));
    for (;;) {
        CCtlFrame frame;
        std::string strError;
        const auto eRes = pConn->reader.Next(frame, strError);
        if (eRes == CCtlFrameReader::EResult::NeedMore)
            return;
        if (eRes == CCtlFrameReader::EResult::Bad) {
            Refuse(pConn, strError);
            return;
        }
        if (frame.eKind == ECtlKind::Request && !pConn->bRequested) {
            CCtlRequest req;
            if (!ParseCtlRequest(frame.strPayload, req, strError)) {
                Refuse(pConn, strError);
                return;
            }
            pConn->bRequested = true;
            if (IsWatchRequest(req.vArgs)) {
                StartWatch(pConn);
                continue;
            }
            m_dqWaiting.emplace_back(pConn, std::move(req));
            // Run from the event loop, not inside this socket's signal.
            QTimer::singleShot(0, this, &CCtlServer::RunNext);
        } else if (frame.eKind == ECtlKind::Answer && pConn->bAsking) {
            pConn->nAnswer = frame.strPayload == "y" ? 1 : 0;
            pConn->bAsking = false;
        } else {
            Refuse(pConn, "a frame out of turn");
            return;
        }
    }
}

void CCtlServer::RunNext() {
    if (m_bRunning || m_dqWaiting.empty())
        return;
    auto [pConn, req] = std::move(m_dqWaiting.front());
    m_dqWaiting.pop_front();
    // A box or dialog of the window is open: the user is in the middle of an operation
    // (naming a profile, an apply's progress) that the command must not change under it.
    // Nobody may be at the window to close it, so the command is not kept waiting for it:
    // it is refused at once, and velkinctl may try again.
    if (QWidget* pModal = QApplication::activeModalWidget()) {
        const std::string strTitle = pModal->windowTitle().toStdString();
        LogPrint("Control socket: refused while a dialog is open (%s)", strTitle.c_str());
        Send(pConn->pSocket, ECtlKind::Err,
             "velkinctl: the program is busy: its window shows a dialog (" +
                 (strTitle.empty() ? std::string("a box") : strTitle) +
                 ") that must be closed first; nothing was done, try again then\n");
        Send(pConn->pSocket, ECtlKind::Status, "1");
        if (pConn->pSocket)
            pConn->pSocket->disconnectFromServer();
        if (!m_dqWaiting.empty())
            QTimer::singleShot(0, this, &CCtlServer::RunNext);
        return;
    }
    m_bRunning = true;
    Run(pConn, req);
    m_bRunning = false;
    if (!m_dqWaiting.empty())
        QTimer::singleShot(0, this, &CCtlServer::RunNext);
}

void CCtlServer::Run(const std::shared_ptr<CConn>& pConn, const CCtlRequest& req) {
    // A velkinctl that went away before its turn (interrupted) has its command dropped.
    if (!pConn->pSocket || pConn->pSocket->state() != QLocalSocket::ConnectedState)
        return;
    CCliCapture out, err;
    if (!out.File() || !err.File()) {
        Refuse(pConn, "no memory for the command's output");
        return;
    }
    auto Drain = [&] {
        Send(pConn->pSocket, ECtlKind::Out, out.Take());
        Send(pConn->pSocket, ECtlKind::Err, err.Take());
    };
    // Waits in a local event loop, so the window goes on answering meanwhile. With
    // bNoInput the user's clicks and keys wait in the queue until the command has ended
    // (they are not lost): a dialog they opened now would run its own loop inside this one,
    // and the command could not end before someone closed it.
    auto WaitIn = [&](const std::function<bool()>& fnDone, int nMs, bool bNoInput) {
        QEventLoop loop;
        QTimer tick;
        QTimer deadline;
        deadline.setSingleShot(true);
        connect(&tick, &QTimer::timeout, &loop, [&] {
            Drain();
            if (fnDone())
                loop.quit();
        });
        connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        tick.start(kDrainMs);
        deadline.start(nMs);
        if (!fnDone())
            loop.exec(bNoInput ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
        return fnDone();
    };
    auto WaitFor = [&](const std::function<bool()>& fnDone, int nMs) {
        return WaitIn(fnDone, nMs, true);
    };
    CCliIoHooks hooks;
    hooks.pOut = out.File();
    hooks.pErr = err.File();
    hooks.fnAsk = [&](const std::string& strQuestion) {
        Drain();
        if (!pConn->pSocket || pConn->pSocket->state() != QLocalSocket::ConnectedState)
            return false;
        pConn->nAnswer = -1;
        pConn->bAsking = true;
        Send(pConn->pSocket, ECtlKind::Ask, strQuestion);
        // The answer may take the user a while: the window stays usable meanwhile.
        WaitIn(
            [&] {
                return pConn->nAnswer >= 0 || !pConn->pSocket ||
                       pConn->pSocket->state() != QLocalSocket::ConnectedState;
            },
            kAnswerMs, false);
        pConn->bAsking = false;
        return pConn->nAnswer == 1;
    };
    hooks.fnWait = WaitFor;
    LogPrint("Control socket: velkinctl %s", req.vArgs.front().c_str());
    // Boxes the program's own applies have to show wait until the command has ended: one
    // shown meanwhile would hold the command up until it was clicked away.
    m_session.HoldApplyBoxes(true);
    const int nStatus = RunHostedCommand(req, m_session, std::move(hooks));
    m_session.HoldApplyBoxes(false);
    QTimer::singleShot(0, this, [this] { m_session.DeliverApplyOutcomes(); });
    Drain();
    Send(pConn->pSocket, ECtlKind::Status, std::to_string(nStatus));
    if (pConn->pSocket)
        pConn->pSocket->disconnectFromServer();
}

void CCtlServer::StartWatch(const std::shared_ptr<CConn>& pConn) {
    QPointer<QLocalSocket> pSocket = pConn->pSocket;
    if (!pSocket)
        return;
    LogPrint("Control socket: velkinctl watch");
    auto pFeed = std::make_unique<CWatchFeed>(m_session, [pSocket](const std::string& strLine) {
        Send(pSocket, ECtlKind::Out, strLine + "\n");
    });
    pFeed->Start();
    m_vWatches.emplace_back(pSocket, std::move(pFeed));
    if (!m_watchTimer.isActive())
        m_watchTimer.start(250);
}

void CCtlServer::PollWatches() {
    // A watch whose velkinctl ended (its socket closed) stops listening.
    for (auto it = m_vWatches.begin(); it != m_vWatches.end();) {
        if (!it->first || it->first->state() != QLocalSocket::ConnectedState)
            it = m_vWatches.erase(it);
        else
            (it++)->second->PollDevices();
    }
    if (m_vWatches.empty())
        m_watchTimer.stop();
}
