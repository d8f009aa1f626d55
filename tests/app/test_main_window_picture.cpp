// The mouse picture in the real window on the demo installation: where it sits, its key
// marks, a light mask that does not fit the picture, the preview that --preview starts with
// and how the window's state freezes it.
#include <QFile>
#include <QImage>
#include <filesystem>

#include "MainWindowFixture.h"
#include "panels/KeyMarkDlg.h"
#include "preview/MsPreviewBuilders.h"
#include "session/Lighting.h"
#include "session/MouseKeys.h"
#include "session/Session.h"
#include "support/QtPump.h"
#include "widgets/WndMessage.h"

namespace {

class CMainWindowPictureTest : public CMainWindowTest {
protected:
    // Start() with a start preview set before the window initialises.
    bool StartWithPreview(const CMsPreviewChoice& choice) {
        // The lambda runs on the dialog before it initialises, so the preview is already set when
        // the picture builds its animator. The choice is held by reference and is only read during
        // Start.
        return Start([&choice](CVelkinDlg& dlg) { dlg.SetStartPreview(choice); });
    }
    // The skin folder the demo's configuration chooses.
    std::string SkinDir() const { return GetSkinDir(gVar); }
    // A pixel the mask lights fully and no key mark covers.
    QPoint FullyLitPixel() {
        // The search reads the same mask file that the picture loaded. Start-up only succeeds when
        // the mask is the picture's size, so the mask's pixel coordinates are also the picture's
        // coordinates.
        const QImage mask(QString::fromStdString(SkinDir() + "ms_mk.skn"), "PNG");
        CKeyMarkDlg* pPic = m_pDlg->MousePicture();
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x) {
                // Only alpha 255 counts. A partly lit pixel would blend the preview colour with
                // the picture beneath, and the colour checks that use this point need it to be
                // exact.
                if (qAlpha(mask.pixel(x, y)) != 255)
                    continue;
                // childAt finds a key mark at the point. A hidden mark draws nothing, so a pixel
                // under it still qualifies.
                QWidget* pAt = pPic->childAt(x, y);
                if (!pAt || pAt->isHidden())
                    return QPoint(x, y);
            }
        // The scan goes row by row, so the first match is the top-most, left-most qualifying
        // pixel; when none qualifies the result is (-1, -1), which callers assert against.
        return QPoint(-1, -1);
    }
};

TEST_F(CMainWindowPictureTest, PictureSitsAtItsPlaceWithTheDemosMarks) {
    Load();
    ASSERT_TRUE(Start());
    CKeyMarkDlg* pPic = m_pDlg->MousePicture();
    ASSERT_NE(pPic, nullptr);
    // The picture's place comes from ptMsMarkDlg in the configuration, while its size is a fixed
    // 360 by 380.
    EXPECT_EQ(pPic->pos(), QPoint(gVar.ptMsMarkDlg.x, gVar.ptMsMarkDlg.y));
    EXPECT_EQ(pPic->size(), QSize(360, 380));
    EXPECT_TRUE(pPic->isVisible());
    EXPECT_TRUE(pPic->HasLightMask());
    EXPECT_TRUE(Boxes().empty());
    // The demo mouse has eight buttons, each with its mark.
    ASSERT_EQ(pPic->KeyCount(), 8);
    for (int i = 0; i < 8; ++i) {
        ASSERT_NE(pPic->Mark(i), nullptr) << "mark " << i + 1;
        EXPECT_TRUE(pPic->Mark(i)->isVisible()) << "mark " << i + 1;
    }
    // Highlight takes a zero-based index: after Highlight(2) only the third mark reports hover and
    // every other mark is cleared.
    pPic->Highlight(2);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(pPic->Mark(i)->IsHovered(), i == 2) << "mark " << i + 1;
    }
    // The lighting panel gives the picture the profile's effect as it is loaded.
    EXPECT_TRUE(pPic->Animator().HasBlock());
    const Profile& pro = *m_pDlg->State().Current();
    // Rebuilds, as a reference, the edit the lighting panel makes for the current profile in its
    // edit mode.
    const CMsLightEdit edit = Lighting::MouseEdit(gVar, pro, MouseKeys::EditMode(pro), 0);
    CMsPreviewChoice choice;
    choice.nEffect = edit.nEffect;
    choice.nSpeed = edit.nSpeed;
    choice.nBrightness = edit.nBrightness;
    // The edit stores an upward flag, so the preview's direction is its inverse.
    choice.bDown = !edit.bUp;
    // Only swatches shown for the effect are considered, and a colour is taken only when its bit
    // is set in dwSelected. For example, with three swatches shown and dwSelected 0b101, colours 0
    // and 2 are taken in that order.
    for (int i = 0; i < Lighting::MouseSwatchesShown(gVar, edit.nEffect); ++i)
        if ((edit.dwSelected >> i) & 1u)
            choice.vColours.push_back(edit.aColours[i]);
    // Only the block types are compared, so colours or speed that differ would not fail this
    // check.
    EXPECT_EQ(pPic->Animator().Block().Type(),
              BuildMsEffectPreview(choice, gVar.MsFw, gVar.Dev.Ms.clrEffectTail, 7).Type());
}

TEST_F(CMainWindowPictureTest, LightMaskOfAnotherSizeEndsStartUp) {
    Load();
    QImage small(20, 20, QImage::Format_ARGB32);
    small.fill(Qt::white);
    // A 20 by 20 mask cannot fit the picture, so Start fails, the dialog ends without showing and
    // DoModal reports kEndSkinFailed.
    ASSERT_TRUE(small.save(QString::fromStdString(SkinDir() + "ms_mk.skn"), "PNG"));
    // Clears earlier entries so Boxes() holds only what this start raises.
    m_sink.m_vEntries.clear();
    EXPECT_FALSE(Start());
    EXPECT_TRUE(m_pDlg->IsEnded());
    EXPECT_FALSE(m_pDlg->isVisible());
    EXPECT_EQ(Boxes(), std::vector<std::string>{"|the size of ms_mk is not equals m_imgNormal"});
    EXPECT_EQ(m_pDlg->DoModal(), CVelkinDlg::kEndSkinFailed);
}

