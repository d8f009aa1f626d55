#pragma once
// The application object: runs the start-up sequence, then the main window until it closes.
#include <QFont>
#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "platform/DesktopSession.h"
#include "preview/MsPreviewBuilders.h"
#include "widgets/UiFont.h"

class CSingleInstance;
class CStoreLock;
class CSimSession;
class CSkinPrefetch;

// What the command line asks for.
struct CAppOptions {
    bool bSimulate = false;            // --simulate[=FILE]: simulated devices instead of hidraw
    std::string strSimFile;            // the FILE of --simulate=FILE
    bool bQuitAfterFirstPaint = false; // --quit-after-first-paint (start-up benchmark)
    bool bWidgetGallery = false;       // --widget-gallery [--grab FILE.png]
    bool bStartHidden = false;         // --hidden: start in the tray (login autostart)
    std::optional<CMsPreviewChoice> optPreview; // --preview=SPEC
    // The launcher's activation token and startup id, read before the platform plugin
    // takes them: a second start hands them to the running copy.
    CLaunchTokens launch;
    std::string strProgramDir;                  // --program-dir DIR: the installation to run on
};

// Runs the program on the installation --program-dir names, else on the one the environment
// names (a product line's desktop entry sets it), else on the executable's own folder.
// False with strError when the folder named cannot be used.
bool ChooseProgramDir(const CAppOptions& opt, std::string& strError);

// --help and --version are answered before anything else starts (no display is needed), so
// they are looked for among all arguments, Qt's included.
enum class EAppInfoRequest { None, Help, Version };
EAppInfoRequest FindAppInfoRequest(int argc, char** argv);
// The text of --help.
const char* AppOptionsHelp();

// Reads the arguments Qt left (QApplication takes its own, such as -platform NAME). False
// with strError for an unknown argument or a malformed option.
bool ParseAppOptions(int argc, char** argv, CAppOptions& opt, std::string& strError);

class CVelkinApp {
public:
    explicit CVelkinApp(CAppOptions opt = {});
    ~CVelkinApp();
    // Start-up, the main window and the exit step; returns the process exit status.
    int Run();
    bool IsComplete() const { return m_bComplete; }

private:
    void ExitInstance();
    // Takes the data folder's store lock for the whole run (until after the exit save).
    // False after telling the user when another process holds it.
    bool LockStore();

    CAppOptions m_opt;
    std::unique_ptr<CSingleInstance> m_pInstance;
    std::unique_ptr<CSimSession> m_pSim;
    std::unique_ptr<CSkinPrefetch> m_pPrefetch;
    std::unique_ptr<CStoreLock> m_pStoreLock;
    bool m_bComplete = false;
    CUiFont m_uiFont;
};
