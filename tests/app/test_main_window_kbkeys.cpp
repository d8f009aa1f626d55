// The keyboard key function picker in the real window with the simulated keyboard: a click
// on a key of the keyboard picture opens it, its categories are worked with the mouse and
// the keyboard (key events carrying the native codes the program's key mapping reads), and
// OK gives the key the chosen function through the session, marks the key and writes it.
#include <QApplication>
#include <QKeyEvent>
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "MainWindowFixture.h"
#include "config/FunctionNames.h"
#include "config/KeyNames.h"
#include "device/sim/SimKb816.h"
#include "panels/dialogs/KeyFunPickDlg.h"
#include "panels/dialogs/TreeClicks.h"
#include "session/KeyboardKeys.h"
#include "session/Session.h"
#include "storage/MacroFile.h"
#include "storage/MacroFolders.h"
#include "support/DialogWatch.h"
#include "support/QtPump.h"
#include "widgets/ComboBtn.h"
#include "widgets/QtKeyToVk.h"
#include "widgets/menuex/MenuExWnd.h"

namespace {

using KeyboardKeys::ECategory;

// Key indices of the demo keyboard.
constexpr int kEsc = 0, kF1 = 1, kF2 = 2, kF3 = 3;

// A key as the X server reports it: Qt's key, its modifiers, the X keycode and the keysym.
struct CXKey {
    int nQtKey;
    Qt::KeyboardModifiers mods;
    quint32 nScan;
    quint32 nSym;
};
const CXKey kLeftCtrl{Qt::Key_Control, Qt::ControlModifier, 37, 0xffe3};
const CXKey kRightCtrl{Qt::Key_Control, Qt::ControlModifier, 105, 0xffe4};
const CXKey kLeftShift{Qt::Key_Shift, Qt::ShiftModifier, 50, 0xffe1};
const CXKey kRightShift{Qt::Key_Shift, Qt::ShiftModifier, 62, 0xffe2};
const CXKey kRightAlt{Qt::Key_AltGr, Qt::NoModifier, 108, 0xfe03};
const CXKey kA{Qt::Key_A, Qt::NoModifier, 38, 'a'};
const CXKey kF{Qt::Key_F, Qt::NoModifier, 41, 'f'};
const CXKey kKeypadEnter{Qt::Key_Enter, Qt::KeypadModifier, 104, 0xff8d};
const CXKey kEscape{Qt::Key_Escape, Qt::NoModifier, 9, 0xff1b};
const CXKey kSpace{Qt::Key_Space, Qt::NoModifier, 65, ' '};

class CKbKeysTest : public CMainWindowTest {
protected:
    void StartOnKeyboard(bool bComboRec = false) {
        SetKey("OPT", "TrayIcon", "2");
        SetKey("OPT", "ComboRec", bComboRec ? "1" : "0");
        Load();
        ASSERT_TRUE(Start());
        m_pDlg->show();
        Pump();
        ASSERT_NE(Session().Current(), nullptr);
        ASSERT_TRUE(ClickDeviceRow(FAMILY_KEYBOARD));
        m_pPic = m_pDlg->KeyboardPicture();
        ASSERT_NE(m_pPic, nullptr);
        ASSERT_TRUE(m_pPic->isVisible());
    }
    CSession& Session() { return m_pDlg->State(); }
    KeyAssign& Key(int k) { return Session().Current()->Kb.KbKeys[k]; }
    // Clicks the key in the picture; fn works the picker that opens, from its own loop.
    // Returns whether a picker opened.
    bool Pick(int nKey, std::function<void(CKeyFunPickDlg*)> fn) {
        bool bOpened = false;
        WhenDialogOpens<CKeyFunPickDlg>(m_pDlg.get(), [&bOpened, fn](CKeyFunPickDlg* p) {
            bOpened = true;
            fn(p);
        });
        const QPoint pt = m_pPic->KeyRect(nKey).center();
        QTest::mouseMove(m_pPic, pt);
        QTest::mouseClick(m_pPic, Qt::LeftButton, Qt::NoModifier, pt);
        Pump();
        return bOpened;
    }
    static void Click(QWidget* p) {
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(p->isVisible());
        QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, p->rect().center());
        Pump();
    }
    static void Press(CKeyFunPickDlg* p, const CXKey& k, bool bUp = false, bool bRepeat = false) {
        QWidget* pTo = p->focusWidget() ? p->focusWidget() : p;
        QKeyEvent ev(bUp ? QEvent::KeyRelease : QEvent::KeyPress, k.nQtKey, k.mods, k.nScan, k.nSym,
                     0, QString(), bRepeat);
        QApplication::sendEvent(pTo, &ev);
    }
    static void Tap(CKeyFunPickDlg* p, const CXKey& k) {
        Press(p, k);
        Press(p, k, true);
    }
    // Opens the list's menu with a click and clicks the entry named strText.
    static void ChooseListEntry(CComboBtn* pList, const std::string& strText) {
        Click(pList);
        CMenuExWnd* pMenu = MenuExCurrent();
        ASSERT_NE(pMenu, nullptr);
        int nFound = -1;
        for (int i = 0; i < pMenu->ItemCount(); ++i)
            if (pMenu->ItemText(i) == strText)
                nFound = i;
        ASSERT_GE(nFound, 0) << strText;
        const QPoint pt = pMenu->ItemRect(nFound).center();
        QTest::mouseMove(pMenu, pt);
        QTest::mousePress(pMenu, Qt::LeftButton, Qt::NoModifier, pt);
        QTest::mouseRelease(pMenu, Qt::LeftButton, Qt::NoModifier, pt);
        Pump();
    }

