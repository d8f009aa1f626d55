// The gun preset dialog driven with the mouse and the keyboard: its start from a gun key, a
// bullet key or nothing, picking a gun, the level and option radios, the typing rules of
// its fields, the key colour through the colour panel, bullet mode and what OK hands back.
#include <QAccessible>

#include "KeyDialogFixture.h"
#include "TreeClicks.h"
#include "panels/dialogs/ChijiDlg.h"
#include "panels/dialogs/ColorBtnDlg.h"
#include "panels/dialogs/ColorPanelDlg.h"
#include "storage/MacroFile.h"
#include "storage/MacroFolders.h"
#include "storage/Profile.h"
#include "widgets/TreeCtrlImageEx.h"

namespace {

// Fixture for the gun preset dialog over the key-dialog skin, with recoil defaults that tell the
// guns apart and an empty profile.
class ChijiDlgTest : public CKeyDialogTest {
protected:
    void SetUp() override {
        CKeyDialogTest::SetUp();
        gVar.MacroHasMsKey = 0x7F;
        gVar.MacroDir = 1;
        // Gun g's default recoil is 10+g at GunValue[g*3]; picking gun 5 shows 15 in the recoil
        // field.
        for (int g = 0; g < GUN_COUNT; ++g)
            gVar.Dev.Ms.GunValue[g * 3] = static_cast<uint8_t>(10 + g);
        // 40 is the default in the fire-speed field.
        gVar.Dev.Ms.ShootSpeed = 40;
        m_pPro = std::make_unique<Profile>();
    }
    // Saves a one-event bullet macro with id dwId under the bullet-macro folder; a strRel such as
    // "Rifles/burst.mcb" makes a folder row in the tree.
    void PutBullet(const std::string& strRel, uint32_t dwId) {
        StMacro m;
        NewMacroRecord(m, "b");
        m.dwId = dwId;
        m.Events[0] = {240, 0, 30, 10};
        ASSERT_TRUE(save_macro_to_file_mcb(GetMacroFolders(gVar).strBMac + "/" + strRel, m, false));
    }
    // Build must succeed before the dialog is shown. The dialog is shown without a modal run, so
    // tests click it directly and read result() after OK.
    std::unique_ptr<ChijiDlg> Open(const CGunPreset& start) {
        auto p = std::make_unique<ChijiDlg>(m_pParent, start, GetMacroFolders(gVar).strBMac);
        EXPECT_TRUE(p->Build());
        p->show();
        return p;
    }
    // dwParam carries the packed preset and dwGun the key colour.
    static KeyAssign GunKey(uint32_t dwParam, uint32_t dwColour) {
        KeyAssign k{};
        k.Main.dwFun = FUN_GUN_KEY;
        k.Main.dwParam = dwParam;
        k.dwGun = dwColour;
        return k;
    }
    // The row of gun g in the picture list.
    static HTREEITEM GunRow(ChijiDlg& dlg, int g) {
        // Rows are taken as equal in height with gun g on row g; the hit test aims at the middle
        // of that row.
        CTreeCtrlImageEx* pList = dlg.GunList();
        return pList->HitTest(QPoint(20, g * pList->RowHeight() + pList->RowHeight() / 2));
    }
    // Posted events are delivered so the work queued by the click is done before the test checks
    // the dialog.
    static void ClickGun(ChijiDlg& dlg, int g) {
        CTreeCtrlImageEx* pList = dlg.GunList();
        QTest::mouseClick(pList->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(60, g * pList->RowHeight() + pList->RowHeight() / 2));
        QCoreApplication::sendPostedEvents();
    }
    // A member-function pointer lets one helper read the level, option or mode radios.
    static std::vector<bool> Ticks(ChijiDlg& dlg, CPngBtn* (ChijiDlg::*fn)(int) const, int n) {
        std::vector<bool> v;
        for (int i = 0; i < n; ++i)
            v.push_back((dlg.*fn)(i)->IsTicked());
        return v;
    }

