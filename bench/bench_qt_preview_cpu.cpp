// CPU cost of the mouse picture's light preview: a real CKeyMarkDlg in a window of the main
// window's size plays the wave (type 5, a frame every 20 ms) for 10 seconds, and the process
// CPU time over that run is printed as a share of one core. Target: below 2 %.
//
//   bench_qt_preview_cpu [--seconds=N] [--skin=DIR] [--effect=N] [--grab=FILE.png]
//
// --effect plays another of the lighting panel's effects (0 is the wave); --grab saves what
// the panel shows at the end of the run, to look at.
// DIR is a skin folder holding mouse/mouse_nr.png, mouse/mouse_dn.png and ms_mk.skn; by
// default the demo skin "dark" drawn beside the executables (<build>/bin/dark/), and when
// that is missing a synthetic 360 × 380 picture with a generous lit area. Qt's platform is
// offscreen unless QT_QPA_PLATFORM (or -platform) says otherwise, e.g. xcb under Xvfb.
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
#include <iterator>
#include <string>
#include <utility>

#include "CpuShare.h"
#include "config/GlobalVar.h"
#include "panels/KeyMarkDlg.h"
#include "preview/MsPreviewBuilders.h"
#include "support/TestDirs.h"

namespace {

// A stand-in for the demo skin: the picture, its pressed copy and a mask lighting a ring
// and a broad band, more than the demo lights.
void WriteSyntheticSkin(const std::string& strDir) {
    QDir().mkpath(QString::fromStdString(strDir + "mouse"));
    QImage pic(360, 380, QImage::Format_ARGB32);
    pic.fill(QColor(40, 44, 52));
    pic.save(QString::fromStdString(strDir + "mouse/mouse_nr.png"));
    pic.fill(QColor(60, 120, 200));
    pic.save(QString::fromStdString(strDir + "mouse/mouse_dn.png"));
    QImage mask(360, 380, QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 255), 12.0));
    p.drawEllipse(QRectF(140, 240, 80, 80));
    p.fillRect(QRect(90, 330, 180, 30), QColor(255, 255, 255, 200));
    p.end();
    mask.save(QString::fromStdString(strDir + "ms_mk.skn"), "PNG");
}

} // namespace

using namespace CpuShare;

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    int nSeconds = 10;
    std::string strSkin, strGrab;
    int nEffect = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--seconds=", 10) == 0)
            nSeconds = std::max(1, std::atoi(argv[i] + 10));
        else if (std::strncmp(argv[i], "--skin=", 7) == 0)
            strSkin = argv[i] + 7;
        else if (std::strncmp(argv[i], "--effect=", 9) == 0)
            nEffect = std::atoi(argv[i] + 9);
        else if (std::strncmp(argv[i], "--grab=", 7) == 0)
            strGrab = argv[i] + 7;
    }
    CTempDir tmp;
    if (strSkin.empty()) {
        const QString strDemo =
            QFileInfo(QCoreApplication::applicationDirPath() + "/../bin/dark/").absoluteFilePath();
        if (QFileInfo::exists(strDemo + "/ms_mk.skn"))
            strSkin = strDemo.toStdString();
    }
    if (strSkin.empty()) {
        strSkin = tmp.Path() + "skin/";
        WriteSyntheticSkin(strSkin);
        std::printf("skin: synthetic 360x380 picture (demo skin not built)\n");
    } else {
        std::printf("skin: %s\n", strSkin.c_str());
    }
    if (strSkin.back() != '/')
        strSkin += '/';

    // The skin folder stands as the program folder's only skin.
    CGlobalVar var;
    const QDir dirSkin(QString::fromStdString(strSkin));
    var.szProgramDir = QFileInfo(dirSkin.absolutePath()).path().toStdString() + "/";
    var.Skins = {SkinEntry{"bench", dirSkin.dirName().toStdString()}};
    var.Dev.Ms.ShowEffect = 1;
    const uint32_t aTail[] = {0x0000FF, 0x00FFFF, 0xFF0000};
    std::copy(std::begin(aTail), std::end(aTail), var.Dev.Ms.clrEffectTail);

    QImage imgBkg(QString::fromStdString(strSkin + "main_nr.png"));
    if (imgBkg.isNull()) {
        imgBkg = QImage(1000, 650, QImage::Format_ARGB32_Premultiplied);
        imgBkg.fill(QColor(20, 22, 27));
    }
    CBackgroundWnd wnd(imgBkg);
    wnd.resize(imgBkg.size());
    auto* pDlg = new CKeyMarkDlg(&wnd, var);
    pDlg->move(var.ptMsMarkDlg.x, var.ptMsMarkDlg.y);
    wnd.show();
    if (!pDlg->HasLightMask()) {
        std::fprintf(stderr, "no light mask in %s: nothing to measure\n", strSkin.c_str());
        return 2;
    }
    std::printf("picture %dx%d, platform %s\n", pDlg->width(), pDlg->height(),
                qPrintable(QGuiApplication::platformName()));

    // The window alone, then the same window with the wave playing.
    RunEventLoopFor(500);
    const double dIdle = PercentOfOneCoreOver(2000);

    CMsPreviewChoice choice;
    choice.nEffect = nEffect;
    choice.vColours = {0x0000FF, 0xFF8000};
    pDlg->SetPreview(BuildMsEffectPreview(choice, 0x13, var.Dev.Ms.clrEffectTail,
                                          std::size(var.Dev.Ms.clrEffectTail)));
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
    std::printf("target below 2 %% of one core: %s\n", dShare < 2.0 ? "met" : "NOT met");
    if (!strGrab.empty() && !pDlg->grab().save(QString::fromStdString(strGrab)))
        std::fprintf(stderr, "cannot save %s\n", strGrab.c_str());
    return 0;
}
