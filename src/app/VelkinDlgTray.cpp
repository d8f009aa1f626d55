// The tray icon, the show and exit commands and the session-end query.
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QSessionManager>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>
#include <cstdio>

#include "app/AutoSave.h"
#include "app/TrayAvailability.h"
#include "app/VelkinDlg.h"
#include "app/X11Startup.h"
#include "app/profiles/ProfileOps.h"
#include "config/Log.h"
#include "config/TextCatalogue.h"
#include "platform/Clock.h"
#include "platform/DesktopSession.h"
#include "storage/NameText.h"
#include "widgets/DialogRegistry.h"
#include "widgets/WndMessage.h"

namespace {
constexpr int kBalloonMs = 5000;
constexpr uint32_t kUpdateMatrixRetryMs = 300;
std::optional<bool> g_bTrayOverride;
} // namespace

bool TrayAvailable() {
    if (g_bTrayOverride)
        return *g_bTrayOverride;
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void SetTrayAvailableOverride(std::optional<bool> bAvailable) {
    g_bTrayOverride = bAvailable;
}

void CVelkinDlg::CreateTray() {
    m_pTrayMenu = std::make_unique<QMenu>();
    m_pTrayMenu->addAction(QString::fromStdString(Txt("tc_config")), this,
                           [this] { OnCommand(CMD_CONFIG); });
    m_pTrayMenu->addSeparator();
    m_pTrayMenu->addAction(QString::fromStdString(Txt("tc_exit")), this,
                           [this] { OnCommand(CMD_EXIT); });
    // Desktops without a notification area get no icon. The window then must not hide
    // where nothing could show it again: it starts shown and its close button exits.
    if (!TrayAvailable()) {
        LogPrint("No system tray available");
        return;
    }
    m_pTray = new QSystemTrayIcon(windowIcon(), this);
    m_pTray->setToolTip(QString::fromStdString(gVar.pszTitle));
    connect(m_pTray, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason r) {
                if (r == QSystemTrayIcon::DoubleClick || r == QSystemTrayIcon::Trigger)
                    PostWndMessage(this, WM_TRAY_NOTIFY, 0, TRAY_DBLCLK);
                else if (r == QSystemTrayIcon::Context)
                    PostWndMessage(this, WM_TRAY_NOTIFY, 0, TRAY_RBUTTONUP);
            });
    m_pTray->setContextMenu(m_pTrayMenu.get());
    m_pTray->show();
    m_pTray->showMessage(QString::fromStdString(gVar.pszTitle),
                         QString::fromStdString(gVar.pszTitle), QSystemTrayIcon::Information,
                         kBalloonMs);
}

void CVelkinDlg::OnConfig() {
    LogPrint("OnConfig hWnd=%x", unsigned(winId()));
    if (m_bEnded)
        return;
    if (isVisible()) {
        BringForward();
        return;
    }
    // Loading, selection and the profile sound (or "Open file failed, %s").
    if (m_pProfiles)
        m_pProfiles->OnShow();
    m_bWindowShown = true;
    BringForward();
    // Over the window, once it is there to be seen.
    if (!m_bStartWarningsShown)
        QTimer::singleShot(0, this, [this] { ShowStartWarnings(); });
}

void CVelkinDlg::ShowStartWarnings() {
    if (m_bStartWarningsShown || m_bEnded)
        return;
    m_bStartWarningsShown = true;
    std::vector<std::string> v = m_state.LoadNotes();
    for (const std::string& str : m_vMacroSkips)
        v.push_back(TxtWith("tc_lx_macro_skipped", PrintableText(str)));
    if (const std::string str = m_state.StoreWriteProblem(); !str.empty())
        v.push_back(str);
    if (v.empty())
        return;
    std::string strText;
    for (const std::string& str : v)
        strText += (strText.empty() ? "" : "\n") + str;
    // A run that ends after its first paint (start-up measurements, checks) has nobody to
    // click the box away: it would never end. It goes to standard error instead.
    if (m_bQuitAfterFirstPaint) {
        std::fprintf(stderr, "velkin: %s\n", strText.c_str());
        return;
    }
    Message(strText);
}

