// The keyboard picture playing the lighting panel's effect in the real window with the
// simulated keyboard: effects chosen from the panel's list with the mouse, keys typed on the
// window, the window busy or hidden.
#include <QTest>
#include <algorithm>
#include <vector>

#include "MainWindowFixture.h"
#include "panels/KeyboardPanels.h"
#include "panels/LedKbDlg.h"
#include "session/Lighting.h"
#include "session/Session.h"
#include "support/QtPump.h"
#include "widgets/ComboBtn.h"
#include "widgets/WndMessage.h"
#include "widgets/menuex/MenuExWnd.h"

namespace {

// Fixture that brings the main window onto the keyboard's lighting panel and keeps pointers to
// that panel and its keyboard picture for the tests below.
class CKbPreviewTest : public CMainWindowTest {
protected:
    // The tray setting is written before Load so the loaded configuration carries it. The panel
    // and picture are fetched only after the keyboard row is clicked, and the panel must be
    // visible before any effect is chosen.
    void StartOnKeyboard() {
        SetKey("OPT", "TrayIcon", "2");
        Load();
        ASSERT_TRUE(Start()) << Log();
        m_pDlg->show();
        m_pDlg->activateWindow();
        Pump();
        ASSERT_TRUE(ClickDeviceRow(FAMILY_KEYBOARD));
        m_pPanel = m_pDlg->KeyboardLight();
        m_pPic = m_pDlg->KeyboardPicture();
        ASSERT_NE(m_pPanel, nullptr);
        ASSERT_NE(m_pPic, nullptr);
        ASSERT_TRUE(m_pPanel->isVisible());
    }
    // The offered effect that imitates device effect nCode, -1 when none does.
    static int EffectOfCode(int nCode) {
        // Each offered effect's device code is compared, and the offered index is returned, not
        // the code. When several effects match, the first wins.
        for (const CLightEffect& e : Lighting::KeyboardEffects(gVar))
            if (gVar.Dev.Kb.Effects[e.nIndex].nCode == nCode)
                return e.nIndex;
        return -1;
    }
    // Chooses effect e as a user does: click the effect list, find the menu row whose text equals
    // the effect's name, then click that row. If names repeat, the last matching row is used. The
    // final assert proves the choice reached the current profile.
    void ChooseEffect(int e) {
        CComboBtn* pList = m_pPanel->EffectList();
        ASSERT_NE(pList, nullptr);
        QTest::mouseClick(pList, Qt::LeftButton, Qt::NoModifier, pList->rect().center());
        Pump();
        CMenuExWnd* pMenu = MenuExCurrent();
        ASSERT_NE(pMenu, nullptr);
        const std::string strName = Lighting::KeyboardEffectName(e);
        int nItem = -1;
        for (int i = 0; i < pMenu->ItemCount(); ++i)
            if (pMenu->ItemText(i) == strName)
                nItem = i;
        ASSERT_GE(nItem, 0) << strName;
        const QPoint pt = pMenu->ItemRect(nItem).center();
        // The pointer is moved onto the row before the press, so the menu sees it over that row
        // when the click arrives.
        QTest::mouseMove(pMenu, pt);
        QTest::mousePress(pMenu, Qt::LeftButton, Qt::NoModifier, pt);
        QTest::mouseRelease(pMenu, Qt::LeftButton, Qt::NoModifier, pt);
        Pump();
        ASSERT_EQ(m_pDlg->State().Current()->Kb.nKbLedEffect, e);
    }
    // Every key's colour in picture order, so two snapshots compare key by key.
    std::vector<uint32_t> Colours() const {
        std::vector<uint32_t> v;
        for (int i = 0; i < m_pPic->Animator().KeyCount(); ++i)
            v.push_back(m_pPic->Animator().Colour(i));
        return v;
    }
    // qWait lets timers run for nMs, then Pump handles what they posted.
    static void Wait(int nMs) {
        QTest::qWait(nMs);
        Pump();
    }

    // Non-owning pointers, null until StartOnKeyboard sets them.
    CLedKbDlg_816Std* m_pPanel = nullptr;
    CKBColorDlg* m_pPic = nullptr;
};

} // namespace

