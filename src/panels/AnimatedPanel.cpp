#include "panels/AnimatedPanel.h"

#include <QEvent>

CAnimatedPanel::CAnimatedPanel(QWidget* pParent, const char* pszName, QSize szPanel)
    : CPanelBase(pParent, pszName, szPanel) {
    connect(&m_timer, &QTimer::timeout, this, &CAnimatedPanel::OnFrameTimer);
}

bool CAnimatedPanel::IsFrozen() const {
    const QWidget* pWindow = window();
    return IsBusy() || !isVisible() || (pWindow && pWindow->isMinimized());
}

void CAnimatedPanel::StartFrames(int nInterval) {
    m_timer.stop();
    m_bPaused = false;
    m_nInterval = nInterval > 0 ? nInterval : 0;
    if (m_nInterval > 0)
        m_timer.start(m_nInterval);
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
    if (m_bPaused && !IsFrozen() && m_nInterval > 0) {
        m_bPaused = false;
        m_timer.start(m_nInterval);
    }
}

void CAnimatedPanel::OnFrameTimer() {
    if (IsFrozen()) {
        // Asleep until it thaws.
        m_timer.stop();
        m_bPaused = true;
        return;
    }
    OnFrame();
}
