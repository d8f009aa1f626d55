// The macro editor opened from the real window's macro button and worked as a user works it:
// right-click menus on the lists, the insert menu, the boxes it asks with, key events while
// recording, the play options; checked against the records in the store and the files.
#include <QLineEdit>

#include <filesystem>

#include "MainWindowFixture.h"
#include "app/dialogs/MacroDlg.h"
#include "app/dialogs/TempDlg.h"
#include "config/FunctionNames.h"
#include "panels/dialogs/TreeClicks.h"
#include "profiles/AnswerChooser.h"
#include "session/Session.h"
#include "storage/MacroFile.h"
#include "storage/MacroFolders.h"
#include "support/DialogWatch.h"
#include "widgets/ComboBtn.h"
#include "widgets/KeyCapture.h"
#include "widgets/menuex/MenuExWnd.h"

namespace fs = std::filesystem;

namespace {

using Rows = std::vector<MacroEditorRow>;
// Short names for the three row kinds, so the expected step tables below stay readable as pairs of
// kind and value.
constexpr int R = MACRO_ROW_RELEASE, P = MACRO_ROW_PRESS, T = MACRO_ROW_PAUSE;

// Runs the real window on simulated devices and opens the macro editor from its macro button; each
// test drives the editor inside RunEditor, while m_pEd points at it so the helpers below can reach
// its tree, list and buttons.
class MacroDlgTest : public CMainWindowTest {
protected:
    // fnCfg runs after the tray setting and before Load, so a test's own settings are in place
    // when the configuration is read.
    void StartEditor(const std::function<void()>& fnCfg = {}) {
        SetKey("OPT", "TrayIcon", "2");
        if (fnCfg)
            fnCfg();
        Load();
        // The window is given m_chooser as its macro file chooser, so export and import take
        // m_chooser.strAnswer as the path instead of asking a person.
        ASSERT_TRUE(Start([this](CVelkinDlg& d) { d.SetMacroFileChooser(&m_chooser); }));
        m_pDlg->show();
        Pump();
        CKeyCapture::ResetMemory();
        m_bAcceptBoxes = true;
    }
    // Opens the editor with the macro button, runs fn in it and closes it with its close
    // button.
    void RunEditor(const std::function<void(CMacroDlg&)>& fn) {
        // Clicking the macro button blocks while the editor is open, so the test body runs from
        // the dialog-open callback; bRan shows afterwards that it ran at all.
        bool bRan = false;
        WhenDialogOpens<CMacroDlg>(m_pDlg.get(), [&](CMacroDlg* p) {
            m_pEd = p;
            fn(*p);
            bRan = true;
            // While recording, the other controls refuse (the first test checks this for Insert),
            // so recording is stopped before the close button is tried.
            if (p->Recording())
                Click(p->RecordButton());
            if (p->isVisible() && p->CloseButton())
                Click(p->CloseButton());
            if (p->isVisible()) {
                ADD_FAILURE() << "the close button did not close the editor";
                p->reject();
            }
        });
        // Returns only once the editor has closed; m_pEd is cleared next because the dialog it
        // points at is gone.
        ASSERT_TRUE(ClickButton(CVelkinDlg::ID_MACRO));
        EXPECT_TRUE(bRan);
        m_pEd = nullptr;
    }
    CSession& S() { return m_pDlg->State(); }
    std::string MacPath(const std::string& strRel) {
        return GetMacroFolders(gVar).strMac + "/" + strRel;
    }
    // Asserts the widget is shown first, since a click on a hidden widget would quietly do nothing
    // and the test would fail later for an unclear reason.
    static void Click(QWidget* p) {
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(p->isVisible());
        QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, p->rect().center());
        Pump();
    }
    // Right-clicks a tree row (or the empty area below the rows) and picks strEntry from the
    // menu that opens.
    void RightClickChoose(CTreeCtrlEx* pTree, HTREEITEM h, const std::string& strEntry) {
        const QPoint pt =
            h ? pTree->TextRect(h).center() : QPoint(10, pTree->viewport()->height() - 5);
        QTest::mouseClick(pTree->viewport(), Qt::RightButton, Qt::NoModifier, pt);
        Pump();
        ChooseFromMenu(strEntry);
    }
    static void ChooseFromMenu(const std::string& strEntry) {
        CMenuExWnd* pMenu = MenuExCurrent();
        ASSERT_NE(pMenu, nullptr) << "no menu for " << strEntry;
        // If two entries share the text, the last one is picked; nRow stays -1 when none matches,
        // which the assertion reports with the entry's text.
        int nRow = -1;
        for (int i = 0; i < pMenu->ItemCount(); ++i)
            if (pMenu->ItemText(i) == strEntry)
                nRow = i;
        ASSERT_GE(nRow, 0) << strEntry << " is not in the menu";
        const QPoint pt = pMenu->ItemRect(nRow).center();
        // The pointer is moved onto the entry before the press and release, so the menu sees the
        // same sequence of events as a real click.
        QTest::mouseMove(pMenu, pt);
        QTest::mousePress(pMenu, Qt::LeftButton, Qt::NoModifier, pt);
        QTest::mouseRelease(pMenu, Qt::LeftButton, Qt::NoModifier, pt);
        Pump();
    }
    static std::vector<std::string> MenuTexts() {
        std::vector<std::string> v;
        CMenuExWnd* pMenu = MenuExCurrent();
        for (int i = 0; pMenu && i < pMenu->ItemCount(); ++i)
            v.push_back(pMenu->ItemText(i));
        return v;
    }
    void Insert(const std::string& strEntry) {
        Click(m_pEd->InsertButton());
        ChooseFromMenu(strEntry);
    }
    // A new macro at the top level (or in the folder row h) through the tree's menu.
    void NewMacro(const std::string& strName, HTREEITEM hFolder = nullptr) {
        // The name is queued before the menu entry is chosen, so it is waiting when the naming box
        // asks; a null hFolder right-clicks the empty area and so makes the macro at the top
        // level.
        m_dqAnswers.push_back({true, strName});
        RightClickChoose(m_pEd->Tree(), hFolder, Txt("tc_macro_msg5"));
    }
    HTREEITEM Row(const std::string& strText) { return FindTreeItem(*m_pEd->Tree(), strText); }
    // The next key-capture box is answered with these keys (Qt key, scan code) and OK.
    void AnswerKeyBox(int nKey, quint32 nScan = 0) {
        // m_boxTimer is stopped so the key box is left for this handler alone, and it is started
        // again at a 20 ms interval once the box has been answered.
        m_boxTimer.stop();
        WhenDialogOpens<CMsgDlg>(m_pDlg.get(), [this, nKey, nScan](CMsgDlg* pBox) {
            for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent ev(t, nKey, Qt::NoModifier, nScan, 0, 0);
                QApplication::sendEvent(pBox->InputField(), &ev);
            }
            QTest::mouseClick(pBox->OkButton(), Qt::LeftButton, Qt::NoModifier,
                              pBox->OkButton()->rect().center());
            m_boxTimer.start(20);
        });
    }
    // A key event to the editor as the keyboard sends it.
    void Key(QEvent::Type t, int nKey, quint32 nScan, bool bRepeat = false) {
        // bRepeat marks the event as auto-repeat, which the recording tests use to show that
        // repeats add no step.
        QKeyEvent ev(t, nKey, Qt::NoModifier, nScan, 0, 0, QString(), bRepeat);
        QApplication::sendEvent(m_pEd, &ev);
    }
    const StMacro* Rec(const std::string& strName) {
        HTREEITEM h = Row(strName);
        // Goes from the tree row to the store's record through the row's item value; nullptr when
        // no row has that text.
        return h ? S().macros.FindByItemValue(m_pEd->Tree()->RecordOf(h)->dwValue) : nullptr;
    }
    StMacro FileRecord(const std::string& strRel) {
        // m starts zeroed, so a failed read, already reported by the EXPECT, gives a record of
        // zeros instead of undefined values.
        StMacro m{};
        EXPECT_EQ(ReadMacroFile(MacPath(strRel), EMacroForm::PlainAllowed, 0x7F, m), EMacroRead::Ok)
            << strRel;
        return m;
    }
    // m_vSkinned holds the messages shown so far; tests clear it before an action so that Told
    // reports only what that action showed.
    bool Told(const std::string& str) const {
        return std::find(m_vSkinned.begin(), m_vSkinned.end(), str) != m_vSkinned.end();
    }

    // Answers the window's file questions: tests set strAnswer before an export or import and read
    // back vProposed for the name it suggested.
    CAnswerChooser m_chooser;
    CMacroDlg* m_pEd = nullptr;
};