void CVelkinDlg::ShowTrayMenu() {
    raise();
    activateWindow();
    const EDisplayServer eServer = DisplayServerOf(QGuiApplication::platformName().toStdString());
    m_pTrayMenu->winId();
    if (QWindow* pMenu = m_pTrayMenu->windowHandle(); pMenu && eServer == EDisplayServer::Wayland) {
        // A Wayland pop-up is placed relative to a window of its program: the shown main
        // window, so that the menu is a pop-up at the pointer rather than a window of its own.
        const bool bSeen = isVisible() && !isMinimized();
        pMenu->setTransientParent(bSeen ? windowHandle() : nullptr);
    }
    m_pTrayMenu->popup(QCursor::pos());
}

bool CVelkinDlg::IsSeen() const {
    return isVisible() && !isMinimized() && !m_bMinimiseAsked;
}

void CVelkinDlg::BringForward() {
    const CLaunchTokens launch = m_launch;
    m_launch = {};
    m_bMinimiseAsked = false;
    showNormal();
    raise();
    const EDisplayServer eServer = DisplayServerOf(QGuiApplication::platformName().toStdString());
    if (eServer == EDisplayServer::Wayland && !launch.strActivation.empty()) {
        // A compositor activates a window only with a token the launcher got for the user's
        // action; Qt's Wayland plugin hands the one in this variable to the compositor when
        // the window asks to be activated, and takes it out of the environment.
        qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(launch.strActivation));
        LogPrint("Activation with the launcher's token");
    }
    if (eServer == EDisplayServer::X11 && !launch.strStartupId.empty())
        EndX11Startup(this, launch.strStartupId);
    activateWindow();
    // Never left for a program started later from this one.
    qunsetenv("XDG_ACTIVATION_TOKEN");
}

void CVelkinDlg::HideWindow() {
    // Only the tray icon (or a second start of the program) shows a hidden window again.
    if (!m_pTray) {
        LogPrint("No tray icon: the window stays shown");
        return;
    }
    hide();
}

void CVelkinDlg::CloseWindow() {
    EndDialog(0);
}

void CVelkinDlg::OnExit(bool bAsk) {
    if (m_bEnded)
        return;
    if (m_pAutoSave)
        m_pAutoSave.reset(); // the exit's own save below takes over
    // Saved first: a user who would rather stay than lose the changes stays with everything
    // as it was.
    const CSaveResult res = m_state.Save();
    if (!res.strKeptOther.empty()) {
        LogPrint("Exit: another writer's store kept as %s", res.strKeptOther.c_str());
        if (bAsk)
            Message(TxtWith("tc_lx_store_kept", res.strKeptOther));
    }
    if (!res) {
        LogPrint("Exit: profile store not saved: %s", res.FailureText().c_str());
        if (bAsk && !Confirm(TxtWith("tc_lx_store_quit", res.FailureText())))
            return;
    }
    CHidDev* pComp = m_state.pCompanion.get();
    if (pComp && pComp->GetHandle() && m_state.Current()) {
        // The companion's switch keys get their normal codes back.
        if (pComp->UpdateMatrix(0) == 0) {
            SleepMs(kUpdateMatrixRetryMs);
            pComp->UpdateMatrix(0);
        }
    }
    DialogRegistry::CloseAll("VelkinMacroTopWindow");
    DialogRegistry::CloseAll("VelkinMsgTopWindow");
    // A normal end: scripts, autostart and session managers read the program's status.
    EndDialog(0);
}

void CVelkinDlg::OnQueryEndSession() {
    LogPrint("OnQueryEndSession");
    if (gVar.ApplyNow) {
        OnExit(false);
        return;
    }
    // The session may end the program any moment now, without a question to the user.
    if (m_state.Loaded() && !m_bEnded) {
        const CSaveResult res = m_state.Save();
        if (!res)
            LogPrint("Session end: profile store not saved: %s", res.FailureText().c_str());
    }
}

void CVelkinDlg::OnTerminationSignal(int nSignal) {
    LogPrint("Signal %d: saving and ending", nSignal);
    if (m_bEnded)
        return;
    // No question can be answered now: the store is saved as it is (a failure is logged),
    // the window ends, and every box or dialog open (each with its own loop) is left.
    OnExit(false);
    if (!m_bEnded) {
        EndDialog(0);
    }
    QCoreApplication::exit(0);
}
