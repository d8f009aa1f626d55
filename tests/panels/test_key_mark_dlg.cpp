// The mouse picture panel on a small synthetic skin: the pictures over the background piece,
// the key marks and their highlight, the light mask's checks, the tinted frames of the
// preview, its timer and when it is frozen. What the panel paints is read back from the
// widget itself (grab), as a user would see it.
#include <QAccessible>
#include <QBuffer>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "panels/KeyMarkDlg.h"
#include "platform/MessageBox.h"
#include "preview/MsPreviewBuilders.h"
#include "support/QtPump.h"
#include "support/TestDirs.h"
#include "widgets/PngBtn.h"

namespace {

// The picture is 24 × 16; its last column is transparent, so the background piece shows.
constexpr int kW = 24, kH = 16;
// kNr, kDn and kSecond fill the normal, pressed and second-view pictures. kBlack is the one
// picture pixel that the half-weight mask covers.
const QColor kNr(10, 20, 30), kDn(70, 80, 90), kSecond(100, 110, 120), kBlack(0, 0, 0);
// The panel sits at (4, 2) of the window background.
constexpr int kPanelX = 4, kPanelY = 2;
// The background's colour at a point of the window: it changes along both axes, so the
// piece under the panel is told from any other.
QColor BkgAt(int x, int y) {
    // Within the 40×30 background the channels reach at most 39·5 = 195 and 29·5 = 145, so they
    // never exceed 255.
    return QColor(x * 5, y * 5, 50);
}
// Lit: rows 8..11 fully in columns 0..11, and pixel (15, 8) at half weight (a black one).
int MaskAlpha(int x, int y) {
    if (x == 15 && y == 8)
        return 128;
    return y >= 8 && y <= 11 && x <= 11 ? 255 : 0;
}

class KeyMarkDlgTest : public ::testing::Test {
protected:
    // The fixture writes its skin in the constructor, so every test starts with a complete skin in
    // m_dir.
    KeyMarkDlgTest() {
        SetMessageBoxSink(&m_boxes);
        m_var.szProgramDir = m_dir.Path(); // skin: the program folder's "skins/"
        // The panel's place decides which piece of main_nr.png it draws behind its transparent
        // pixels.
        m_var.ptMsMarkDlg = {kPanelX, kPanelY};
        MouseDesc& ms = m_var.Dev.Ms;
        ms.ShowEffect = 1;
        ms.nSensorCfgIndex = 0;
        SensorCfg& cfg = ms.SensorCfgs[0];
        cfg.KM = 4;
        // RECT edges run left, top, right, bottom with right and bottom exclusive, so {16, 0, 22,
        // 6} becomes QRect(16, 0, 6, 6).
        cfg.Mark[0] = RECT{0, 0, 6, 4};
        cfg.Mark[1] = RECT{8, 0, 14, 4};
        cfg.Mark[2] = RECT{16, 0, 22, 6};
        cfg.Mark[3] = RECT{0, 0, 0, 0};   // no rectangle: no mark
        cfg.Mark[4] = RECT{2, 12, 8, 15}; // beyond the key count
        WriteSkin();
    }
    ~KeyMarkDlgTest() override {
        // The panel is destroyed while the message sink is still set, and the sink is unset
        // afterwards.
        m_pDlg.reset();
        SetMessageBoxSink(nullptr);
    }

