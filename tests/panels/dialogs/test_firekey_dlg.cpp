// The rapid-fire dialog driven as a user does: typing into its fields, choosing the key in
// its skinned menu, OK, Cancel and the close button, and keys that must not close it.
#include <QAccessible>

#include "KeyDialogFixture.h"
#include "panels/dialogs/FirekeyDlg.h"
#include "widgets/ComboBtn.h"
#include "widgets/menuex/MenuExWnd.h"

namespace {

// Builds a rapid-fire assignment from a packed value, with the key << 16, the interval << 8 and
// the count in the low byte.
KeyAssign FireKey(uint32_t dwParam) {
    KeyAssign k{};
    k.Main.dwFun = FUN_FIRE;
    k.Main.dwParam = dwParam;
    return k;
}

class FirekeyDlgTest : public CKeyDialogTest {
protected:
    // A shown (not modal) dialog for the button's assignment cur.
    std::unique_ptr<CFirekeyDlg> Open(const KeyAssign& cur = KeyAssign{}) {
        auto p = std::make_unique<CFirekeyDlg>(m_pParent, cur);
        EXPECT_TRUE(p->Build());
        p->show();
        return p;
    }
    // Chooses entry nRow of the key button's menu with the mouse.
    static void ChooseKey(CFirekeyDlg& dlg, int nRow) {
        ClickOn(dlg.KeyButton());
        CMenuExWnd* pMenu = MenuExCurrent();
        ASSERT_NE(pMenu, nullptr);
        QTest::mouseClick(pMenu, Qt::LeftButton, Qt::NoModifier, pMenu->ItemRect(nRow).center());
        QCoreApplication::sendPostedEvents();
    }
};

TEST_F(FirekeyDlgTest, LayoutImagesAndAccessibleControls) {
    m_pParent->move(100, 80);
    m_pParent->show();
    auto pDlg = Open();
    EXPECT_EQ(pDlg->windowTitle(), "VelkinMsgTopWindow");
    EXPECT_EQ(pDlg->size(), QSize(520, 220));
    // The parent is 800×600 here, so a 520×220 dialog centred on it sits at (140, 190) from the
    // parent's top-left in global coordinates.
    EXPECT_EQ(pDlg->pos(),
              m_pParent->mapToGlobal(QPoint(0, 0)) + QPoint((800 - 520) / 2, (600 - 220) / 2))
        << "centred on the main window";
    // The dialog registers under its window title, and while it is open it is the only entry
    // found.
    EXPECT_EQ(DialogRegistry::Find("VelkinMsgTopWindow"), (std::vector<QWidget*>{pDlg.get()}));
    ASSERT_NE(pDlg->CloseButton(), nullptr);
    // The close button spans 27×25 pixels, 5 pixels in from the right edge.
    EXPECT_EQ(pDlg->CloseButton()->geometry(), QRect(QPoint(489, 8), QPoint(515, 32)));
    // OK sits 244 and Cancel 142 pixels in from the right edge, both 42 pixels up from the bottom.
    EXPECT_EQ(pDlg->OkButton()->pos(), QPoint(520 - 244, 220 - 42));
    EXPECT_EQ(pDlg->CancelButton()->pos(), QPoint(520 - 142, 220 - 42));
    // One pixel inside the logo's corner shows the logo, and the pixel diagonally outside shows
    // the background.
    EXPECT_EQ(PixelOf(pDlg.get(), QPoint(36, 61)), kClrLogo) << "logo at (35, 60)";
    EXPECT_EQ(PixelOf(pDlg.get(), QPoint(34, 59)), kClrBkg);

    EXPECT_EQ(PixelOf(pDlg->IntervalField(), QPoint(pDlg->IntervalField()->width() - 4, 12)),
              QColor(Qt::black))
        << "the fields are black";

    QAccessibleInterface* pDlgAcc = QAccessible::queryAccessibleInterface(pDlg.get());
    EXPECT_EQ(pDlgAcc->role(), QAccessible::Dialog);
    EXPECT_EQ(pDlgAcc->text(QAccessible::Name).toStdString(), "Rapid fire");
    struct Want {
        QWidget* p;
        QAccessible::Role eRole;
        const char* pszName;
    } const aWant[] = {{pDlg->KeyButton(), QAccessible::ComboBox, "Rapid fire"},
                       {pDlg->IntervalField(), QAccessible::EditableText, "Interval (ms)"},
                       {pDlg->CountField(), QAccessible::EditableText, "Shots"},
                       {pDlg->OkButton(), QAccessible::Button, "OK"},
                       {pDlg->CancelButton(), QAccessible::Button, "Cancel"},
                       {pDlg->CloseButton(), QAccessible::Button, "Close"}};
    for (const Want& w : aWant) {
        QAccessibleInterface* pAcc = QAccessible::queryAccessibleInterface(w.p);
        ASSERT_NE(pAcc, nullptr) << w.pszName;
        EXPECT_EQ(pAcc->role(), w.eRole) << w.pszName;
        EXPECT_EQ(pAcc->text(QAccessible::Name).toStdString(), w.pszName);
    }
    // The key button's value is the caption of the chosen key.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(pDlg->KeyButton())
                  ->text(QAccessible::Value)
                  .toStdString(),
              "Left click");
}

