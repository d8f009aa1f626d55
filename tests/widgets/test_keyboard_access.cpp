// The skinned controls for a keyboard user and a screen reader: the trees' rows as list or
// tree items with their states and actions, the slider's value and range and its arrow keys,
// the focus mark, and Tab's reading order with the arrow keys of radio groups.
#include <QAccessible>
#include <QCoreApplication>
#include <QTest>

#include "WidgetFixture.h"
#include "widgets/AccessibleRole.h"
#include "widgets/FocusOrder.h"
#include "widgets/PngBtn.h"
#include "widgets/PngSlider.h"
#include "widgets/SkinWidgetFactory.h"
#include "widgets/TreeCtrlEx.h"

namespace {
class KeyboardAccessTest : public CWidgetTest {
protected:
    CTreeCtrlEx* MakeTree() {
        auto* p = new CTreeCtrlEx(m_pParent, 31);
        p->Create(QRect(0, 0, 200, 200), nullptr, QRect(), "", "", nullptr);
        m_pParent->show();
        return p;
    }
    CPngBtn* MakeButton(int nId, QPoint pt) {
        auto* p = new CPngBtn(m_pParent, nId);
        p->setGeometry(QRect(pt, QSize(40, 20)));
        return p;
    }
    static QStringList Names(QAccessibleInterface* p) {
        QStringList v;
        for (int i = 0; i < p->childCount(); ++i)
            v << p->child(i)->text(QAccessible::Name);
        return v;
    }
};

TEST_F(KeyboardAccessTest, TreeRowsAreItemsWithStatesAndActions) {
    CTreeCtrlEx* pTree = MakeTree();
    HTREEITEM a = pTree->AddChild(false, TVI_ROOT, false, nullptr, false, "Mouse", 1);
    HTREEITEM b = pTree->AddChild(false, TVI_ROOT, false, nullptr, false, "Keyboard", 2);
    QAccessibleInterface* pAcc = QAccessible::queryAccessibleInterface(pTree);
    ASSERT_NE(pAcc, nullptr);
    // Only top-level leaves: a list with its rows.
    EXPECT_EQ(pAcc->role(), QAccessible::List);
    EXPECT_EQ(Names(pAcc), (QStringList{"Mouse", "Keyboard"}));
    QAccessibleInterface* pRowB = pAcc->child(1);
    ASSERT_NE(pRowB, nullptr);
    EXPECT_EQ(pRowB->role(), QAccessible::ListItem);
    EXPECT_EQ(pAcc->child(1), pRowB) << "one interface per row";
    EXPECT_EQ(pAcc->indexOfChild(pRowB), 1);
    EXPECT_FALSE(pRowB->state().selected);

    // The press action selects the row as a click does, and the owner hears it.
    m_pParent->Clear();
    pRowB->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(pTree->GetSelectedItem(), b);
    EXPECT_TRUE(pRowB->state().selected);
    EXPECT_EQ(m_pParent->Take(WM_TREE_LBUTTONDOWN),
              (std::vector<RecordedMsg>{{WM_TREE_LBUTTONDOWN, 31, reinterpret_cast<intptr_t>(b)}}));
    m_pParent->Clear();
    pRowB->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(m_pParent->Take(WM_TREE_LBUTTONDOWN).empty()) << "the selected row again";
    EXPECT_TRUE(pRowB->rect().isValid());

    // A folder makes it a tree; its rows follow what is open.
    HTREEITEM f = pTree->AddChild(true, TVI_ROOT, false, nullptr, false, "Games", 3);
    pTree->AddChild(false, f, false, nullptr, false, "Jump", 4);
    EXPECT_EQ(pAcc->role(), QAccessible::Tree);
    EXPECT_EQ(pAcc->child(0)->role(), QAccessible::TreeItem);
    QAccessibleInterface* pFolder = pAcc->child(2);
    EXPECT_TRUE(pFolder->state().expandable);
    EXPECT_TRUE(pFolder->state().collapsed);
    EXPECT_EQ(pAcc->childCount(), 3);
    ASSERT_TRUE(pFolder->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::toggleAction()));
    pFolder->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(pFolder->state().expanded);
    EXPECT_EQ(Names(pAcc), (QStringList{"Mouse", "Keyboard", "Games", "Jump"}));

    // A removed row's interface goes with it; the others stay usable.
    const QAccessible::Id idB = QAccessible::uniqueId(pRowB);
    pTree->RemoveItem(b);
    EXPECT_EQ(QAccessible::accessibleInterface(idB), nullptr);
    EXPECT_EQ(Names(pAcc), (QStringList{"Mouse", "Games", "Jump"}));
    (void)a;
}