TEST_F(MacroDlgTest, RecordingKeysWithTheirSidesAndTheMeasuredPauses) {
    StartEditor();
    RunEditor([this](CMacroDlg& ed) {
        NewMacro("Rec");
        ASSERT_NE(Row("Rec"), nullptr);
        ASSERT_EQ(ed.Tree()->GetSelectedItem(), Row("Rec")) << "a new macro is shown at once";
        // The editor's clock is replaced by qwNow, so each pause is exactly the time the test adds
        // between two keys.
        uint64_t qwNow = 1000;
        ed.SetClock([&qwNow] { return qwNow; });
        Click(ed.RecordButton());
        ASSERT_TRUE(ed.Recording());
        // Right Shift held, a typed twice (auto-repeat and a second press of the same
        // state count once), right Ctrl tapped.
        Key(QEvent::KeyPress, Qt::Key_Shift, 62);
        qwNow += 100;
        Key(QEvent::KeyPress, Qt::Key_A, 38);
        qwNow += 20;
        Key(QEvent::KeyRelease, Qt::Key_A, 38, true);
        Key(QEvent::KeyPress, Qt::Key_A, 38, true);
        Key(QEvent::KeyPress, Qt::Key_A, 38);
        qwNow += 30;
        Key(QEvent::KeyRelease, Qt::Key_A, 38);
        qwNow += 50;
        Key(QEvent::KeyRelease, Qt::Key_Shift, 62);
        qwNow += 60;
        Key(QEvent::KeyPress, Qt::Key_Control, 105);
        qwNow += 40;
        Key(QEvent::KeyRelease, Qt::Key_Control, 105);
        // Traced: Shift at 1000, A at 1100 gives 100; the repeats and the second A press at 1120
        // add nothing; the A release at 1150 gives 50 from the press; the Shift release at 1200
        // gives 50; Ctrl at 1260 gives 60 and its release at 1300 gives 40.
        const Rows vWant = {{P, 161}, {T, 100}, {P, 'A'}, {T, 50}, {R, 'A'}, {T, 50},
                            {R, 161}, {T, 60},  {P, 163}, {T, 40}, {R, 163}};
        EXPECT_EQ(ed.Edit().Rows(), vWant);
        EXPECT_EQ(ed.List()->GetCount(), int(vWant.size()));

        // While recording the other controls refuse, and the tree does not react.
        m_vSkinned.clear();
        Click(ed.InsertButton());
        EXPECT_TRUE(Told(Txt("tc_macro_msg17")));
        EXPECT_EQ(MenuExCurrent(), nullptr);

        Click(ed.RecordButton());
        EXPECT_FALSE(ed.Recording());
        const StMacro m = FileRecord("Rec.mcf");
        // In the file each pause becomes the delay of the key event before it, so the six key rows
        // carry the five pauses and the last event has delay 0.
        struct {
            uint8_t byCode;
            uint16_t wPress;
            uint32_t dwDelay;
        } aWant[] = {{161, 1, 100}, {'A', 1, 50}, {'A', 0, 50},
                     {161, 0, 60},  {163, 1, 40}, {163, 0, 0}};
        for (size_t i = 0; i < std::size(aWant); ++i) {
            EXPECT_EQ(m.Events[i].byCode, aWant[i].byCode) << i;
            EXPECT_EQ(m.Events[i].wPress, aWant[i].wPress) << i;
            EXPECT_EQ(uint32_t(m.Events[i].dwDelay), aWant[i].dwDelay) << i;
        }
        // The event after the last recorded one has code 0, where the list ends.
        EXPECT_EQ(m.Events[std::size(aWant)].byCode, 0);
        ASSERT_NE(Rec("Rec"), nullptr);
        EXPECT_EQ(Rec("Rec")->Events[0].byCode, 161);
        // After the recording is written, the store's record has no dirty bits left.
        EXPECT_EQ(Rec("Rec")->dwDirty & MACRO_DIRTY_BITS, 0u);
    });
}

