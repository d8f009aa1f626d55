#include "widgets/BackgroundMove.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include "platform/DesktopSession.h"

void CBackgroundMove::Press(QWidget* pWindow, QMouseEvent* pEvent) {
    m_bDragging = false;
    QWidget* pTop = pWindow->window();
    const EDisplayServer eServer = DisplayServerOf(QGuiApplication::platformName().toStdString());
    if (BackgroundMoveWay(eServer) == EMoveWay::SystemMove) {
        // The compositor follows the pointer until the button is released; the window
        // sees none of it. A compositor that refuses leaves the window where it is, which
        // is all a Wayland client could do anyway.
        if (QWindow* pHandle = pTop->windowHandle())
            pHandle->startSystemMove();
        return;
    }
    m_bDragging = true;
    m_ptDrag = pEvent->globalPosition().toPoint() - pTop->frameGeometry().topLeft();
}

void CBackgroundMove::Move(QWidget* pWindow, QMouseEvent* pEvent) {
    if (m_bDragging)
        pWindow->window()->move(pEvent->globalPosition().toPoint() - m_ptDrag);
}
