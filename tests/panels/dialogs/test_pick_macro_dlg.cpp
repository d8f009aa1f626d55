// The macro picker: which files and folders of the Mac folder it lists, and what OK does
// with a macro, a folder or nothing picked, driven with the mouse.
#include <QAccessible>
#include <cstring>

#include "KeyDialogFixture.h"
#include "TreeClicks.h"
#include "panels/dialogs/PickMacroDlg.h"
#include "storage/MacroFile.h"
#include "storage/MacroFolders.h"

namespace {

class PickMacroDlgTest : public CKeyDialogTest {
protected:
    void SetUp() override {
        CKeyDialogTest::SetUp();
        gVar.MacroHasMsKey = 0x7F;
    }
    // An enciphered macro file, as the editor writes them.
    void PutMacro(const std::string& strDir, const std::string& strRel, uint32_t dwId) {
        StMacro m;
        NewMacroRecord(m, "m");
        m.dwId = dwId;
        // Setting the first event gives the file content beyond its header.
        m.Events[0] = {0x41, 0, 1, 10};
        // strDir must end with a separator, since "Mac/" is appended directly.
        ASSERT_TRUE(save_macro_to_file_mcb(strDir + "Mac/" + strRel, m, false));
    }
    // A Mac folder with sub-folders, a folder icon and files that are no macros.
    void PutFolder(const std::string& strDir) {
        PutMacro(strDir, "alpha.mcf", 0x000101);
        PutMacro(strDir, "Games/beta.mcf", 0x7F000102); // an id with stray high bits
        PutMacro(strDir, "Games/Deep/gamma.mcf", 0x000103);
        // Folders starting with "." or "$" are expected to be skipped, so delta and eps never
        // appear.
        PutMacro(strDir, ".hidden/delta.mcf", 0x000104);
        PutMacro(strDir, "$trash/eps.mcf", 0x000105);
        // The upper-case extension keeps this file off the list: with MacroDir 0 the only top row
        // is "alpha".
        PutMacro(strDir, "upper.MCF", 0x000106);
        // m_dir.Write takes a path relative to m_dir, so strDir must start with m_dir's path.
        // "broken" is long but does not decode, and "short" is too short to hold a macro.
        m_dir.Write(strDir.substr(m_dir.Path().size()) + "Mac/broken.mcf", std::string(1480, 'x'));
        m_dir.Write(strDir.substr(m_dir.Path().size()) + "Mac/short.mcf", "abc");
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(Qt::red);
        // A PNG named after its folder and placed inside that folder becomes the folder's icon.
        ASSERT_TRUE(icon.save(QString::fromStdString(strDir + "Mac/Games/Games.png"), "PNG"));
    }
    std::unique_ptr<CPickMacroDlg> Open() {
        // The folder comes from GetMacroFolders, so it follows LoadCurDir: the program's folder or
        // the user's.
        auto p = std::make_unique<CPickMacroDlg>(m_pParent, GetMacroFolders(gVar).strMac);
        EXPECT_TRUE(p->Build());
        p->show();
        return p;
    }
};

// Every macro of the folder becomes a leaf named after its file; sub-folders (not ".*" or
// "$*") become branches only with MacroDir; files that do not decode are left out; the
// folder is the program's with LoadCurDir, else the user's.
TEST_F(PickMacroDlgTest, ListsTheMacFolder) {
    struct Case {
        int nLoadCurDir, nMacroDir;
        std::vector<std::string> vTop;
    } const aCases[] = {
        {0, 0, {"alpha"}},
        {0, 1, {"alpha", "+Games"}},
        {1, 1, {"alpha", "+Games"}},
    };
    // Both folders get the same contents, so only prog.mcf tells which of the two was listed.
    PutFolder(gVar.szUserDataDir);
    PutFolder(m_dir.Path());
    PutMacro(m_dir.Path(), "prog.mcf", 0x000200); // only in the program's folder
    for (const Case& c : aCases) {
        gVar.LoadCurDir = c.nLoadCurDir;
        gVar.MacroDir = c.nMacroDir;
        auto pDlg = Open();
        CTreeCtrlEx& tree = *pDlg->Tree();
        std::vector<std::string> vTop = ShownRows(tree), vWant = c.vTop;
        if (c.nLoadCurDir)
            vWant.push_back("prog");
        // Both lists are sorted because the test checks which rows appear, not their order.
        std::sort(vTop.begin(), vTop.end());
        std::sort(vWant.begin(), vWant.end());
        EXPECT_EQ(vTop, vWant) << c.nLoadCurDir << c.nMacroDir;
        if (c.nMacroDir) {
            HTREEITEM hGames = FindTreeItem(tree, "Games");
            ASSERT_NE(hGames, nullptr);
            EXPECT_NE(tree.RecordOf(hGames)->pImage, nullptr) << "Games/Games.png is its icon";
            ToggleRow(tree, hGames);
            HTREEITEM hDeep = FindTreeItem(tree, "Deep");
            ASSERT_NE(hDeep, nullptr);
            EXPECT_EQ(tree.RecordOf(hDeep)->pImage, nullptr);
            ToggleRow(tree, hDeep);
            EXPECT_NE(FindTreeItem(tree, "gamma"), nullptr);
            // Expanded, the tree holds alpha, Games, beta, Deep and gamma, which is 5 rows, plus
            // prog when the program's folder is used.
            EXPECT_EQ(tree.GetCount(), 5 + (c.nLoadCurDir ? 1 : 0));
        }
        EXPECT_EQ(FindTreeItem(tree, "delta"), nullptr);
        EXPECT_EQ(FindTreeItem(tree, "broken"), nullptr);
        EXPECT_EQ(FindTreeItem(tree, "short"), nullptr);
    }
}

TEST_F(PickMacroDlgTest, OkTakesAMacroAndRefusesAFolderOrNothing) {
    gVar.MacroDir = 1;
    PutFolder(gVar.szUserDataDir);
    auto pDlg = Open();
    CTreeCtrlEx& tree = *pDlg->Tree();

    // OK with nothing selected leaves the picker open and shows the first skinned "select a macro"
    // box.
    ClickOn(pDlg->OkButton()); // nothing picked
    // Pending events are delivered so that a close, if OK had caused one, would already show in
    // isVisible.
    QCoreApplication::processEvents();
    EXPECT_TRUE(pDlg->isVisible());
    HTREEITEM hGames = FindTreeItem(tree, "Games");
    ClickRow(tree, hGames);
    EXPECT_EQ(tree.GetSelectedItem(), hGames);
    // A selected folder is refused with the same box, which makes the two identical entries
    // checked below.
    ClickOn(pDlg->OkButton()); // a folder picked
    EXPECT_TRUE(pDlg->isVisible());
    EXPECT_EQ(m_vSkinned, (std::vector<std::string>{"Please select a macro first.",
                                                    "Please select a macro first."}));

    ToggleRow(tree, hGames);
    ClickRow(tree, FindTreeItem(tree, "beta"));
    ClickOn(pDlg->OkButton());
    EXPECT_FALSE(pDlg->isVisible());
    ASSERT_EQ(pDlg->result(), QDialog::Accepted);
    // beta was saved with id 0x7F000102. Only its low 24 bits, 0x000102, come back.
    EXPECT_EQ(pDlg->MacroId(), 0x000102u) << "ids are 24 bits";
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(PickMacroDlgTest, CloseGivesNothing) {
    PutFolder(gVar.szUserDataDir);
    auto pDlg = Open();
    ClickRow(*pDlg->Tree(), FindTreeItem(*pDlg->Tree(), "alpha"));
    ClickOn(pDlg->CloseButton());
    EXPECT_EQ(pDlg->result(), QDialog::Rejected);
    // After Close, no skinned message window stays open.
    EXPECT_TRUE(DialogRegistry::Find("VelkinMsgTopWindow").empty());
}

TEST_F(PickMacroDlgTest, KeysDoNotCloseOrPick) {
    PutFolder(gVar.szUserDataDir);
    auto pDlg = Open();
    ClickRow(*pDlg->Tree(), FindTreeItem(*pDlg->Tree(), "alpha"));
    // Keys go both to the dialog and to the tree, because either one may hold the focus.
    for (QWidget* pTarget :
         {static_cast<QWidget*>(pDlg.get()), static_cast<QWidget*>(pDlg->Tree())})
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Space, Qt::Key_F1})
            QTest::keyClick(pTarget, key);
    EXPECT_TRUE(pDlg->isVisible());
    EXPECT_EQ(pDlg->result(), 0);
}

TEST_F(PickMacroDlgTest, AnEmptyOrMissingFolderGivesAnEmptyList) {
    // No folder was written, so the Mac folder does not exist and the tree is empty.
    auto pDlg = Open();
    EXPECT_EQ(pDlg->Tree()->GetCount(), 0);
    QAccessibleInterface* pAcc = QAccessible::queryAccessibleInterface(pDlg->Tree());
    ASSERT_NE(pAcc, nullptr);
    EXPECT_EQ(pAcc->role(), QAccessible::Tree);
    EXPECT_EQ(pAcc->text(QAccessible::Name).toStdString(), "Macro list");
    // OK on an empty list, like OK with nothing selected, leaves the picker open.
    ClickOn(pDlg->OkButton());
    EXPECT_TRUE(pDlg->isVisible());
}

} // namespace