TEST_F(MacroDlgTest, ARecordingStartedWithAKeyHeldLosesTheLeadingRelease) {
    StartEditor();
    RunEditor([this](CMacroDlg& ed) {
        m_vSkinned.clear();
        Click(ed.RecordButton());
        EXPECT_FALSE(ed.Recording()) << "no macro selected";
        EXPECT_TRUE(Told(Txt("tc_macro_msg1")));
        NewMacro("Held");
        ed.SetClock([] { return uint64_t(5); });
        Click(ed.RecordButton());
        // The Q release comes first, with no press recorded for it, so it is dropped and the steps
        // start with the W press.
        Key(QEvent::KeyRelease, Qt::Key_Q, 24);
        Key(QEvent::KeyPress, Qt::Key_W, 25);
        Key(QEvent::KeyRelease, Qt::Key_W, 25);
        Click(ed.RecordButton());
        EXPECT_EQ(ed.Edit().Rows(), (Rows{{P, 'W'}, {R, 'W'}}));
        EXPECT_EQ(FileRecord("Held.mcf").Events[0].byCode, 'W');
    });
}

TEST_F(MacroDlgTest, InsertingEditingAndDeletingSteps) {
    StartEditor();
    RunEditor([this](CMacroDlg& ed) {
        m_vSkinned.clear();
        Click(ed.InsertButton());
        EXPECT_TRUE(Told(Txt("tc_macro_msg1"))) << "nothing to insert into";
        NewMacro("Steps");
        Click(ed.InsertButton());
        EXPECT_EQ(MenuExCurrent() ? MenuTexts().front() : "", Txt("tc_stroke"));
        ChooseFromMenu(Txt("tc_stroke"));
        EXPECT_EQ(ed.Edit().Rows(), Rows{}) << "the key box was cancelled";

        // Answers the next key box with K and its scan code; the stroke then adds press, a 50 ms
        // pause and release.
        AnswerKeyBox(Qt::Key_K, 45);
        Insert(Txt("tc_stroke"));
        EXPECT_EQ(ed.Edit().Rows(), (Rows{{P, 'K'}, {T, 50}, {R, 'K'}}));
        EXPECT_EQ(ed.List()->GetSelectedItem(), ed.RowItem(2)) << "the release is selected";
        // Two pauses after the release are merged when written.
        m_dqAnswers.push_back({true, "30"});
        Insert(Txt("tc_macro_msg16"));
        m_dqAnswers.push_back({true, "45"});
        Insert(Txt("tc_macro_msg16"));
        // 30 + 45 = 75: the two pauses end up as one row of 75, and the file's second event
        // carries that as its delay.
        EXPECT_EQ(ed.Edit().Rows(), (Rows{{P, 'K'}, {T, 50}, {R, 'K'}, {T, 75}}));
        EXPECT_EQ(uint32_t(FileRecord("Steps.mcf").Events[1].dwDelay), 75u);

        // A double click on the pause edits it, within the longest pause.
        const uint32_t dwMax = MacroMaxDelay(S().Limits());
        // A value far too large is typed; the row's value is the smaller of it and the longest
        // pause the limits allow.
        m_dqAnswers.push_back({true, "99999999"});
        QTest::mouseDClick(ed.List()->viewport(), Qt::LeftButton, Qt::NoModifier,
                           ed.List()->TextRect(ed.RowItem(1)).center());
        Pump();
        ASSERT_EQ(ed.Edit().Rows().size(), 4u);
        EXPECT_EQ(ed.Edit().Rows()[1].dwValue, std::min<uint32_t>(dwMax, 99999999u));
        // The press row through the list's menu: its key changes, its kind stays.
        AnswerKeyBox(Qt::Key_J, 44);
        RightClickChoose(ed.List(), ed.RowItem(0), Txt("tc_macro_msg7"));
        EXPECT_EQ(ed.Edit().Rows()[0], (MacroEditorRow{P, 'J'}));
        EXPECT_EQ(FileRecord("Steps.mcf").Events[0].byCode, 'J');
        // The Delete key on the list deletes the selected step.
        QTest::mouseClick(ed.List()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          ed.List()->TextRect(ed.RowItem(3)).center());
        QTest::keyClick(ed.List()->viewport(), Qt::Key_Delete);
        Pump();
        EXPECT_EQ(ed.Edit().Rows().size(), 3u);
        EXPECT_EQ(uint32_t(FileRecord("Steps.mcf").Events[1].dwDelay), 0u);
        // Deleting the press leaves a release first: the commit drops it.
        RightClickChoose(ed.List(), ed.RowItem(0), Txt("tc_macro_msg10"));
        EXPECT_EQ(ed.Edit().Rows(), Rows{});
        EXPECT_EQ(FileRecord("Steps.mcf").Events[0].byCode, 0);
    });
}

