#pragma once
// Working a lighting panel as a user does: clicks, the list's skinned menu, slider drags and
// the colour panel a swatch opens. Shared by the window tests of the mouse, keyboard and pad
// lighting panels.
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "panels/dialogs/ColorBtnDlg.h"
#include "panels/dialogs/ColorPanelDlg.h"
#include "support/DialogWatch.h"
#include "support/QtPump.h"
#include "widgets/ComboBtn.h"
#include "widgets/PngSlider.h"
#include "widgets/menuex/MenuExWnd.h"

namespace LightDriver {

// Lets the window take what the last gesture posted.
inline void Pump() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

inline void Click(QWidget* p) {
    QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, p->rect().center());
    Pump();
}

// The entries of the skinned menu that is open.
inline std::vector<std::string> MenuTexts() {
    std::vector<std::string> v;
    const CMenuExWnd* pMenu = MenuExCurrent();
    for (int i = 0; pMenu && i < pMenu->ItemCount(); ++i)
        v.push_back(pMenu->ItemText(i));
    return v;
}

// Opens the list's menu with a click, reads its entries and closes it again.
inline std::vector<std::string> ListMenu(CComboBtn* pList) {
    Click(pList);
    std::vector<std::string> v = MenuTexts();
    DestroyMenuEx();
    Pump();
    return v;
}

// Opens the list's menu with a click and clicks the entry named strText.
inline void Choose(CComboBtn* pList, const std::string& strText) {
    ASSERT_NE(pList, nullptr);
    Click(pList);
    CMenuExWnd* pMenu = MenuExCurrent();
    ASSERT_NE(pMenu, nullptr);
    const std::vector<std::string> v = MenuTexts();
    const auto it = std::find(v.begin(), v.end(), strText);
    ASSERT_NE(it, v.end()) << strText << " is not in the menu";
    const QPoint pt = pMenu->ItemRect(int(it - v.begin())).center();
    QTest::mouseMove(pMenu, pt);
    QTest::mousePress(pMenu, Qt::LeftButton, Qt::NoModifier, pt);
    QTest::mouseRelease(pMenu, Qt::LeftButton, Qt::NoModifier, pt);
    Pump();
}

// Presses the slider's thumb, drags it to step nStep and lets it go.
inline void DragToStep(CPngSliderBar* pBar, int nStep) {
    CPngSlider* pThumb = pBar->Slider();
    const QPoint ptGrab(pThumb->width() / 2, pThumb->height() / 2);
    const QPoint ptFrom = pThumb->mapToGlobal(ptGrab);
    const QPoint ptTo =
        pBar->mapToGlobal(QPoint(pThumb->StepPos(nStep - pThumb->Min()), pBar->height() / 2));
    QTest::mousePress(pThumb, Qt::LeftButton, Qt::NoModifier, ptGrab);
    for (int i = 1; i <= 6; ++i)
        QTest::mouseMove(pThumb, pThumb->mapFromGlobal(ptFrom + (ptTo - ptFrom) * i / 6));
    QTest::mouseRelease(pThumb, Qt::LeftButton, Qt::NoModifier, pThumb->mapFromGlobal(ptTo));
    Pump();
}

// Opens the swatch's colour panel (a double click, or a press on swatches that open on one)
// and types the channels of dwColour (0x00BBGGRR) into it.
inline void TypeColour(QWidget* pWindow, CColorBtnDlg* pSwatch, uint32_t dwColour,
                       bool bDoubleClick = true) {
    const std::string astr[3] = {std::to_string(dwColour & 0xFF),
                                 std::to_string((dwColour >> 8) & 0xFF),
                                 std::to_string((dwColour >> 16) & 0xFF)};
    WhenDialogOpens<CColorPanelDlg>(pWindow, [astr](CColorPanelDlg* pDlg) {
        for (int c = 0; c < 3; ++c) {
            pDlg->Field(c)->selectAll();
            QTest::keyClicks(pDlg->Field(c), QString::fromStdString(astr[c]));
        }
        QTest::mouseClick(pDlg->OkButton(), Qt::LeftButton, Qt::NoModifier,
                          pDlg->OkButton()->rect().center());
    });
    if (bDoubleClick) {
        QTest::mouseDClick(pSwatch, Qt::LeftButton, Qt::NoModifier, pSwatch->rect().center());
        Pump();
    } else {
        Click(pSwatch);
    }
}

} // namespace LightDriver
