/*
 * Drives a panel's light effect from a QTimer. StartClock ticks at the slower of the effect's step
 * and the screen refresh, and OnFrameTimer hands the steps that fell due to OnFrame. A tick that
 * finds the panel frozen stops the timer and sets m_bPaused. SetBusy, showEvent and the window's
 * state changes then call Thaw, which restarts the clock once nothing freezes it.
 */
#include "panels/AnimatedPanel.h"

#include <QEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <vector>

#include "config/GlobalVar.h"
#include "config/Log.h"
#include "platform/MessageBox.h"
#include "preview/PreviewCanvas.h"
#include "widgets/SkinImage.h"

CAnimatedPanel::CAnimatedPanel(QWidget* pParent, const char* pszName, QSize szPanel)
    : CPanelBase(pParent, pszName, szPanel) {
    connect(&m_timer, &QTimer::timeout, this, &CAnimatedPanel::OnFrameTimer);
}

bool CAnimatedPanel::IsFrozen() const {
    const QWidget* pWindow = window();
    return IsBusy() || !isVisible() || (pWindow && pWindow->isMinimized());
}

int CAnimatedPanel::RefreshInterval() const {
    const QScreen* pScreen = screen();
    const double dHz = pScreen ? pScreen->refreshRate() : 0.0;
    // A screen that claims more than 240 Hz or none at all is taken as a common 60 Hz one.
    if (dHz < 1.0 || dHz > 240.0)
        return 16;
    return std::max(1, int(1000.0 / dHz));
}

void CAnimatedPanel::StartFrames(int nInterval) {
    m_timer.stop();
    m_bPaused = false;
    m_nInterval = nInterval > 0 ? nInterval : 0;
    if (m_nInterval > 0)
        StartClock();
}

void CAnimatedPanel::StartClock() {
    // The owed time restarts at zero, so time spent stopped or frozen is not replayed as steps.
    m_nOwedMs = 0;
    m_clock.start();
    // A 5 ms effect on a 60 Hz screen ticks every 16 ms; a 40 ms effect ticks every 40 ms.
    m_timer.start(std::max(m_nInterval, RefreshInterval()));
}

void CAnimatedPanel::SetBusy(bool bBusy) {
    CPanelBase::SetBusy(bBusy);
    Thaw();
}

void CAnimatedPanel::showEvent(QShowEvent* pEvent) {
    CPanelBase::showEvent(pEvent);
    // The window's minimising reaches only the window itself.
    if (QWidget* pWindow = window(); pWindow != this)
        pWindow->installEventFilter(this);
    Thaw();
}

bool CAnimatedPanel::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pWatched == window() &&
        (pEvent->type() == QEvent::WindowStateChange || pEvent->type() == QEvent::Show))
        QMetaObject::invokeMethod(
            this, [this] { Thaw(); }, Qt::QueuedConnection);
    return CPanelBase::eventFilter(pWatched, pEvent);
}

void CAnimatedPanel::Thaw() {
    // Only a clock stopped by a freeze restarts. After StartFrames(0), m_nInterval is 0, so the
    // clock stays stopped.
    if (m_bPaused && !IsFrozen() && m_nInterval > 0) {
        m_bPaused = false;
        StartClock();
    }
}

void CAnimatedPanel::OnFrameTimer() {
    if (IsFrozen()) {
        // Asleep until it thaws.
        m_timer.stop();
        m_bPaused = true;
        return;
    }
    // A clock as slow as the effect steps once a tick; a faster effect runs the steps that
    // fell due since the last tick, at most a second's worth after a late tick.
    int nSteps = 1;
    // m_nInterval is above 0 whenever the timer runs. With a 5 ms step and 16 ms ticks, 16 ms owed
    // gives 3 steps with 1 ms carried. The next tick 17 ms later has 18 owed, so 3 steps with 3
    // carried. Each tick runs at most 1000 / m_nInterval + 1 steps, which is 201 here.
    if (m_timer.interval() > m_nInterval) {
        m_nOwedMs += m_clock.restart();
        nSteps = int(std::min<qint64>(m_nOwedMs / m_nInterval, 1000 / m_nInterval + 1));
        m_nOwedMs = nSteps * qint64(m_nInterval) > m_nOwedMs ? 0 : m_nOwedMs - nSteps * qint64(m_nInterval);
        // An early tick with less than one step owed draws nothing and keeps what it owes.
        if (nSteps < 1)
            return;
    }
    OnFrame(nSteps);
}

bool CAnimatedPanel::LoadLightMask(const CGlobalVar& var, const CMaskFiles& files,
                                   const QImage& imgPicture, const QImage& imgNormal,
                                   bool bTellMissing, CPreviewCanvas& canvas) {
    // Cleared first, so every false return leaves the canvas empty.
    canvas.Clear();
    // Without a picture there is nothing to light; the missing picture is in the log.
    if (imgPicture.isNull())
        return false;
    const QImage imgMask = LoadSkinImage(GetSkinDir(var), files.pszMask);
    if (imgMask.isNull()) {
        if (bTellMissing)
            PlatformMessageBox("", files.pszMissing);
        return false;
    }
    if (imgMask.size() != imgPicture.size()) {
        LogPrint("%s is %dx%d, %s %dx%d", files.pszMask, imgMask.width(), imgMask.height(),
                 files.pszPicture, imgPicture.width(), imgPicture.height());
        PlatformMessageBox("", files.pszWrongSize);
        RefuseSkin(true);
        return false;
    }
    const int w = imgMask.width(), h = imgMask.height();
    // Both images are premultiplied, so a translucent pixel of imgNormal gives darker colour
    // bytes.
    const QImage imgAlpha = imgMask.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage imgRgb = imgNormal.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    std::vector<uint8_t> vWeights(static_cast<size_t>(w) * static_cast<size_t>(h));
    std::vector<uint8_t> vRgb(vWeights.size() * 3);
    for (int y = 0; y < h; ++y) {
        const auto* pA = reinterpret_cast<const QRgb*>(imgAlpha.constScanLine(y));
        const auto* pP = reinterpret_cast<const QRgb*>(imgRgb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            // Pixels are row-major with three colour bytes each. In a 100-wide mask, pixel (2,1)
            // has i = 102, with its colour at vRgb 306..308.
            const size_t i =
                static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
            vWeights[i] = static_cast<uint8_t>(qAlpha(pA[x]));
            vRgb[i * 3] = static_cast<uint8_t>(qRed(pP[x]));
            vRgb[i * 3 + 1] = static_cast<uint8_t>(qGreen(pP[x]));
            vRgb[i * 3 + 2] = static_cast<uint8_t>(qBlue(pP[x]));
        }
    }
    canvas.Set(w, h, vWeights.data(), vRgb.data());
    return true;
}

QImage CAnimatedPanel::OverBackground(const QImage& img, const QImage& imgBkg) {
    if (img.isNull())
        return QImage();
    QImage out(img.size(), QImage::Format_ARGB32_Premultiplied);
    // The transparent fill keeps uncovered areas clear. The background is drawn first, so img lies
    // on top.
    out.fill(Qt::transparent);
    QPainter p(&out);
    if (!imgBkg.isNull())
        p.drawImage(0, 0, imgBkg);
    p.drawImage(0, 0, img);
    return out;
}

bool CAnimatedPanel::IsOpaque(const QImage& img) {
    if (img.isNull())
        return false;
    // An image without an alpha channel is opaque without a scan. Otherwise every pixel's alpha
    // must be 255.
    if (!img.hasAlphaChannel())
        return true;
    const QImage argb = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(p[x]) != 255)
                return false;
    }
    return true;
}
