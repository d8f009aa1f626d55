// The key dialogs on the demo installation and both of its skins: every image they load is
// drawn by the skin generator, so each dialog comes up whole (background, buttons, lists,
// pictures). With VELKIN_SCREENSHOT_DIR set, each dialog is also saved there as a PNG.
#include <QDir>
#include <cstdlib>
#include <filesystem>

#include "KeyDialogFixture.h"
#include "TreeClicks.h"
#include "config/Startup.h"
#include "panels/NotifyDlg.h"
#include "panels/dialogs/ChijiDlg.h"
#include "panels/dialogs/ColorBtnDlg.h"
#include "panels/dialogs/ColorPanelDlg.h"
#include "panels/dialogs/FirekeyDlg.h"
#include "panels/dialogs/PickClrDlg.h"
#include "panels/dialogs/PickMacroDlg.h"
#include "session/PickColourRules.h"
#include "storage/MacroFile.h"
#include "storage/MacroFolders.h"
#include "support/FakeClock.h"
#include "widgets/ComboBtn.h"
#include "widgets/TreeCtrlImageEx.h"
#include "widgets/UiFont.h"

namespace {

// The parameter is the skin index, 0 or 1, named Dark and Light at instantiation.
class DemoSkinDialogsTest : public CKeyDialogTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        CKeyDialogTest::SetUp();
        const std::string strBin = VELKIN_BINARY_DIR "/bin/";
        ASSERT_TRUE(std::filesystem::exists(strBin + "cfg.ini"))
            << "the demo installation must be built";
        CMacroLimits limits;
        // The configuration is read from the built demo's bin folder, while both data folders
        // point at a temporary directory, so the macros written below never touch the demo tree.
        ASSERT_TRUE(
            LoadConfiguration(StartupDirs{strBin, m_data.Path(), m_data.Path()}, gVar, limits));
        // The demo must offer exactly two skins, because the suite runs once for each.
        ASSERT_EQ(gVar.Skins.size(), 2u);
        gVar.nSkinsIndex = GetParam();
        gVar.MacroDir = 1;
        // The static font is created once, on the first SetUp, from whichever skin was chosen
        // then, and is reused by every later test and parameter.
        static CUiFont s_font = CreateUiFont(gVar);
        SetUiFont(s_font.font);
        m_pParent->resize(1000, 650);
        // A few macros and bullets, with a folder, as a user has them.
        const MacroFolderPaths paths = GetMacroFolders(gVar);
        // Four macros go to the macro folder, two of them in Strategy, and two go to the bullet
        // folder, one of them in Rifles; each gets its own id.
        PutMacro(paths.strMac + "/Build and jump.mcf", 0x000101);
        PutMacro(paths.strMac + "/Screenshot.mcf", 0x000102);
        PutMacro(paths.strMac + "/Strategy/Group select.mcf", 0x000103);
        PutMacro(paths.strMac + "/Strategy/Camera sweep.mcf", 0x000104);
        PutMacro(paths.strBMac + "/Spray control.mcb", 0x000201);
        PutMacro(paths.strBMac + "/Rifles/Burst of three.mcb", 0x000202);
    }
    void PutMacro(const std::string& strPath, uint32_t dwId) {
        StMacro m;
        NewMacroRecord(m, "m");
        m.dwId = dwId;
        // One event is enough to give each file content to save.
        m.Events[0] = {0x41, 0, 1, 10};
        ASSERT_TRUE(save_macro_to_file_mcb(strPath, m, false));
    }
    // Saves the dialog when screenshots are asked for.
    void Shoot(QWidget* p, const char* pszName) {
        const char* pszDir = std::getenv("VELKIN_SCREENSHOT_DIR");
        // Screenshots are taken only for the first skin and only when the variable is set.
        if (!pszDir || GetParam() != 0)
            return;
        QDir().mkpath(pszDir);
        // The lists show or hide their scroll bars from the event loop.
        QCoreApplication::processEvents();
        const QString strPath = QString::fromLocal8Bit(pszDir) + "/" + pszName;
        EXPECT_TRUE(p->grab().save(strPath, "PNG")) << strPath.toStdString();
    }
    // Every skinned dialog here has close and OK buttons, and Cancel is checked as present or
    // absent by bCancel.
    static void ExpectButtons(CSkinDlg& dlg, bool bCancel) {
        EXPECT_NE(dlg.CloseButton(), nullptr);
        EXPECT_NE(dlg.OkButton(), nullptr);
        EXPECT_EQ(dlg.CancelButton() != nullptr, bCancel);
    }

    CFakeClock m_clock;
    CTempDir m_data;
};

TEST_P(DemoSkinDialogsTest, FireKeyDialog) {
    KeyAssign cur{};
    cur.Main.dwFun = FUN_FIRE;
    // The key 0xF0 sits in bits 16 to 23, the interval 60 in bits 8 to 15 and the count 3 in the
    // low byte, the layout the rapid-fire tests check; 0xF0 shows as "Left click".
    cur.Main.dwParam = 0xF0u << 16 | 60u << 8 | 3u;
    CFirekeyDlg dlg(m_pParent, cur);
    ASSERT_TRUE(dlg.Build());
    dlg.show();
    ExpectButtons(dlg, true);
    ASSERT_NE(dlg.KeyButton(), nullptr);
    EXPECT_EQ(dlg.KeyButton()->Caption(), "Left click");
    const QImage img = dlg.grab().toImage();
    // (78, 92) lies inside the logo drawn at (35, 60), and (20, 190) is plain background, so
    // different colours show the logo image was drawn.
    EXPECT_NE(img.pixelColor(35 + 43, 60 + 32), img.pixelColor(20, 190))
        << "the logo's ring is drawn";
    Shoot(&dlg, "dialog-fire-key.png");
}