TEST_F(FirekeyDlgTest, StartsFromTheButtonsRapidFireOrFromTheDefaults) {
    struct Case {
        KeyAssign cur;
        const char *pszInterval, *pszCount, *pszKey;
        // The default assignment gives interval 50, count 0 and key 0xF0. 0xF2 with 30 and 7 reads
        // "Middle click", "30" and "7". The top values, 255 and 255 with 0xF4, show unchanged.
        uint8_t byKey;
    } const aCases[] = {
        {KeyAssign{}, "50", "0", "Left click", 0xF0},
        {FireKey(0xF2u << 16 | 30u << 8 | 7u), "30", "7", "Middle click", 0xF2},
        {FireKey(0xF4u << 16 | 255u << 8 | 255u), "255", "255", "Back", 0xF4},
    };
    for (const Case& c : aCases) {
        auto pDlg = Open(c.cur);
        EXPECT_EQ(pDlg->IntervalField()->text().toStdString(), c.pszInterval);
        EXPECT_EQ(pDlg->CountField()->text().toStdString(), c.pszCount);
        EXPECT_EQ(pDlg->KeyButton()->Caption(), c.pszKey);
        ClickOn(pDlg->OkButton());
        EXPECT_EQ(pDlg->result(), QDialog::Accepted) << c.pszKey;
        EXPECT_EQ(pDlg->Result().byKey, c.byKey);
    }
}

// What a field shows after the user typed: 256 and more become 255, digits only.
TEST_F(FirekeyDlgTest, TypingRule) {
    struct Case {
        const char* pszTyped;
        const char* pszShown;
    } const aCases[] = {{"300", "255"},  {"256", "255"}, {"255", "255"}, {"25", "25"},
                        {"9999", "255"}, {"0", "0"},     {"a1b2", "12"}, {"", ""}};
    auto pDlg = Open();
    for (QLineEdit* pField : {pDlg->IntervalField(), pDlg->CountField()}) {
        for (const Case& c : aCases) {
            TypeInto(pField, QString::fromLatin1(c.pszTyped));
            EXPECT_EQ(pField->text().toStdString(), c.pszShown) << c.pszTyped;
        }
    }
    TypeInto(pDlg->IntervalField(), "300");
    EXPECT_EQ(pDlg->IntervalField()->cursorPosition(), 3) << "caret at the end";
}

// OK with what the user typed: a short interval becomes 5, a missing count does nothing.
TEST_F(FirekeyDlgTest, OkRules) {
    // On OK an interval below 5, or an empty one, becomes 5. A typed 300 or 256 is already 255 by
    // the typing rule. An empty count keeps the dialog open, while a count of 0 is accepted.
    struct Case {
        const char *pszInterval, *pszCount;
        bool bClosed;
        int nInterval, nCount;
    } const aCases[] = {
        {"3", "10", true, 5, 10},   {"", "10", true, 5, 10}, {"5", "0", true, 5, 0},
        {"300", "1", true, 255, 1}, {"40", "", false, 0, 0}, {"40", "256", true, 40, 255},
    };
    for (const Case& c : aCases) {
        auto pDlg = Open();
        TypeInto(pDlg->IntervalField(), c.pszInterval);
        TypeInto(pDlg->CountField(), c.pszCount);
        ClickOn(pDlg->OkButton());
        EXPECT_EQ(pDlg->isVisible(), !c.bClosed) << c.pszInterval << "/" << c.pszCount;
        if (c.bClosed) {
            EXPECT_EQ(pDlg->result(), QDialog::Accepted);
            EXPECT_EQ(pDlg->Result().nInterval, c.nInterval) << c.pszInterval;
            EXPECT_EQ(pDlg->Result().nCount, c.nCount) << c.pszCount;
            // With no key chosen the default 0xF0 is packed above the interval and the count.
            EXPECT_EQ(FireParam(pDlg->Result()),
                      0xF0u << 16 | uint32_t(c.nInterval) << 8 | uint32_t(c.nCount));
        }
    }
    // None of these cases, not even the refused OK, shows a message box.
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(FirekeyDlgTest, KeyMenuChoosesTheMouseButtonToFire) {
    auto pDlg = Open();
    ClickOn(pDlg->KeyButton());
    CMenuExWnd* pMenu = MenuExCurrent();
    ASSERT_NE(pMenu, nullptr);
    // The menu's five ids run 240 to 244, which are 0xF0 to 0xF4, the key values seen in
    // Result().byKey.
    EXPECT_EQ(pMenu->width(), 191);
    ASSERT_EQ(pMenu->ItemCount(), 5);
    const char* const aTexts[] = {"Left click", "Right click", "Middle click", "Forward", "Back"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(pMenu->ItemText(i), aTexts[i]);
        EXPECT_EQ(pMenu->ItemId(i), 240u + uint32_t(i));
    }
    // Row 3 is "Forward", whose id 243 becomes the key.
    QTest::mouseClick(pMenu, Qt::LeftButton, Qt::NoModifier, pMenu->ItemRect(3).center());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(pDlg->KeyButton()->Caption(), "Forward");
    EXPECT_EQ(pDlg->Key(), 243);
    ClickOn(pDlg->OkButton());
    ASSERT_EQ(pDlg->result(), QDialog::Accepted);
    EXPECT_EQ(pDlg->Result().byKey, 243);
}

TEST_F(FirekeyDlgTest, NoKeyIsRefusedUntilOneIsChosen) {
    // 0x00000A05 has key byte 0, interval 0x0A = 10 and count 5, so the caption is empty.
    auto pDlg = Open(FireKey(0x00000A05)); // a rapid fire without a key
    EXPECT_EQ(pDlg->KeyButton()->Caption(), "");
    ClickOn(pDlg->OkButton());
    EXPECT_TRUE(pDlg->isVisible());
    // The entry has nothing before the bar, so the box carries no title, only the text.
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"|The value of key is invalid"}));
    ChooseKey(*pDlg, 1);
    ClickOn(pDlg->OkButton());
    ASSERT_EQ(pDlg->result(), QDialog::Accepted);
    // Choosing row 1 sets key 0xF1, and the interval 10 and count 5 from the start are kept.
    EXPECT_EQ(FireParam(pDlg->Result()), 0xF1u << 16 | 10u << 8 | 5u);
}