    std::unique_ptr<Profile> m_pPro;
};

TEST_F(ChijiDlgTest, StartsFromTheButtonsGunKey) {
    // Option 1 in the profile's mode 1 is what ticks the second option radio.
    m_pPro->Ms.Mode[1].byGunOpt = 1;
    // Packs gun 3 in the low bits, level 1 from bit 4, recoil 77 from bit 16 and speed 99 from bit
    // 24, the same layout that GunParam gives back below.
    const uint32_t dwParam = 3u | 1u << 4 | 77u << 16 | 99u << 24;
    const CGunPreset start = GunPresetFrom(GunKey(dwParam, 0x112233), m_pPro.get(), gVar.Dev.Ms);
    auto pDlg = Open(start);
    EXPECT_EQ(pDlg->GunList()->GetSelectedItem(), GunRow(*pDlg, 3));
    EXPECT_EQ(Ticks(*pDlg, &ChijiDlg::LevelRadio, 3), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(Ticks(*pDlg, &ChijiDlg::OptionRadio, 2), (std::vector<bool>{false, true}));
    // A gun key opens in gun mode, with the picture list shown and the bullet tree hidden.
    EXPECT_EQ(Ticks(*pDlg, &ChijiDlg::ModeRadio, 2), (std::vector<bool>{true, false}));
    EXPECT_EQ(pDlg->RecoilField()->text().toStdString(), "77");
    EXPECT_EQ(pDlg->SpeedField()->text().toStdString(), "99");
    EXPECT_EQ(pDlg->Swatch()->Colour(), 0x112233u);
    EXPECT_TRUE(pDlg->GunList()->isVisible());
    EXPECT_FALSE(pDlg->BulletTree()->isVisible());

    ClickOn(pDlg->OkButton());
    ASSERT_EQ(pDlg->result(), QDialog::Accepted);
    KeyAssign key{};
    FillGunKey(pDlg->Result(), key);
    EXPECT_EQ(key.Main.dwFun, FUN_GUN_KEY);
    EXPECT_EQ(key.Main.dwParam, dwParam) << "unchanged fields give the key back";
    EXPECT_EQ(key.dwGun, 0x112233u);
    EXPECT_EQ(pDlg->Result().byGunOpt, 1);
}

// Without a gun key: the first gun's defaults; another gun brings its own recoil value.
TEST_F(ChijiDlgTest, PickingGunsLevelsAndOptions) {
    // An empty key and no profile give gun 0's defaults: recoil 10, speed 40.
    const CGunPreset start = GunPresetFrom(KeyAssign{}, nullptr, gVar.Dev.Ms);
    auto pDlg = Open(start);
    EXPECT_EQ(pDlg->RecoilField()->text().toStdString(), "10");
    EXPECT_EQ(pDlg->SpeedField()->text().toStdString(), "40");
    EXPECT_EQ(Ticks(*pDlg, &ChijiDlg::OptionRadio, 2), (std::vector<bool>{false, false}))
        << "no profile: no option";
    // The picked gun's row shows its -ov picture; the next row, 38 px lower, shows the plain
    // picture.
    EXPECT_EQ(PixelOf(pDlg->GunList()->viewport(), QPoint(15, 5)), kClrGunOv)
        << "the picked gun shows its highlighted picture";
    EXPECT_EQ(PixelOf(pDlg->GunList()->viewport(), QPoint(15, 5 + 38)), kClrGun);

    // Gun 5 brings its own recoil of 15, while the speed keeps 40.
    ClickGun(*pDlg, 5);
    EXPECT_EQ(pDlg->Gun(), 5);
    EXPECT_EQ(pDlg->RecoilField()->text().toStdString(), "15");
    EXPECT_EQ(pDlg->SpeedField()->text().toStdString(), "40");
    ClickOn(pDlg->LevelRadio(2));
    ClickOn(pDlg->LevelRadio(2)); // a second click keeps it
    EXPECT_EQ(Ticks(*pDlg, &ChijiDlg::LevelRadio, 3), (std::vector<bool>{false, false, true}));
    // The option radios are exclusive: clicking 0 after 1 leaves only 0 ticked.
    ClickOn(pDlg->OptionRadio(1));
    ClickOn(pDlg->OptionRadio(0));
    EXPECT_EQ(Ticks(*pDlg, &ChijiDlg::OptionRadio, 2), (std::vector<bool>{true, false}));
    TypeInto(pDlg->SpeedField(), "33");

    ClickOn(pDlg->OkButton());
    ASSERT_EQ(pDlg->result(), QDialog::Accepted);
    const CGunPreset& r = pDlg->Result();
    EXPECT_EQ(r.nKind, 0);
    // 5 | 2<<4 | 15<<16 | 33<<24: gun 5, level radio 2, recoil 15 and the typed speed 33.
    EXPECT_EQ(GunParam(r), 5u | 2u << 4 | 15u << 16 | 33u << 24);
    EXPECT_EQ(r.byGunOpt, 0);
}

// The recoil box takes 1..255 and the fire-speed box 1..127 while the user types.
TEST_F(ChijiDlgTest, FieldTypingRules) {
    struct Case {
        bool bSpeed;
        const char *pszTyped, *pszShown;
    } const aCases[] = {{false, "300", "255"}, {false, "0", "1"},   {false, "", "1"},
                        {false, "255", "255"}, {false, "42", "42"}, {true, "200", "127"},
                        {true, "128", "127"},  {true, "0", "1"},    {true, "127", "127"},
                        {true, "9", "9"}};
    auto pDlg = Open(GunPresetFrom(KeyAssign{}, m_pPro.get(), gVar.Dev.Ms));
    // Each typed value is clamped at once: above the maximum it becomes the maximum, and 0 or an
    // empty field becomes 1.
    for (const Case& c : aCases) {
        QLineEdit* pField = c.bSpeed ? pDlg->SpeedField() : pDlg->RecoilField();
        TypeInto(pField, c.pszTyped);
        EXPECT_EQ(pField->text().toStdString(), c.pszShown) << c.pszTyped;
        EXPECT_EQ(pField->cursorPosition(), pField->text().size()) << "caret at the end";
    }
    // OK hands back the clamped values, 255 and 1, not the typed ones.
    TypeInto(pDlg->RecoilField(), "300");
    TypeInto(pDlg->SpeedField(), "0");
    ClickOn(pDlg->OkButton());
    ASSERT_EQ(pDlg->result(), QDialog::Accepted);
    EXPECT_EQ(pDlg->Result().nRecoil, 255);
    EXPECT_EQ(pDlg->Result().nSpeed, 1);
}

TEST_F(ChijiDlgTest, BulletModeNeedsABulletMacro) {
    // One macro sits at the top level and one inside the Rifles folder.
    PutBullet("spray.mcb", 0x000301);
    PutBullet("Rifles/burst.mcb", 0x000302);
    auto pDlg = Open(GunPresetFrom(KeyAssign{}, m_pPro.get(), gVar.Dev.Ms));
    // Bullet mode hides the gun list, the fields and the radios, and shows the macro tree.
    ClickOn(pDlg->ModeRadio(1));
    EXPECT_EQ(Ticks(*pDlg, &ChijiDlg::ModeRadio, 2), (std::vector<bool>{false, true}));
    EXPECT_FALSE(pDlg->GunList()->isVisible());
    EXPECT_FALSE(pDlg->RecoilField()->isVisible());
    EXPECT_FALSE(pDlg->LevelRadio(0)->isVisible());
    CTreeCtrlEx& tree = *pDlg->BulletTree();
    ASSERT_TRUE(tree.isVisible());

    // With nothing or only a folder picked, OK shows a box and keeps the dialog open; AnswerBoxes
    // clicks OK on it and records its text.
    ClickOn(pDlg->OkButton()); // nothing picked
    ClickRow(tree, FindTreeItem(tree, "Rifles"));
    ClickOn(pDlg->OkButton()); // a folder picked
    EXPECT_TRUE(pDlg->isVisible());
    EXPECT_EQ(m_vSkinned, (std::vector<std::string>{"Please choose a bullet macro.",
                                                    "Please choose a bullet macro."}));
    // Opening the folder makes the burst row visible, so it can be clicked.
    ToggleRow(tree, FindTreeItem(tree, "Rifles"));
    ClickRow(tree, FindTreeItem(tree, "burst"));
    ClickOn(pDlg->OkButton());
    ASSERT_EQ(pDlg->result(), QDialog::Accepted);
    KeyAssign key{};
    FillGunKey(pDlg->Result(), key);
    // A bullet key carries the picked macro's id instead of a packed preset.
    EXPECT_EQ(key.Main.dwFun, FUN_BULLET);
    EXPECT_EQ(key.Main.dwMacroId, 0x000302u);
}

TEST_F(ChijiDlgTest, StartsFromTheButtonsBulletKey) {
    PutBullet("spray.mcb", 0x000301);
    PutBullet("tap.mcb", 0x000303);
    KeyAssign cur{};
    cur.Main.dwFun = FUN_BULLET;
    cur.Main.dwMacroId = 0x000303;
    auto pDlg = Open(GunPresetFrom(cur, m_pPro.get(), gVar.Dev.Ms));
    // A bullet key reopens in bullet mode with its macro selected by id.
    EXPECT_EQ(Ticks(*pDlg, &ChijiDlg::ModeRadio, 2), (std::vector<bool>{false, true}));
    EXPECT_EQ(pDlg->BulletTree()->GetSelectedItem(), FindTreeItem(*pDlg->BulletTree(), "tap"));
    // Leaving bullet mode makes OK return a gun preset, kind 0.
    ClickOn(pDlg->ModeRadio(0)); // back to gun mode: a gun preset again
    ClickOn(pDlg->OkButton());
    ASSERT_EQ(pDlg->result(), QDialog::Accepted);
    EXPECT_EQ(pDlg->Result().nKind, 0);
}

// The key colour is chosen in the free colour panel, opened from the swatch.
TEST_F(ChijiDlgTest, KeyColourThroughTheColourPanel) {
    auto pDlg = Open(GunPresetFrom(GunKey(0, 0x0000FF), m_pPro.get(), gVar.Dev.Ms));
    bool bSeen = false;
    // WhenOpen runs inside the panel's modal loop, so its checks and clicks finish before ClickOn
    // on the swatch returns.
    WhenOpen<CColorPanelDlg>([&bSeen](CColorPanelDlg* p) {
        bSeen = true;
        EXPECT_EQ(p->Colour(), 0x0000FFu) << "the panel starts from the swatch's colour";
        QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier,
                          CColorPanelDlg::CellRect(4, 6).center());
        ClickOn(p->OkButton());
    });
    ClickOn(pDlg->Swatch());
    EXPECT_TRUE(bSeen);
    EXPECT_EQ(pDlg->Swatch()->Colour(), 0x800000u);
    // A new cell is picked, but Cancel must leave the swatch's colour unchanged.
    WhenOpen<CColorPanelDlg>([](CColorPanelDlg* p) {
        QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier,
                          CColorPanelDlg::CellRect(0, 0).center());
        ClickOn(p->CancelButton());
    });
    ClickOn(pDlg->Swatch());
    EXPECT_EQ(pDlg->Swatch()->Colour(), 0x800000u) << "Cancel keeps the colour";
    ClickOn(pDlg->OkButton());
    ASSERT_EQ(pDlg->result(), QDialog::Accepted);
    EXPECT_EQ(pDlg->Result().dwColour, 0x800000u);
}

