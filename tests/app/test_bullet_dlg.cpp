// The bullet editor opened from the real window's bullet button and worked as a user works
// it: the new-bullet box typed into, rows edited in the boxes beside the list and in the
// number box, the list's menus, the play mode, and the delete check; checked against the
// records in the store and the files.
#include <QLineEdit>

#include <filesystem>

#include "MainWindowFixture.h"
#include "app/dialogs/BulletDlg.h"
#include "app/dialogs/NewBulletDlg.h"
#include "app/dialogs/QueryDlg.h"
#include "config/FunctionNames.h"
#include "device/models/Bullet.h"
#include "panels/dialogs/TreeClicks.h"
#include "profiles/AnswerChooser.h"
#include "session/Session.h"
#include "storage/MacroFile.h"
#include "storage/MacroFolders.h"
#include "support/DialogWatch.h"
#include "widgets/menuex/MenuExWnd.h"

namespace fs = std::filesystem;

namespace {

using Rows = std::vector<BulletEditorRow>;
// Short aliases for the bullet row kinds, so the expected row lists below stay on one line each.
constexpr int MV = BULLET_ROW_MOVE, PA = BULLET_ROW_PAUSE, CL = BULLET_ROW_CLICK,
              PR = BULLET_ROW_PRESS, RE = BULLET_ROW_RELEASE;

// What a test types into the new-bullet box. bContinuous ticks the continuous box before anything
// is typed, and an empty strPull leaves the pull field as the box shows it.
struct NewBulletInput {
    std::string strName;
    std::string strShots;
    bool bContinuous = false;
    std::string strPull = "";
};

// Each test calls StartEditor once and then RunEditor. m_pEd points at the open editor only while
// the RunEditor body runs and is null before and after.
class BulletDlgTest : public CMainWindowTest {
protected:
    // The tray option is set before fnCfg runs, so a test's own settings can still override it.
    // The fixture's chooser is handed to the window at Start, so export and import dialogs are
    // answered by m_chooser instead of a real dialog.
    void StartEditor(const std::function<void()>& fnCfg = {}) {
        SetKey("OPT", "TrayIcon", "2");
        if (fnCfg)
            fnCfg();
        Load();
        ASSERT_TRUE(Start([this](CVelkinDlg& d) { d.SetMacroFileChooser(&m_chooser); }));
        m_pDlg->show();
        Pump();
        m_bAcceptBoxes = true;
    }
    // The watch is armed before the bullet button is clicked, and the test body runs inside it
    // while the editor is open. The close button is then clicked; if the editor stays open, the
    // test fails and the editor is rejected, so ClickButton can still return.
    void RunEditor(const std::function<void(CBulletDlg&)>& fn) {
        bool bRan = false;
        WhenDialogOpens<CBulletDlg>(m_pDlg.get(), [&](CBulletDlg* p) {
            m_pEd = p;
            fn(*p);
            bRan = true;
            if (p->isVisible() && p->CloseButton())
                Click(p->CloseButton());
            if (p->isVisible()) {
                ADD_FAILURE() << "the close button did not close the editor";
                p->reject();
            }
        });
        ASSERT_TRUE(ClickButton(CVelkinDlg::ID_BULLET));
        EXPECT_TRUE(bRan);
        m_pEd = nullptr;
    }
    CSession& S() { return m_pDlg->State(); }
    // BPath("") is the bullet folder followed by "/", which the export test uses to find the
    // folder's own name.
    std::string BPath(const std::string& strRel) {
        return GetMacroFolders(gVar).strBMac + "/" + strRel;
    }
    // Clicks at the widget's centre and pumps events, so whatever the click triggers has already
    // happened when this returns.
    static void Click(QWidget* p) {
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(p->isVisible());
        QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, p->rect().center());
        Pump();
    }
    // The existing text is selected and erased first, so the typed string replaces it. Every key
    // goes through the box's own input checks, which is why a box can end up showing a different
    // value than the one typed.
    static void Type(QLineEdit* p, const std::string& str) {
        ASSERT_NE(p, nullptr);
        p->setFocus();
        p->selectAll();
        QTest::keyClick(p, Qt::Key_Backspace);
        QTest::keyClicks(p, QString::fromStdString(str));
        Pump();
    }
    // If several rows carry the same text, the last one is chosen. Calling this twice in a row
    // picks from the menu, then from the submenu it opened, as the insert steps below do.
    static void ChooseFromMenu(const std::string& strEntry) {
        CMenuExWnd* pMenu = MenuExCurrent();
        ASSERT_NE(pMenu, nullptr) << "no menu for " << strEntry;
        int nRow = -1;
        for (int i = 0; i < pMenu->ItemCount(); ++i)
            if (pMenu->ItemText(i) == strEntry)
                nRow = i;
        ASSERT_GE(nRow, 0) << strEntry << " is not in the menu";
        const QPoint pt = pMenu->ItemRect(nRow).center();
        QTest::mouseMove(pMenu, pt);
        QTest::mousePress(pMenu, Qt::LeftButton, Qt::NoModifier, pt);
        QTest::mouseRelease(pMenu, Qt::LeftButton, Qt::NoModifier, pt);
        Pump();
    }
    // A null item clicks empty space near the bottom left of the viewport, away from every row.
    void RightClickRow(CTreeCtrlEx* pTree, HTREEITEM h) {
        const QPoint pt =
            h ? pTree->TextRect(h).center() : QPoint(10, pTree->viewport()->height() - 5);
        QTest::mouseClick(pTree->viewport(), Qt::RightButton, Qt::NoModifier, pt);
        Pump();
    }
    void ClickRow(int nRow) {
        ASSERT_NE(m_pEd->RowItem(nRow), nullptr);
        QTest::mouseClick(m_pEd->List()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          m_pEd->List()->TextRect(m_pEd->RowItem(nRow)).center());
        Pump();
    }
    // The new-bullet box through the editor's new button, typed into as a user types; the
    // texts its boxes showed are handed back in vShown (name, shots).
    void NewBullet(const NewBulletInput& in, std::vector<std::string>* pvShown = nullptr,
                   bool* pbHint = nullptr) {
        // Armed before the new button is clicked, so the box is answered while it is open.
        WhenDialogOpens<CNewBulletDlg>(m_pDlg.get(), [&](CNewBulletDlg* p) {
            if (in.bContinuous)
                Click(p->ContinuousBox());
            Type(p->Field(CNewBulletDlg::FIELD_NAME), in.strName);
            Type(p->Field(CNewBulletDlg::FIELD_SHOTS), in.strShots);
            if (!in.strPull.empty())
                Type(p->Field(CNewBulletDlg::FIELD_PULL), in.strPull);
            // Read after typing, so the texts show what the box kept: "60" shots appears as "56",
            // and "m/4:a" appears as "m4a".
            if (pvShown)
                *pvShown = {p->Field(CNewBulletDlg::FIELD_NAME)->text().toStdString(),
                            p->Field(CNewBulletDlg::FIELD_SHOTS)->text().toStdString()};
            if (pbHint)
                *pbHint = p->HintShown();
            Click(p->OkButton());
        });
        Click(m_pEd->NewButton());
    }
    // The number box answered with these field texts.
    void AnswerQuery(std::vector<std::string> vTexts, std::vector<int>* pvStart = nullptr) {
        WhenDialogOpens<CQueryDlg>(m_pDlg.get(), [this, vTexts, pvStart](CQueryDlg* p) {
            for (size_t i = 0; i < vTexts.size(); ++i) {
                // Each field's starting value is recorded before it is overwritten; the
                // double-click case gets {-12, 0} from a movement of X=-12, Y=0.
                if (pvStart)
                    pvStart->push_back(p->Field(int(i))->text().toInt());
                Type(p->Field(int(i)), vTexts[i]);
            }
            Click(p->OkButton());
        });
    }
    HTREEITEM Item(const std::string& strText) { return FindTreeItem(*m_pEd->Tree(), strText); }
    // Looks up the store record through the tree item's dwValue. Returns null when no tree item
    // has that text.
    const StMacro* Rec(const std::string& strName) {
        HTREEITEM h = Item(strName);
        return h ? S().bullets.FindByItemValue(m_pEd->Tree()->RecordOf(h)->dwValue) : nullptr;
    }
    // Counts the leading events until the first one with both code and delay zero, capped at
    // MACRO_EVENT_MAX. For example, 56 shots count as 112 events, and 85 continuous shots as 86.
    int EventCount(const StMacro& m) {
        int n = 0;
        while (n < MACRO_EVENT_MAX && (m.Events[n].byCode != 0 || m.Events[n].dwDelay != 0))
            ++n;
        return n;
    }
    // A failed read is reported but not fatal, and leaves the returned record zeroed.
    StMacro FileRecord(const std::string& strRel) {
        StMacro m{};
        EXPECT_EQ(ReadMacroFile(BPath(strRel), EMacroForm::PlainAllowed, 0x7F, m), EMacroRead::Ok)
            << strRel;
        return m;
    }
    bool Told(const std::string& str) const {
        return std::find(m_vSkinned.begin(), m_vSkinned.end(), str) != m_vSkinned.end();
    }