TEST_F(KeyboardAccessTest, SliderHasValueRangeAndArrowKeys) {
    Image("bar.png", QSize(105, 8), kClrNr);
    Image("bar_ov.png", QSize(105, 8), kClrDn);
    Image("thumb.png", QSize(10, 10), kClrOv);
    SliderOptions opt;
    opt.strThumb = "thumb.png";
    opt.nMin = 0;
    opt.nMax = 4;
    opt.nId = 9;
    CPngSliderBar* pBar = CreatePngSlider(m_pParent, QPoint(50, 40), opt);
    ASSERT_NE(pBar, nullptr);
    pBar->Slider()->SetValueList({400, 800, 1600, 3200, 6400});
    pBar->Slider()->SetValue(800, false);
    SetAccessible(pBar, QAccessible::Slider, QStringLiteral("Resolution"));
    QAccessibleInterface* pAcc = QAccessible::queryAccessibleInterface(pBar);
    QAccessibleValueInterface* pValue = pAcc->valueInterface();
    ASSERT_NE(pValue, nullptr);
    EXPECT_EQ(pValue->currentValue().toInt(), 800);
    EXPECT_EQ(pValue->minimumValue().toInt(), 400);
    EXPECT_EQ(pValue->maximumValue().toInt(), 6400);
    // The thumb is part of the slider and says its name.
    QAccessibleInterface* pThumb = QAccessible::queryAccessibleInterface(pBar->Slider());
    EXPECT_EQ(pThumb->text(QAccessible::Name), "Resolution");

    m_pParent->Clear();
    pValue->setCurrentValue(3200);
    EXPECT_EQ(pBar->Slider()->Value(), 3200);
    pValue->setCurrentValue(1000); // not a value of the list
    EXPECT_EQ(pBar->Slider()->Value(), 3200);
    struct Step {
        int nKey;
        int nValue;
    } const kSteps[] = {{Qt::Key_Right, 6400}, {Qt::Key_Right, 6400}, {Qt::Key_Left, 3200},
                        {Qt::Key_Home, 400},   {Qt::Key_Down, 400},   {Qt::Key_End, 6400}};
    for (const Step& s : kSteps) {
        SendKey(pBar, QEvent::KeyPress, s.nKey);
        EXPECT_EQ(pBar->Slider()->Value(), s.nValue) << s.nKey;
    }
    // Each change was posted as a click on the track posts it; no change, no message.
    std::vector<int> vPosted;
    for (const RecordedMsg& m : m_pParent->Take(WM_SLIDER_FINAL))
        vPosted.push_back(static_cast<int>(m.wParam));
    EXPECT_EQ(vPosted, (std::vector<int>{3200, 6400, 3200, 400, 6400}));
    // A slider that may not be dragged (a level that is off) takes no keys either.
    pBar->Slider()->SetDragEnabled(false);
    SendKey(pBar, QEvent::KeyPress, Qt::Key_Left);
    EXPECT_EQ(pBar->Slider()->Value(), 6400);
}

TEST_F(KeyboardAccessTest, TabFollowsReadingOrderAndArrowsStayInTheRadioGroup) {
    // Made in an order unlike the screen's.
    CPngBtn* pBottom = MakeButton(1, QPoint(10, 100));
    CPngBtn* pTopRight = MakeButton(2, QPoint(100, 12));
    CPngBtn* pTopLeft = MakeButton(3, QPoint(10, 10));
    auto* pPanel = new QWidget(m_pParent);
    pPanel->setGeometry(0, 50, 300, 40);
    auto* pRadio2 = new CPngBtn(pPanel, 5);
    pRadio2->setGeometry(60, 0, 40, 20);
    auto* pRadio1 = new CPngBtn(pPanel, 4);
    pRadio1->setGeometry(10, 0, 40, 20);
    for (CPngBtn* p : {pRadio1, pRadio2})
        SetAccessible(p, QAccessible::RadioButton, QStringLiteral("r"));
    SetReadingTabOrder(m_pParent);
    m_pParent->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pParent));
    m_pParent->activateWindow();
    // Tab from the first control on walks them as they read, and comes back round.
    const std::vector<QWidget*> kExpected = {pTopLeft, pTopRight, pRadio1,
                                             pRadio2,  pBottom,   pTopLeft};
    pTopLeft->setFocus(Qt::TabFocusReason);
    for (size_t i = 1; i < kExpected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), kExpected[i]) << i;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), pBottom) << "Shift+Tab goes back";
    // A click does not take the focus; Tab does.
    EXPECT_EQ(pTopLeft->focusPolicy(), Qt::TabFocus);

    EXPECT_EQ(GroupNeighbour(pRadio1, true), pRadio2);
    EXPECT_EQ(GroupNeighbour(pRadio2, true), nullptr);
    EXPECT_EQ(GroupNeighbour(pRadio2, false), pRadio1);
    EXPECT_EQ(GroupNeighbour(pTopLeft, true), nullptr) << "a push button has no group";
    m_pParent->activateWindow();
    pRadio1->setFocus(Qt::TabFocusReason);
    SendKey(pRadio1, QEvent::KeyPress, Qt::Key_Right);
    EXPECT_TRUE(pRadio2->hasFocus());
}

TEST_F(KeyboardAccessTest, TheFocusMarkShowsForTheKeyboardOnly) {
    ButtonImages("btn", QSize(80, 24));
    CPngBtn* p = CreatePngBtn(m_pParent, 42, QPoint(10, 10), "btn_nr.png", "btn_ov.png",
                              "btn_dn.png", PngBtnOptions{});
    ASSERT_NE(p, nullptr);
    p->SetColors(QColor(200, 200, 200), QColor(255, 0, 255), QColor(0, 0, 255));
    m_pParent->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pParent));
    m_pParent->activateWindow();
    auto marked = [p] {
        // The dotted frame lies one pixel inside the edge: dark under it, the colour on top.
        const QImage img = p->grab().toImage();
        int nMarked = 0;
        for (int x = 1; x < img.width() - 1; ++x)
            nMarked += img.pixelColor(x, 1) == QColor(255, 0, 255);
        return nMarked;
    };
    EXPECT_EQ(marked(), 0);
    p->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(marked(), 0) << "a click shows no mark";
    p->clearFocus();
    p->setFocus(Qt::TabFocusReason);
    EXPECT_GT(marked(), 10) << "Tab shows it, in the skin's hover colour";
    p->clearFocus();
    EXPECT_EQ(marked(), 0);
}
} // namespace