TEST_F(ChijiDlgTest, AccessibleControls) {
    auto pDlg = Open(GunPresetFrom(KeyAssign{}, m_pPro.get(), gVar.Dev.Ms));
    // Each control's role and spoken name; most names are texts from the fixture's catalogue.
    struct Want {
        QWidget* p;
        QAccessible::Role eRole;
        const char* pszName;
    } const aWant[] = {{pDlg->ModeRadio(0), QAccessible::RadioButton, "Gun"},
                       {pDlg->ModeRadio(1), QAccessible::RadioButton, "Bullet macro"},
                       {pDlg->LevelRadio(0), QAccessible::RadioButton, "Red dot"},
                       {pDlg->LevelRadio(1), QAccessible::RadioButton, "4X"},
                       {pDlg->LevelRadio(2), QAccessible::RadioButton, "Iron sights"},
                       {pDlg->OptionRadio(0), QAccessible::RadioButton, "Gun switch off"},
                       {pDlg->OptionRadio(1), QAccessible::RadioButton, "Gun switch on"},
                       {pDlg->RecoilField(), QAccessible::EditableText, "Recoil value"},
                       {pDlg->SpeedField(), QAccessible::EditableText, "Fire speed"},
                       {pDlg->Swatch(), QAccessible::Button, "Key color"},
                       {pDlg->GunList(), QAccessible::List, "Choose a gun"},
                       {pDlg->BulletTree(), QAccessible::Tree, "Bullet macro"}};
    for (const Want& w : aWant) {
        QAccessibleInterface* pAcc = QAccessible::queryAccessibleInterface(w.p);
        ASSERT_NE(pAcc, nullptr) << w.pszName;
        EXPECT_EQ(pAcc->role(), w.eRole) << w.pszName;
        EXPECT_EQ(pAcc->text(QAccessible::Name).toStdString(), w.pszName);
    }
    // Gun mode is ticked when the dialog opens.
    QAccessibleInterface* pRadio = QAccessible::queryAccessibleInterface(pDlg->ModeRadio(0));
    EXPECT_TRUE(pRadio->state().checked);
    // The press action clicks the radio, as a screen reader's user would.
    QAccessibleInterface* pBullet = QAccessible::queryAccessibleInterface(pDlg->ModeRadio(1));
    ASSERT_NE(pBullet->actionInterface(), nullptr);
    pBullet->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The click follows the action's answer.
    QCoreApplication::sendPostedEvents();
    // Kind 1 is bullet mode, as chosen by ModeRadio(1).
    EXPECT_EQ(pDlg->Kind(), 1);
    EXPECT_TRUE(pBullet->state().checked);
}

TEST_F(ChijiDlgTest, MissingPicturesAndBackground) {
    // An empty picture file leaves gun 3's row without an image, but the row stays in the list.
    m_dir.Write("skins/chiji/gun-p9.png", "");
    {
        // The inner scope destroys this dialog before the second one is built.
        auto pDlg = Open(GunPresetFrom(KeyAssign{}, m_pPro.get(), gVar.Dev.Ms));
        EXPECT_EQ(pDlg->GunList()->GetCount(), GUN_COUNT) << "a gun without picture stays";
        EXPECT_EQ(pDlg->GunList()->RecordOf(GunRow(*pDlg, 3))->pImage, nullptr);
    }
    // An empty background file makes Run return Rejected and show one error box that names the
    // file.
    m_dir.Write("skins/chiji_nr.png", "");
    ChijiDlg dlg(m_pParent, CGunPreset{}, GetMacroFolders(gVar).strBMac);
    EXPECT_EQ(dlg.Run(), QDialog::Rejected);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Error|chiji_nr.png missed"}));
}

} // namespace