    // Writes an image into the skin of dir (the fixture's installation when null).
    void Write(const std::string& strName, const QImage& img, const CTempDir* pDir = nullptr) {
        // The image is encoded to PNG in memory and its bytes are written under "skins/", so
        // ms_mk.skn holds PNG data too.
        QByteArray data;
        QBuffer buf(&data);
        buf.open(QIODevice::WriteOnly);
        ASSERT_TRUE(img.save(&buf, "PNG")) << strName;
        (pDir ? *pDir : m_dir).Write("skins/" + strName, data.toStdString());
    }
    static QImage Solid(QSize sz, const QColor& clr) {
        QImage img(sz, QImage::Format_ARGB32);
        img.fill(clr);
        return img;
    }
    // Every pixel is white, so only its alpha carries the light weight.
    static QImage Mask(QSize sz, int (*pfnAlpha)(int, int)) {
        QImage img(sz, QImage::Format_ARGB32);
        for (int y = 0; y < sz.height(); ++y)
            for (int x = 0; x < sz.width(); ++x)
                img.setPixelColor(x, y, QColor(255, 255, 255, pfnAlpha(x, y)));
        return img;
    }
    void WriteSkin(const CTempDir* pDir = nullptr) {
        // At (4, 2) the 24×16 panel covers columns 4–27 and rows 2–17 of this 40×30 background,
        // which lies inside it.
        QImage bkg(40, 30, QImage::Format_ARGB32);
        for (int y = 0; y < bkg.height(); ++y)
            for (int x = 0; x < bkg.width(); ++x)
                bkg.setPixelColor(x, y, BkgAt(x, y));
        Write("main_nr.png", bkg, pDir);
        QImage nr = Solid(QSize(kW, kH), kNr);
        nr.setPixelColor(15, 8, kBlack);
        for (int y = 0; y < kH; ++y)
            nr.setPixelColor(kW - 1, y, Qt::transparent);
        Write("mouse/mouse_nr.png", nr, pDir);
        Write("mouse/mouse_dn.png", Solid(QSize(kW, kH), kDn), pDir);
        Write("mouse/mouse2_nr.png", Solid(QSize(kW, kH), kSecond), pDir);
        Write("ms_mk.skn", Mask(QSize(kW, kH), MaskAlpha), pDir);
    }
    CKeyMarkDlg& Make() {
        // The panel has no parent window, so its background piece comes only from ptMsMarkDlg.
        m_pDlg = std::make_unique<CKeyMarkDlg>(nullptr, m_var);
        // The panel is shown so that grab renders what it paints.
        m_pDlg->show();
        return *m_pDlg;
    }
    QImage Shot() const { return m_pDlg->grab().toImage(); }
    QColor At(int x, int y) const { return Shot().pixelColor(x, y); }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> v;
        for (const auto& e : m_boxes.m_vEntries)
            v.push_back(e.strText);
        return v;
    }

    CTempDir m_dir;
    CCollectingMessageSink m_boxes;
    CGlobalVar m_var;
    std::unique_ptr<CKeyMarkDlg> m_pDlg;
};

TEST_F(KeyMarkDlgTest, ShowsThePictureOverTheBackgroundUnderThePanel) {
    CKeyMarkDlg& dlg = Make();
    EXPECT_EQ(dlg.size(), QSize(kW, kH));
    EXPECT_EQ(At(5, 13), kNr);
    // The transparent column shows the background where the panel lies in the window.
    EXPECT_EQ(At(kW - 1, 9), BkgAt(kPanelX + kW - 1, kPanelY + 9));
    EXPECT_TRUE(dlg.HasLightMask());
    EXPECT_FALSE(dlg.SkinRefused());
    EXPECT_TRUE(Boxes().empty());
    // Without a preview nothing is lit.
    EXPECT_EQ(At(15, 8), kBlack);
    EXPECT_EQ(At(3, 9), kNr);
}

TEST_F(KeyMarkDlgTest, MarksShowForButtonsWithARectangleBelowTheKeyCount) {
    CKeyMarkDlg& dlg = Make();
    EXPECT_EQ(dlg.KeyCount(), 4);
    struct {
        int nKey;
        bool bShown;
        QRect rc;
    } aCases[] = {
        {0, true, QRect(0, 0, 6, 4)},  {1, true, QRect(8, 0, 6, 4)},
        {2, true, QRect(16, 0, 6, 6)}, {3, false, QRect()}, // empty rectangle
        {4, false, QRect()},                                // beyond the key count
    };
    for (const auto& c : aCases) {
        CPngBtn* pMark = dlg.Mark(c.nKey);
        const bool bShown = pMark && pMark->isVisible();
        EXPECT_EQ(bShown, c.bShown) << "mark " << c.nKey + 1;
        if (!bShown)
            continue;
        // Each rectangle {l, t, r, b} becomes QRect(l, t, r − l, b − t).
        EXPECT_EQ(pMark->geometry(), c.rc) << "mark " << c.nKey + 1;
        EXPECT_EQ(pMark->accessibleName().toStdString(),
                  "Button " + std::to_string(c.nKey + 1) + " mark");
        QAccessibleInterface* pAcc = QAccessible::queryAccessibleInterface(pMark);
        ASSERT_NE(pAcc, nullptr);
        EXPECT_EQ(pAcc->role(), QAccessible::Graphic);
    }
    EXPECT_EQ(dlg.accessibleName().toStdString(), "Mouse picture");
    QAccessibleInterface* pAcc = QAccessible::queryAccessibleInterface(&dlg);
    ASSERT_NE(pAcc, nullptr);
    EXPECT_EQ(pAcc->role(), QAccessible::Graphic);
    // A mark shows its piece of the picture.
    EXPECT_EQ(At(17, 4), kNr);
}

