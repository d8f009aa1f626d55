// The pad picture on a small synthetic skin: the lit edge tinted cell by cell, the light
// mask's checks and messages, the cap on the ring, and a press on the picture reaching the
// main window (which drags itself). What the panel paints is read back from the widget.
#include <QBuffer>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "panels/PadMarkDlg.h"
#include "platform/MessageBox.h"
#include "preview/MsPreviewBuilders.h"
#include "preview/PadAnimator.h"
#include "support/QtPump.h"
#include "support/TestDirs.h"

namespace {

// A 20 × 14 pad whose edge ring lies between (4, 4) and (16, 10), 2 pixels wide; the mask
// lights exactly the four strips.
constexpr int kW = 20, kH = 14;
const QColor kNr(10, 20, 30);

bool InRing(int x, int y) {
    const bool bTop = y >= 2 && y < 4 && x >= 3 && x < 17;
    const bool bBottom = y >= 10 && y < 12 && x >= 3 && x < 17;
    const bool bLeft = x >= 2 && x < 4 && y >= 4 && y < 10;
    const bool bRight = x >= 16 && x < 18 && y >= 4 && y < 10;
    return bTop || bBottom || bLeft || bRight;
}

class CPressWatch : public QWidget {
public:
    int m_nPresses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++m_nPresses; }
};

class PadMarkDlgTest : public ::testing::Test {
protected:
    PadMarkDlgTest() {
        SetMessageBoxSink(&m_boxes);
        m_var.szProgramDir = m_dir.Path();
        PadDesc& pad = m_var.Dev.Pad;
        pad.ShowEffect = 1;
        pad.ptPadDlg = {0, 0};
        pad.ptEft1 = {4, 4};
        pad.ptEft2 = {16, 10};
        pad.EftGridW = 2;
        QImage img(kW, kH, QImage::Format_ARGB32);
        img.fill(kNr);
        Write("pad_nr.png", img);
        QImage mask(kW, kH, QImage::Format_ARGB32);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                mask.setPixelColor(x, y, QColor(255, 255, 255, InRing(x, y) ? 255 : 0));
        Write("pd_mk.skn", mask);
    }
    ~PadMarkDlgTest() override {
        m_pDlg.reset();
        m_pParent.reset();
        SetMessageBoxSink(nullptr);
    }
    void Write(const std::string& strName, const QImage& img) {
        QByteArray data;
        QBuffer buf(&data);
        buf.open(QIODevice::WriteOnly);
        ASSERT_TRUE(img.save(&buf, "PNG")) << strName;
        m_dir.Write("skins/" + strName, data.toStdString());
    }
    CPadMarkDlg& Make() {
        m_pDlg.reset();
        m_pParent = std::make_unique<CPressWatch>();
        m_pParent->resize(60, 40);
        m_pDlg = std::make_unique<CPadMarkDlg>(m_pParent.get(), m_var);
        m_pParent->show();
        QCoreApplication::processEvents();
        return *m_pDlg;
    }
    QColor At(int x, int y) const { return m_pDlg->grab().toImage().pixelColor(x, y); }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> v;
        for (const auto& e : m_boxes.m_vEntries)
            v.push_back(e.strText);
        return v;
    }

    CTempDir m_dir;
    CGlobalVar m_var;
    CCollectingMessageSink m_boxes;
    std::unique_ptr<CPressWatch> m_pParent;
    std::unique_ptr<CPadMarkDlg> m_pDlg;
};

