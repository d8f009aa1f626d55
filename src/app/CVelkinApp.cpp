#include "app/CVelkinApp.h"

#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/CtlServer.h"
#include "app/GuiMessageBox.h"
#include "app/SingleInstance.h"
#include "app/TermSignals.h"
#include "app/VelkinDlg.h"
#include "app/presence/SimSession.h"
#include "config/GlobalVar.h"
#include "config/Log.h"
#include "config/Startup.h"
#include "panels/DpiGridDlg.h"
#include "panels/MousePanels.h"
#include "panels/NotifyDlg.h"
#include "panels/PadPanels.h"
#include "platform/FileLookup.h"
#include "platform/MessageBox.h"
#include "platform/RuntimeDir.h"
#include "preview/PreviewSwitch.h"
#include "storage/StoreLock.h"
#include "widgets/SkinImage.h"
#include "widgets/UiFont.h"
#include "widgets/WndMessage.h"

namespace {
CGuiMessageBoxSink g_guiSink;
// A velkinctl command holds the store for a moment; the program waits that long for it.
constexpr int kStoreLockWaitMs = 10000;
} // namespace

EAppInfoRequest FindAppInfoRequest(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return EAppInfoRequest::Help;
        if (std::strcmp(argv[i], "--version") == 0)
            return EAppInfoRequest::Version;
    }
    return EAppInfoRequest::None;
}

const char* AppOptionsHelp() {
    return "Usage: velkin [OPTION]...\n"
           "Configures the USB gaming devices of the installation beside this program.\n"
           "\n"
           "  --program-dir DIR         run on the product line installed in DIR instead of\n"
           "                            the one beside this program (also: the environment\n"
           "                            variable VELKIN_PROGRAM_DIR)\n"
           "  --simulate[=FILE]         simulated devices instead of the attached ones; FILE\n"
           "                            (JSON) changes what is attached. velkinctl sim-control\n"
           "                            handles them while the program runs\n"
           "  --hidden                  start with the window hidden behind its tray icon\n"
           "                            (where the desktop has a tray)\n"
           "  --quit-after-first-paint  end with status 0 once the main window has painted\n"
           "  --preview=SPEC            play a light preview on the mouse picture until the\n"
           "                            lighting panel gives one; SPEC: EFFECT[,speed=1..3]\n"
           "                            [,level=N][,colour=RRGGBB]...[,down]\n"
           "  --widget-gallery          show every skinned control in every state\n"
           "      --grab FILE.png       with --widget-gallery: save it to FILE.png and end\n"
           "  --version                 print the version and exit\n"
           "  -h, --help                print this help and exit\n"
           "\n"
           "Qt's own options (such as -platform NAME) are accepted as well.\n";
}

bool ParseAppOptions(int argc, char** argv, CAppOptions& opt, std::string& strError) {
    bool bGrab = false;
    for (int i = 1; i < argc; ++i) {
        const char* psz = argv[i];
        if (std::strcmp(psz, "--program-dir") == 0 ||
            std::strncmp(psz, "--program-dir=", 14) == 0) {
            if (psz[13] == '=') {
                opt.strProgramDir = psz + 14;
            } else if (i + 1 < argc) {
                opt.strProgramDir = argv[++i];
            } else {
                strError = "--program-dir needs a folder";
                return false;
            }
            if (opt.strProgramDir.empty()) {
                strError = "--program-dir needs a folder";
                return false;
            }
        } else if (std::strcmp(psz, "--simulate") == 0) {
            opt.bSimulate = true;
        } else if (std::strncmp(psz, "--simulate=", 11) == 0) {
            opt.bSimulate = true;
            opt.strSimFile = psz + 11;
            if (opt.strSimFile.empty()) {
                strError = "--simulate= needs a file name";
                return false;
            }
        } else if (std::strcmp(psz, "--hidden") == 0) {
            opt.bStartHidden = true;
        } else if (std::strcmp(psz, "--quit-after-first-paint") == 0) {
            opt.bQuitAfterFirstPaint = true;
        } else if (std::strncmp(psz, "--preview=", 10) == 0) {
            CMsPreviewChoice choice;
            std::string strWhy;
            if (!ParsePreviewSwitch(psz + 10, choice, strWhy)) {
                strError = "--preview: " + strWhy;
                return false;
            }
            opt.optPreview = std::move(choice);
        } else if (std::strcmp(psz, "--widget-gallery") == 0) {
            opt.bWidgetGallery = true;
        } else if (std::strcmp(psz, "--grab") == 0) {
            // The gallery reads the file name itself.
            if (i + 1 >= argc) {
                strError = "--grab needs a file name";
                return false;
            }
            bGrab = true;
            ++i;
        } else if (psz[0] == '-') {
            strError = std::string("unknown option ") + psz;
            return false;
        } else {
            strError = std::string("unexpected argument ") + psz;
            return false;
        }
    }
    if (bGrab && !opt.bWidgetGallery) {
        strError = "--grab works only with --widget-gallery";
        return false;
    }
    return true;
}