TEST_F(KeyMarkDlgTest, HighlightShowsOnlyThatMarkPressed) {
    CKeyMarkDlg& dlg = Make();
    struct {
        int nKey;
        int nShown; // the mark shown pressed, -1 none
    } aCases[] = {
        {2, 2},   {0, 0}, {1, 1}, {-1, -1}, {3, -1}, // the fourth has no rectangle
        {4, -1},                                     // beyond the key count, though it has one
        {99, -1}, {2, 2},
    };
    for (const auto& c : aCases) {
        dlg.Highlight(c.nKey);
        EXPECT_EQ(dlg.Highlighted(), c.nShown) << "Highlight(" << c.nKey << ")";
        const QImage img = Shot();
        // The points lie inside marks 1–3. Row 5 is covered only by the third mark, which is 6
        // pixels tall.
        const QPoint aInside[] = {QPoint(2, 1), QPoint(10, 1), QPoint(18, 5)};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(dlg.Mark(i)->IsHovered(), i == c.nShown)
                << "Highlight(" << c.nKey << "), mark " << i + 1;
            const QPoint& pt = aInside[i];
            // A pressed mark draws its piece of mouse_dn.png; every other mark draws mouse_nr.png.
            EXPECT_EQ(img.pixelColor(pt), i == c.nShown ? kDn : kNr)
                << "Highlight(" << c.nKey << "), mark " << i + 1 << " as drawn";
        }
    }
}

TEST_F(KeyMarkDlgTest, RefreshMarksFollowsTheKeyCountAndRectangles) {
    CKeyMarkDlg& dlg = Make();
    dlg.Highlight(2);
    SensorCfg& cfg = m_var.Dev.Ms.SensorCfgs[0];
    // The config is changed in place. The panel picks up the change only when RefreshMarks reads
    // it again.
    cfg.KM = 2;
    cfg.Mark[1] = RECT{4, 6, 10, 9};
    dlg.RefreshMarks();
    ASSERT_NE(dlg.Mark(1), nullptr);
    // {4, 6, 10, 9} becomes QRect(4, 6, 6, 3).
    EXPECT_EQ(dlg.Mark(1)->geometry(), QRect(4, 6, 6, 3));
    EXPECT_TRUE(dlg.Mark(1)->isVisible());
    EXPECT_FALSE(dlg.Mark(2)->isVisible()) << "beyond the new key count";
    // Lowering the count to 2 hides mark 3, so its highlight is dropped as well.
    EXPECT_EQ(dlg.Highlighted(), -1) << "the highlighted mark went away";
    EXPECT_FALSE(dlg.Mark(2)->IsHovered());
    cfg.KM = 5;
    dlg.RefreshMarks();
    EXPECT_TRUE(dlg.Mark(2)->isVisible());
    ASSERT_NE(dlg.Mark(4), nullptr);
    // Raising the count to 5 brings in the fifth rectangle {2, 12, 8, 15}. Highlighting it then
    // turns (3, 13) from kNr to kDn.
    EXPECT_EQ(dlg.Mark(4)->geometry(), QRect(2, 12, 6, 3));
    EXPECT_EQ(At(3, 13), kNr);
    dlg.Highlight(4);
    EXPECT_EQ(At(3, 13), kDn);
}

