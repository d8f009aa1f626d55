// The keyboard picture in the real window with the simulated keyboard, worked with the mouse:
// the key under the pointer lights, a click reports the key to the window (the polygon Enter
// by its outline), and in colour mode a dragged rectangle picks keys for the lighting panel,
// acts as a click when narrow, selects a key it touches only at a corner and is dropped when
// the pointer leaves the picture. The keys' colours of the profile are drawn in both styles.
#include <QAccessible>

#include "MainWindowFixture.h"
#include "panels/dialogs/KeyFunPickDlg.h"
#include "session/Lighting.h"
#include "session/Session.h"
#include "widgets/WndMessage.h"

namespace {

// Another front end's user: keeps the messages, answers no.
class CQuietUi : public ISessionUi {
public:
    void Message(const std::string& strText) override { m_vMessages.push_back(strText); }
    bool AskYesNo(const std::string&) override { return false; }
    bool Input(const std::string&, std::string&) override { return false; }
    std::vector<std::string> m_vMessages;
};

// The picture's messages as the window receives them; the selected keys are copied while
// the message is delivered, the only time their array exists.
class CPictureSpy : public QObject {
public:
    std::vector<int> m_vClicked;
    std::vector<std::vector<int>> m_vSelected;

protected:
    bool eventFilter(QObject*, QEvent* pEvent) override {
        if (pEvent->type() != CWndMessageEvent::EventType())
            return false;
        const auto* pMsg = static_cast<const CWndMessageEvent*>(pEvent);
        if (pMsg->m_nMsg == WM_KB_KEY_CLICKED)
            m_vClicked.push_back(int(pMsg->m_wParam));
        if (pMsg->m_nMsg == WM_KB_KEYS_SELECTED) {
            const int* p = reinterpret_cast<const int*>(pMsg->m_lParam);
            m_vSelected.emplace_back(p, p + pMsg->m_wParam);
        }
        return false;
    }
};

// Whether the picture shows about clr at pt (the frame and the fill are drawn over the key).
bool Shows(const QImage& img, QPoint pt, QColor clr) {
    const QColor c = img.pixelColor(pt);
    return std::abs(c.red() - clr.red()) < 60 && std::abs(c.green() - clr.green()) < 60 &&
           std::abs(c.blue() - clr.blue()) < 60;
}

// Key indices of the demo keyboard.
constexpr int kEsc = 0, kBackslash = 50, kQ = 38, kW = 39, kE = 40, kR = 41, kEnter = 70;

class CKbPictureTest : public CMainWindowTest {
protected:
    void StartOnKeyboard() {
        SetKey("OPT", "TrayIcon", "2");
        Load();
        ASSERT_TRUE(Start());
        m_pDlg->show();
        Pump();
        ASSERT_NE(Session().Current(), nullptr);
        ASSERT_TRUE(ClickDeviceRow(FAMILY_KEYBOARD));
        m_pPic = m_pDlg->KeyboardPicture();
        ASSERT_NE(m_pPic, nullptr);
        ASSERT_TRUE(m_pPic->isVisible());
        m_pDlg->installEventFilter(&m_spy);
        // A click in function mode opens the key function picker: noted and cancelled.
        QObject::connect(&m_pickTimer, &QTimer::timeout, [this] {
            for (QWidget* p : DialogRegistry::Find(CMsgDlg::kWindowTitle)) {
                auto* pPicker = qobject_cast<CKeyFunPickDlg*>(p);
                if (!pPicker || !pPicker->isVisible())
                    continue;
                m_vPickers.push_back(pPicker->Key());
                QTest::mouseClick(pPicker->CancelButton(), Qt::LeftButton, Qt::NoModifier,
                                  pPicker->CancelButton()->rect().center());
            }
        });
        m_pickTimer.start(10);
    }
    CSession& Session() { return m_pDlg->State(); }
    // Chooses keyboard effect e as the lighting panel's Store would.
    void ChooseEffect(int e) {
        CQuietUi ui;
        const CKbLightEdit edit = Lighting::KeyboardEdit(*Session().Current(), e);
        Session().SetKeyboardLight(edit, ui);
        ASSERT_EQ(Session().Current()->Kb.nKbLedEffect, e) << ui.m_vMessages.size();
    }
    void ColourMode() {
        PostWndMessage(m_pDlg.get(), WM_KB_PICTURE_MODE, 1, 0);
        Pump();
        ASSERT_EQ(m_pPic->PictureMode(), CKBColorDlg::PICTURE_COLOURS);
    }
    // A point of the key table in the picture.
    QPoint At(int x, int y) const { return m_pPic->ToPanel(POINT{x, y}); }
    QPoint Centre(int nKey) const { return m_pPic->KeyRect(nKey).center(); }
    void Click(QPoint pt) {
        QTest::mouseMove(m_pPic, pt);
        QTest::mouseClick(m_pPic, Qt::LeftButton, Qt::NoModifier, pt);
        Pump();
    }
    void Drag(QPoint ptFrom, QPoint ptTo) {
        QTest::mouseMove(m_pPic, ptFrom);
        QTest::mousePress(m_pPic, Qt::LeftButton, Qt::NoModifier, ptFrom);
        QTest::mouseMove(m_pPic, (ptFrom + ptTo) / 2);
        QTest::mouseMove(m_pPic, ptTo);
        QTest::mouseRelease(m_pPic, Qt::LeftButton, Qt::NoModifier, ptTo);
        Pump();
    }
    size_t ReleaseLogs() const {
        const std::string str = Log();
        size_t n = 0;
        for (size_t i = str.find(CKBColorDlg::kReleaseLog); i != std::string::npos;
             i = str.find(CKBColorDlg::kReleaseLog, i + 1))
            ++n;
        return n;
    }

