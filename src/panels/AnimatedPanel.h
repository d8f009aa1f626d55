#pragma once
// CAnimatedPanel: a device picture that plays a light effect frame by frame. Its frame clock
// sleeps while the panel is frozen (busy, hidden, or its window minimised) instead of waking
// many times a second for nothing, and wakes again when the panel thaws. An effect that steps
// faster than the screen refreshes is stepped in time but drawn once per refresh: the clock
// ticks at the refresh and each tick runs the steps that fell due meanwhile.
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>

#include "panels/PanelBase.h"

class CGlobalVar;
class CPreviewCanvas;

class CAnimatedPanel : public CPanelBase {
    Q_OBJECT
public:
    CAnimatedPanel(QWidget* pParent, const char* pszName, QSize szPanel);

    // Busy, hidden, or its window minimised.
    bool IsFrozen() const;
    bool IsAnimating() const { return m_timer.isActive(); }
    // The effect's step, and how often the clock wakes to step and draw.
    int FrameInterval() const { return m_nInterval; }
    int TickInterval() const { return m_timer.interval(); }
    // The screen's refresh period in milliseconds (16 where the screen does not tell).
    int RefreshInterval() const;
    void SetBusy(bool bBusy) override;

protected:
    // Steps the effect every nInterval milliseconds from now on, drawing at most once per
    // screen refresh; 0 stops the clock (a still picture).
    void StartFrames(int nInterval);
    // For frames a few milliseconds apart, which a coarse clock would bunch up.
    void SetPreciseFrames() { m_timer.setTimerType(Qt::PreciseTimer); }
    // nSteps (at least 1) steps of the effect that fell due, then one paint of what changed.
    virtual void OnFrame(int nSteps) = 0;

    // The picture's light mask: the image pszMask of var's skin, as large as the picture, whose
    // alpha gives each pixel's light weight; the lit picture imgNormal gives the colours
    // under it. Read once into canvas, which frames then use alone. A missing mask is told
    // with pszMissing where the device description asks for the preview (bTellMissing); a
    // mask of another size is told with pszWrongSize and refuses the skin. False without a
    // mask (the canvas stays empty).
    struct CMaskFiles {
        const char* pszMask;
        const char* pszPicture;
        const char* pszMissing;
        const char* pszWrongSize;
    };
    bool LoadLightMask(const CGlobalVar& var, const CMaskFiles& files, const QImage& imgPicture,
                       const QImage& imgNormal, bool bTellMissing, CPreviewCanvas& canvas);
    // img laid over the background piece (both from the panel's top-left corner).
    static QImage OverBackground(const QImage& img, const QImage& imgBkg);
    // Whether every pixel is fully opaque (a picture over a whole background piece is).
    static bool IsOpaque(const QImage& img);

    void showEvent(QShowEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void OnFrameTimer();
    void Thaw();

    void StartClock();

    QTimer m_timer;
    int m_nInterval = 0;
    QElapsedTimer m_clock; // since the last step that ran
    qint64 m_nOwedMs = 0;  // time run past the last step
    bool m_bPaused = false; // the clock stopped for a freeze
};