bool ChooseProgramDir(const CAppOptions& opt, std::string& strError) {
    std::string strWhy;
    if (!opt.strProgramDir.empty()) {
        if (SelectProgramDir(opt.strProgramDir, strWhy))
            return true;
        strError = "--program-dir: " + strWhy;
        return false;
    }
    // An empty variable is as good as none (a desktop entry with nothing after the '=').
    const char* pszEnv = std::getenv(kProgramDirEnv);
    if (pszEnv == nullptr || *pszEnv == '\0')
        return true;
    if (SelectProgramDir(pszEnv, strWhy))
        return true;
    strError = std::string(kProgramDirEnv) + ": " + strWhy;
    return false;
}

CVelkinApp::CVelkinApp(CAppOptions opt) : m_opt(std::move(opt)) {}
CVelkinApp::~CVelkinApp() = default;

int CVelkinApp::Run() {
    m_bComplete = false;
    SetMessageBoxSink(&g_guiSink);
    if (!LoadConfiguration(DefaultStartupDirs(), gVar, MacroLimits, SessionLocales())) {
        // Loading told the user why; the program did not run.
        ExitInstance();
        return 1;
    }

    // Single instance: a running copy is brought to the front and this one ends.
    m_pInstance = std::make_unique<CSingleInstance>(QString::fromStdString(InstanceName(gVar)));
    quint64 nWindow = 0;
    if (m_pInstance->HandOverToRunningCopy(nWindow, m_opt.launch)) {
        LogPrint("ALREADY_EXISTS, hWnd=%llx", static_cast<unsigned long long>(nWindow));
        ExitInstance();
        return 0;
    }
    if (!m_pInstance->Listen()) {
        // The program still starts: only a second copy's hand-over is lost.
        LogPrint("Single instance: %s", m_pInstance->Problem().c_str());
        std::fprintf(stderr, "velkin: single instance: %s\n", m_pInstance->Problem().c_str());
    }
    if (!LockStore()) {
        ExitInstance();
        return 1;
    }

    // Simulated devices stand behind the HID library before the window looks for devices.
    if (m_opt.bSimulate) {
        m_pSim = std::make_unique<CSimSession>(gVar);
        std::string strError;
        if (!m_pSim->Install(m_opt.strSimFile, strError))
            std::fprintf(stderr, "velkin: simulation file %s: %s\n", m_opt.strSimFile.c_str(),
                         strError.c_str());
        if (!m_pSim->StartControl(strError))
            LogPrint("Simulation control socket: %s", strError.c_str());
    }

    m_uiFont = CreateUiFont(gVar);
    SetUiFont(m_uiFont.font);
    QApplication::setFont(m_uiFont.font);
    // The first paint needs the background and the device pictures (the largest decodes)
    // and the fonts with their glyphs: the images are decoded on another core while this
    // thread readies the fonts, instead of one after the other.
    std::vector<std::string> vPictures{"main_nr.png"};
    if (gVar.MsFw != 0)
        for (const char* psz : {CKeyMarkDlg::kPicture,
                                CKeyMarkDlg::kPressedPicture,
                                CKeyMarkDlg::kSecondPicture,
                                CKeyMarkDlg::kMask,
                                CKeyMsDlg::kButtonNr,
                                CKeyMsDlg::kButtonOv,
                                CKeyMsDlg::kKeySetNr,
                                CKeyMsDlg::kKeySetDn,
                                CDpiGridDlg::kImageNr,
                                CDpiGridDlg::kImageDn,
                                CLevelPanel::kThumb,
                                CLevelPanel::kMark,
                                CLevelPanel::kTickNr,
                                CLevelPanel::kTickOv,
                                CLevelPanel::kTickDn,
                                CSysDlg::kThumb,
                                CSysDlg::kTrack,
                                CSysDlg::kTrackFill,
                                CRateDlg::kComboNr,
                                CRateDlg::kComboOv,
                                CNotifyDlg::kImage})
            vPictures.push_back(psz);
    if (gVar.PadFw != 0)
        vPictures.push_back(CPadMarkDlg::kPicture);
    for (const char* psz : CVelkinDlg::kButtonImages)
        for (const char* pszState : {"_nr.png", "_ov.png"})
            vPictures.push_back(std::string(psz) + pszState);
    m_pPrefetch = std::make_unique<CSkinPrefetch>(GetSkinDir(gVar), std::move(vPictures));
    WarmUpFont(m_uiFont.font);
    // The window may be hidden in the tray while boxes come and go: only its end ends the
    // program.
    QApplication::setQuitOnLastWindowClosed(false);

    m_bComplete = true;
    int nEnd = 0;
    bool bStarted = false;
    {
        CVelkinDlg dlg;
        dlg.SetSimSession(m_pSim.get());
        dlg.SetQuitAfterFirstPaint(m_opt.bQuitAfterFirstPaint);
        dlg.SetStartHidden(m_opt.bStartHidden);
        dlg.SetStartPreview(m_opt.optPreview);
        m_pInstance->SetWindowId(static_cast<quint64>(dlg.winId()));
        m_pInstance->SetTokenHandler([&dlg](const CLaunchTokens& tokens) {
            LogPrint("Hand-over: activation token %s, startup id %s",
                     tokens.strActivation.empty() ? "none" : "given",
                     tokens.strStartupId.empty() ? "none" : "given");
            dlg.SetLaunchTokens(tokens);
        });
        m_pInstance->SetHandler([&dlg](uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
            PostWndMessage(&dlg, nMsg, wParam, lParam);
        });
        // Ended by a signal (logout, shut-down, kill, Ctrl+C), the program saves and ends as
        // with its exit command, control socket and all.
        CTermSignals termSignals([&dlg](int nSignal) { dlg.OnTerminationSignal(nSignal); });
        // A folder another user made in the sockets' place is passed over: said once, on
        // the error output and in the log (the program works as usual, so no box holds the
        // window up for it).
        if (const std::string strNote = RuntimeDir::TakeNote(); !strNote.empty()) {
            LogPrint("Runtime folder: %s", strNote.c_str());
            std::fprintf(stderr, "velkin: %s\n", strNote.c_str());
        }
        // velkinctl's commands for this installation and data folder are carried out by
        // this window's session from the time its profiles are loaded until it ends.
        std::unique_ptr<CCtlServer> pCtl;
        bStarted = dlg.InitDialog();
        if (bStarted) {
            pCtl = std::make_unique<CCtlServer>(dlg.State());
            std::string strError;
            if (!pCtl->Listen(strError))
                LogPrint("Control socket: %s", strError.c_str());
            if (const std::string strNote = RuntimeDir::TakeNote(); !strNote.empty()) {
                LogPrint("Runtime folder: %s", strNote.c_str());
                std::fprintf(stderr, "velkin: %s\n", strNote.c_str());
            }
        }
        nEnd = dlg.DoModal();
        pCtl.reset();
        m_pInstance->SetHandler(nullptr);
        m_pInstance->SetTokenHandler(nullptr);
    }
    m_pSim.reset();
    ExitInstance();
    // The exit command ends the window with 1 as well: only a window that could not be
    // built is a failure of the program.
    return !bStarted && nEnd == CVelkinDlg::kEndSkinFailed ? 1 : 0;
}

bool CVelkinApp::LockStore() {
    CStoreClaim claim = ClaimStore(gVar, kStoreLockWaitMs);
    if (claim.Held()) {
        m_pStoreLock = std::move(claim.pLock);
        return true;
    }
    if (claim.bReadOnlyFolder) {
        // Nobody here can change a store in a folder this user cannot write; the window
        // tells at the first save that its changes cannot be kept.
        LogPrint("Store lock: %s", claim.strLockError.c_str());
        return true;
    }
    const std::string strWhy = !claim.strLockError.empty()
                                   ? claim.strLockError
                                   : "The profiles in " + gVar.szUserDataDir + " are in use by " +
                                         claim.HolderText() + ".";
    LogPrint("Store lock: %s", strWhy.c_str());
    // Going on would overwrite the holder's work with what this copy read.
    PlatformMessageBox("Error", strWhy + " The program ends so that it does not overwrite "
                                         "them; start it again when that has ended.");
    return false;
}

void CVelkinApp::ExitInstance() {
    m_pStoreLock.reset();
    m_pInstance.reset();
    if (m_bComplete && !gVar.FontName.empty())
        ReleaseUiFont(m_uiFont);
    LogPrint("Driver exit");
    SetMessageBoxSink(nullptr);
}