    // Each export case sets strAnswer; vProposed collects every name the program proposed.
    CAnswerChooser m_chooser;
    CBulletDlg* m_pEd = nullptr;
};

// The name keeps everything before its last dot: "ak.47.v2" is stored as "ak.47" and written as
// ak.47.mcb.
TEST_F(BulletDlgTest, TheNewBulletBoxKeepsShotsInRangeAndCutsTheNameAtItsLastDot) {
    StartEditor();
    RunEditor([this](CBulletDlg&) {
        std::vector<std::string> vShown;
        bool bHint = false;
        NewBullet({"ak.47.v2", "60"}, &vShown, &bHint);
        EXPECT_EQ(vShown, (std::vector<std::string>{"ak.47.v2", "56"}));
        EXPECT_FALSE(bHint);
        const StMacro* p = Rec("ak.47");
        ASSERT_NE(p, nullptr) << "named by the part before the last dot";
        EXPECT_EQ(EventCount(*p), 112);
        EXPECT_EQ(FileRecord("ak.47.mcb").dwId, p->dwId) << "written at once";

        // The slash and colon typed into the name never reach the box. With continuous fire the
        // shots are held to 85, and the hint is shown.
        NewBullet({"m/4:a", "99", true}, &vShown, &bHint);
        EXPECT_EQ(vShown, (std::vector<std::string>{"m4a", "85"}));
        EXPECT_TRUE(bHint);
        p = Rec("m4a");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(EventCount(*p), 86);
        EXPECT_EQ(p->Events[0].wPress, 0) << "continuous fire holds no time";
    });
}