    // Paints keys through the session, as another front end does, and looks at the picture
    // in the style [KB] FrameKey chooses: a frame in the key's colour, or the key filled.
    void CheckKeyColours(bool bFrame);

    CKBColorDlg* m_pPic = nullptr;
    CPictureSpy m_spy;
    QTimer m_pickTimer;
    std::vector<int> m_vPickers; // the keys the picker opened for
};

TEST_F(CKbPictureTest, FunctionModeLightsTheKeyUnderThePointerAndReportsClicks) {
    StartOnKeyboard();
    ASSERT_EQ(m_pPic->PictureMode(), CKBColorDlg::PICTURE_KEYS);
    EXPECT_EQ(m_pPic->accessibleName(), "Keyboard picture");
    QAccessibleInterface* pAcc = QAccessible::queryAccessibleInterface(m_pPic);
    ASSERT_NE(pAcc, nullptr);
    // To a screen reader the picture is a panel of keys, each a button named by its key.
    EXPECT_EQ(pAcc->role(), QAccessible::Pane);
    ASSERT_EQ(pAcc->childCount(), m_pPic->KeyCount());
    QAccessibleInterface* pQ = pAcc->child(kQ);
    ASSERT_NE(pQ, nullptr);
    EXPECT_EQ(pQ->role(), QAccessible::Button);
    EXPECT_EQ(pQ->text(QAccessible::Name), "Q");
    EXPECT_EQ(pAcc->indexOfChild(pQ), kQ);
    EXPECT_EQ(pAcc->childAt(m_pPic->mapToGlobal(Centre(kQ)).x(),
                            m_pPic->mapToGlobal(Centre(kQ)).y()),
              pQ);

    QTest::mouseMove(m_pPic, Centre(kQ));
    EXPECT_EQ(m_pPic->HoveredKey(), kQ);
    EXPECT_EQ(m_pPic->accessibleDescription(), "Q");
    Click(Centre(kQ));
    EXPECT_EQ(m_spy.m_vClicked, std::vector<int>{kQ});
    EXPECT_EQ(m_vPickers, std::vector<int>{kQ}) << "the key function picker opened for Q";

    // Enter is an L: its upper part reaches over the backslash key's column; the notch
    // left of its lower part belongs to no key, although Enter's rectangle holds it.
    struct {
        QPoint pt;
        int nKey;
    } const aCases[] = {
        {At(562, 220), kEnter}, {At(575, 243), kEnter}, {At(562, 243), kBackslash},
        {At(564, 243), -1},     {At(353, 186), -1}, // between Esc and F1
        {Centre(kEsc), kEsc},
    };
    for (const auto& c : aCases) {
        m_spy.m_vClicked.clear();
        QTest::mouseMove(m_pPic, c.pt);
        EXPECT_EQ(m_pPic->HoveredKey(), c.nKey) << c.pt.x() << "," << c.pt.y();
        Click(c.pt);
        EXPECT_EQ(m_spy.m_vClicked, c.nKey < 0 ? std::vector<int>{} : std::vector<int>{c.nKey})
            << c.pt.x() << "," << c.pt.y();
    }
    // Its press action does what a click does.
    m_spy.m_vClicked.clear();
    ASSERT_NE(pQ->actionInterface(), nullptr);
    pQ->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    for (int i = 0; i < 20 && m_spy.m_vClicked.empty(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(m_spy.m_vClicked, std::vector<int>{kQ});
    // A drag in function mode is no selection.
    m_spy.m_vClicked.clear();
    Drag(Centre(kQ), Centre(kR));
    EXPECT_TRUE(m_spy.m_vSelected.empty());
    EXPECT_EQ(m_spy.m_vClicked, std::vector<int>{kR});
    EXPECT_EQ(ReleaseLogs(), 0u);
    // Leaving the picture puts the light out.
    QTest::mouseMove(m_pPic, Centre(kQ));
    QTest::mouseMove(m_pDlg.get(), QPoint(5, 5));
    EXPECT_EQ(m_pPic->HoveredKey(), -1);
}

TEST_F(CKbPictureTest, ColourModeRectanglesPickKeysForTheLightPanel) {
    StartOnKeyboard();
    const int nPerKey = Lighting::PerKeyEffect(gVar);
    ASSERT_GE(nPerKey, 0);
    ChooseEffect(nPerKey);
    ColourMode();
    // The window passes each of the picture's messages on to the keyboard lighting panel,
    // which colours the keys in the profile: a click toggles a key, a rectangle paints with
    // the brush.
    const auto KeyColours = [&] {
        const Profile& pro = *m_pDlg->State().Current();
        std::vector<uint32_t> v;
        for (int i = 0; i < Lighting::PerKeyCount(gVar); ++i) {
            const int nSlot = Lighting::KeyColourSlot(gVar, i);
            v.push_back(nSlot < 0 ? 0u : pro.Kb.GroupColor[pro.Kb.wColorGroup][nSlot]);
        }
        return v;
    };
    const uint32_t dwBrush = m_pDlg->KeyboardLight()->BrushColour();
    ASSERT_NE(dwBrush, 0u) << "the brush starts with a colour";

    struct {
        const char* pszWhat;
        QPoint ptFrom, ptTo;
        std::vector<int> vClicked;
        std::vector<int> vSelected;
    } const aCases[] = {
        {"a click", Centre(kQ), Centre(kQ), {kQ}, {}},
        {"narrower than key 0: a click where released", Centre(kQ), At(379, 226), {kW}, {}},
        {"touching Esc's lower right corner only", At(352, 197), At(369, 200), {}, {kEsc}},
        {"three keys of a row", At(410, 232), At(362, 217), {}, {kQ, kW, kE}},
    };
    for (const auto& c : aCases) {
        m_spy.m_vClicked.clear();
        m_spy.m_vSelected.clear();
        const size_t nLogs = ReleaseLogs();
        std::vector<uint32_t> vExpected = KeyColours();
        for (int nKey : c.vClicked)
            vExpected[size_t(nKey)] = vExpected[size_t(nKey)] ? 0u : dwBrush;
        for (int nKey : c.vSelected)
            vExpected[size_t(nKey)] = dwBrush;
        if (c.ptFrom == c.ptTo)
            Click(c.ptFrom);
        else
            Drag(c.ptFrom, c.ptTo);
        EXPECT_EQ(m_spy.m_vClicked, c.vClicked) << c.pszWhat;
        ASSERT_EQ(m_spy.m_vSelected.size(), c.vSelected.empty() ? 0u : 1u) << c.pszWhat;
        if (!c.vSelected.empty()) {
            EXPECT_EQ(m_spy.m_vSelected[0], c.vSelected) << c.pszWhat;
        }
        EXPECT_EQ(ReleaseLogs(), nLogs + 1) << c.pszWhat;
        EXPECT_EQ(KeyColours(), vExpected) << c.pszWhat;
        EXPECT_FALSE(m_pPic->IsSelecting());
    }

    // Leaving the picture drops the rectangle: the release outside, or back inside, does
    // nothing.
    for (bool bBack : {false, true}) {
        m_spy.m_vClicked.clear();
        m_spy.m_vSelected.clear();
        const size_t nLogs = ReleaseLogs();
        const std::vector<uint32_t> vBefore = KeyColours();
        QTest::mouseMove(m_pPic, Centre(kQ));
        QTest::mousePress(m_pPic, Qt::LeftButton, Qt::NoModifier, Centre(kQ));
        QTest::mouseMove(m_pPic, Centre(kE));
        EXPECT_TRUE(m_pPic->IsSelecting());
        QTest::mouseMove(m_pPic, QPoint(-10, Centre(kE).y()));
        EXPECT_FALSE(m_pPic->IsSelecting()) << bBack;
        const QPoint ptEnd = bBack ? Centre(kR) : QPoint(-10, Centre(kE).y());
        QTest::mouseMove(m_pPic, ptEnd);
        QTest::mouseRelease(m_pPic, Qt::LeftButton, Qt::NoModifier, ptEnd);
        Pump();
        EXPECT_TRUE(m_spy.m_vClicked.empty()) << bBack;
        EXPECT_TRUE(m_spy.m_vSelected.empty()) << bBack;
        EXPECT_EQ(ReleaseLogs(), nLogs) << bBack;
        EXPECT_EQ(KeyColours(), vBefore) << bBack;
    }

    // Under another effect a drag is no selection but a click where released.
    ChooseEffect(0);
    m_spy.m_vClicked.clear();
    m_spy.m_vSelected.clear();
    const size_t nLogs = ReleaseLogs();
    Drag(Centre(kQ), Centre(kR));
    EXPECT_TRUE(m_spy.m_vSelected.empty());
    EXPECT_EQ(m_spy.m_vClicked, std::vector<int>{kR});
    EXPECT_EQ(ReleaseLogs(), nLogs);
}

TEST_F(CKbPictureTest, ColourModeFramesTheProfilesKeyColours) {
    SetKey("KB", "FrameKey", "1");
    StartOnKeyboard();
    CheckKeyColours(true);
}

TEST_F(CKbPictureTest, ColourModeFillsKeysWithTheProfilesColours) {
    SetKey("KB", "FrameKey", "0");
    StartOnKeyboard();
    CheckKeyColours(false);
}

void CKbPictureTest::CheckKeyColours(bool bFrame) {
    ChooseEffect(Lighting::PerKeyEffect(gVar));
    ColourMode();
    CKBColorDlg* pPic = m_pPic;
    CQuietUi ui;
    // The picture hears the session's lighting change: no reload is needed.
    const uint32_t clrRed = 0x0000FF; // 0x00BBGGRR
    Session().SetKeyColours({kQ, kEnter, kW}, {clrRed, clrRed, 0}, ui);
    ASSERT_TRUE(ui.m_vMessages.empty()) << ui.m_vMessages[0];
    EXPECT_EQ(pPic->KeyColour(kQ), clrRed);
    EXPECT_EQ(pPic->KeyColour(kW), 0u);
    const QImage img = pPic->grab().toImage();
    const QRect rcQ = pPic->KeyRect(kQ), rcW = pPic->KeyRect(kW);
    const QPoint ptEdge(rcQ.center().x(), rcQ.top() + 1);
    EXPECT_TRUE(Shows(img, ptEdge, Qt::red));
    EXPECT_EQ(Shows(img, rcQ.center(), Qt::red), !bFrame);
    EXPECT_FALSE(Shows(img, QPoint(rcW.center().x(), rcW.top() + 1), Qt::red));
    // The L-shaped Enter is drawn along its outline: the notch left of its lower part stays
    // unpainted, its right edge is painted.
    EXPECT_FALSE(Shows(img, At(562, 248), Qt::red));
    EXPECT_TRUE(Shows(img, At(584, 248), Qt::red));
    EXPECT_TRUE(Shows(img, At(575, 218), Qt::red));
    // Function mode shows no colours.
    PostWndMessage(m_pDlg.get(), WM_KB_PICTURE_MODE, 0, 0);
    Pump();
    EXPECT_FALSE(Shows(pPic->grab().toImage(), ptEdge, Qt::red));
}

} // namespace
