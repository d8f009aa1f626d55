// Time from opening the macro editor to its first paint, over a macro folder of 2000 macros
// (20 folders of 100): the editor reads the folder into its tree, fills the tree control and
// paints. Printed: the median and the slowest of the rounds. Target: median under 100 ms.
//
//   bench_qt_macro_editor [--rounds=N]
//
// Qt's platform is offscreen unless QT_QPA_PLATFORM says otherwise. The demo installation
// must be built beside the executables (<build>/bin).
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "app/dialogs/MacroDlg.h"
#include "app/profiles/FileChooser.h"
#include "config/GlobalVar.h"
#include "config/Startup.h"
#include "platform/MessageBox.h"
#include "session/Session.h"
#include "storage/MacroFile.h"
#include "storage/MacroFolders.h"
#include "storage/MacroStore.h"
#include "support/TestDirs.h"

namespace {

// Converts a steady_clock duration to milliseconds as a double, so fractions survive: 1500
// microseconds gives 1.5.
double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Notes the first paint of the widget it watches.
class CFirstPaint : public QObject {
public:
    // Set by the filter once a Paint event reaches the watched widget and never cleared, so each
    // round constructs its own watcher.
    bool bPainted = false;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        if (pEvent->type() == QEvent::Paint)
            bPainted = true;
        // Hands on to the base QObject filter, which returns false, so the paint still reaches the
        // dialog.
        return QObject::eventFilter(pWatched, pEvent);
    }
};

// 2000 macros of 20 steps each, in 20 folders.
bool WriteMacros(const std::string& strMac) {
    // 20 folders of 100 give 2000 macros, named "Macro 0" to "Macro 1999"; folder 3, macro 7 is
    // "Macro 307" under "Folder 3".
    for (int nFolder = 0; nFolder < 20; ++nFolder)
        for (int n = 0; n < 100; ++n) {
            StMacro m;
            NewMacroRecord(m, "Macro " + std::to_string(nFolder * 100 + n));
            for (int e = 0; e < 20; ++e)
                m.Events[e] = {uint8_t('A' + e % 26), 0, uint16_t(e % 2 == 0 ? 1 : 0), 30};
            const std::string strPath =
                strMac + "/Folder " + std::to_string(nFolder) + "/" + MacroName(m) + ".mcf";
            // The first failed save stops the writing, and main then exits with status 1.
            if (!save_macro_to_file_mcb(strPath, m, false))
                return false;
        }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    int nRounds = 20;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            nRounds = std::max(1, std::atoi(argv[i] + 9));
    namespace fs = std::filesystem;
    const fs::path bin = fs::path(QCoreApplication::applicationDirPath().toStdString()) / "../bin";
    if (!fs::exists(bin / "cfg.ini")) {
        std::fprintf(stderr, "the demo installation is not built in %s\n", bin.c_str());
        return 1;
    }
    // The demo files are copied into a temporary program folder, so the macros written below land
    // there and not in the build's bin; names missing from bin are skipped.
    CTempDir prog, data;
    for (const char* psz : {"cfg.ini", "ProCfg.ini", "lang.ini", "Text", "skins", "dark", "light"})
        if (fs::exists(bin / psz))
            fs::copy(bin / psz, fs::path(prog.Path()) / psz, fs::copy_options::recursive);
    CDiscardingMessageSink sink;
    // Message boxes raised while loading or building go to the discarding sink.
    SetMessageBoxSink(&sink);
    StartupDirs dirs{prog.Path(), data.Path(), data.Path() + "Desktop/"};
    fs::create_directories(dirs.strDesktop);
    if (!LoadConfiguration(dirs, gVar, MacroLimits)) {
        std::fprintf(stderr, "the demo installation does not load\n");
        return 1;
    }
    // Set before GetMacroFolders reads gVar, so the macro folder it gives follows this setting.
    gVar.MacroDir = 1;
    if (!WriteMacros(GetMacroFolders(gVar).strMac)) {
        std::fprintf(stderr, "cannot write the macros\n");
        return 1;
    }
    // Loaded only after the 2000 files exist, so the stores hold them.
    LoadMacroStores(gVar, MacroStore, BulletStore);
    CSession session(gVar);
    CQtFileChooser chooser(nullptr);

    std::vector<double> vMs;
    size_t nItems = 0;
    for (int nRound = 0; nRound < nRounds; ++nRound) {
        CFirstPaint watch;
        // The clock starts before the dialog is constructed, so each time covers construction,
        // Build, show and the events up to the first paint.
        const auto t0 = std::chrono::steady_clock::now();
        CMacroDlg dlg(nullptr, session, chooser);
        dlg.installEventFilter(&watch);
        if (!dlg.Build()) {
            std::fprintf(stderr, "the editor did not build\n");
            return 1;
        }
        dlg.show();
        QElapsedTimer guard;
        guard.start();
        // Events are processed until the first paint or 5 seconds; without a paint the run exits
        // with 1.
        while (!watch.bPainted && guard.elapsed() < 5000)
            app.processEvents();
        const auto t1 = std::chrono::steady_clock::now();
        if (!watch.bPainted) {
            std::fprintf(stderr, "the editor was never painted\n");
            return 1;
        }
        // Only the last round's count is kept for the report and the exit status.
        nItems = dlg.Library().tree.MacroCount();
        vMs.push_back(Ms(t1 - t0));
        dlg.hide();
    }
    // After sorting, index size/2 is the median; with 20 rounds that is the 11th fastest time.
    std::sort(vMs.begin(), vMs.end());
    std::printf("macro editor, %zu macros in the tree: first paint median %.1f ms, slowest %.1f ms "
                "(%d rounds; target: median < 100 ms)\n",
                nItems, vMs[vMs.size() / 2], vMs.back(), nRounds);
    // The exit status reflects only whether the tree held all 2000 macros; the 100 ms target is
    // printed, not enforced.
    return nItems == 2000 ? 0 : 1;
}