TEST_F(KeyMarkDlgTest, LightMaskProblemsAreToldAsTheyMatter) {
    struct {
        const char* pszName;
        int nMask; // 0 right size, 1 one column short, 2 missing, 3 not an image
        int nShowEffect;
        std::vector<std::string> vBoxes;
        bool bRefused;
    } aCases[] = {
        {"narrower mask", 1, 1, {CKeyMarkDlg::kMaskSizeText}, true},
        {"narrower mask, no effects", 1, 0, {CKeyMarkDlg::kMaskSizeText}, true},
        {"missing mask", 2, 1, {CKeyMarkDlg::kMaskMissingText}, false},
        {"missing mask, no effects", 2, 0, {}, false},
        {"damaged mask", 3, 1, {CKeyMarkDlg::kMaskMissingText}, false},
    };
    for (const auto& c : aCases) {
        // Each case writes a fresh skin in its own folder and points szProgramDir at it, so one
        // case's broken mask never reaches the next.
        CTempDir dir;
        m_var.szProgramDir = dir.Path();
        WriteSkin(&dir);
        const std::string strMask = dir.Path() + "skins/ms_mk.skn";
        if (c.nMask == 1) {
            Write("ms_mk.skn", Mask(QSize(kW - 1, kH), MaskAlpha), &dir);
        } else if (c.nMask == 2) {
            std::remove(strMask.c_str());
        } else if (c.nMask == 3) {
            dir.Write("skins/ms_mk.skn", "not a picture");
        }
        m_var.Dev.Ms.ShowEffect = c.nShowEffect;
        m_boxes.m_vEntries.clear();
        CKeyMarkDlg& dlg = Make();
        // A mask of the wrong size is reported and refuses the skin whatever ShowEffect is. A
        // missing or unreadable mask is reported only when ShowEffect is 1.
        EXPECT_EQ(Boxes(), c.vBoxes) << c.pszName;
        EXPECT_EQ(dlg.SkinRefused(), c.bRefused) << c.pszName;
        EXPECT_FALSE(dlg.HasLightMask()) << c.pszName;
        // Without a mask a preview lights nothing, and the picture still shows.
        dlg.SetPreview(BuildStaticPreview(0x0000FF));
        EXPECT_EQ(At(3, 9), kNr) << c.pszName;
        // The panel is released before the case's folder is removed at the end of the loop body.
        m_pDlg.reset();
    }
}

TEST_F(KeyMarkDlgTest, FrameTintsTheLitPixelsByTheirWeight) {
    CKeyMarkDlg& dlg = Make();
    dlg.SetPreview(BuildStaticPreview(0x0000FF));
    // Alpha 128 over a black pixel under pure red: red 128.
    EXPECT_EQ(At(15, 8), QColor(128, 0, 0));
    // 0x0000FF is pure red in the 0x00BBGGRR layout, so a weight of 255 gives (255, 0, 0).
    EXPECT_EQ(At(3, 9), QColor(255, 0, 0)) << "fully lit";
    // Column 12 lies just past the lit columns 0–11, and row 12 just below the lit rows 8–11.
    EXPECT_EQ(At(12, 9), kNr) << "beside the lit area";
    EXPECT_EQ(At(3, 12), kNr) << "below the lit area";
}

TEST_F(KeyMarkDlgTest, MaskWithoutWeightsShowsThePlainPictureForEveryEffect) {
    Write("ms_mk.skn", Mask(QSize(kW, kH), [](int, int) { return 0; }));
    CKeyMarkDlg& dlg = Make();
    const QImage plain = Shot();
    // Every listed effect is run on a mask whose weights are all zero, so none of them may change
    // a pixel of the plain picture.
    for (int nEffect : {0, 1, 2, 3, 4, 6, 7, 8}) {
        CMsPreviewChoice choice;
        choice.nEffect = nEffect;
        choice.vColours = {0x0000FF, 0x00FF00};
        const uint32_t aTail[7] = {0x0000FF, 0x00FF00};
        dlg.SetPreview(BuildMsEffectPreview(choice, 0x13, aTail, 7));
        // The loop waits until three frames have been drawn, or until the preview stops animating,
        // before comparing.
        PumpUntil([&] { return dlg.FrameCount() >= 3 || !dlg.IsAnimating(); }, 2000);
        EXPECT_EQ(Shot(), plain) << "effect " << nEffect;
    }
}