TEST_F(MacroDlgTest, InsertionsStopAtTheEventLimitAndTheByteBudget) {
    // With mouse and keyboard 32 events fit before the 128 bytes are used; a keyboard alone
    // has room for 60 events, so the bytes end it: 2 + 3 * 42 = 128.
    struct {
        const char* pszMsFw;
        size_t nWant;
        const char* pszName;
    } aCases[] = {{"0x10", 32, "Both"}, {"0", 42, "Keyboard"}};
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszMsFw);
        m_pDlg.reset();
        m_pSim.reset();
        ResetCfg();
        // Each case starts from a new window, new simulated devices and a reset configuration,
        // with MsFw set before Load reads it.
        StartEditor([&] { SetKey("OPT", "MsFw", c.pszMsFw); });
        RunEditor([&](CMacroDlg& ed) {
            NewMacro(c.pszName);
            // Auto-delay is turned off here so that each click adds only its two rows and no
            // pause.
            Click(ed.AutoDelayBox());
            ASSERT_FALSE(ed.Edit().AutoDelay());
            const std::string strClick = Txt("tc_click");
            // A click adds two rows; the loop goes on while every click so far was taken, so it
            // ends at the first refused click, e.g. after 16 clicks and 32 rows with both devices.
            // The cap of 40 clicks, 80 rows, is above both limits.
            for (size_t n = 0; n < 40 && ed.Edit().Rows().size() == 2 * n; ++n)
                Insert(strClick);
            EXPECT_EQ(ed.Edit().Rows().size(), c.nWant);
            // The step at index nWant - 1 is the last one written, and it holds the code of the
            // clicks inserted.
            EXPECT_EQ(FileRecord(std::string(c.pszName) + ".mcf").Events[c.nWant - 1].byCode, 240);
            // Refused before the pause box is even asked.
            m_vSkinned.clear();
            m_dqAnswers.push_back({true, "20"});
            Insert(Txt("tc_macro_msg16"));
            // The queued "20" was never asked for; it is dropped so no later box takes it.
            m_dqAnswers.clear();
            EXPECT_EQ(ed.Edit().Rows().size(), c.nWant);
            EXPECT_EQ(m_vSkinned, std::vector<std::string>{Txt("tc_macro_msg36")});
        });
    }
}