// The new-bullet box with pull 7 makes four rows, as the comment below lists. Row 2 is the
// movement, which has an X box and a Y box.
TEST_F(BulletDlgTest, RowsAreEditedInTheBoxesAndTheNumberBoxAndDeleted) {
    // The insert menu offers the mouse buttons the installation allows: here all of them.
    StartEditor([this] { SetKey("OPT", "MacroHasMsKey", "127"); });
    RunEditor([this](CBulletDlg& ed) {
        NewBullet({"rows", "1", false, "7"});
        ASSERT_NE(Rec("rows"), nullptr);
        // click 30, 10, move (0, 7), 20 from the new-bullet box's defaults.
        ASSERT_EQ(ed.Edit().Rows().size(), 4u);
        ClickRow(2);
        ASSERT_TRUE(ed.ValueBox(0)->isVisible());
        ASSERT_TRUE(ed.ValueBox(1)->isVisible());
        EXPECT_EQ(ed.ValueBox(1)->text(), "7");
        // Values outside the box's range are replaced by 0 as they are typed: 200 for X and -128
        // for Y. -12 is kept and written to the store at once.
        Type(ed.ValueBox(0), "200");
        EXPECT_EQ(ed.ValueBox(0)->text(), "0") << "out of range: the box shows 0";
        Type(ed.ValueBox(1), "-128");
        EXPECT_EQ(ed.ValueBox(1)->text(), "0");
        Type(ed.ValueBox(0), "-12");
        EXPECT_EQ(ed.Edit().Rows()[2], (BulletEditorRow{MV, BulletMoveValue(-12, 0)}));
        EXPECT_EQ(ed.List()->GetItemText(ed.RowItem(2)), Txt("tc_bullet1") + "     X= -12,   Y= 0");
        EXPECT_EQ(Rec("rows")->Events[1].wPress, BulletMoveValue(-12, 0)) << "committed at once";
        // A pause box takes 0..65535.
        ClickRow(1);
        // A pause row shows only one box; 65536 falls outside 0..65535 and turns into 0.
        EXPECT_FALSE(ed.ValueBox(1)->isVisible());
        Type(ed.ValueBox(0), "65536");
        EXPECT_EQ(ed.ValueBox(0)->text(), "0");
        Type(ed.ValueBox(0), "65535");
        EXPECT_EQ(uint32_t(Rec("rows")->Events[0].dwDelay), 65535u);

        // A double click edits the movement in the number box, from the row's values.
        std::vector<int> vStart;
        // The answer is armed before the double click opens the number box.
        AnswerQuery({"5", "300"}, &vStart);
        QTest::mouseDClick(ed.List()->viewport(), Qt::LeftButton, Qt::NoModifier,
                           ed.List()->TextRect(ed.RowItem(2)).center());
        Pump();
        EXPECT_EQ(vStart, (std::vector<int>{-12, 0}));
        EXPECT_EQ(ed.Edit().Rows()[2], (BulletEditorRow{MV, BulletMoveValue(5, 0)}));

        // Insert a movement before row 0 through the list's menu and its submenu.
        ClickRow(0);
        AnswerQuery({"3", "-4"});
        RightClickRow(ed.List(), ed.RowItem(0));
        ChooseFromMenu(Txt("tc_macro_loop"));
        ChooseFromMenu(Txt("tc_bullet1"));
        // The new movement goes in ahead of the selected row 0.
        ASSERT_EQ(ed.Edit().Rows().size(), 5u);
        EXPECT_EQ(ed.Edit().Rows()[0], (BulletEditorRow{MV, BulletMoveValue(3, -4)}));
        // A middle click: press, 50 ms, release.
        ClickRow(0);
        RightClickRow(ed.List(), ed.RowItem(0));
        ChooseFromMenu(Txt("tc_macro_loop"));
        ChooseFromMenu(Txt("tc_middle"));
        // The three middle-click rows also go in ahead of the selected row, which pushes the
        // movement to index 3.
        EXPECT_EQ(
            std::vector<BulletEditorRow>(ed.Edit().Rows().begin(), ed.Edit().Rows().begin() + 4),
            (Rows{{PR, 242}, {PA, 50}, {RE, 242}, {MV, BulletMoveValue(3, -4)}}));
        // The add button puts the fire group after the selected row and selects its last.
        ClickRow(3);
        Click(ed.AddGroupButton());
        // After the middle click there are 8 rows; the group adds four more at indices 4..7, after
        // the selected row 3, and its last row becomes the selection.
        ASSERT_EQ(ed.Edit().Rows().size(), 12u);
        EXPECT_EQ(ed.Edit().Rows()[4], (BulletEditorRow{CL, 240 | 20u << 16}));
        EXPECT_EQ(ed.Edit().Rows()[7], (BulletEditorRow{PA, 20}));
        EXPECT_EQ(ed.SelectedRow(), 7);
        // The delete-row button and the Delete key.
        Click(ed.DeleteRowButton());
        // The button deletes the selected row 7. The Delete key then removes row 0, the press,
        // which leaves the 50 ms pause at the front.
        EXPECT_EQ(ed.Edit().Rows().size(), 11u);
        ClickRow(0);
        QTest::keyClick(ed.List()->viewport(), Qt::Key_Delete);
        Pump();
        EXPECT_EQ(ed.Edit().Rows().size(), 10u);
        EXPECT_EQ(ed.Edit().Rows()[0], (BulletEditorRow{PA, 50}));
    });
    // Written with the close: the leading pause rides on a movement by nothing.
    const StMacro m = FileRecord("rows.mcb");
    // In the file, the leading pause is stored as a movement by nothing that carries the 50 ms
    // delay, and it comes before event 242. Writing the file on close clears the dirty bits.
    EXPECT_EQ(m.Events[0].byCode, BULLET_CODE_MOVE);
    EXPECT_EQ(m.Events[0].wPress, 0);
    EXPECT_EQ(uint32_t(m.Events[0].dwDelay), 50u);
    EXPECT_EQ(m.Events[1].byCode, 242);
    EXPECT_EQ(m.Events[1].byParam, 1);
    EXPECT_EQ(m.Events[1].wPress, 0);
    EXPECT_EQ(m.dwDirty & MACRO_DIRTY_BITS, 0u);
}

