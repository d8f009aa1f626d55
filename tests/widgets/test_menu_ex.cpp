// The skinned-menu library: entries, sub-menus by parent index and the 1143 reply.
#include <QAccessible>

#include "WidgetFixture.h"
#include "widgets/menuex/MenuEx.h"
#include "widgets/menuex/MenuExWnd.h"

namespace {
// Each test builds menus owned by the fixture's parent widget and reads the posted pick messages
// back from it.
class MenuExTest : public CWidgetTest {
protected:
    // The current menu is destroyed and deferred deletions are flushed, so its window is really
    // gone before the base teardown runs and the next test starts with MenuExCurrent() null.
    void TearDown() override {
        DestroyMenuEx();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CWidgetTest::TearDown();
    }
    // nKind comes back unchanged as the last field of the pick message: Request(55) yields
    // {WM_MENUEX_PICK, 202, 55} below.
    MenuExRequest Request(intptr_t nKind) {
        MenuExRequest req;
        req.pOwner = m_pParent;
        req.nWidth = 150;
        req.ptAnchor = QPoint(100, 100);
        req.nKind = nKind;
        req.images = MenuExImagesIn(m_dir.Path() + "skins/");
        return req;
    }
};

TEST_F(MenuExTest, EntryRecordLayoutAndText) {
    // 45 characters are cut to 39, with a terminating zero kept at index 39; the second entry
    // shows that multi-byte UTF-8 text comes back whole.
    const MenuEntry e = MakeMenuEntry(kMenuTopLevel, 7, std::string(45, 'x'));
    EXPECT_EQ(MenuEntryText(e), std::string(39, 'x'));
    EXPECT_EQ(e.szText[39], 0);
    const MenuEntry u = MakeMenuEntry(3, 9, "Grüße");
    EXPECT_EQ(MenuEntryText(u), "Grüße");
    EXPECT_EQ(u.nParent, 3);
}

TEST_F(MenuExTest, SubMenusByParentIndexAndTheReply) {
    // Parent 1 is the index of "Export" in this array, so entries 2 and 3 form its sub-menu;
    // parent 9 names no entry, and that entry is dropped, leaving three top-level rows.
    const MenuEntry entries[] = {
        MakeMenuEntry(kMenuTopLevel, 101, "New"),
        MakeMenuEntry(kMenuTopLevel, 0, "Export"),
        MakeMenuEntry(1, 201, "As file"),
        MakeMenuEntry(1, 202, "To clipboard"),
        MakeMenuEntry(kMenuTopLevel, 103, "Delete"),
        MakeMenuEntry(9, 999, "bad parent"),
    };
    ASSERT_TRUE(CreateMenuEx(Request(55), entries, 6));
    CMenuExWnd* pMenu = MenuExCurrent();
    ASSERT_NE(pMenu, nullptr);
    ASSERT_EQ(pMenu->ItemCount(), 3);
    EXPECT_EQ(pMenu->ItemText(1), "Export");
    EXPECT_TRUE(pMenu->HasSubMenu(1));
    EXPECT_FALSE(pMenu->HasSubMenu(0));
    // Three rows of 25 plus 2 gives a height of 77.
    EXPECT_EQ(pMenu->height(), 3 * 25 + 2);

    pMenu->ActivateRow(1); // opens the sub-menu, answers nothing
    QCoreApplication::sendPostedEvents();
    // Posted events were flushed first, so any pick from opening the sub-menu would already be
    // recorded here.
    EXPECT_TRUE(m_pParent->Take(WM_MENUEX_PICK).empty());
    CMenuExWnd* pSub = pMenu->SubMenu();
    ASSERT_NE(pSub, nullptr);
    ASSERT_EQ(pSub->ItemCount(), 2);
    // Row 1 of the sub-menu is "To clipboard": its id 202 and the request's kind 55 are posted,
    // and the whole menu closes after the pick.
    Click(pSub, pSub->ItemRect(1).center());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(m_pParent->Take(WM_MENUEX_PICK),
              (std::vector<RecordedMsg>{{WM_MENUEX_PICK, 202, 55}}));
    EXPECT_EQ(MenuExCurrent(), nullptr);
}

TEST_F(MenuExTest, AtMostFiftyEntriesAndOneMenuAtATime) {
    std::vector<MenuEntry> v;
    for (int i = 0; i < 60; ++i)
        v.push_back(
            MakeMenuEntry(kMenuTopLevel, static_cast<uint32_t>(i), "e" + std::to_string(i)));
    // Of the 60 entries offered, only the first 50 become rows.
    ASSERT_TRUE(CreateMenuEx(Request(1), v.data(), 60));
    CMenuExWnd* pFirst = MenuExCurrent();
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst->ItemCount(), 50);
    // A second create replaces the shown menu rather than adding another.
    ASSERT_TRUE(CreateMenuEx(Request(2), v.data(), 2));
    EXPECT_NE(MenuExCurrent(), pFirst);
    EXPECT_EQ(MenuExCurrent()->ItemCount(), 2);
    DestroyMenuEx();
    EXPECT_EQ(MenuExCurrent(), nullptr);
}