TEST_F(MacroDlgTest, PlayOptionsReachTheRecord) {
    StartEditor();
    // nMaxLoop is read before the editor opens, because the body checks the count box against it.
    const int nMaxLoop = S().Limits().nMaxLoop;
    ASSERT_GT(nMaxLoop, 0);
    RunEditor([this, nMaxLoop](CMacroDlg& ed) {
        NewMacro("Opt");
        ASSERT_NE(ed.LoopRadio(0), nullptr);
        ASSERT_NE(ed.LoopRadio(2), nullptr);
        EXPECT_TRUE(ed.LoopRadio(0)->IsTicked());
        EXPECT_TRUE(ed.CountBox()->isVisible());
        EXPECT_EQ(ed.LoopRadio(1) != nullptr, S().ThirdLoopOption());

        Click(ed.LoopRadio(2));
        EXPECT_FALSE(ed.CountBox()->isVisible());
        EXPECT_EQ(FileRecord("Opt.mcf").nLoopMode, 2);
        Click(ed.LoopRadio(0));
        ASSERT_TRUE(ed.CountBox()->isVisible());
        EXPECT_EQ(ed.CountBox()->text(), "1");
        ed.CountBox()->setFocus();
        ed.CountBox()->selectAll();
        // A number 45 above the limit is typed; the box shows the limit instead, and the file has
        // the same value.
        QTest::keyClicks(ed.CountBox(), QString::number(nMaxLoop + 45));
        EXPECT_EQ(ed.CountBox()->text(), QString::number(nMaxLoop));
        StMacro m = FileRecord("Opt.mcf");
        EXPECT_EQ(m.nLoopMode, 0);
        EXPECT_EQ(m.wLoopCount, nMaxLoop);
        ed.CountBox()->selectAll();
        // Zero is not kept: the box and the file both show 1.
        QTest::keyClicks(ed.CountBox(), "0");
        EXPECT_EQ(ed.CountBox()->text(), "1");
        EXPECT_EQ(FileRecord("Opt.mcf").wLoopCount, 1);

        const bool bAuto = ed.Edit().AutoDelay();
        Click(ed.AutoDelayBox());
        EXPECT_EQ(FileRecord("Opt.mcf").bAutoDelay != 0, !bAuto);
        EXPECT_EQ(ed.AutoDelayBox()->IsTicked(), !bAuto);
    });
}