    CKBColorDlg* m_pPic = nullptr;
};

TEST_F(CKbKeysTest, CombinationIsCapturedWithItsSidesAndAssigned) {
    StartOnKeyboard();
    KeyboardKeys::CCapture::ResetMemory();
    const KeyAssign def = KeyboardKeys::DefaultRecord(gVar, kEsc);
    std::string strTitle, strShown;
    bool bStillOpen = false;
    ASSERT_TRUE(Pick(kEsc, [&](CKeyFunPickDlg* p) {
        strTitle = p->Title();
        EXPECT_EQ(p->accessibleName().toStdString(), strTitle);
        Click(p->CategoryButton(0));
        EXPECT_TRUE(p->CategoryButton(0)->IsTicked());
        EXPECT_FALSE(p->ComboDisplay()->isHidden());
        // Right Ctrl, left Shift, A, then the keypad Enter: two keys and both sides.
        Press(p, kRightCtrl);
        Press(p, kLeftShift);
        Tap(p, kA);
        Tap(p, kKeypadEnter);
        Press(p, kLeftShift, true);
        Press(p, kRightCtrl, true);
        strShown = p->ComboDisplay()->Caption();
        Click(p->OkButton());
        bStillOpen = p->isVisible();
    }));
    EXPECT_FALSE(bStillOpen);
    EXPECT_EQ(strTitle, Txt("tc_kb3") + GetFunName(def.Main, gVar));
    EXPECT_EQ(strShown, GetLongComboName(0x12, 'A', 253, 0));
    EXPECT_EQ(Key(kEsc).Main.dwFun, FUN_KB_COMBO);
    EXPECT_EQ(Key(kEsc).Main.byMod, 0x12);
    EXPECT_EQ(Key(kEsc).Main.byVk, 'A');
    EXPECT_EQ(Key(kEsc).Main.byVk2, VK_KEYPAD_ENTER);
    EXPECT_EQ(Key(kEsc).Main.nMatrixInx, def.Main.nMatrixInx);
    EXPECT_EQ(std::memcmp(&Key(kEsc).Fn, &def.Fn, sizeof(KeyFun)), 0) << "the Fn half stays";
    EXPECT_EQ(m_pPic->KeyMarkCount(), 1);
    EXPECT_NE(Log().find("Key[0][0] set to"), std::string::npos);
}

