// The free colour panel: taking a colour from the palette and the spectrum strip with the
// mouse, typing the channels, the 255 limit, OK, Cancel and the close button.
#include <QAccessible>

#include "KeyDialogFixture.h"
#include "panels/dialogs/ColorPanelDlg.h"
#include "widgets/SkinImage.h"

namespace {

class ColorPanelDlgTest : public CKeyDialogTest {
protected:
    // Builds and shows the panel without running it modally, so a test can click and read it
    // directly. A failed Build counts as a failed expectation, but the dialog is still returned.
    std::unique_ptr<CColorPanelDlg> Open(uint32_t dwInitial = COLOUR_PANEL_DEFAULT) {
        auto p = std::make_unique<CColorPanelDlg>(m_pParent, dwInitial);
        EXPECT_TRUE(p->Build());
        p->show();
        return p;
    }
    // The texts of fields 0, 1 and 2, which screen readers name R, G and B.
    static std::vector<std::string> Fields(const CColorPanelDlg& dlg) {
        return {dlg.Field(0)->text().toStdString(), dlg.Field(1)->text().toStdString(),
                dlg.Field(2)->text().toStdString()};
    }
    static QColor Preview(CColorPanelDlg& dlg) {
        return PixelOf(&dlg, CColorPanelDlg::PreviewRect().center());
    }
    static void ClickAt(CColorPanelDlg& dlg, const QPoint& pt) {
        QTest::mouseClick(&dlg, Qt::LeftButton, Qt::NoModifier, pt);
    }
};

// The default opens red. 0x336699 splits into R 0x99 = 153, G 0x66 = 102 and B 0x33 = 51.
// 0xFF000000 has only its top byte set, which is ignored, so it reads 0, 0, 0.
TEST_F(ColorPanelDlgTest, StartsWithTheGivenColourOrRed) {
    struct Case {
        uint32_t dwInitial;
        std::vector<std::string> vFields;
    } const aCases[] = {{COLOUR_PANEL_DEFAULT, {"255", "0", "0"}},
                        {0x336699, {"153", "102", "51"}},
                        {0xFF000000, {"0", "0", "0"}}};
    for (const Case& c : aCases) {
        auto pDlg = Open(c.dwInitial);
        EXPECT_EQ(Fields(*pDlg), c.vFields);
        // The preview is compared on the low 24 bits only, so a top byte in the start value
        // changes nothing.
        EXPECT_EQ(Preview(*pDlg), ColorFromRef(c.dwInitial & 0xFFFFFF));
        // One pixel up and to the left of the preview rectangle is the preview's grey frame.
        EXPECT_EQ(PixelOf(pDlg.get(), CColorPanelDlg::PreviewRect().topLeft() - QPoint(1, 1)),
                  QColor(0xC8, 0xC8, 0xC8))
            << "the preview's frame";
    }
}

// A press and a release over a palette cell take that cell's colour.
TEST_F(ColorPanelDlgTest, PaletteCellsGiveTheirColours) {
    // The cells span rows 0 to 4 and columns from the first to the last, so the cell grid's
    // geometry is checked at its edges as well as inside.
    struct Case {
        int nRow, nColumn;
        uint32_t dwColour; // 0x00BBGGRR
    } const aCases[] = {{0, 0, 0xFFFFFF}, {2, 1, 0x0000FF}, {2, 7, 0xB469FF},
                        {4, 6, 0x800000}, {3, 2, 0x0080FF}, {4, 0, 0x404040}};
    auto pDlg = Open();
    for (const Case& c : aCases) {
        const QRect rc = CColorPanelDlg::CellRect(c.nRow, c.nColumn);
        // Two pixels in from the top-left corner is still inside the cell, so the cell's hit area
        // reaches its edge.
        ClickAt(*pDlg, rc.topLeft() + QPoint(2, 2));
        EXPECT_EQ(pDlg->Colour(), c.dwColour) << c.nRow << "," << c.nColumn;
        const std::array<std::string, 3> aWant = ColourFields(c.dwColour);
        EXPECT_EQ(Fields(*pDlg), std::vector<std::string>(aWant.begin(), aWant.end()));
        EXPECT_EQ(Preview(*pDlg), ColorFromRef(c.dwColour));
        EXPECT_EQ(PixelOf(pDlg.get(), rc.center()), ColorFromRef(c.dwColour))
            << "the cell shows the colour it gives";
    }
}

// The strip gives the colour of the pixel under the pointer.
TEST_F(ColorPanelDlgTest, SpectrumGivesThePixelUnderThePointer) {
    // A start colour that no case gives means a click that took nothing shows up as 0x123456
    // staying put.
    auto pDlg = Open(0x123456);
    const QRect rc = CColorPanelDlg::SpectrumRect();
    // The expected colour is read from the drawn pixel before the click, so taking and drawing
    // must agree at each offset.
    for (int x : {0, 20, 69, 104, 138, 172, 229}) {
        const QPoint pt(rc.left() + x, rc.center().y());
        const QColor clrShown = PixelOf(pDlg.get(), pt);
        ClickAt(*pDlg, pt);
        EXPECT_EQ(pDlg->Colour(), RefFromColor(clrShown)) << x;
    }
    // Red at the start, blue at 0.6 (the pixel's centre lies a little further on).
    ClickAt(*pDlg, QPoint(rc.left(), rc.center().y()));
    // Colour() holds red in the low byte, green in bits 8 to 15 and blue from bit 16.
    EXPECT_EQ(pDlg->Colour() & 0xFF, 0xFFu);
    EXPECT_LT((pDlg->Colour() >> 8) & 0xFF, 8u);
    EXPECT_EQ(pDlg->Colour() >> 16, 0u);
    ClickAt(*pDlg, QPoint(rc.left() + 138, rc.center().y()));
    EXPECT_LT(pDlg->Colour() & 0xFF, 8u);
    EXPECT_EQ((pDlg->Colour() >> 8) & 0xFF, 0u);
    EXPECT_EQ(pDlg->Colour() >> 16, 0xFFu);
}

// A press on a cell and a release elsewhere, or a click in a gap, takes nothing.
TEST_F(ColorPanelDlgTest, ReleaseOutsideTheCellsTakesNothing) {
    auto pDlg = Open(0x123456);
    const QRect rcCell = CColorPanelDlg::CellRect(0, 0);
    // The press is on the cell but the release is 2 pixels right of its top-right corner, outside
    // any cell.
    QTest::mousePress(pDlg.get(), Qt::LeftButton, Qt::NoModifier, rcCell.center());
    QTest::mouseRelease(pDlg.get(), Qt::LeftButton, Qt::NoModifier,
                        rcCell.topRight() + QPoint(2, 0));
    // 3 pixels below the cell's bottom-left corner falls in the gap between rows 0 and 1.
    ClickAt(*pDlg, rcCell.bottomLeft() + QPoint(0, 3)); // between two rows
    // The preview is not a cell, so clicking it takes nothing either.
    ClickAt(*pDlg, CColorPanelDlg::PreviewRect().center());
    EXPECT_EQ(pDlg->Colour(), 0x123456u);
    const QPoint ptBefore = pDlg->pos();
    // A press and drag over the palette must not start a window drag.
    QTest::mousePress(pDlg.get(), Qt::LeftButton, Qt::NoModifier, rcCell.center());
    QTest::mouseMove(pDlg.get(), rcCell.center() + QPoint(30, 30));
    QTest::mouseRelease(pDlg.get(), Qt::LeftButton, Qt::NoModifier, rcCell.center());
    EXPECT_EQ(pDlg->pos(), ptBefore) << "a press on the palette does not move the window";
}

TEST_F(ColorPanelDlgTest, TypedValuesAbove255AreRefused) {
    auto pDlg = Open();
    // Field 1 is G, so typing 128 over the default red gives 0x0080FF with no warning.
    TypeInto(pDlg->Field(1), "128");
    EXPECT_EQ(pDlg->Colour(), 0x0080FFu);
    EXPECT_EQ(Preview(*pDlg), QColor(255, 128, 0));
    EXPECT_TRUE(Boxes().empty());

    TypeInto(pDlg->Field(0), "300");
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back(), "Warning|The maximum RGB value is 255.");
    // R shows 30, the value before the last digit took it past 255.
    EXPECT_EQ(Preview(*pDlg), QColor(30, 128, 0)) << "the preview keeps the last good colour";
    // Emptying the sink means the next check counts only what OK shows.
    m_sink.m_vEntries.clear();
    // OK with R still over 255 warns again and keeps the dialog open.
    ClickOn(pDlg->OkButton());
    EXPECT_TRUE(pDlg->isVisible());
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Warning|The maximum RGB value is 255."}));

