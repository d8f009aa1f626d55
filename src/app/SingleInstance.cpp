#include "app/SingleInstance.h"

#include <QLocalSocket>
#include <memory>
#include <unistd.h>

#include "platform/FileLookup.h"
#include "platform/PeerCred.h"
#include "platform/RuntimeDir.h"
#include "platform/WndMessageIds.h"

CSingleInstance::CSingleInstance(const QString& strMutexName, QObject* pParent) : QObject(pParent) {
    // A named mutex is per desktop session on the original platform; ours is per user: the
    // socket lives in the user's private folder, where no one else can put one first.
    QString strSafe = strMutexName;
    for (QChar& c : strSafe)
        if (!c.isLetterOrNumber() && c != '_' && c != '-')
            c = '_';
    const std::string strDir = RuntimeDir::Private(m_strProblem);
    if (!strDir.empty())
        m_strName = QString::fromStdString(strDir) + "instance-" + strSafe;
    connect(&m_server, &QLocalServer::newConnection, this, &CSingleInstance::OnNewConnection);
}

CSingleInstance::~CSingleInstance() {
    m_server.close();
}

bool CSingleInstance::HandOverToRunningCopy(quint64& nWindow, const CLaunchTokens& tokens,
                                            int nTimeoutMs) {
    nWindow = 0;
    if (m_strName.isEmpty())
        return false;
    const std::string strPath = m_strName.toStdString();
    if (!FileLookup::Exists(strPath))
        return false;
    if (!RuntimeDir::IsOwnSocket(strPath)) {
        m_strProblem = strPath + " is not a socket of this user; not used";
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(m_strName);
    if (!socket.waitForConnected(nTimeoutMs))
        return false;
    if (!PeerCred::IsSameUser(int(socket.socketDescriptor()))) {
        m_strProblem = strPath + " is answered by another user; not used";
        socket.abort();
        return false;
    }
    socket.write(QByteArray::fromStdString(FormatLaunchTokenLines(tokens)) + "1132 0 515\n");
    socket.flush();
    socket.waitForBytesWritten(nTimeoutMs);
    // The first copy answers with its window id; a copy too busy to answer still counts.
    if (socket.waitForReadyRead(nTimeoutMs)) {
        QByteArray reply = socket.readLine(64).trimmed();
        nWindow = reply.toULongLong(nullptr, 16);
    }
    socket.disconnectFromServer();
    return true;
}

bool CSingleInstance::Listen() {
    if (m_strName.isEmpty())
        return false;
    const std::string strPath = m_strName.toStdString();
    // Nobody answered on it (HandOverToRunningCopy failed), so a socket of ours there is
    // stale; anything else is left alone.
    switch (RuntimeDir::PrepareListen(strPath)) {
    case RuntimeDir::EListenPlace::NotOwn:
        m_strProblem = strPath + " is taken by something that is not this user's socket";
        return false;
    case RuntimeDir::EListenPlace::Answered:
        m_strProblem = "another copy answers on " + strPath;
        return false;
    case RuntimeDir::EListenPlace::Free:
        break;
    }
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (m_server.listen(m_strName))
        return true;
    m_strProblem = "cannot listen on " + strPath + ": " + m_server.errorString().toStdString();
    return false;
}

void CSingleInstance::OnNewConnection() {
    while (QLocalSocket* pSocket = m_server.nextPendingConnection()) {
        connect(pSocket, &QLocalSocket::disconnected, pSocket, &QObject::deleteLater);
        if (!PeerCred::IsSameUser(int(pSocket->socketDescriptor()))) {
            pSocket->abort();
            continue;
        }
        auto pTokens = std::make_shared<CLaunchTokens>();
        connect(pSocket, &QLocalSocket::readyRead, this, [this, pSocket, pTokens] {
            while (pSocket->canReadLine()) {
                const QByteArray line = pSocket->readLine(300).trimmed();
                if (ParseLaunchTokenLine(line.toStdString(), *pTokens))
                    continue;
                QList<QByteArray> parts = line.split(' ');
                if (parts.size() != 3)
                    continue;
                bool bOk1, bOk2, bOk3;
                uint32_t nMsg = parts[0].toUInt(&bOk1);
                uintptr_t wParam = parts[1].toULongLong(&bOk2);
                intptr_t lParam = parts[2].toLongLong(&bOk3);
                pSocket->write(QByteArray::number(m_nWindow, 16) + "\n");
                pSocket->flush();
                // Only the hand-over message is accepted from the socket.
                if (bOk1 && bOk2 && bOk3 && nMsg == WM_TRAY_NOTIFY && m_fnHandler) {
                    if (m_fnTokens && !pTokens->Empty())
                        m_fnTokens(*pTokens);
                    *pTokens = {};
                    m_fnHandler(nMsg, wParam, lParam);
                }
            }
            // A peer that sends a long line without an end is not a copy of the program.
            if (pSocket->bytesAvailable() > 300)
                pSocket->abort();
        });
    }
}
