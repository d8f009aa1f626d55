// The colour swatch: what a click tells its parent, which gesture opens which colour dialog,
// the colour a dialog hands back, the busy messages around the dialog, and what screen
// readers hear.
#include <QAccessible>
#include <QCoreApplication>

#include "ColourDialogFixture.h"
#include "session/PickColourRules.h"
#include "widgets/SkinImage.h"

namespace {

using CColorBtnDlgTest = CColourDialogTest;

// Each case builds a swatch, clicks it with the left button and checks the WM_SWATCH_CLICKED the
// parent records. The first value after the message is the inverse of the current selection and
// the second is the swatch's index. For example, an unselected swatch at index 7 asks for {1, 7}
// and a selected one at index 3 asks for {0, 3}.
TEST_F(CColorBtnDlgTest, ReleaseAsksTheParentToToggleTheSelection) {
    struct Case {
        int nOpenMode;
        bool bSelected;
        int nIndex;
        std::vector<RecordedMsg> vWant;
    } const aCases[] = {
        {CColorBtnDlg::OPEN_NEVER, false, 0, {{WM_SWATCH_CLICKED, 1, 0}}},
        {CColorBtnDlg::OPEN_NEVER, true, 3, {{WM_SWATCH_CLICKED, 0, 3}}},
        {CColorBtnDlg::OPEN_DOUBLE_CLICK, false, 7, {{WM_SWATCH_CLICKED, 1, 7}}},
        {CColorBtnDlg::OPEN_DOUBLE_CLICK, true, 5, {{WM_SWATCH_CLICKED, 0, 5}}},
        // A press that opens the dialog is no click: the button goes up over the dialog.
        {CColorBtnDlg::OPEN_PRESS, false, 2, {}},
    };
    for (const Case& c : aCases) {
        CColorBtnDlg* p = MakeSwatch(c.nIndex, c.nOpenMode, CColorBtnDlg::DIALOG_PANEL);
        p->SetSelected(c.bSelected);
        // Clearing the parent's record first means Take sees only what this case's click posted,
        // not anything left from earlier.
        m_pParent->Clear();
        QTest::mouseClick(p, Qt::LeftButton);
        // Streaming the mode and the selection into the failure message shows which case broke.
        EXPECT_EQ(m_pParent->Take(WM_SWATCH_CLICKED), c.vWant) << c.nOpenMode << c.bSelected;
        EXPECT_EQ(p->IsSelected(), c.bSelected) << "the parent decides, not the swatch";
        // Other buttons, and a release without a press on the swatch, say nothing.
        QTest::mouseClick(p, Qt::RightButton);
        QTest::mouseRelease(p, Qt::LeftButton);
        // The expectation is the same list as before, so the right click and the lone release must
        // have added nothing to the parent's record.
        EXPECT_EQ(m_pParent->Take(WM_SWATCH_CLICKED), c.vWant);
        // Each case deletes its swatch, so the next case starts from a new one.
        delete p;
    }
}

// Under OPEN_NEVER a double click counts as two clicks and opens nothing. Under OPEN_PRESS the
// press opens the dialog and no click is posted. Under OPEN_DOUBLE_CLICK a single click stays a
// click, and a double click gives one click and then the dialog of the swatch's kind.
TEST_F(CColorBtnDlgTest, OpenModeDecidesWhichGestureOpensTheDialog) {
    struct Case {
        int nOpenMode;
        bool bDouble;
        int nKind;
        std::vector<std::string> vOpened;
        size_t nClicks; // WM_SWATCH_CLICKED posted
    } const aCases[] = {
        {CColorBtnDlg::OPEN_NEVER, false, CColorBtnDlg::DIALOG_PANEL, {}, 1},
        {CColorBtnDlg::OPEN_NEVER, true, CColorBtnDlg::DIALOG_PANEL, {}, 2},
        {CColorBtnDlg::OPEN_PRESS, false, CColorBtnDlg::DIALOG_PANEL, {"panel"}, 0},
        {CColorBtnDlg::OPEN_PRESS, false, CColorBtnDlg::DIALOG_PICKER, {"picker"}, 0},
        {CColorBtnDlg::OPEN_DOUBLE_CLICK, false, CColorBtnDlg::DIALOG_PICKER, {}, 1},
        // The first click of the two is a click; the second opens the dialog.
        {CColorBtnDlg::OPEN_DOUBLE_CLICK, true, CColorBtnDlg::DIALOG_PICKER, {"picker"}, 1},
        {CColorBtnDlg::OPEN_DOUBLE_CLICK, true, CColorBtnDlg::DIALOG_PANEL, {"panel"}, 1},
    };
    for (const Case& c : aCases) {
        CColorBtnDlg* p = MakeSwatch(1, c.nOpenMode, c.nKind);
        m_pParent->Clear();
        // m_vOpened holds the name of each dialog the fixture saw open, "panel" or "picker". It is
        // cleared with the parent's record so both counts belong to this case only.
        m_vOpened.clear();
        if (c.bDouble)
            DoubleClick(p);
        else
            QTest::mouseClick(p, Qt::LeftButton);
        EXPECT_EQ(m_vOpened, c.vOpened) << c.nOpenMode << c.bDouble << c.nKind;
        EXPECT_EQ(m_pParent->Take(WM_SWATCH_CLICKED).size(), c.nClicks)
            << c.nOpenMode << c.bDouble << c.nKind;
        // Whatever opened here closes without a choice, so no colour is posted and the swatch
        // keeps its starting colour 0x336699.
        EXPECT_TRUE(m_pParent->Take(WM_SWATCH_COLOUR).empty()) << "closed: no colour";
        EXPECT_EQ(p->Colour(), 0x336699u);
        delete p;
    }
}

// The colour a dialog hands back becomes the swatch's, is drawn and is reported.
TEST_F(CColorBtnDlgTest, ChosenColourIsTakenShownAndReported) {
    // Three preset colours are given to the picker. 0x7F007F is the third, which is why the picker
    // case expects it after the handler clicks Swatch(2), a zero-based index.
    gVar.Dev.Ms.nPickColorNum = 3;
    gVar.Dev.Ms.PickColor[0] = {0x0000FF, 1};
    gVar.Dev.Ms.PickColor[1] = {0x00A5FF, 2};
    gVar.Dev.Ms.PickColor[2] = {0x7F007F, 3};
    struct Case {
        int nKind;
        int nIndex;
        uint32_t dwWant;
    } const aCases[] = {{CColorBtnDlg::DIALOG_PANEL, 4, 0x800000},
                        {CColorBtnDlg::DIALOG_PICKER, 6, 0x7F007F}};
    for (const Case& c : aCases) {
        CColorBtnDlg* p = MakeSwatch(c.nIndex, CColorBtnDlg::OPEN_PRESS, c.nKind);
        m_pParent->Clear();
        std::string strTitle;
        uint32_t dwStart = 0;
        // The panel handler notes the colour the panel opened with, then clicks row 4, column 6, a
        // cell that gives 0x800000 in the panel's own tests, and then presses OK.
        m_fnPanel = [&dwStart](CColorPanelDlg* pDlg) {
            dwStart = pDlg->Colour();
            QTest::mouseClick(pDlg, Qt::LeftButton, Qt::NoModifier,
                              CColorPanelDlg::CellRect(4, 6).center());
            ClickOn(pDlg->OkButton());
        };
        // The picker handler notes the picker's title, clicks the third preset and presses OK once
        // the click has reached the picker.
        m_fnPicker = [&strTitle](CPickClrDlg* pDlg) {
            strTitle = pDlg->Title();
            ClickOn(pDlg->Swatch(2));
            QCoreApplication::sendPostedEvents(); // the picker hears its swatch
            ClickOn(pDlg->OkButton());
        };
        QTest::mouseClick(p, Qt::LeftButton);
        EXPECT_EQ(p->Colour(), c.dwWant) << c.nKind;
        EXPECT_EQ(m_pParent->Take(WM_SWATCH_COLOUR),
                  (std::vector<RecordedMsg>{{WM_SWATCH_COLOUR, c.dwWant, c.nIndex}}));
        // x = 4 at half the height lies inside the swatch, past its frame, so it shows the fill
        // colour.
        EXPECT_EQ(PixelOf(p, QPoint(4, p->height() / 2)), ColorFromRef(c.dwWant))
            << "repainted in the new colour";
        if (c.nKind == CColorBtnDlg::DIALOG_PANEL) {
            EXPECT_EQ(dwStart, 0x336699u) << "the panel starts from the swatch's colour";
        } else {
            EXPECT_EQ(strTitle, "Choose a colour");
        }
        // Closed without a choice: the colour stays and nothing is reported.
        m_pParent->Clear();
        QTest::mouseClick(p, Qt::LeftButton);
        EXPECT_EQ(p->Colour(), c.dwWant);
        EXPECT_TRUE(m_pParent->Take(WM_SWATCH_COLOUR).empty());
        delete p;
    }
    // Each kind opens twice, once for the choice and once for the closed dialog, and the panel
    // case runs first because aCases lists it first.
    EXPECT_EQ(m_vOpened, (std::vector<std::string>{"panel", "panel", "picker", "picker"}));
}

// For both dialog kinds a double click with a busy window attached must send WM_PICTURE_BUSY with
// 1 before the dialog and 0 after it, in that order.
TEST_F(CColorBtnDlgTest, BusyWindowHearsTheDialogOpenAndClose) {
    for (int nKind : {CColorBtnDlg::DIALOG_PANEL, CColorBtnDlg::DIALOG_PICKER}) {
        CColorBtnDlg* p = MakeSwatch(0, CColorBtnDlg::OPEN_DOUBLE_CLICK, nKind);
        p->SetBusyWindow(m_pBusy);
        m_pBusy->m_vMsgs.clear();
        m_vBusyWhenOpen.clear();
        DoubleClick(p);
        ASSERT_EQ(m_vBusyWhenOpen.size(), 1u) << nKind;
        EXPECT_EQ(m_vBusyWhenOpen[0], 1u) << "busy before the dialog showed, idle only after";
        EXPECT_EQ(m_pBusy->Take(WM_PICTURE_BUSY),
                  (std::vector<RecordedMsg>{{WM_PICTURE_BUSY, 1, 0}, {WM_PICTURE_BUSY, 0, 0}}));
        m_pBusy->m_vMsgs.clear();
        // In double-click mode a single click opens no dialog, so the busy window hears nothing.
        QTest::mouseClick(p, Qt::LeftButton);
        EXPECT_TRUE(m_pBusy->Take(WM_PICTURE_BUSY).empty()) << "a click opens nothing";
        delete p;
    }
    // Without a busy window the dialog still opens.
    CColorBtnDlg* p = MakeSwatch(0, CColorBtnDlg::OPEN_PRESS, CColorBtnDlg::DIALOG_PANEL);
    m_vOpened.clear();
    QTest::mouseClick(p, Qt::LeftButton);
    EXPECT_EQ(m_vOpened, std::vector<std::string>{"panel"});
}

// Index 2 is announced as "Colour 3", counted from one. 0x0080FF in 0x00BBGGRR order is R FF, G
// 80, B 00, so the name reads #FF8000 and the fill is (255, 128, 0).
TEST_F(CColorBtnDlgTest, PaintsSelectionAndTellsScreenReaders) {
    CColorBtnDlg* p = MakeSwatch(2, CColorBtnDlg::OPEN_NEVER, CColorBtnDlg::DIALOG_PANEL);
    p->resize(28, 28);
    p->SetColour(0x0080FF);
    QAccessibleInterface* pAcc = QAccessible::queryAccessibleInterface(p);
    ASSERT_NE(pAcc, nullptr);
    EXPECT_EQ(pAcc->role(), QAccessible::Button);
    EXPECT_EQ(pAcc->text(QAccessible::Name).toStdString(), "Colour 3: #FF8000");
    EXPECT_TRUE(pAcc->state().checkable);
    EXPECT_FALSE(pAcc->state().checked);
    // On the 28×28 swatch, (2, 14) lies in the frame band: it is the fill colour when unselected
    // and white when selected, while (8, 8) stays the fill colour either way.
    const QColor clrFrameOff = PixelOf(p, QPoint(2, 14));
    EXPECT_EQ(clrFrameOff, QColor(255, 128, 0)) << "unselected: colour up to the thin frame";
    p->SetSelected(true);
    EXPECT_TRUE(pAcc->state().checked);
    EXPECT_EQ(PixelOf(p, QPoint(2, 14)), QColor(Qt::white)) << "selected: a white frame";
    EXPECT_EQ(PixelOf(p, QPoint(8, 8)), QColor(255, 128, 0));
    p->SetSelected(false);
    EXPECT_FALSE(pAcc->state().checked);

    // The press action is a click, as a screen reader's user makes it.
    m_pParent->Clear();
    ASSERT_NE(pAcc->actionInterface(), nullptr);
    pAcc->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The click follows the action's answer.
    QCoreApplication::sendPostedEvents();
    // The action on an unselected swatch at index 2 asks for selection 1, just as a mouse click
    // would.
    EXPECT_EQ(m_pParent->Take(WM_SWATCH_CLICKED),
              (std::vector<RecordedMsg>{{WM_SWATCH_CLICKED, 1, 2}}));

    // Once a caption is set it becomes the name, and the colour moves to the description. 0x123456
    // splits into R 56, G 34, B 12, giving #563412.
    p->SetCaption("Key color");
    p->SetColour(0x123456);
    EXPECT_EQ(pAcc->text(QAccessible::Name).toStdString(), "Key color");
    EXPECT_EQ(pAcc->text(QAccessible::Description).toStdString(), "#563412");
}

} // namespace