TEST_F(CKbKeysTest, KeysThatCloseDialogsAreCaptured) {
    StartOnKeyboard();
    KeyboardKeys::CCapture::ResetMemory();
    std::string strAfterEscape;
    ASSERT_TRUE(Pick(kF1, [&](CKeyFunPickDlg* p) {
        Click(p->CategoryButton(0));
        Press(p, kRightAlt);
        Tap(p, kEscape);
        Tap(p, kSpace);
        strAfterEscape = p->ComboDisplay()->Caption();
        EXPECT_TRUE(p->isVisible()) << "Escape and Space are the capture's";
        Click(p->OkButton());
    }));
    EXPECT_EQ(strAfterEscape, GetLongComboName(0x40, 27, 32, 0));
    EXPECT_EQ(Key(kF1).Main.byMod, 0x40);
    EXPECT_EQ(Key(kF1).Main.byVk, 27);
    EXPECT_EQ(Key(kF1).Main.byVk2, 32);
}

TEST_F(CKbKeysTest, TickBoxesGiveTheModifiersWithTheOption) {
    StartOnKeyboard(true);
    KeyboardKeys::CCapture::ResetMemory();
    ASSERT_TRUE(Pick(kF2, [&](CKeyFunPickDlg* p) {
        Click(p->CategoryButton(0));
        for (int i = 0; i < CKeyFunPickDlg::kTicks; ++i) {
            ASSERT_NE(p->TickBox(i), nullptr);
            EXPECT_EQ(p->TickBox(i)->accessibleName().toStdString(),
                      (std::vector<std::string>{"Shift", "Ctrl", "Alt", "Win"}[size_t(i)]));
        }
        Click(p->TickBox(0)); // Shift
        // Ticks alone are no combination.
        Click(p->OkButton());
        EXPECT_TRUE(p->isVisible());
        Press(p, kRightShift); // modifiers from the keyboard record nothing
        Tap(p, kF);
        EXPECT_EQ(p->Capture().m_byMod, 0);
        Click(p->OkButton());
    }));
    EXPECT_EQ(m_vSkinned, (std::vector<std::string>{Txt("tc_kb6")}));
    EXPECT_EQ(Key(kF2).Main.byMod, KeyboardKeys::TICK_SHIFT);
    EXPECT_EQ(Key(kF2).Main.byVk, 'F');
}

TEST_F(CKbKeysTest, MacroListAndDefaultAndTheOkRules) {
    SetKey("OPT", "TrayIcon", "2");
    Load();
    StMacro m;
    NewMacroRecord(m, "jump");
    m.dwId = 0x00ABCD;
    const std::string strMac = GetMacroFolders(gVar).strMac;
    std::filesystem::create_directories(strMac);
    ASSERT_TRUE(save_macro_to_file_mcb(strMac + "/jump.mcf", m, false));
    ASSERT_TRUE(Start());
    m_pDlg->show();
    Pump();
    ASSERT_TRUE(ClickDeviceRow(FAMILY_KEYBOARD));
    m_pPic = m_pDlg->KeyboardPicture();
    ASSERT_NE(m_pPic, nullptr);

    // OK without a category keeps the key as it is.
    const KeyAssign before = Key(kF3);
    ASSERT_TRUE(Pick(kF3, [&](CKeyFunPickDlg* p) { Click(p->OkButton()); }));
    EXPECT_EQ(std::memcmp(&Key(kF3), &before, sizeof before), 0);
    EXPECT_TRUE(m_vSkinned.empty());

    // The macro tree: nothing picked is refused, the macro is taken.
    ASSERT_TRUE(Pick(kF3, [&](CKeyFunPickDlg* p) {
        Click(p->CategoryButton(1));
        EXPECT_TRUE(p->Tree()->isVisible());
        EXPECT_TRUE(p->ComboDisplay()->isHidden());
        Click(p->OkButton());
        EXPECT_TRUE(p->isVisible());
        ::ClickRow(*p->Tree(), FindTreeItem(*p->Tree(), "jump"));
        Click(p->OkButton());
    }));
    EXPECT_EQ(Key(kF3).Main.dwFun, FUN_KB_MACRO);
    EXPECT_EQ(Key(kF3).Main.dwMacroId, 0x00ABCDu);

    // The list: its entry's name shows on the button at once.
    std::string strCaption;
    ASSERT_TRUE(Pick(kF3, [&](CKeyFunPickDlg* p) {
        Click(p->CategoryButton(2));
        EXPECT_FALSE(p->Tree()->isVisible());
        Click(p->OkButton());
        EXPECT_TRUE(p->isVisible());
        ChooseListEntry(p->List(), Txt("tc_vol_dw"));
        strCaption = p->List()->Caption();
        Click(p->OkButton());
    }));
    EXPECT_EQ(strCaption, Txt("tc_vol_dw"));
    EXPECT_EQ(Key(kF3).Main.dwFun, 0x04000027u);
    EXPECT_EQ(m_vSkinned, (std::vector<std::string>{Txt("tc_kb6"), Txt("tc_kb6")}));
    EXPECT_EQ(m_pPic->KeyMarkCount(), 1);

    // Cancel changes nothing; the default brings the key back and clears its mark.
    ASSERT_TRUE(Pick(kF3, [&](CKeyFunPickDlg* p) {
        Click(p->CategoryButton(3));
        Click(p->CancelButton());
    }));
    EXPECT_EQ(Key(kF3).Main.dwFun, 0x04000027u);
    ASSERT_TRUE(Pick(kF3, [&](CKeyFunPickDlg* p) {
        Click(p->CategoryButton(3));
        Click(p->OkButton());
    }));
    const KeyAssign def = KeyboardKeys::DefaultRecord(gVar, kF3);
    EXPECT_EQ(std::memcmp(&Key(kF3), &def, sizeof def), 0);
    EXPECT_EQ(m_pPic->KeyMarkCount(), 0);
}