TEST_F(MenuExTest, NothingShownWithoutOwnerOrTopLevelEntry) {
    // Parent 0 with no top-level entry leaves nothing to show, and a null owner is refused even
    // with a valid entry; neither call leaves a current menu.
    const MenuEntry e = MakeMenuEntry(0, 1, "orphan");
    EXPECT_FALSE(CreateMenuEx(Request(1), &e, 1));
    MenuExRequest req = Request(1);
    req.pOwner = nullptr;
    const MenuEntry top = MakeMenuEntry(kMenuTopLevel, 1, "x");
    EXPECT_FALSE(CreateMenuEx(req, &top, 1));
    EXPECT_EQ(MenuExCurrent(), nullptr);
}

TEST_F(MenuExTest, KeyboardPicksTheHoveredEntry) {
    const MenuEntry entries[] = {MakeMenuEntry(kMenuTopLevel, 1, "a"),
                                 MakeMenuEntry(kMenuTopLevel, 2, "b")};
    ASSERT_TRUE(CreateMenuEx(Request(9), entries, 2));
    CMenuExWnd* pMenu = MenuExCurrent();
    // After two Down presses the hovered row is "b", so Return posts its id 2 with kind 9.
    SendKey(pMenu, QEvent::KeyPress, Qt::Key_Down);
    SendKey(pMenu, QEvent::KeyPress, Qt::Key_Down);
    SendKey(pMenu, QEvent::KeyPress, Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(m_pParent->Take(WM_MENUEX_PICK), (std::vector<RecordedMsg>{{WM_MENUEX_PICK, 2, 9}}));
}
} // namespace

namespace {
// A screen reader sees a popup menu whose children are the entries by their texts; pressing
// one picks it as a click would, and an entry with a sub-menu says it has one.
TEST_F(MenuExTest, EntriesAreAccessibleMenuItemsThatCanBePressed) {
    const MenuEntry entries[] = {
        MakeMenuEntry(kMenuTopLevel, 101, "New"),
        MakeMenuEntry(kMenuTopLevel, 0, "Export"),
        MakeMenuEntry(1, 201, "As file"),
        MakeMenuEntry(kMenuTopLevel, 103, "Delete"),
    };
    ASSERT_TRUE(CreateMenuEx(Request(56), entries, 4));
    CMenuExWnd* pMenu = MenuExCurrent();
    ASSERT_NE(pMenu, nullptr);
    QAccessibleInterface* pAcc = QAccessible::queryAccessibleInterface(pMenu);
    ASSERT_NE(pAcc, nullptr);
    EXPECT_EQ(pAcc->role(), QAccessible::PopupMenu);
    // The accessible children are the three top-level rows only; the sub-menu entry "As file" is
    // not among them.
    ASSERT_EQ(pAcc->childCount(), 3);
    const char* const kNames[] = {"New", "Export", "Delete"};
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface* pRow = pAcc->child(i);
        ASSERT_NE(pRow, nullptr);
        EXPECT_EQ(pRow->role(), QAccessible::MenuItem);
        EXPECT_EQ(pRow->text(QAccessible::Name).toStdString(), kNames[i]);
        EXPECT_EQ(pRow->state().hasPopup, i == 1);
        EXPECT_EQ(pAcc->indexOfChild(pRow), i);
    }
    // Pressing child 2 ("Delete") through the action interface posts id 103 with kind 56, the same
    // reply a click gives.
    QAccessibleActionInterface* pAction = pAcc->child(2)->actionInterface();
    ASSERT_NE(pAction, nullptr);
    pAction->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(m_pParent->Take(WM_MENUEX_PICK),
              (std::vector<RecordedMsg>{{WM_MENUEX_PICK, 103, 56}}));
}
} // namespace
