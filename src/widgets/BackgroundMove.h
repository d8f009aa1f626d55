#pragma once
// Moving a skinned window by dragging its background, as its caption would: on Wayland the
// compositor's interactive move (a client cannot place its windows there), elsewhere the
// window follows the pointer itself. Every skinned window keeps one and hands it its
// left-button press, the moves and the release.
#include <QPoint>

class QMouseEvent;
class QWidget;

class CBackgroundMove {
public:
    // A left press on the background of pWindow's top-level window.
    void Press(QWidget* pWindow, QMouseEvent* pEvent);
    void Move(QWidget* pWindow, QMouseEvent* pEvent);
    void Release() { m_bDragging = false; }
    bool IsDragging() const { return m_bDragging; }

private:
    bool m_bDragging = false;
    QPoint m_ptDrag;
};