TEST_F(CKbKeysTest, EveryControlIsNamedForAccessibility) {
    StartOnKeyboard(true);
    ASSERT_TRUE(Pick(kEsc, [&](CKeyFunPickDlg* p) {
        Click(p->CategoryButton(0));
        std::vector<QWidget*> v = {p->ComboDisplay(), p->List(),         p->Tree(),
                                   p->OkButton(),     p->CancelButton(), p->CloseButton()};
        for (int i = 0; i < CKeyFunPickDlg::kCategories; ++i)
            v.push_back(p->CategoryButton(i));
        for (int i = 0; i < CKeyFunPickDlg::kTicks; ++i)
            v.push_back(p->TickBox(i));
        for (QWidget* w : v) {
            ASSERT_NE(w, nullptr);
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
        }
        EXPECT_EQ(p->CategoryButton(0)->accessibleName().toStdString(), Txt("tc_stroke"));
        Click(p->CloseButton());
    }));
}

} // namespace

namespace {
// With ApplyNow the picker's choice reaches the simulated keyboard's key matrix: Esc links to
// the Fn tables, whose single-key entry is what the key alone sends.
TEST_F(CKbKeysTest, ApplyNowWritesTheKeyToTheKeyboard) {
    SetKey("OPT", "ApplyNow", "1");
    StartOnKeyboard();
    constexpr int kFnSingle = 132;
    auto& kb = dynamic_cast<CSimKb816&>(*m_pSim->Backend().Find("keyboard"));
    const auto code = [&kb](int nPos) {
        const CSimKb816::CState st = kb.State();
        const uint8_t* p = st.byMatrix.data() + 4 * nPos;
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    };
    ASSERT_TRUE(Pick(kEsc, [&](CKeyFunPickDlg* p) {
        Click(p->CategoryButton(2));
        ChooseListEntry(p->List(), Txt("tc_vol_dw"));
        Click(p->OkButton());
    }));
    ASSERT_TRUE(PumpUntil([&] { return (code(0) & 0xFF000000u) == 0x02000000u; }, 5000));
    const int nLink = int(code(0) & 0xFF);
    EXPECT_TRUE(PumpUntil([&] { return code(kFnSingle + nLink) == 0x040000EAu; }, 5000))
        << std::hex << code(kFnSingle + nLink);
}
} // namespace
