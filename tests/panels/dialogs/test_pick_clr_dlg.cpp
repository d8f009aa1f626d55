// The preset-colour picker: its row of swatches for few and many colours, the exclusive
// selection with the mouse, OK, the close button and its title.
#include <QAccessible>

#include "ColourDialogFixture.h"
#include "session/PickColourRules.h"
#include "widgets/SkinImage.h"

namespace {

class CPickClrDlgTest : public CColourDialogTest {
protected:
    void SetUp() override {
        CColourDialogTest::SetUp();
        m_dialogTimer.stop(); // the picker runs on its own here
    }
    static std::vector<uint32_t> Colours(int n) {
        std::vector<uint32_t> v;
        for (int i = 0; i < n; ++i)
            v.push_back(0x100000u * uint32_t(i + 1) + 0x40);
        return v;
    }
    std::unique_ptr<CPickClrDlg> Open(std::vector<uint32_t> v, std::string strTitle = {}) {
        auto p = std::make_unique<CPickClrDlg>(m_pParent, std::move(v), std::move(strTitle));
        // Build is expected to succeed for every list, including an empty one.
        EXPECT_TRUE(p->Build());
        p->show();
        return p;
    }
    static std::vector<bool> SelectedStates(const CPickClrDlg& dlg) {
        std::vector<bool> v;
        for (int i = 0; i < dlg.SwatchCount(); ++i)
            v.push_back(dlg.Swatch(i)->IsSelected());
        return v;
    }
};

TEST_F(CPickClrDlgTest, SwatchesStandInOneCentredRow) {
    struct Case {
        int nCount, nShown, nGap;
    } const aCases[] = {{7, 7, 20}, {10, 10, 10}, {15, 15, 6}, {20, 15, 6}};
    for (const Case& c : aCases) {
        auto pDlg = Open(Colours(c.nCount));
        ASSERT_EQ(pDlg->SwatchCount(), c.nShown);
        const int W = pDlg->width();
        const QRect rcFirst = pDlg->Swatch(0)->geometry();
        const QRect rcLast = pDlg->Swatch(c.nShown - 1)->geometry();
        EXPECT_EQ(rcFirst.size(), QSize(28, 28));
        EXPECT_EQ(rcFirst.top(), 90);
        // QRect::right() is the last pixel column, so W − 1 − right is the right margin. It may
        // differ from the left margin by one pixel when the spare width is odd.
        EXPECT_LE(std::abs((W - 1 - rcLast.right()) - rcFirst.left()), 1) << "centred";
        for (int i = 1; i < c.nShown; ++i) {
            const QRect rc = pDlg->Swatch(i)->geometry();
            // The gap is left minus the previous swatch's right minus one, again because right()
            // is inclusive.
            EXPECT_EQ(rc.left() - pDlg->Swatch(i - 1)->geometry().right() - 1, c.nGap)
                << c.nCount << " colours, swatch " << i;
            EXPECT_EQ(rc.top(), 90);
        }
        // What the user sees: each swatch's own colour.
        for (int i = 0; i < c.nShown; ++i) {
            const QRect rc = pDlg->Swatch(i)->geometry();
            // The point (6, 14) lies well inside the 28×28 swatch. ColorFromRef turns the
            // 0x00BBGGRR value into the colour that is drawn.
            EXPECT_EQ(PixelOf(pDlg.get(), rc.topLeft() + QPoint(6, 14)),
                      ColorFromRef(Colours(c.nCount)[size_t(i)]))
                << i;
        }
    }
}

TEST_F(CPickClrDlgTest, ClicksSelectOneSwatchAndOkReturnsItsColour) {
    auto pDlg = Open(Colours(7));
    EXPECT_EQ(SelectedStates(*pDlg),
              (std::vector<bool>{true, false, false, false, false, false, false}))
        << "the first starts selected";
    EXPECT_EQ(pDlg->Colour(), Colours(7)[0]);
    struct Step {
        int nClick;
        int nSelected;
    } const aSteps[] = {{4, 4}, {4, 4}, {1, 1}, {6, 6}};
    for (const Step& s : aSteps) {
        ClickOn(pDlg->Swatch(s.nClick));
        // Posted events are delivered before the states are read, so any selection change queued
        // by the click has taken effect.
        QCoreApplication::sendPostedEvents();
        std::vector<bool> vWant(7, false);
        vWant[size_t(s.nSelected)] = true;
        EXPECT_EQ(SelectedStates(*pDlg), vWant) << "after a click on " << s.nClick;
    }
    ClickOn(pDlg->OkButton());
    EXPECT_EQ(pDlg->result(), QDialog::Accepted);
    EXPECT_EQ(pDlg->Colour(), Colours(7)[6]);
}

TEST_F(CPickClrDlgTest, OkWithoutColoursGivesRedAndCloseGivesNothing) {
    {
        auto pDlg = Open({});
        EXPECT_EQ(pDlg->SwatchCount(), 0);
        ClickOn(pDlg->OkButton());
        EXPECT_EQ(pDlg->result(), QDialog::Accepted);
        // With no swatches, OK still accepts and reports PICK_COLOUR_NONE instead of a swatch
        // colour.
        EXPECT_EQ(pDlg->Colour(), PICK_COLOUR_NONE);
    }
    auto pDlg = Open(Colours(3));
    ClickOn(pDlg->Swatch(2));
    // Return, Escape and Space do not accept or reject the picker; only its buttons close it.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Space})
        QTest::keyClick(pDlg.get(), key);
    EXPECT_TRUE(pDlg->isVisible()) << "no key closes the picker";
    ClickOn(pDlg->CloseButton());
    EXPECT_EQ(pDlg->result(), QDialog::Rejected);
}

TEST_F(CPickClrDlgTest, TitleWindowNameAndPlace) {
    auto pDlg = Open(Colours(2));
    // With no title given, the picker shows "Tips".
    EXPECT_EQ(pDlg->Title(), "Tips");
    EXPECT_EQ(pDlg->windowTitle().toStdString(), "VelkinMsgTopWindow");
    // The size stays 520×220 whatever the number of colours.
    EXPECT_EQ(pDlg->size(), QSize(520, 220)) << "the size of msg_nr.png";
    auto pNamed = Open(Colours(2), "Choose a colour");
    EXPECT_EQ(pNamed->Title(), "Choose a colour");
    QAccessibleInterface* pAcc = QAccessible::queryAccessibleInterface(pNamed->Swatch(1));
    // Swatch names are 1-based and give the colour as #RRGGBB. Swatch 2's 0x200040 has red 0x40,
    // green 0x00 and blue 0x20, hence "#400020".
    EXPECT_EQ(pAcc->text(QAccessible::Name).toStdString(), "Colour 2: #400020");
    EXPECT_EQ(pAcc->role(), QAccessible::Button);
    // Centred over its owner.
    const QRect rcOwner(m_pParent->mapToGlobal(QPoint(0, 0)), m_pParent->size());
    EXPECT_LE(std::abs(pNamed->geometry().center().x() - rcOwner.center().x()), 1);
    EXPECT_LE(std::abs(pNamed->geometry().center().y() - rcOwner.center().y()), 1);
}

} // namespace