// A skin chosen later whose mask does not fit ends the program as its exit does, with the
// profiles saved.
TEST_F(CMainWindowPictureTest, LightMaskOfAnotherSizeInANewSkinEndsTheProgram) {
    Load();
    ASSERT_TRUE(Start());
    ASSERT_NE(m_pDlg->State().Current(), nullptr);
    // The profile file is deleted first, so its existence afterwards proves the end path saved the
    // profiles.
    const std::string strPro = m_pDlg->State().proList.ProFilePath();
    QFile::remove(QString::fromStdString(strPro));
    // The width matches the picture but the height does not, which is enough to end the program.
    QImage small(360, 200, QImage::Format_ARGB32);
    small.fill(Qt::white);
    ASSERT_TRUE(small.save(QString::fromStdString(SkinDir() + "ms_mk.skn"), "PNG"));
    m_sink.m_vEntries.clear();
    m_pDlg->ReloadSkin();
    EXPECT_TRUE(m_pDlg->IsEnded());
    EXPECT_EQ(Boxes(), std::vector<std::string>{"|the size of ms_mk is not equals m_imgNormal"});
    EXPECT_TRUE(std::filesystem::exists(strPro)) << "the profiles were saved on the way out";
}

TEST_F(CMainWindowPictureTest, MissingLightMaskIsToldAndTheWindowRuns) {
    Load();
    // A missing mask is reported in a box but is not fatal: the window keeps running without a
    // light mask.
    std::filesystem::remove(SkinDir() + "ms_mk.skn");
    m_sink.m_vEntries.clear();
    ASSERT_TRUE(Start());
    EXPECT_FALSE(m_pDlg->IsEnded());
    EXPECT_EQ(Boxes(), std::vector<std::string>{"|ms_mk is not exist"});
    EXPECT_FALSE(m_pDlg->MousePicture()->HasLightMask());
}

TEST_F(CMainWindowPictureTest, StartPreviewLightsThePicture) {
    Load();
    CMsPreviewChoice red;
    red.nEffect = 1; // static
    // The check below expects 0x0000FF to draw as QColor(255, 0, 0), so red sits in the low byte
    // of this value.
    red.vColours = {0x0000FF};
    ASSERT_TRUE(StartWithPreview(red));
    CKeyMarkDlg* pPic = m_pDlg->MousePicture();
    EXPECT_EQ(pPic->Animator().Block().Type(), PREVIEW_STATIC);
    const QPoint pt = FullyLitPixel();
    ASSERT_GE(pt.x(), 0) << "the demo mask lights some pixel";
    // grab renders the picture widget alone. The pixel is fully lit and no mark covers it, so it
    // must be exactly the preview colour.
    EXPECT_EQ(pPic->grab().toImage().pixelColor(pt), QColor(255, 0, 0));
    // As the window shows it.
    const QImage imgWnd = m_pDlg->grab().toImage();
    // Adding the picture's position turns the picture's coordinate into the window's, which checks
    // that the window composes the same pixel.
    EXPECT_EQ(imgWnd.pixelColor(pt + pPic->pos()), QColor(255, 0, 0));
}

TEST_F(CMainWindowPictureTest, WavePreviewFreezesWhileBusyOrMinimised) {
    Load();
    CMsPreviewChoice wave; // effect 0
    ASSERT_TRUE(StartWithPreview(wave));
    CKeyMarkDlg* pPic = m_pDlg->MousePicture();
    ASSERT_TRUE(m_pDlg->isVisible());
    EXPECT_TRUE(pPic->IsAnimating());
    // A 20 ms interval between frames; the 150 ms wait below spans about seven of them, so a frame
    // count that stays the same means the animation is frozen.
    EXPECT_EQ(pPic->FrameInterval(), 20);
    // The animation must be running, with at least four frames drawn, before any freeze is tried.
    ASSERT_TRUE(PumpUntil([&] { return pPic->FrameCount() >= 4; }, 3000));

    // Each case pairs a freeze with the action that undoes it. The busy case posts WM_PICTURE_BUSY
    // with 1 to freeze and 0 to thaw.
    struct {
        const char* pszName;
        std::function<void()> fnFreeze, fnThaw;
    } aCases[] = {
        {"busy", [&] { PostWndMessage(m_pDlg.get(), WM_PICTURE_BUSY, 1, 0); },
         [&] { PostWndMessage(m_pDlg.get(), WM_PICTURE_BUSY, 0, 0); }},
        {"minimised", [&] { m_pDlg->showMinimized(); }, [&] { m_pDlg->showNormal(); }},
    };
    for (const auto& c : aCases) {
        c.fnFreeze();
        // PostWndMessage only queues the message, so it is delivered here before the frozen state
        // is checked.
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(pPic->IsFrozen()) << c.pszName;
        const int nAt = pPic->FrameCount();
        QTest::qWait(150);
        EXPECT_EQ(pPic->FrameCount(), nAt) << c.pszName;
        EXPECT_FALSE(pPic->IsAnimating()) << c.pszName;
        c.fnThaw();
        QCoreApplication::sendPostedEvents();
        // Thawing must restart the frames: more than two new frames are expected within 3 seconds,
        // in each case.
        EXPECT_TRUE(PumpUntil([&] { return pPic->FrameCount() > nAt + 2; }, 3000)) << c.pszName;
    }
}

} // namespace