TEST_F(BulletDlgTest, PlayModeRadiosAndTheCountBox) {
    StartEditor();
    RunEditor([this](CBulletDlg& ed) {
        NewBullet({"modes", "3"});
        ASSERT_NE(Rec("modes"), nullptr);
        EXPECT_TRUE(ed.LoopRadio(0)->IsTicked());
        // Mode 2 hides the count box. Typing nMax+1 shows nMax, and typing 0 shows 1, so the count
        // stays between 1 and nMax.
        EXPECT_EQ(ed.LoopRadio(1), nullptr) << "the third mode is never offered";
        Click(ed.LoopRadio(2));
        EXPECT_FALSE(ed.CountBox()->isVisible());
        EXPECT_EQ(Rec("modes")->nLoopMode, 2);
        Click(ed.LoopRadio(0));
        ASSERT_TRUE(ed.CountBox()->isVisible());
        EXPECT_EQ(ed.CountBox()->text(), "1");
        const int nMax = S().Limits().nMaxLoop;
        ASSERT_GT(nMax, 0);
        Type(ed.CountBox(), std::to_string(nMax + 1));
        EXPECT_EQ(ed.CountBox()->text().toStdString(), std::to_string(nMax));
        Type(ed.CountBox(), "0");
        EXPECT_EQ(ed.CountBox()->text(), "1");
        Type(ed.CountBox(), "4");
        EXPECT_EQ(Rec("modes")->nLoopMode, 0);
        EXPECT_EQ(Rec("modes")->wLoopCount, 4);
    });
    EXPECT_EQ(FileRecord("modes.mcb").wLoopCount, 4);
}

