// Time from a profile switch to every mouse panel reloaded and repainted, in the real main
// window over the demo installation with its simulated devices. Each round makes the other
// of two profiles current through the session (as the profile selector does), then lets Qt
// paint what the window's panels marked dirty. Printed: the median and the slowest of the
// rounds, for each tab panel open in turn. Target: median under 16 ms (one frame at 60 Hz).
//
//   bench_qt_profile_switch [--rounds=N]
//
// Qt's platform is offscreen unless QT_QPA_PLATFORM (or -platform) says otherwise, e.g. xcb
// under Xvfb. The demo installation must be built beside the executables (<build>/bin).
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "app/VelkinDlg.h"
#include "app/presence/SimSession.h"
#include "config/GlobalVar.h"
#include "config/Startup.h"
#include "panels/PanelBase.h"
#include "platform/MessageBox.h"
#include "session/Session.h"
#include "storage/MacroStore.h"
#include "support/TestDirs.h"

namespace {

double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    int nRounds = 100;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            nRounds = std::max(1, std::atoi(argv[i] + 9));
    namespace fs = std::filesystem;
    const fs::path bin = fs::path(QCoreApplication::applicationDirPath().toStdString()) / "../bin";
    if (!fs::exists(bin / "cfg.ini")) {
        std::fprintf(stderr, "the demo installation is not built in %s\n", bin.c_str());
        return 1;
    }
    CTempDir prog, data;
    for (const char* psz : {"cfg.ini", "ProCfg.ini", "lang.ini", "Text", "skins", "dark", "light"})
        if (fs::exists(bin / psz))
            fs::copy(bin / psz, fs::path(prog.Path()) / psz, fs::copy_options::recursive);
    CDiscardingMessageSink sink;
    SetMessageBoxSink(&sink);
    StartupDirs dirs{prog.Path(), data.Path(), data.Path() + "Desktop/"};
    fs::create_directories(dirs.strDesktop);
    if (!LoadConfiguration(dirs, gVar, MacroLimits)) {
        std::fprintf(stderr, "the demo installation does not load\n");
        return 1;
    }
    CSimSession sim(gVar);
    std::string strError;
    if (!sim.Install("", strError)) {
        std::fprintf(stderr, "simulation: %s\n", strError.c_str());
        return 1;
    }
    CVelkinDlg dlg;
    dlg.SetSimSession(&sim);
    if (!dlg.InitDialog()) {
        std::fprintf(stderr, "the window did not start\n");
        return 1;
    }
    dlg.show();
    app.processEvents();
    CSession& session = dlg.State();
    if (session.proList.Count() < 2) {
        std::fprintf(stderr, "the demo needs two profiles\n");
        return 1;
    }
    const uint32_t adwIds[2] = {session.proList.List().At(0)->dwId,
                                session.proList.List().At(1)->dwId};
    // The second profile differs in every sensor setting, so each switch changes what the
    // panels show (tiles, tick boxes, swatches, sliders, the list) rather than repainting the
    // same values.
    {
        Profile& pro = *session.proList.List().At(1);
        for (MsMode& mode : pro.Ms.Mode) {
            for (int i = 0; i < MS_DPI_LEVELS; ++i) {
                mode.Dpi[i].nX = mode.Dpi[i].nY = 100 * (i + 2);
                mode.Dpi[i].rgb[0] = uint8_t(20 * i);
                mode.Dpi[i].bOff = i == 1;
            }
            for (uint8_t& by : mode.byLod)
                by = 15;
            mode.byLodMask = 0xFE;
            mode.nRate = 0x125;
            mode.Sys.nSpeed = 2;
            mode.Sys.nDblClickMs = 200;
            mode.Sys.nWheelLines = 9;
            mode.Sys.bEnhance = !mode.Sys.bEnhance;
        }
    }
    std::printf("%d rounds per tab; the window %dx%d\n", nRounds, dlg.width(), dlg.height());
    bool bMet = true;
    for (int nTab = 0; nTab < 5; ++nTab) {
        CPanelBase* pTab = dlg.TabPanel(nTab);
        if (!pTab)
            continue;
        dlg.OpenTab(nTab);
        if (!pTab->isVisible())
            dlg.OpenTab(nTab);
        app.processEvents();
        std::vector<double> v;
        const int nReloadsBefore = pTab->ReloadCount();
        for (int r = 0; r < nRounds; ++r) {
            const auto t0 = std::chrono::steady_clock::now();
            session.Select(adwIds[(r + 1) % 2]);
            // Qt paints what the reload marked dirty when the event loop comes round.
            QCoreApplication::sendPostedEvents();
            app.processEvents();
            v.push_back(Ms(std::chrono::steady_clock::now() - t0));
        }
        // A round that reloaded nothing would measure nothing.
        if (pTab->ReloadCount() - nReloadsBefore < nRounds) {
            std::fprintf(stderr, "tab %d was not reloaded at every switch\n", nTab);
            return 1;
        }
        std::sort(v.begin(), v.end());
        const double dMedian = v[v.size() / 2];
        bMet = bMet && dMedian < 16.0;
        std::printf("tab %d (%s): median %.2f ms, slowest %.2f ms\n", nTab, pTab->Name(), dMedian,
                    v.back());
    }
    std::printf("target (median under 16 ms): %s\n", bMet ? "met" : "NOT met");
    SetMessageBoxSink(nullptr);
    return 0;
}