TEST_F(PadMarkDlgTest, TheRingRunsCellByCellOverTheLitEdge) {
    CPadMarkDlg& dlg = Make();
    ASSERT_TRUE(dlg.HasLightMask());
    EXPECT_TRUE(Boxes().empty());
    // Top 5 cells (14 pixels), left 2, bottom 5, right 2.
    ASSERT_EQ(dlg.Ring().Count(), 14);
    // One head lighting only the cell at place 0: the top strip's right end (14..16, 2..3).
    CPreviewBlock block(PadField::FIELDS * 4);
    block.Set(PreviewField::TYPE, PAD_PREVIEW_RUNNERS);
    block.Set(PreviewField::INTERVAL, 40);
    block.Set(PreviewField::COLOURS, 0x0000FF);
    block.Set(PadField::COUNT, 1);
    block.Set(PadField::RUN_HEADS, 1);
    block.Set(PadField::RUN_LENGTH, 10);
    block.Set(PadField::RUN_STEP, 1000 / 14); // one cell a frame
    dlg.SetPreview(block);
    EXPECT_TRUE(dlg.IsAnimating());
    EXPECT_EQ(dlg.FrameInterval(), 40);
    EXPECT_EQ(At(15, 3), QColor(255, 0, 0));
    EXPECT_EQ(At(14, 2), QColor(255, 0, 0));
    EXPECT_EQ(At(13, 2), kNr); // the next cell along the top
    EXPECT_EQ(At(10, 7), kNr); // inside the pad: not lit
    // The timer's next frame: the head has moved on to cell 1 (11..13 of the top strip).
    ASSERT_TRUE(PumpUntil([&] { return dlg.FrameCount() >= 2; }, 2000));
    if (dlg.FrameCount() == 2) {
        EXPECT_EQ(At(12, 3), QColor(255, 0, 0));
        EXPECT_EQ(At(15, 3), kNr);
    }
    // A whole-pad block lights every edge pixel alike and stops the frames.
    dlg.SetPreview(BuildStaticPreview(0xFF0000));
    EXPECT_FALSE(dlg.IsAnimating());
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const QColor clr = At(x, y);
            const QColor want = InRing(x, y) ? QColor(0, 0, 255) : kNr;
            if (clr != want) {
                ADD_FAILURE() << x << "," << y;
                return;
            }
        }
}

TEST_F(PadMarkDlgTest, MaskProblemsAreTold) {
    struct Case {
        const char* pszName;
        QSize szMask; // empty: no mask file
        int nShowEffect;
        std::vector<std::string> vBoxes;
        bool bRefused;
    };
    const Case aCases[] = {
        {"wrong size", QSize(kW + 1, kH), 1, {CPadMarkDlg::kMaskSizeText}, true},
        {"missing", QSize(), 1, {CPadMarkDlg::kMaskMissingText}, false},
        {"missing, no preview asked", QSize(), 0, {}, false},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.pszName);
        m_boxes.m_vEntries.clear();
        m_var.Dev.Pad.ShowEffect = c.nShowEffect;
        if (c.szMask.isEmpty()) {
            std::remove((m_dir.Path() + "skins/pd_mk.skn").c_str());
        } else {
            QImage mask(c.szMask, QImage::Format_ARGB32);
            mask.fill(Qt::white);
            Write("pd_mk.skn", mask);
        }
        CPadMarkDlg& dlg = Make();
        EXPECT_EQ(Boxes(), c.vBoxes);
        EXPECT_EQ(dlg.SkinRefused(), c.bRefused);
        EXPECT_FALSE(dlg.HasLightMask());
        // Without a mask a block shows the plain picture.
        dlg.SetPreview(BuildStaticPreview(0xFF0000));
        EXPECT_EQ(At(15, 3), kNr);
    }
}

TEST_F(PadMarkDlgTest, TooManyCellsAreToldAndCut) {
    m_var.Dev.Pad.ptEft2 = {2000, 2000};
    CPadMarkDlg& dlg = Make();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"m_nGridNum over"});
    EXPECT_EQ(dlg.Ring().Count(), 820);
    // The picture's edge is still lit by the cells that stayed.
    dlg.SetPreview(BuildStaticPreview(0xFF0000));
    EXPECT_EQ(At(15, 3), QColor(0, 0, 255));
}

TEST_F(PadMarkDlgTest, APressOnThePictureReachesTheWindow) {
    Make();
    QTest::mousePress(m_pDlg.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 7));
    QTest::mouseRelease(m_pDlg.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 7));
    EXPECT_EQ(m_pParent->m_nPresses, 1);
}

} // namespace