TEST_F(BulletDlgTest, ABulletBoundToAMouseButtonIsNotDeleted) {
    StartEditor();
    RunEditor([this](CBulletDlg& ed) {
        NewBullet({"bound", "2"});
        const StMacro* pRec = Rec("bound");
        ASSERT_NE(pRec, nullptr);
        Profile* pro = S().Current();
        ASSERT_NE(pro, nullptr);
        // Key 2 of mode 0 in the current profile is bound to the bullet's id, and the old binding
        // is kept so it can be restored. The queued answer covers the confirm box in case it
        // appears.
        KeyFun& fun = pro->Ms.Mode[0].Keys[0][2].Main;
        const KeyFun saved = fun;
        fun.dwFun = MakeFun(12, 0);
        fun.dwMacroId = pRec->dwId;
        m_vSkinned.clear();
        m_dqAnswers.push_back({true, ""});
        QTest::mouseClick(ed.Tree()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          ed.Tree()->TextRect(Item("bound")).center());
        Pump();
        Click(ed.DeleteButton());
        // The delete is refused with that message, and both the tree item and the file remain.
        EXPECT_TRUE(Told(Txt("tc_macro_msg18")));
        EXPECT_NE(Item("bound"), nullptr);
        EXPECT_TRUE(fs::exists(BPath("bound.mcb")));
        // Unbound, the Delete key on the tree deletes it.
        fun = saved;
        // With the old binding back in place, the Delete key on the tree removes the item and its
        // file, and empties the row list.
        m_dqAnswers.push_back({true, ""});
        QTest::keyClick(ed.Tree()->viewport(), Qt::Key_Delete);
        Pump();
        EXPECT_EQ(Item("bound"), nullptr);
        EXPECT_FALSE(fs::exists(BPath("bound.mcb")));
        EXPECT_TRUE(ed.Edit().Rows().empty());
    });
}

