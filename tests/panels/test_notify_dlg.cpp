// The notification pop-up: its lines in three or four rows, its size and place, the hold
// and the fade in real timer ticks, a new notification during the fade, and that it never
// takes the keyboard.
#include <QElapsedTimer>
#include <QTest>
#include <cmath>

#include "panels/NotifyDlg.h"
#include "support/QtPump.h"
#include "widgets/DesktopNotifier.h"
#include "widgets/SkinImage.h"
#include "widgets/WidgetFixture.h"

namespace {

const QColor kClrNotifyBkg(5, 5, 5);

class NotifyDlgTest : public CWidgetTest {
protected:
    void SetUp() override {
        CWidgetTest::SetUp();
        Image("notify.png", QSize(180, 180), kClrNotifyBkg);
        m_pParent->move(100, 80);
        m_pParent->show();
    }
    // Whether the text colour shows anywhere in a rectangle of the window.
    static bool HasText(CNotifyDlg& dlg, const QRect& rc) {
        const QImage img = dlg.grab().toImage();
        const QColor clrText = ColorFromRef(CNotifyDlg::kTextColour);
        for (int y = rc.top(); y <= rc.bottom(); ++y)
            for (int x = rc.left(); x <= rc.right(); ++x)
                if (img.pixelColor(x, y) == clrText)
                    return true;
        return false;
    }
    static bool WaitHidden(CNotifyDlg& dlg) {
        return PumpUntil([&] { return !dlg.isVisible(); }, 5000);
    }
    static std::vector<int> FullFade() {
        std::vector<int> v;
        for (int a = 200; a >= 20; a -= 10)
            v.push_back(a);
        return v;
    }
};

TEST_F(NotifyDlgTest, LinesTakeThreeOrFourRows) {
    struct Case {
        const char *pszLevel, *pszValue, *pszValue2, *pszMode;
        int nRows;
        std::vector<bool> vRowHasText;
    } const aCases[] = {
        {"DPI-3", "1600", "", "Mode 2", 3, {true, true, true}},
        {"DPI-1", "X 800", "Y 400", "Mode 1", 4, {true, true, true, true}},
        {"DPI-2", "800", "", "", 3, {true, true, false}},
        {"", "X 800", "Y 1200", "", 4, {false, true, true, false}},
    };
    CNotifyDlg dlg(m_pParent, 50, 50);
    for (const Case& c : aCases) {
        dlg.ShowTexts(c.pszLevel, c.pszValue, c.pszValue2, c.pszMode);
        EXPECT_EQ(dlg.Rows(), c.nRows) << c.pszValue;
        EXPECT_EQ(dlg.Line(CNotifyDlg::LINE_FIRST).toStdString(), c.pszLevel);
        EXPECT_EQ(dlg.Line(CNotifyDlg::LINE_MAIN).toStdString(), c.pszValue);
        EXPECT_EQ(dlg.Line(CNotifyDlg::LINE_SECOND).toStdString(), c.pszValue2);
        EXPECT_EQ(dlg.Line(CNotifyDlg::LINE_LAST).toStdString(), c.pszMode);
        for (int r = 0; r < c.nRows; ++r) {
            const QRect rc = dlg.RowRect(r);
            EXPECT_EQ(rc.height(), 180 / c.nRows);
            EXPECT_EQ(HasText(dlg, rc), c.vRowHasText[size_t(r)]) << c.pszValue << " row " << r;
        }
    }
    // Overlong texts keep their first 259 characters.
    dlg.Show(std::string(300, 'a'), "1", "", "");
    EXPECT_EQ(dlg.Line(CNotifyDlg::LINE_FIRST).size(), 259);
}

TEST_F(NotifyDlgTest, SizeFromTheImageAndPlace) {
    {
        CNotifyDlg dlg(m_pParent, 50, 60);
        dlg.Show("DPI-1", "800", "");
        EXPECT_EQ(dlg.size(), QSize(180, 180));
        EXPECT_EQ(dlg.pos(), m_pParent->mapToGlobal(QPoint(50, 60))) << "the given point";
        EXPECT_EQ(dlg.grab().toImage().pixelColor(2, 2), kClrNotifyBkg) << "drawn from the image";
    }
    Image("notify.png", QSize(240, 120), kClrNotifyBkg);
    for (QPoint pt : {QPoint(0, 0), QPoint(50, 0), QPoint(0, 60)}) {
        CNotifyDlg dlg(m_pParent, pt.x(), pt.y());
        dlg.Show("DPI-1", "800", "");
        EXPECT_EQ(dlg.size(), QSize(240, 120));
        // The 800 x 600 window's centre is the pop-up's.
        EXPECT_EQ(dlg.pos(), m_pParent->mapToGlobal(QPoint(400 - 120, 300 - 60)))
            << "centred over the window unless both coordinates are given";
    }
    m_dir.Write("skins/notify.png", "");
    CNotifyDlg dlg(m_pParent, 50, 50);
    dlg.Show("DPI-1", "800", "");
    EXPECT_EQ(dlg.size(), QSize(180, 180)) << "without its image";
    EXPECT_TRUE(HasText(dlg, dlg.RowRect(1)));
}

// 400 ms at alpha 200, then one tick every 20 ms: 200, 190, ..., 20, hidden on the last.
TEST_F(NotifyDlgTest, HoldsThenFadesInNineteenTicks) {
    CNotifyDlg dlg(m_pParent, 50, 50);
    QElapsedTimer clock;
    clock.start();
    dlg.Show("DPI-2", "1600", "Mode 1");
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_NEAR(dlg.windowOpacity(), 200 / 255.0, 0.01);
    EXPECT_TRUE(dlg.IsHolding());
    EXPECT_FALSE(dlg.isActiveWindow()) << "showing never takes the focus";
    ASSERT_TRUE(PumpUntil([&] { return !dlg.FadeApplied().empty(); }, 5000));
    EXPECT_GE(clock.elapsed(), CNotifyDlg::kHoldMs) << "the fade waits for the hold";
    ASSERT_TRUE(WaitHidden(dlg));
    EXPECT_GE(clock.elapsed(), CNotifyDlg::kHoldMs + 18 * CNotifyDlg::kFadeMs);
    EXPECT_EQ(dlg.FadeApplied(), FullFade());
    EXPECT_FALSE(dlg.IsFading());
    QTest::qWait(100);
    EXPECT_EQ(dlg.FadeApplied().size(), 19u) << "no tick after the hide";
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(NotifyDlgTest, ShowDuringTheFadeStartsOver) {
    CNotifyDlg dlg(m_pParent, 50, 50);
    dlg.Show("DPI-1", "800", "Mode 1");
    ASSERT_TRUE(PumpUntil([&] { return dlg.FadeApplied().size() >= 5; }, 5000));
    ASSERT_TRUE(dlg.isVisible());
    dlg.Show("DPI-2", "1600", "Mode 1");
    EXPECT_EQ(dlg.Alpha(), 200);
    EXPECT_NEAR(dlg.windowOpacity(), 200 / 255.0, 0.01);
    EXPECT_TRUE(dlg.IsHolding());
    EXPECT_FALSE(dlg.IsFading());
    EXPECT_TRUE(dlg.FadeApplied().empty());
    EXPECT_EQ(dlg.Line(CNotifyDlg::LINE_MAIN).toStdString(), "1600");
    ASSERT_TRUE(WaitHidden(dlg));
    EXPECT_EQ(dlg.FadeApplied(), FullFade()) << "a whole fade again";
    EXPECT_EQ(dlg.ShownCount(), 2);
}

TEST_F(NotifyDlgTest, NeverTakesKeysOrClicks) {
    CNotifyDlg dlg(m_pParent, 50, 50);
    dlg.Show("DPI-1", "800", "");
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Space, Qt::Key_F4, Qt::Key_A}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        EXPECT_TRUE(QApplication::sendEvent(&dlg, &press)) << key;
        EXPECT_TRUE(QApplication::sendEvent(&dlg, &release)) << key;
    }
    QKeyEvent alt(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier);
    QApplication::sendEvent(&dlg, &alt);
    EXPECT_TRUE(dlg.isVisible()) << "no key closes it";
    const Qt::WindowFlags f = dlg.windowFlags();
    EXPECT_TRUE(f.testFlag(Qt::WindowTransparentForInput)) << "clicks go through";
    EXPECT_TRUE(f.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(f.testFlag(Qt::WindowDoesNotAcceptFocus));
}

// Where a window of its own could not stay on top or be placed (Wayland), the notification is
// drawn inside the shown main window, fades by painting while the window's own opacity stays
// untouched, and lets clicks reach the control under it; while the main window is not seen,
// nothing of the program shows and the lines go to the desktop's notification service.
TEST_F(NotifyDlgTest, OnWaylandInsideTheMainWindowOrToTheDesktop) {
    auto* pClickable = new QWidget(m_pParent);
    pClickable->setGeometry(60, 60, 40, 40);
    pClickable->setFocusPolicy(Qt::StrongFocus);
    pClickable->show();
    CNotifyDlg* pDlg = new CNotifyDlg(m_pParent, 50, 50); // the main window owns it once inside
    pDlg->SetPlatformName("wayland");
    pDlg->Show("DPI-2", "1600", "Mode 1");
    EXPECT_EQ(pDlg->Route(), ENotifyRoute::InsideMain);
    EXPECT_FALSE(pDlg->isWindow()) << "no window of its own for the compositor to place";
    EXPECT_EQ(pDlg->parentWidget(), m_pParent->window());
    EXPECT_TRUE(pDlg->isVisible());
    EXPECT_EQ(pDlg->pos(), QPoint(50, 50)) << "the given point, in the main window";
    const QImage imgFull = m_pParent->grab().toImage();
    EXPECT_EQ(pDlg->childAt(10, 10), nullptr);
    EXPECT_EQ(m_pParent->childAt(70, 70), pClickable) << "a click there reaches the control";
    ASSERT_TRUE(PumpUntil([&] { return pDlg->FadeApplied().size() >= 10; }, 5000));
    EXPECT_DOUBLE_EQ(pDlg->windowOpacity(), 1.0) << "faded by painting, not by the window";
    const QImage imgFading = m_pParent->grab().toImage();
    EXPECT_NE(imgFading.pixelColor(55, 55), imgFull.pixelColor(55, 55)) << "the paint fades";
    ASSERT_TRUE(WaitHidden(*pDlg));
    EXPECT_EQ(pDlg->FadeApplied(), FullFade());

    // A bus that is not there: the notes are tried and fail (the service itself is tested
    // with a stand-in of its own).
    auto* pNotifier = new CDesktopNotifier(QDBusConnection(QStringLiteral("none")), "Velkin",
                                           "org.velkin.Velkin");
    pDlg->SetDesktopNotifier(pNotifier);
    m_pParent->hide();
    pDlg->Show("DPI-3", "3200", "Mode 1");
    EXPECT_EQ(pDlg->Route(), ENotifyRoute::DesktopService);
    EXPECT_FALSE(pDlg->isVisible());
    EXPECT_EQ(pNotifier->Failed(), 1) << "the lines went to the desktop's service";
    m_pParent->show();
    m_pParent->showMinimized();
    pDlg->Show("DPI-1", "800", "Mode 1");
    EXPECT_EQ(pDlg->Route(), ENotifyRoute::DesktopService) << "a minimised window is not seen";
    EXPECT_EQ(pNotifier->Failed(), 2);

    // X11 keeps its top-most window of its own.
    CNotifyDlg x11(m_pParent, 50, 50);
    x11.SetPlatformName("xcb");
    m_pParent->showNormal();
    x11.Show("DPI-1", "800", "");
    EXPECT_EQ(x11.Route(), ENotifyRoute::OwnWindow);
    EXPECT_TRUE(x11.isWindow());
}

} // namespace
