// CPU cost of the pad picture's ring preview: a real CPadMarkDlg in a window of the main
// window's size plays a cell-based effect (by default the rainbow ring, whose every cell
// changes every frame, a frame each 40 ms) for 10 seconds, and the process's CPU time
// (getrusage, user and system) over that run is printed as a share of one core. Target:
// below 2 %.
//
//   bench_qt_pad_preview_cpu [--seconds=N] [--skin=DIR|--synthetic] [--effect=N]
//                            [--grab=FILE.png]
//
// --effect plays another of the pad lighting panel's effects; --grab saves what the panel
// shows at the end of the run. DIR holds pad_nr.png and pd_mk.skn; by default the demo skin
// "dark" drawn beside the executables (with the demo's ring points), and when that is missing
// a synthetic 510 × 400 pad lit along the whole ring of the default points (536 cells).
// Qt's platform is offscreen unless QT_QPA_PLATFORM (or -platform) says otherwise, e.g. xcb
// under Xvfb.
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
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
#include <utility>

#include "CpuShare.h"
#include "config/GlobalVar.h"
#include "panels/PadMarkDlg.h"
#include "preview/PadPreviewBuilders.h"
#include "support/TestDirs.h"

namespace {

// A stand-in for the demo skin: a plain pad whose mask lights the four strips of the ring of
// the default points (23, 47), (484, 372), 16 pixels wide.
void WriteSyntheticSkin(const std::string& strDir) {
    QDir().mkpath(QString::fromStdString(strDir));
    QImage pic(510, 400, QImage::Format_ARGB32);
    pic.fill(QColor(40, 44, 52));
    pic.save(QString::fromStdString(strDir + "pad_nr.png"));
    QImage mask(510, 400, QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    QPainter p(&mask);
    const QColor clr(255, 255, 255, 230);
    p.fillRect(QRect(QPoint(15, 31), QPoint(491, 46)), clr);
    p.fillRect(QRect(QPoint(7, 47), QPoint(22, 371)), clr);
    p.fillRect(QRect(QPoint(15, 372), QPoint(491, 387)), clr);
    p.fillRect(QRect(QPoint(484, 47), QPoint(499, 371)), clr);
    p.end();
    mask.save(QString::fromStdString(strDir + "pd_mk.skn"), "PNG");
}

} // namespace

using namespace CpuShare;

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    int nSeconds = 10;
    std::string strSkin, strGrab;
    int nEffect = 6;
    bool bSynthetic = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--seconds=", 10) == 0)
            nSeconds = std::max(1, std::atoi(argv[i] + 10));
        else if (std::strncmp(argv[i], "--skin=", 7) == 0)
            strSkin = argv[i] + 7;
        else if (std::strncmp(argv[i], "--effect=", 9) == 0)
            nEffect = std::atoi(argv[i] + 9);
        else if (std::strncmp(argv[i], "--grab=", 7) == 0)
            strGrab = argv[i] + 7;
        else if (std::strcmp(argv[i], "--synthetic") == 0)
            bSynthetic = true;
    }
    CGlobalVar var;
    PadDesc& pad = var.Dev.Pad;
    pad.ShowEffect = 1;
    pad.ptPadDlg = {360, 100};
    pad.EftGridW = 16;
    CTempDir tmp;
    if (strSkin.empty() && !bSynthetic) {
        const QString strDemo =
            QFileInfo(QCoreApplication::applicationDirPath() + "/../bin/dark/").absoluteFilePath();
        if (QFileInfo::exists(strDemo + "/pd_mk.skn")) {
            strSkin = strDemo.toStdString();
            // The demo installation's ring.
            pad.ptEft1 = {26, 68};
            pad.ptEft2 = {334, 192};
        }
    }
    if (strSkin.empty()) {
        strSkin = tmp.Path() + "skin/";
        WriteSyntheticSkin(strSkin);
        pad.ptEft1 = {23, 47};
        pad.ptEft2 = {484, 372};
        std::printf("skin: synthetic 510x400 pad (demo skin not built)\n");
    } else {
        std::printf("skin: %s\n", strSkin.c_str());
    }
    if (strSkin.back() != '/')
        strSkin += '/';
    const QDir dirSkin(QString::fromStdString(strSkin));
    var.szProgramDir = QFileInfo(dirSkin.absolutePath()).path().toStdString() + "/";
    var.Skins = {SkinEntry{"bench", dirSkin.dirName().toStdString()}};

    QImage imgBkg(QString::fromStdString(strSkin + "main_nr.png"));
    if (imgBkg.isNull()) {
        imgBkg = QImage(1000, 650, QImage::Format_ARGB32_Premultiplied);
        imgBkg.fill(QColor(20, 22, 27));
    }
    CBackgroundWnd wnd(imgBkg);
    wnd.resize(std::max(imgBkg.width(), 900), std::max(imgBkg.height(), 520));
    auto* pDlg = new CPadMarkDlg(&wnd, var);
    pDlg->move(pad.ptPadDlg.x, pad.ptPadDlg.y);
    wnd.show();
    if (!pDlg->HasLightMask()) {
        std::fprintf(stderr, "no light mask in %s: nothing to measure\n", strSkin.c_str());
        return 2;
    }
    std::printf("picture %dx%d, %d ring cells, platform %s\n", pDlg->width(), pDlg->height(),
                pDlg->Ring().Count(), qPrintable(QGuiApplication::platformName()));

    RunEventLoopFor(500);
    const double dIdle = PercentOfOneCoreOver(2000);

    CPadPreviewChoice choice;
    choice.nEffect = nEffect;
    choice.nSpeed = 8;
    choice.vColours = {0x0000FF, 0xFF8000, 0x00FF00};
    pDlg->SetPreview(BuildPadEffectPreview(choice));
    RunEventLoopFor(500);
    const int nFrames0 = pDlg->FrameCount();
    const double t0 = WallSeconds(), c0 = ProcessCpuSeconds();
    RunEventLoopFor(nSeconds * 1000);
    const double dWall = WallSeconds() - t0, dCpu = ProcessCpuSeconds() - c0;
    const int nFrames = pDlg->FrameCount() - nFrames0;
    const double dShare = dCpu / dWall * 100.0;
    std::printf("effect %d (type %d, %d ms frames), %.1f s: %d frames (%.1f per second)\n", nEffect,
                pDlg->Animator().Block().Type(), pDlg->Animator().Interval(), dWall, nFrames,
                nFrames / dWall);
    std::printf("process CPU %.3f s = %.2f %% of one core (idle window %.2f %%), %.0f us per "
                "frame\n",
                dCpu, dShare, dIdle, nFrames > 0 ? dCpu / nFrames * 1e6 : 0.0);
    std::printf("CPU/wall ratio %.4f; target below 2 %% of one core: %s\n", dCpu / dWall,
                dShare < 2.0 ? "met" : "NOT met");
    if (!strGrab.empty() && !pDlg->grab().save(QString::fromStdString(strGrab)))
        std::fprintf(stderr, "cannot save %s\n", strGrab.c_str());
    return 0;
}