TEST_F(BulletDlgTest, ExportsFromTheTreeMenuWriteLockedCopiesWhenMarked) {
    StartEditor();
    CTempDir out;
    RunEditor([this, &out](CBulletDlg& ed) {
        NewBullet({"spray", "3"});
        ASSERT_NE(Item("spray"), nullptr);
        const std::string strOwn = BPath("spray.mcb");
        // Each row: the tree menu's entry on the bullet, and what lands at the chosen place.
        struct {
            const char* pszEntry;
            std::string strAnswer, strWritten;
            bool bLocked;
        } const kCases[] = {
            {"tc_macro_msg4", out.Path() + "plain.mcb", out.Path() + "plain.mcb", false},
            {"tc_macro_msg32", out.Path() + "locked.mcb", out.Path() + "locked.mcb", true},
            {"tc_macro_msg33", out.Path() + "folder", "", true},
        };
        // Each round reads the written copy in enciphered form; only the locked variants come out
        // as MACRO_KIND_CONVERTED.
        for (const auto& c : kCases) {
            SCOPED_TRACE(c.pszEntry);
            m_chooser.strAnswer = c.strAnswer;
            // Created before every round, so the folder variant always has an existing place to
            // copy into.
            fs::create_directories(out.Path() + "folder");
            RightClickRow(ed.Tree(), Item("spray"));
            ChooseFromMenu(Txt(c.pszEntry));
            // The folder variant copies the bullet folder with its name into the chosen one.
            std::string strWritten = c.strWritten;
            // For the folder variant the copy lands at <answer>/<bullet folder name>/spray.mcb.
            // That name is the last part of BPath("") with its trailing slash dropped by
            // parent_path.
            if (strWritten.empty())
                strWritten = c.strAnswer + "/" +
                             fs::path(BPath("")).parent_path().filename().string() + "/spray.mcb";
            StMacro m{};
            ASSERT_EQ(ReadMacroFile(strWritten, EMacroForm::Enciphered, 0x7F, m), EMacroRead::Ok)
                << strWritten;
            EXPECT_EQ(m.byKind == MACRO_KIND_CONVERTED, c.bLocked);
            EXPECT_EQ(MacroName(m), "spray");
        }
        StMacro own{};
        // The editor's own file is read with plain form allowed; exporting must not turn it into a
        // locked record.
        ASSERT_EQ(ReadMacroFile(strOwn, EMacroForm::PlainAllowed, 0x7F, own), EMacroRead::Ok);
        EXPECT_NE(own.byKind, MACRO_KIND_CONVERTED) << "the editor's own bullet stays editable";
    });
}

} // namespace
