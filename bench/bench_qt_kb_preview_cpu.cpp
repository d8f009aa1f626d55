// CPU cost of the keyboard picture's light preview: a real CKBColorDlg with the demo
// installation's full-size keyboard (its key table and picture) plays an effect for 10 seconds
// at the effect's own frame interval, and the process's CPU time (getrusage, user and system)
// over that run is printed as a share of one core. By default the breathing effect at the
// fastest speed: every key changes every frame, and its frames are the shortest (3 ms).
// Targets: below 2 %, and at most one paint per screen refresh.
//
//   bench_qt_kb_preview_cpu [--seconds=N] [--effect=CODE] [--speed=S] [--option]
//                           [--cfg=cfg.ini] [--grab=FILE.png]
//
// CODE is the device effect number the preview imitates (1 to 24). Qt's platform is offscreen
// unless QT_QPA_PLATFORM (or -platform) says otherwise, e.g. xcb under Xvfb.
#include <sys/resource.h>

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "CpuShare.h"
#include "config/GlobalVar.h"
#include "config/IniFile.h"
#include "config/KbPadDescLoader.h"
#include "panels/KBColorDlg.h"
#include "preview/KbPreviewBuilder.h"

using namespace CpuShare;

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    int nSeconds = 10, nEffect = 3, nSpeed = 4;
    bool bOption = false;
    std::string strCfg, strGrab;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--seconds=", 10) == 0)
            nSeconds = std::max(1, std::atoi(argv[i] + 10));
        else if (std::strncmp(argv[i], "--effect=", 9) == 0)
            nEffect = std::atoi(argv[i] + 9);
        else if (std::strncmp(argv[i], "--speed=", 8) == 0)
            nSpeed = std::atoi(argv[i] + 8);
        else if (std::strcmp(argv[i], "--option") == 0)
            bOption = true;
        else if (std::strncmp(argv[i], "--cfg=", 6) == 0)
            strCfg = argv[i] + 6;
        else if (std::strncmp(argv[i], "--grab=", 7) == 0)
            strGrab = argv[i] + 7;
    }
    const std::string strBin = QFileInfo(QCoreApplication::applicationDirPath() + "/../bin/")
                                   .absoluteFilePath()
                                   .toStdString();
    if (strCfg.empty())
        strCfg = strBin + "/cfg.ini";
    CIniFile ini;
    if (!ini.Load(strCfg)) {
        std::fprintf(stderr, "cannot read %s (build demo_install)\n", strCfg.c_str());
        return 2;
    }
    CGlobalVar var;
    var.szProgramDir = strBin + "/";
    var.Skins = {SkinEntry{"bench", "dark"}};
    LoadKbSection(ini, var);
    CBackgroundWnd wnd(QImage(QString::fromStdString(strBin + "/dark/main_nr.png")));
    wnd.resize(1000, 650);
    auto* pDlg = new CKBColorDlg(&wnd, var);
    pDlg->move(var.Dev.Kb.rcKB.left, var.Dev.Kb.rcKB.top);
    wnd.show();
    std::printf("picture %dx%d, %d keys, platform %s\n", pDlg->width(), pDlg->height(),
                pDlg->Animator().KeyCount(), qPrintable(QGuiApplication::platformName()));

    RunEventLoopFor(500);
    const double dIdle = PercentOfOneCoreOver(2000);

    CKbPreviewInput in;
    in.nCode = nEffect;
    in.nSpeed = nSpeed;
    in.nBrightness = 4;
    in.dwColour = 0x00FF80;
    in.bOption = bOption;
    CKbRandom rnd(uint32_t(time(nullptr)));
    pDlg->SetPreview(KbPreview::Build(var.Dev.Kb, in, rnd));
    if (!pDlg->HasPreview()) {
        std::fprintf(stderr, "effect %d has no preview\n", nEffect);
        return 2;
    }
    // The picture's paints: at most one per screen refresh whatever the effect's step.
    struct CPaints : QObject {
        int n = 0;
        bool eventFilter(QObject*, QEvent* pEvent) override {
            n += pEvent->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } paints;
    pDlg->installEventFilter(&paints);
    RunEventLoopFor(500);
    const int nFrames0 = pDlg->FrameCount();
    const int nPaints0 = paints.n;
    const double t0 = WallSeconds(), c0 = ProcessCpuSeconds();
    RunEventLoopFor(nSeconds * 1000);
    const double dWall = WallSeconds() - t0, dCpu = ProcessCpuSeconds() - c0;
    const int nFrames = pDlg->FrameCount() - nFrames0;
    const int nPaints = paints.n - nPaints0;
    const double dShare = dCpu / dWall * 100.0;
    std::printf("effect %d at speed %d (%d ms frames), %.1f s: %d frames (%.1f per second)\n",
                nEffect, nSpeed, pDlg->FrameInterval(), dWall, nFrames, nFrames / dWall);
    std::printf("%d paints (%.1f per second; the screen refreshes every %d ms)\n", nPaints,
                nPaints / dWall, pDlg->RefreshInterval());
    std::printf("process CPU %.3f s = %.2f %% of one core (idle window %.2f %%), %.0f us per "
                "frame\n",
                dCpu, dShare, dIdle, nFrames > 0 ? dCpu / nFrames * 1e6 : 0.0);
    std::printf("target below 2 %% of one core: %s\n", dShare < 2.0 ? "met" : "NOT met");
    if (!strGrab.empty() && !pDlg->grab().save(QString::fromStdString(strGrab)))
        std::fprintf(stderr, "cannot save %s\n", strGrab.c_str());
    return 0;
}
