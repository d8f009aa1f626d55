// The window's answers to what completing a mouse button's function asks: each question
// opens its dialog modally over the window, and the user's clicks and keys in it decide the
// answer.
#include "KeyDialogFixture.h"
#include "TreeClicks.h"
#include "panels/dialogs/ChijiDlg.h"
#include "panels/dialogs/ColorPanelDlg.h"
#include "panels/dialogs/FirekeyDlg.h"
#include "panels/dialogs/MouseKeyDialogs.h"
#include "panels/dialogs/PickMacroDlg.h"
#include "session/Session.h"
#include "storage/MacroFile.h"
#include "storage/MacroFolders.h"
#include "support/FakeClock.h"
#include "widgets/KeyCapture.h"

namespace {

constexpr quint32 kLCtrl = 37, kLShift = 50; // X keycodes of left Ctrl and left Shift

class MouseKeyDialogsTest : public CKeyDialogTest {
protected:
    void SetUp() override {
        CKeyDialogTest::SetUp();
        ButtonImages("Check", QSize(17, 17));
        CKeyCapture::ResetMemory();
        gVar.MacroHasMsKey = 0x7F;
        m_pSession = std::make_unique<CSession>(gVar, m_macros, m_bullets);
        m_pInputs = std::make_unique<CMouseKeyDialogs>(m_pParent, *m_pSession);
    }
    void TearDown() override {
        // The inputs object was built from the session, so it is released first, the reverse of
        // SetUp's order, before the base fixture tears down the parent window.
        m_pInputs.reset();
        m_pSession.reset();
        CKeyDialogTest::TearDown();
    }
    // Answers the key-capture box: the key events, the tick boxes to click, then OK or Cancel.
    void AnswerCapture(std::vector<std::pair<int, quint32>> vKeys, std::vector<int> vTicks,
                       bool bOk) {
        // The vectors and flag are copied into the handler because it runs later, when the dialog
        // under test opens its box, after AnswerCapture has returned.
        m_fnBox = [vKeys, vTicks, bOk](CMsgDlg* pBox) {
            for (const auto& [nKey, nScan] : vKeys) {
                // Each key is pressed and then released. The scan code kLCtrl marks the left Ctrl
                // key, and keys whose side does not matter pass 0.
                SendKey(pBox->InputField(), QEvent::KeyPress, nKey, Qt::NoModifier, nScan);
                SendKey(pBox->InputField(), QEvent::KeyRelease, nKey, Qt::NoModifier, nScan);
            }
            // Tick boxes are clicked after the keys, so a ticked modifier is added on top of
            // whatever the key events captured.
            for (int i : vTicks)
                ClickOn(pBox->TickBox(i));
            ClickOn(bOk ? pBox->OkButton() : pBox->CancelButton());
        };
    }