TEST_F(KeyMarkDlgTest, IntervalZeroDrawsOneFrameAndStartsNoTimer) {
    CKeyMarkDlg& dlg = Make();
    dlg.SetPreview(BuildStaticPreview(0x00FF00));
    // A static preview has no interval, so the panel draws one frame and starts no timer.
    EXPECT_FALSE(dlg.IsAnimating());
    EXPECT_EQ(dlg.FrameCount(), 1);
    // The wait confirms that no timer adds frames later.
    QTest::qWait(100);
    EXPECT_EQ(dlg.FrameCount(), 1);
    EXPECT_EQ(At(3, 9), QColor(0, 255, 0));
}

TEST_F(KeyMarkDlgTest, AnimatesEveryIntervalAndRestartsWithANewBlock) {
    CKeyMarkDlg& dlg = Make();
    dlg.SetPreview(BuildWavePreview(3, 10, false));
    EXPECT_TRUE(dlg.IsAnimating());
    // Frames follow the block's own interval, here 20 ms for the wave.
    EXPECT_EQ(dlg.FrameInterval(), 20);
    const QImage first = Shot();
    ASSERT_TRUE(PumpUntil([&] { return dlg.FrameCount() >= 5; }, 3000));
    EXPECT_NE(Shot(), first) << "the wave moved on";
    EXPECT_EQ(At(12, 9), kNr) << "only lit pixels change";

    // A new block starts from its first frame; one without interval stops the timer.
    dlg.SetPreview(BuildAlternatePreview(2, 10, {0xFF0000, 0x00FF00}));
    EXPECT_EQ(dlg.FrameInterval(), 250);
    // A new block resets the frame count and draws its first frame at once. Its first colour,
    // 0xFF0000, is blue, (0, 0, 255).
    EXPECT_EQ(dlg.FrameCount(), 1);
    EXPECT_EQ(At(3, 9), QColor(0, 0, 255));
    ASSERT_TRUE(PumpUntil([&] { return dlg.FrameCount() >= 2; }, 3000));
    // The second frame shows 0x00FF00, which is green.
    EXPECT_EQ(At(3, 9), QColor(0, 255, 0));
    dlg.SetPreview(BuildNoLightPreview());
    EXPECT_FALSE(dlg.IsAnimating());
    // A block with no lights stops the timer and restores the plain picture.
    EXPECT_EQ(At(3, 9), kNr) << "no lights: the plain picture again";
}

TEST_F(KeyMarkDlgTest, FrozenWhileBusyHiddenOrMinimised) {
    struct {
        const char* pszName;
        void (*pfnFreeze)(QWidget& wnd, CKeyMarkDlg& dlg);
        void (*pfnThaw)(QWidget& wnd, CKeyMarkDlg& dlg);
    } aCases[] = {
        {"busy", [](QWidget&, CKeyMarkDlg& d) { d.SetBusy(true); },
         [](QWidget&, CKeyMarkDlg& d) { d.SetBusy(false); }},
        {"window hidden", [](QWidget& w, CKeyMarkDlg&) { w.hide(); },
         [](QWidget& w, CKeyMarkDlg&) { w.show(); }},
        {"window minimised", [](QWidget& w, CKeyMarkDlg&) { w.showMinimized(); },
         [](QWidget& w, CKeyMarkDlg&) { w.showNormal(); }},
        {"panel hidden", [](QWidget&, CKeyMarkDlg& d) { d.hide(); },
         [](QWidget&, CKeyMarkDlg& d) { d.show(); }},
    };
    for (const auto& c : aCases) {
        QWidget wnd;
        wnd.resize(60, 40);
        // The panel is created with wnd as its parent, so it is deleted together with wnd at the
        // end of each case.
        auto* pDlg = new CKeyMarkDlg(&wnd, m_var);
        wnd.show();
        pDlg->SetPreview(BuildWavePreview(2, 10, false));
        ASSERT_TRUE(PumpUntil([&] { return pDlg->FrameCount() >= 3; }, 3000)) << c.pszName;
        c.pfnFreeze(wnd, *pDlg);
        EXPECT_TRUE(pDlg->IsFrozen()) << c.pszName;
        // Pending events are delivered before the count is recorded, so a frame already queued
        // when the freeze began does not count against it.
        QCoreApplication::processEvents();
        const int nFrozenAt = pDlg->FrameCount();
        // The 150 ms wait covers several intervals, so a running timer would have added frames.
        QTest::qWait(150);
        EXPECT_EQ(pDlg->FrameCount(), nFrozenAt) << c.pszName << ": no frames while frozen";
        EXPECT_FALSE(pDlg->IsAnimating()) << c.pszName << ": nor a timer waking it up";
        c.pfnThaw(wnd, *pDlg);
        EXPECT_FALSE(pDlg->IsFrozen()) << c.pszName;
        // Once thawed, the panel must draw more than two new frames, which shows the timer has
        // restarted.
        EXPECT_TRUE(PumpUntil([&] { return pDlg->FrameCount() > nFrozenAt + 2; }, 3000))
            << c.pszName << ": frames again once thawed";
    }
}