TEST_F(MacroDlgTest, WheelStepsAndMovementThroughTheTwoValueBox) {
    StartEditor([this] {
        SetKey("OPT", "ShowMovingItem", "1");
        SetKey("OPT", "MacroHasMsKey", "127"); // the wheel codes too
    });
    RunEditor([this](CMacroDlg& ed) {
        NewMacro("Wheel");
        AnswerKeyBox(Qt::Key_K, 45);
        Insert(Txt("tc_stroke"));
        // The two-value box is answered by this handler when the wheel entry opens it; bAsked
        // shows it did open.
        bool bAsked = false;
        WhenDialogOpens<CTempDlg>(m_pDlg.get(), [&](CTempDlg* pBox) {
            bAsked = true;
            // Down, 200 (refused, the box stays), then 5.
            Click(pBox->Choice());
            ChooseFromMenu(Txt("tc_scrolldown"));
            pBox->AmountField()->setFocus();
            pBox->AmountField()->selectAll();
            QTest::keyClicks(pBox->AmountField(), "200");
            Click(pBox->OkButton());
            EXPECT_TRUE(pBox->isVisible());
            EXPECT_TRUE(Told("Invalid value. 0~127"));
            pBox->AmountField()->selectAll();
            QTest::keyClicks(pBox->AmountField(), "5");
            Click(pBox->OkButton());
        });
        Insert(Txt("tc_macro_msg23"));
        ASSERT_TRUE(bAsked);
        ASSERT_EQ(ed.Edit().Rows().size(), 4u);
        // The wheel row packs code and amount in one value, the code in the low byte and the
        // amount times 256 above it: 246 + 5 * 256 = 1526; in the file they are the event's byCode
        // and byParam.
        EXPECT_EQ(ed.Edit().Rows()[3], (MacroEditorRow{MACRO_ROW_WHEEL, 246 + 5 * 256}));
        const StMacro m = FileRecord("Wheel.mcf");
        EXPECT_EQ(m.Events[2].byCode, 246);
        EXPECT_EQ(m.Events[2].byParam, 5);
    });
}