TEST_P(DemoSkinDialogsTest, MacroPicker) {
    CPickMacroDlg dlg(m_pParent, GetMacroFolders(gVar).strMac);
    ASSERT_TRUE(dlg.Build());
    dlg.show();
    ExpectButtons(dlg, false);
    CTreeCtrlEx& tree = *dlg.Tree();
    EXPECT_FALSE(tree.m_imgFolderOpen.isNull()) << "open.png";
    EXPECT_FALSE(tree.m_imgFolderClosed.isNull()) << "close.png";
    // The two loose macros, the Strategy folder and its two macros make five items, counted before
    // the folder is opened.
    EXPECT_EQ(tree.GetCount(), 5);
    ToggleRow(tree, FindTreeItem(tree, "Strategy"));
    ClickRow(tree, FindTreeItem(tree, "Group select"));
    Shoot(&dlg, "dialog-pick-macro.png");
}

TEST_P(DemoSkinDialogsTest, GunPresetDialog) {
    KeyAssign cur{};
    cur.Main.dwFun = FUN_GUN_KEY;
    cur.Main.dwParam = 1u | 1u << 4 | 60u << 16 | 25u << 24;
    cur.dwGun = 0x00A5FF;
    Profile pro{};
    pro.Ms.Mode[1].byGunOpt = 1;
    ChijiDlg dlg(m_pParent, GunPresetFrom(cur, &pro, gVar.Dev.Ms), GetMacroFolders(gVar).strBMac);
    ASSERT_TRUE(dlg.Build());
    dlg.show();
    ExpectButtons(dlg, true);
    // Hit-testing the middle of row g reaches each gun's record, and both of its images must have
    // loaded from the skin.
    for (int g = 0; g < GUN_COUNT; ++g) {
        HTREEITEM h = dlg.GunList()->HitTest(
            QPoint(20, g * dlg.GunList()->RowHeight() + dlg.GunList()->RowHeight() / 2));
        const CTreeItemRecord* pRec = dlg.GunList()->RecordOf(h);
        ASSERT_NE(pRec, nullptr) << g;
        EXPECT_NE(pRec->pImage, nullptr) << GunName(g);
        EXPECT_NE(pRec->pImage2, nullptr) << GunName(g);
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(dlg.LevelRadio(i), nullptr);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NE(dlg.ModeRadio(i), nullptr);
        EXPECT_NE(dlg.OptionRadio(i), nullptr);
    }
    Shoot(&dlg, "dialog-gun-preset.png");
    // The second mode lists the bullet folder: Spray control, the Rifles folder and Burst of three
    // make three items.
    ClickOn(dlg.ModeRadio(1));
    EXPECT_EQ(dlg.BulletTree()->GetCount(), 3);
    ClickRow(*dlg.BulletTree(), FindTreeItem(*dlg.BulletTree(), "Spray control"));
    Shoot(&dlg, "dialog-gun-preset-bullet.png");
}

TEST_P(DemoSkinDialogsTest, ColourPanel) {
    CColorPanelDlg dlg(m_pParent, 0xB469FF);
    ASSERT_TRUE(dlg.Build());
    dlg.show();
    ExpectButtons(dlg, true);
    // 0xB469FF splits into R FF = 255, G 69 = 105 and B B4 = 180.
    EXPECT_EQ(PixelOf(&dlg, CColorPanelDlg::PreviewRect().center()), QColor(255, 105, 180));
    Shoot(&dlg, "dialog-colour-panel.png");
}

TEST_P(DemoSkinDialogsTest, PresetColourPicker) {
    CPickClrDlg dlg(m_pParent, PickColours(gVar.Dev.Ms), "Color");
    ASSERT_TRUE(dlg.Build());
    dlg.show();
    ExpectButtons(dlg, false);
    ASSERT_EQ(dlg.SwatchCount(), 7) << "the demo mouse's seven preset colours";
    ClickOn(dlg.Swatch(3));
    // Delivers the posted click so the picker updates Selected before it is read.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(dlg.Selected(), 3);
    const QRect rc = dlg.Swatch(3)->geometry();
    // (8, 8) inside the swatch's rectangle shows the fill of the fourth preset colour.
    EXPECT_EQ(PixelOf(&dlg, rc.topLeft() + QPoint(8, 8)), QColor(0, 255, 255));
    Shoot(&dlg, "dialog-pick-colour.png");
}

TEST_P(DemoSkinDialogsTest, Notification) {
    CNotifyDlg dlg(m_pParent, 50, 50);
    dlg.Show("DPI-3", "X 1600", "", "Y 1200");
    EXPECT_EQ(dlg.size(), QSize(180, 180)) << "the size of the skin's notify.png";
    EXPECT_EQ(dlg.Rows(), 4);
    Shoot(&dlg, "notification.png");
}

// The name generator turns parameter 0 into Dark and 1 into Light in the test names.
INSTANTIATE_TEST_SUITE_P(Skins, DemoSkinDialogsTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Dark" : "Light"; });

} // namespace