TEST_F(KeyMarkDlgTest, SecondViewShowsItsOwnPictureWithoutLights) {
    CKeyMarkDlg& dlg = Make();
    dlg.SetPreview(BuildStaticPreview(0x0000FF));
    dlg.SetView(1);
    EXPECT_EQ(dlg.View(), 1);
    EXPECT_EQ(At(5, 13), kSecond);
    // The second view ignores the light mask, so even the fully lit (3, 9) shows plain kSecond.
    EXPECT_EQ(At(3, 9), kSecond) << "the light mask belongs to the first picture";
    dlg.SetView(0);
    EXPECT_EQ(At(5, 13), kNr);
    // Returning to view 0 restores the lights of the preview set earlier.
    EXPECT_EQ(At(3, 9), QColor(255, 0, 0));
}

TEST_F(KeyMarkDlgTest, FrameDebugDrawsARedFrame) {
    for (int nFrameDebug : {0, 1}) {
        m_var.FrameDebug = nFrameDebug;
        // Make replaces the previous panel, so each FrameDebug value gets a newly built one.
        Make();
        // The frame is drawn on the panel's outer columns, so the left column at row 8 and the
        // right column at row 14 turn red only with FrameDebug 1.
        EXPECT_EQ(At(0, 8) == QColor(255, 0, 0), nFrameDebug == 1) << "FrameDebug " << nFrameDebug;
        EXPECT_EQ(At(kW - 1, 14) == QColor(255, 0, 0), nFrameDebug == 1);
        EXPECT_EQ(At(5, 13), kNr) << "inside the frame";
        // Marks carry the same debug frame as other skinned buttons, checked at their own corner.
        EXPECT_EQ(m_pDlg->Mark(0)->grab().toImage().pixelColor(0, 0) == QColor(255, 0, 10),
                  nFrameDebug == 1)
            << "the marks are framed as every skinned button";
    }
}

TEST_F(KeyMarkDlgTest, ReloadSkinTakesTheNewImagesAndKeepsThePreview) {
    CKeyMarkDlg& dlg = Make();
    dlg.SetPreview(BuildStaticPreview(0xFF0000));
    const QColor kNewNr(1, 2, 3);
    Write("mouse/mouse_nr.png", Solid(QSize(kW, kH), kNewNr));
    dlg.ReloadSkin();
    EXPECT_EQ(At(5, 13), kNewNr);
    // The preview set before the reload stays. Its 0xFF0000 still lights (3, 9) blue on the new
    // picture.
    EXPECT_EQ(At(3, 9), QColor(0, 0, 255)) << "the lights stay on the new picture";
    EXPECT_EQ(At(2, 1), kNewNr) << "the marks show the new picture";
    // A new skin whose mask no longer fits is refused like a bad one at start.
    Write("ms_mk.skn", Mask(QSize(kW, kH - 2), MaskAlpha));
    dlg.ReloadSkin();
    EXPECT_TRUE(dlg.SkinRefused());
    // The size message is the only box so far, because the first reload found a matching mask.
    EXPECT_EQ(Boxes(), std::vector<std::string>{CKeyMarkDlg::kMaskSizeText});
}

} // namespace