TEST_F(CKbPreviewTest, MovingEffectAnimatesThePicture) {
    StartOnKeyboard();
    const int e = EffectOfCode(7);
    ASSERT_GE(e, 0) << "the demo keyboard offers the colour wave";
    ChooseEffect(e);
    ASSERT_TRUE(m_pPic->HasPreview());
    EXPECT_TRUE(m_pPic->IsAnimating());
    EXPECT_EQ(m_pPic->FrameInterval(), 20);
    EXPECT_FALSE(m_pPic->IsReacting());
    const int nFrames = m_pPic->FrameCount();
    const std::vector<uint32_t> vBefore = Colours();
    EXPECT_TRUE(std::any_of(vBefore.begin(), vBefore.end(), [](uint32_t c) { return c != 0; }));
    // At the 20 ms interval, 400 ms allows about 20 frames. Asking for only 5 more leaves room for
    // a slow machine.
    Wait(400);
    EXPECT_GE(m_pPic->FrameCount(), nFrames + 5);
    EXPECT_NE(Colours(), vBefore) << "the wave moves on";
    // A still effect: one frame, no timer.
    const int eStill = EffectOfCode(1);
    // Skipped when the demo keyboard offers no effect with code 1.
    if (eStill >= 0) {
        ChooseEffect(eStill);
        EXPECT_TRUE(m_pPic->HasPreview());
        EXPECT_EQ(m_pPic->FrameInterval(), 300);
    }
    // The per-key effect shows the stored key colours, no preview.
    ChooseEffect(Lighting::PerKeyEffect(gVar));
    EXPECT_FALSE(m_pPic->HasPreview());
    EXPECT_FALSE(m_pPic->IsAnimating());
}

TEST_F(CKbPreviewTest, TypedKeyLightsInTheReactingEffect) {
    StartOnKeyboard();
    const int e = EffectOfCode(17);
    ASSERT_GE(e, 0);
    ChooseEffect(e);
    ASSERT_TRUE(m_pPic->IsReacting());
    const int nKey = m_pPic->Animator().KeyOf(65);
    ASSERT_GE(nKey, 0) << "the demo keyboard has an A key";
    // The A key must be dark before any press, so a colour seen later comes from the press itself.
    Wait(120);
    EXPECT_EQ(m_pPic->Animator().Colour(nKey), 0u);
    QTest::keyClick(m_pPanel, Qt::Key_A);
    Wait(120);
    EXPECT_NE(m_pPic->Animator().Colour(nKey), 0u);
    EXPECT_GT(m_pPic->Animator().Level(nKey), 0);
    // A key that was not pressed stays dark: the reaction is per key, not the whole picture.
    const int nOther = m_pPic->Animator().KeyOf(66);
    ASSERT_GE(nOther, 0);
    EXPECT_EQ(m_pPic->Animator().Colour(nOther), 0u);
    // Shift: the key table keeps it as a modifier; it still lights.
    const int nShift = m_pPic->Animator().KeyOf(160);
    ASSERT_GE(nShift, 0) << "the left Shift key is in the picture";
    QTest::keyClick(m_pPanel, Qt::Key_Shift);
    Wait(120);
    EXPECT_NE(m_pPic->Animator().Colour(nShift), 0u);
    // A still effect takes no presses: they reach the window's controls again.
    const int eWave = EffectOfCode(7);
    ASSERT_GE(eWave, 0);
    ChooseEffect(eWave);
    EXPECT_FALSE(m_pPic->IsReacting());
    // An unchanged count of preview keys shows that the press on B was not taken by the picture.
    const size_t nPresses = m_pPic->PreviewKeys().size();
    QTest::keyClick(m_pPanel, Qt::Key_B);
    EXPECT_EQ(m_pPic->PreviewKeys().size(), nPresses);
}

TEST_F(CKbPreviewTest, NoFramesWhileBusyOrHidden) {
    StartOnKeyboard();
    const int e = EffectOfCode(7);
    ASSERT_GE(e, 0);
    ChooseEffect(e);
    ASSERT_TRUE(m_pPic->IsAnimating());
    // Busy: a modal dialog over the window.
    PostWndMessage(m_pDlg.get(), WM_PICTURE_BUSY, 1, 0);
    Wait(60);
    // The count is taken after the busy message settles, so the following 300 ms must add no
    // frame.
    const int nBusy = m_pPic->FrameCount();
    Wait(300);
    EXPECT_EQ(m_pPic->FrameCount(), nBusy);
    PostWndMessage(m_pDlg.get(), WM_PICTURE_BUSY, 0, 0);
    Wait(300);
    EXPECT_GT(m_pPic->FrameCount(), nBusy) << "it goes on when the window is free again";
    // Hidden.
    m_pDlg->hide();
    // As with the busy case, the count starts only after the hide has been handled.
    Wait(60);
    const int nHidden = m_pPic->FrameCount();
    Wait(300);
    EXPECT_EQ(m_pPic->FrameCount(), nHidden);
    EXPECT_FALSE(m_pPic->IsAnimating());
    m_pDlg->show();
    Wait(300);
    EXPECT_GT(m_pPic->FrameCount(), nHidden);
    // The mouse's panels: the keyboard's lights stop.
    ASSERT_TRUE(ClickDeviceRow(FAMILY_MOUSE));
    EXPECT_FALSE(m_pPic->HasPreview());
    EXPECT_FALSE(m_pPic->IsAnimating());
}