    CFakeClock m_clock;
    CMacroStore m_macros, m_bullets;
    std::unique_ptr<CSession> m_pSession;
    std::unique_ptr<CMouseKeyDialogs> m_pInputs;
};

TEST_F(MouseKeyDialogsTest, CaptureComboThroughTheKeyBox) {
    struct Case {
        const char* pszName;
        int nComboRec;
        std::vector<std::pair<int, quint32>> vKeys;
        std::vector<int> vTicks; // 0 Shift, 1 Ctrl, 2 Alt, 3 Win
        bool bOk;
        bool bResult;
        uint8_t byMod, byVk;
    } const aCases[] = {
        {"left Ctrl and A",
         0,
         {{Qt::Key_Control, kLCtrl}, {Qt::Key_A, 0}},
         {},
         true,
         true,
         0x01,
         'A'},
        {"ticked Ctrl and Alt with F5, Shift key ignored",
         1,
         {{Qt::Key_Shift, kLShift}, {Qt::Key_F5, 0}},
         {1, 2},
         true,
         true,
         0x05,
         0x74},
        {"cancelled", 0, {{Qt::Key_A, 0}}, {}, false, false, 0, 0},
        {"nothing captured", 1, {}, {}, true, false, 0, 0},
    };
    // The cases share one fixture, so each pass first sets its own ComboRec, resets the capture
    // memory as SetUp does, and clears the skinned-box record. This keeps a case from depending on
    // the ones before it.
    for (const Case& c : aCases) {
        gVar.ComboRec = c.nComboRec;
        CKeyCapture::ResetMemory();
        m_vSkinned.clear();
        AnswerCapture(c.vKeys, c.vTicks, c.bOk);
        // 0xEE is not an expected value, so the check that byVk2 is 0 proves CaptureCombo wrote it
        // rather than leaving it untouched.
        uint8_t byMod = 0xEE, byVk = 0xEE, byVk2 = 0xEE;
        EXPECT_EQ(m_pInputs->CaptureCombo(byMod, byVk, byVk2), c.bResult) << c.pszName;
        // Every case, including Cancel and an empty capture, is expected to open exactly one box
        // titled "Press a key".
        EXPECT_EQ(m_vSkinned, (std::vector<std::string>{"Press a key"})) << c.pszName;
        if (c.bResult) {
            // In the second case the ticked Ctrl and Alt give 0x05: the Ctrl bit 0x01 from the
            // first case plus 0x04 for Alt. With ComboRec 1 the pressed Shift adds nothing.
            EXPECT_EQ(byMod, c.byMod) << c.pszName;
            EXPECT_EQ(byVk, c.byVk) << c.pszName;
            EXPECT_EQ(byVk2, 0) << c.pszName;
        }
    }
}

TEST_F(MouseKeyDialogsTest, PickMacroFromTheMacFolder) {
    StMacro m;
    // The macro is saved to the user's Mac folder as "jump.mcf", so the picker lists it as a leaf
    // named "jump".
    NewMacroRecord(m, "jump");
    m.dwId = 0x00ABCD;
    ASSERT_TRUE(save_macro_to_file_mcb(GetMacroFolders(gVar).strMac + "/jump.mcf", m, false));
    WhenOpen<CPickMacroDlg>([](CPickMacroDlg* p) {
        ClickRow(*p->Tree(), FindTreeItem(*p->Tree(), "jump"));
        ClickOn(p->OkButton());
    });
    uint32_t dwId = 0;
    ASSERT_TRUE(m_pInputs->PickMacro(dwId));
    EXPECT_EQ(dwId, 0x00ABCDu);
    // Closing the picker makes PickMacro return false.
    WhenOpen<CPickMacroDlg>([](CPickMacroDlg* p) { ClickOn(p->CloseButton()); });
    EXPECT_FALSE(m_pInputs->PickMacro(dwId));
}

TEST_F(MouseKeyDialogsTest, FireKeyStartsFromTheButton) {
    KeyAssign cur{};
    cur.Main.dwFun = FUN_FIRE;
    // The parameter packs three bytes: 0xF1 in bits 16–23, 80 (0x50) in bits 8–15 and the count 3
    // in the low byte, giving 0xF15003.
    cur.Main.dwParam = 0xF1u << 16 | 80u << 8 | 3u;
    WhenOpen<CFirekeyDlg>([](CFirekeyDlg* p) {
        // The dialog starts from the button's own parameter, so its interval field shows the
        // middle byte, 80.
        EXPECT_EQ(p->IntervalField()->text().toStdString(), "80");
        TypeInto(p->CountField(), "9");
        ClickOn(p->OkButton());
    });
    CFireKey out;
    ASSERT_TRUE(m_pInputs->FireKey(cur, out));
    // Typing 9 replaces the count rather than appending to it, and the other two bytes come back
    // unchanged: 0xF15009.
    EXPECT_EQ(FireParam(out), 0xF1u << 16 | 80u << 8 | 9u);
    WhenOpen<CFirekeyDlg>([](CFirekeyDlg* p) { ClickOn(p->CancelButton()); });
    EXPECT_FALSE(m_pInputs->FireKey(cur, out));
}

TEST_F(MouseKeyDialogsTest, PickColourStartsFromRed) {
    WhenOpen<CColorPanelDlg>([](CColorPanelDlg* p) {
        // The picker opens on 0x0000FF, which is red in the 0x00BBGGRR layout named below.
        EXPECT_EQ(p->Colour(), 0x0000FFu);
        QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier,
                          CColorPanelDlg::CellRect(2, 6).center());
        ClickOn(p->OkButton());
    });
    uint32_t dwColour = 0;
    ASSERT_TRUE(m_pInputs->PickColour(dwColour));
    EXPECT_EQ(dwColour, 0xFF0000u) << "0x00BBGGRR of blue";
    WhenOpen<CColorPanelDlg>([](CColorPanelDlg* p) { ClickOn(p->CloseButton()); });
    EXPECT_FALSE(m_pInputs->PickColour(dwColour));
}

// The gun option comes from mode 2 of the current profile, 255 without one.
TEST_F(MouseKeyDialogsTest, GunPresetTakesTheProfilesGunOption) {
    // The case without a profile must run first, because the profile added in the second pass
    // stays in the session's list.
    for (bool bProfile : {false, true}) {
        if (bProfile) {
            Profile pro{};
            pro.dwId = 7;
            // Index 1 of Mode is the profile's mode 2, the mode whose gun option the dialog is
            // expected to preselect.
            pro.Ms.Mode[1].byGunOpt = 1;
            m_pSession->proList.SetCurrent(m_pSession->proList.AddCopy(pro));
        }
        WhenOpen<ChijiDlg>([bProfile](ChijiDlg* p) {
            // A gun option of 1 ticks radio 1. Without a profile neither radio is ticked, and the
            // result carries 255.
            EXPECT_EQ(p->OptionRadio(1)->IsTicked(), bProfile);
            EXPECT_FALSE(p->OptionRadio(0)->IsTicked());
            ClickOn(p->LevelRadio(1));
            ClickOn(p->OkButton());
        });
        CGunPreset out;
        ASSERT_TRUE(m_pInputs->GunPreset(KeyAssign{}, out));
        EXPECT_EQ(out.byGunOpt, bProfile ? 1 : 255);
        EXPECT_EQ(out.nLevel, 1);
    }
}

} // namespace
