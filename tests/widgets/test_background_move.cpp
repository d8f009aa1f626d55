// Dragging a skinned window's background moves the window by the pointer's way where the
// program places its windows itself (X11; offscreen here); moves after the release leave it
// where it is.
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "widgets/BackgroundMove.h"

namespace {

class CDragged : public QWidget {
public:
    CBackgroundMove m_move;

protected:
    // Every mouse handler forwards to the one CBackgroundMove, which keeps the drag state between
    // press, moves and release.
    void mousePressEvent(QMouseEvent* p) override { m_move.Press(this, p); }
    void mouseMoveEvent(QMouseEvent* p) override { m_move.Move(this, p); }
    void mouseReleaseEvent(QMouseEvent*) override { m_move.Release(); }
};

// The local position is derived from the global one, which is what the move code is expected to
// use. Moves carry no changed button, while press and release name the left one. buttons is what
// is held afterwards.
void Send(QWidget* p, QEvent::Type e, QPoint ptGlobal, Qt::MouseButtons buttons) {
    QMouseEvent ev(e, p->mapFromGlobal(QPointF(ptGlobal)), QPointF(ptGlobal),
                   e == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(p, &ev);
}

TEST(BackgroundMove, TheWindowFollowsTheDragOfItsBackground) {
    CDragged w;
    w.setGeometry(200, 150, 300, 200);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QPoint ptStart = w.frameGeometry().topLeft();
    const QPoint ptPress = ptStart + QPoint(20, 15);
    Send(&w, QEvent::MouseButtonPress, ptPress, Qt::LeftButton);
    EXPECT_TRUE(w.m_move.IsDragging());
    Send(&w, QEvent::MouseMove, ptPress + QPoint(30, 10), Qt::LeftButton);
    Send(&w, QEvent::MouseMove, ptPress + QPoint(60, 40), Qt::LeftButton);
    // Each move is measured from the press point, not from the previous move. The window ends at
    // +(60,40), not at the sum (90,50).
    EXPECT_EQ(w.frameGeometry().topLeft(), ptStart + QPoint(60, 40));
    Send(&w, QEvent::MouseButtonRelease, ptPress + QPoint(60, 40), Qt::NoButton);
    EXPECT_FALSE(w.m_move.IsDragging());
    // With the drag ended, a later move, with no button held, must leave the window where it is.
    Send(&w, QEvent::MouseMove, ptPress + QPoint(200, 200), Qt::NoButton);
    EXPECT_EQ(w.frameGeometry().topLeft(), ptStart + QPoint(60, 40)) << "not after the release";
}

} // namespace