    // R 20 = 0x14 and G 128 = 0x80, with B emptied to 0, pack into 0x008014.
    TypeInto(pDlg->Field(0), "20");
    TypeInto(pDlg->Field(2), "");
    ClickOn(pDlg->OkButton());
    ASSERT_EQ(pDlg->result(), QDialog::Accepted);
    EXPECT_EQ(pDlg->Colour(), 0x008014u) << "R in the low byte; an empty field is 0";
}

// Return, Escape, Space and F1 in a field neither close the dialog nor change the field, and then
// Cancel or the close button must reject in both passes.
TEST_F(ColorPanelDlgTest, CancelAndCloseGiveNothingAndKeysAreSwallowed) {
    for (bool bClose : {false, true}) {
        auto pDlg = Open();
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Space, Qt::Key_F1})
            QTest::keyClick(pDlg->Field(0), key);
        EXPECT_TRUE(pDlg->isVisible());
        EXPECT_EQ(pDlg->Field(0)->text().toStdString(), "255");
        ClickOn(bClose ? pDlg->CloseButton() : pDlg->CancelButton());
        EXPECT_EQ(pDlg->result(), QDialog::Rejected);
    }
    auto pDlg = Open();
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface* pAcc = QAccessible::queryAccessibleInterface(pDlg->Field(i));
        EXPECT_EQ(pAcc->text(QAccessible::Name).toStdString(), std::string(1, "RGB"[i]));
        EXPECT_EQ(pAcc->role(), QAccessible::EditableText);
    }
}

TEST_F(ColorPanelDlgTest, RunsModally) {
    // The handler runs once the modal dialog is showing. It takes row 2, column 4, which gives
    // pure green, and presses OK so that Run returns Accepted.
    WhenOpen<CColorPanelDlg>([](CColorPanelDlg* p) {
        QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier,
                          CColorPanelDlg::CellRect(2, 4).center());
        ClickOn(p->OkButton());
    });
    // Built without a start colour; Run shows the dialog modally and returns its result.
    CColorPanelDlg dlg(m_pParent);
    ASSERT_EQ(dlg.Run(), QDialog::Accepted);
    EXPECT_EQ(dlg.Colour(), 0x00FF00u);
}

} // namespace