TEST_F(MacroDlgTest, FolderCommandsAndImportExport) {
    StartEditor();
    const std::string strOut = m_data.Path() + "out";
    fs::create_directories(strOut);
    RunEditor([this, &strOut](CMacroDlg& ed) {
        // The empty area's menu, with MacroDir set in the demo.
        QTest::mouseClick(ed.Tree()->viewport(), Qt::RightButton, Qt::NoModifier,
                          QPoint(10, ed.Tree()->viewport()->height() - 5));
        Pump();
        EXPECT_EQ(MenuTexts(), (std::vector<std::string>{
                                   Txt("tc_macro_msg5"), Txt("tc_macro_msg6"), Txt("tc_macro_msg3"),
                                   Txt("tc_macro_msg21"), Txt("tc_macro_msg22")}));
        // Without a queued answer the folder box gives no name, and the message for that is shown.
        ChooseFromMenu(Txt("tc_macro_msg6"));
        EXPECT_TRUE(Told(Txt("tc_macro_msg13")));
        m_dqAnswers.push_back({true, "Folder"});
        RightClickChoose(ed.Tree(), nullptr, Txt("tc_macro_msg6"));
        ASSERT_NE(Row("Folder"), nullptr);
        EXPECT_TRUE(fs::is_directory(MacPath("Folder")));
        NewMacro("Inner", Row("Folder"));
        ASSERT_NE(Row("Inner"), nullptr);
        EXPECT_TRUE(fs::exists(MacPath("Folder/Inner.mcf")));
        m_vSkinned.clear();
        // A second macro named INNER in the same folder is refused, so names are compared without
        // regard to case.
        NewMacro("INNER", Row("Folder"));
        EXPECT_TRUE(Told(Txt("tc_macro_msg8")));

        // The macro's menu, then rename.
        QTest::mouseClick(ed.Tree()->viewport(), Qt::RightButton, Qt::NoModifier,
                          ed.Tree()->TextRect(Row("Inner")).center());
        Pump();
        // A macro row's menu has eight entries, and the right-click also selects the row it hits.
        EXPECT_EQ(MenuTexts().size(), 8u);
        EXPECT_EQ(ed.Tree()->GetSelectedItem(), Row("Inner"));
        m_dqAnswers.push_back({true, "Outer"});
        ChooseFromMenu(Txt("tc_macro_msg20"));
        ASSERT_NE(Row("Outer"), nullptr);
        EXPECT_TRUE(fs::exists(MacPath("Folder/Outer.mcf")));
        EXPECT_FALSE(fs::exists(MacPath("Folder/Inner.mcf")));

        // Export, then import the copy at the top level.
        m_chooser.strAnswer = strOut + "/copy.mcf";
        RightClickChoose(ed.Tree(), Row("Outer"), Txt("tc_macro_msg4"));
        EXPECT_TRUE(fs::exists(strOut + "/copy.mcf"));
        // The chooser was offered the macro's own file name as the name to save under.
        EXPECT_EQ(m_chooser.vProposed.back(), "Outer.mcf");
        RightClickChoose(ed.Tree(), nullptr, Txt("tc_macro_msg3"));
        ASSERT_NE(Row("copy"), nullptr);
        EXPECT_EQ(ed.Tree()->GetSelectedItem(), Row("copy"));
        EXPECT_TRUE(fs::exists(MacPath("copy.mcf")));

        // The folder out and back in under another name.
        m_chooser.strAnswer = strOut;
        RightClickChoose(ed.Tree(), Row("Folder"), Txt("tc_macro_msg22"));
        EXPECT_TRUE(fs::exists(strOut + "/Folder/Outer.mcf"));
        // The exported folder is renamed on disk, so the import brings it back as Again beside the
        // original Folder.
        fs::rename(strOut + "/Folder", strOut + "/Again");
        m_chooser.strAnswer = strOut + "/Again";
        RightClickChoose(ed.Tree(), nullptr, Txt("tc_macro_msg21"));
        ASSERT_NE(Row("Again"), nullptr);
        EXPECT_TRUE(fs::exists(MacPath("Again/Outer.mcf")));

        // Delete the folder after the question.
        const size_t nBefore = S().macros.Count();
        m_dqAnswers.push_back({true, ""});
        RightClickChoose(ed.Tree(), Row("Folder"), Txt("tc_macro_msg10"));
        EXPECT_EQ(Row("Folder"), nullptr);
        EXPECT_FALSE(fs::exists(MacPath("Folder")));
        EXPECT_EQ(S().macros.Count(), nBefore - 1);
    });
}

