/*
 * Runs the simulated HID devices. Install attaches the installation's devices, and optionally a
 * simulation file, to the session's own backend and makes it the process's HID backend.
 * StartControl opens a local socket where a client of the same user sends one command per line and
 * gets one answer line, each run by RunSimCommandLine against that backend. Arrivals and removals
 * produced by a command reach the presence object set by SetPresence later, through the event
 * loop.
 */
#include "app/presence/SimSession.h"

#include <QLocalServer>
#include <QLocalSocket>

#include "app/presence/DevicePresence.h"
#include "config/Log.h"
#include "device/hid/HidBackend.h"
#include "device/sim/SimControl.h"
#include "device/sim/SimInstallation.h"
#include "platform/PeerCred.h"
#include "platform/RuntimeDir.h"

namespace {

// A client that sends this much without a line end is not speaking the protocol.
constexpr qint64 kMaxLine = 4096;

} // namespace

CSimSession::CSimSession(CGlobalVar& var, QObject* pParent) : QObject(pParent), m_var(var) {}

// The backend is unset only if Install ran, so the process never keeps a pointer to the destroyed
// m_backend.
CSimSession::~CSimSession() {
    if (m_pServer)
        m_pServer->close();
    if (m_bInstalled)
        SetHidBackend(nullptr);
}

// A failing simulation file still installs the backend with the installation's devices; the result
// is false and strError holds the reason.
bool CSimSession::Install(const std::string& strFile, std::string& strError) {
    bool bOk = true;
    AttachInstallationDevices(m_var, m_backend);
    if (!strFile.empty() && !LoadSimulationFile(strFile, m_var, m_backend, strError)) {
        LogPrint("simulation file %s: %s", strFile.c_str(), strError.c_str());
        bOk = false;
    }
    SetHidBackend(&m_backend);
    m_bInstalled = true;
    return bOk;
}

// An empty path selects the default socket path. An empty default means there is no private
// runtime folder, and the reason is asked for.
bool CSimSession::StartControl(std::string& strError, const std::string& strPath) {
    const std::string strFull = strPath.empty() ? SimControlSocketPath() : strPath;
    if (strFull.empty()) {
        std::string strWhy;
        RuntimeDir::Private(strWhy);
        strError = "no private folder for the control socket: " + strWhy;
        return false;
    }
    const QString qsPath = QString::fromStdString(strFull);
    // Only a socket of this user is talked to or replaced; one nobody answers on is left
    // from a session that ended abruptly.
    switch (RuntimeDir::PrepareListen(strFull)) {
    case RuntimeDir::EListenPlace::NotOwn:
        strError = strFull + " is not a socket of this user; not used";
        return false;
    case RuntimeDir::EListenPlace::Answered:
        strError = "another simulation session listens on " + strFull;
        return false;
    case RuntimeDir::EListenPlace::Free:
        break;
    }
    m_pServer = std::make_unique<QLocalServer>();
    // The socket file is limited to this user.
    m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
    // The server is dropped on failure, so SocketPath then gives an empty string.
    if (!m_pServer->listen(qsPath)) {
        strError = "cannot listen on " + qsPath.toStdString() + ": " +
                   m_pServer->errorString().toStdString();
        m_pServer.reset();
        return false;
    }
    connect(m_pServer.get(), &QLocalServer::newConnection, this, [this] { OnConnection(); });
    LogPrint("simulation control on %s", qsPath.toUtf8().constData());
    return true;
}

QString CSimSession::SocketPath() const {
    return m_pServer ? m_pServer->fullServerName() : QString();
}

void CSimSession::SetPresence(CDevicePresence* pPresence) {
    m_pPresence = pPresence;
}

// m_pPresence is read when the queued call runs, so with no presence set the notification is
// dropped.
std::string CSimSession::Execute(const std::string& strLine) {
    // The notifications come after the answer: a removal may open a modal message box.
    CSimControlHooks hooks;
    hooks.fnArrival = [this](const std::string& strPath) {
        QMetaObject::invokeMethod(
            this,
            [this, strPath] {
                if (m_pPresence)
                    m_pPresence->OnDeviceArrival(strPath);
            },
            Qt::QueuedConnection);
    };
    hooks.fnRemoval = [this](const std::string& strPath) {
        QMetaObject::invokeMethod(
            this,
            [this, strPath] {
                if (m_pPresence)
                    m_pPresence->OnDeviceRemoval(strPath);
            },
            Qt::QueuedConnection);
    };
    return RunSimCommandLine(strLine, m_var, m_backend, hooks);
}

// Every waiting connection is taken in one pass. A peer of another user is aborted before any read
// handler is connected.
void CSimSession::OnConnection() {
    while (QLocalSocket* pSocket = m_pServer->nextPendingConnection()) {
        connect(pSocket, &QLocalSocket::disconnected, pSocket, &QObject::deleteLater);
        if (!PeerCred::IsSameUser(int(pSocket->socketDescriptor()))) {
            pSocket->abort();
            continue;
        }
        connect(pSocket, &QLocalSocket::readyRead, this, [this, pSocket] { OnReadyRead(pSocket); });
    }
}

// Each complete line gives one answer line. Data left over without a line end that exceeds
// kMaxLine ends the connection with an error.
void CSimSession::OnReadyRead(QLocalSocket* pSocket) {
    while (pSocket->canReadLine()) {
        QByteArray line = pSocket->readLine(kMaxLine + 1);
        std::string strAnswer = Execute(line.toStdString());
        pSocket->write((strAnswer + "\n").c_str());
    }
    if (pSocket->bytesAvailable() > kMaxLine) {
        pSocket->write("error: command too long\n");
        pSocket->disconnectFromServer();
    }
}