TEST_F(FirekeyDlgTest, CancelAndCloseGiveNothing) {
    for (bool bClose : {false, true}) {
        auto pDlg = Open();
        TypeInto(pDlg->IntervalField(), "20");
        // The typed interval is dropped, and after closing no dialog stays registered under the
        // title.
        ClickOn(bClose ? pDlg->CloseButton() : pDlg->CancelButton());
        EXPECT_FALSE(pDlg->isVisible());
        EXPECT_EQ(pDlg->result(), QDialog::Rejected);
        EXPECT_TRUE(DialogRegistry::Find("VelkinMsgTopWindow").empty());
    }
}

// Enter, Escape, Space and F1 neither close the dialog, nor press OK, nor reach a field.
TEST_F(FirekeyDlgTest, EnterEscapeSpaceAndF1AreSwallowed) {
    auto pDlg = Open();
    TypeInto(pDlg->CountField(), "7");
    for (QWidget* pTarget :
         {static_cast<QWidget*>(pDlg.get()), static_cast<QWidget*>(pDlg->CountField()),
          static_cast<QWidget*>(pDlg->IntervalField())}) {
        for (Qt::Key key :
             {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Space, Qt::Key_F1}) {
            QTest::keyClick(pTarget, key);
            EXPECT_TRUE(pDlg->isVisible()) << key;
        }
    }
    EXPECT_EQ(pDlg->CountField()->text().toStdString(), "7");
    // A result of 0 means the dialog was neither accepted nor rejected.
    EXPECT_EQ(pDlg->result(), 0);
}

TEST_F(FirekeyDlgTest, MissingBackgroundIsToldAndEndsTheDialog) {
    // An empty background file makes Run end with Rejected, report the missing image and leave
    // nothing registered.
    m_dir.Write("skins/msg_nr.png", "");
    CFirekeyDlg dlg(m_pParent, KeyAssign{});
    EXPECT_EQ(dlg.Run(), QDialog::Rejected);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Error|msg_nr.png missed"}));
    EXPECT_TRUE(DialogRegistry::Find("VelkinMsgTopWindow").empty());
}

// Modal, as the window runs it: the user types and clicks in the running dialog.
TEST_F(FirekeyDlgTest, RunsModally) {
    // The handler types an interval of 3, which OK raises to 5, and a count of 12, which is kept.
    WhenOpen<CFirekeyDlg>([](CFirekeyDlg* p) {
        TypeInto(p->IntervalField(), "3");
        TypeInto(p->CountField(), "12");
        ClickOn(p->OkButton());
    });
    CFirekeyDlg dlg(m_pParent, KeyAssign{});
    ASSERT_EQ(dlg.Run(), QDialog::Accepted);
    EXPECT_EQ(dlg.Result().nInterval, 5);
    EXPECT_EQ(dlg.Result().nCount, 12);
}

} // namespace