TEST_F(MacroDlgTest, AMacroBoundToAMouseButtonIsNotDeleted) {
    StartEditor();
    RunEditor([this](CMacroDlg& ed) {
        NewMacro("Bound");
        const StMacro* pRec = Rec("Bound");
        ASSERT_NE(pRec, nullptr);
        Profile* pro = S().Current();
        ASSERT_NE(pro, nullptr);
        // The function of a button in the current profile's first mode points at the new macro by
        // its id, so the delete finds a binding and refuses.
        KeyFun& fun = pro->Ms.Mode[0].Keys[0][2].Main;
        const KeyFun saved = fun;
        fun.dwFun = MakeFun(5, 0);
        fun.dwMacroId = pRec->dwId;
        m_vSkinned.clear();
        m_dqAnswers.push_back({true, ""});
        RightClickChoose(ed.Tree(), Row("Bound"), Txt("tc_macro_msg10"));
        EXPECT_TRUE(Told(Txt("tc_macro_msg18")));
        EXPECT_NE(Row("Bound"), nullptr);
        EXPECT_TRUE(fs::exists(MacPath("Bound.mcf")));
        // The Delete key on the tree, once unbound.
        fun = saved;
        m_dqAnswers.push_back({true, ""});
        QTest::mouseClick(ed.Tree()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          ed.Tree()->TextRect(Row("Bound")).center());
        QTest::keyClick(ed.Tree()->viewport(), Qt::Key_Delete);
        Pump();
        EXPECT_EQ(Row("Bound"), nullptr);
        EXPECT_FALSE(fs::exists(MacPath("Bound.mcf")));
        EXPECT_EQ(ed.Edit().Rows(), Rows{});
    });
}

} // namespace

namespace {
TEST_F(MacroDlgTest, WithoutAutoSaveTheSaveButtonWritesTheSteps) {
    StartEditor([this] { SetKey("OPT", "AutoSaveMacro", "0"); });
    RunEditor([this](CMacroDlg& ed) {
        NewMacro("Later");
        // With auto-save off, the Save button is shown only while there are steps not yet written.
        EXPECT_FALSE(ed.SaveButton()->isVisible());
        AnswerKeyBox(Qt::Key_L, 46);
        Insert(Txt("tc_stroke"));
        ASSERT_EQ(ed.Edit().Rows().size(), 3u);
        EXPECT_TRUE(ed.SaveButton()->isVisible());
        EXPECT_EQ(FileRecord("Later.mcf").Events[0].byCode, 0) << "not written before Save";
        // Keys do not close the editor or act on the lists.
        for (int nKey : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Space, Qt::Key_Up})
            QTest::keyClick(&ed, Qt::Key(nKey));
        Pump();
        EXPECT_TRUE(ed.isVisible());
        EXPECT_EQ(ed.Edit().Rows().size(), 3u);
        // Save writes the steps and hides the button again, and the file then starts with the L
        // press.
        Click(ed.SaveButton());
        EXPECT_FALSE(ed.SaveButton()->isVisible());
        EXPECT_EQ(FileRecord("Later.mcf").Events[0].byCode, 'L');
    });
}
} // namespace
