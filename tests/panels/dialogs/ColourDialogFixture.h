#pragma once
// The colour swatch and the preset picker over the key dialogs' test skin: a window that
// records the busy messages, and an answerer that handles every colour dialog the swatch
// opens (by default with its close button) and notes which kind opened.
#include <functional>
#include <string>
#include <vector>

#include "KeyDialogFixture.h"
#include "panels/dialogs/ColorBtnDlg.h"
#include "panels/dialogs/ColorPanelDlg.h"
#include "panels/dialogs/PickClrDlg.h"

class CColourDialogTest : public CKeyDialogTest {
protected:
    void SetUp() override {
        CKeyDialogTest::SetUp();
        const std::string strXml = "<texts><config>"
                                   "<tc_ok>OK</tc_ok><tc_cancel>Cancel</tc_cancel>"
                                   "<tc_ms8>Choose a colour</tc_ms8><tc_msg19>Color</tc_msg19>"
                                   "</config></texts>";
        g_Text.LoadFromBytes(strXml.data(), strXml.size());
        m_pBusy = new CRecorderWnd();
        m_pParent->show();
        QObject::connect(&m_dialogTimer, &QTimer::timeout, [this] { AnswerDialogs(); });
        m_dialogTimer.start(10);
    }
    void TearDown() override {
        m_dialogTimer.stop();
        delete m_pBusy;
        CKeyDialogTest::TearDown();
    }

    // Answers the open colour dialog: fnPanel or fnPicker once (then the close button again).
    void AnswerDialogs() {
        for (QWidget* p : DialogRegistry::Find(CSkinDlg::kWindowTitle)) {
            if (!p->isVisible())
                continue;
            if (auto* pPanel = qobject_cast<CColorPanelDlg*>(p)) {
                m_vOpened.push_back("panel");
                m_vBusyWhenOpen.push_back(m_pBusy->m_vMsgs.size());
                auto fn = std::move(m_fnPanel);
                m_fnPanel = nullptr;
                if (fn)
                    fn(pPanel);
                else
                    ClickOn(pPanel->CloseButton());
            } else if (auto* pPicker = qobject_cast<CPickClrDlg*>(p)) {
                m_vOpened.push_back("picker");
                m_vBusyWhenOpen.push_back(m_pBusy->m_vMsgs.size());
                auto fn = std::move(m_fnPicker);
                m_fnPicker = nullptr;
                if (fn)
                    fn(pPicker);
                else
                    ClickOn(pPicker->CloseButton());
            }
        }
    }

    CColorBtnDlg* MakeSwatch(int nIndex, int nOpenMode, int nKind) {
        auto* p = new CColorBtnDlg(m_pParent, nIndex);
        p->setGeometry(20 + 27 * nIndex, 131, 21, 20);
        p->SetColour(0x336699);
        p->SetOpenMode(nOpenMode);
        p->SetDialogKind(nKind);
        p->show();
        return p;
    }
    // What a user's double click gives a widget: press, release, press, double click,
    // release.
    static void DoubleClick(QWidget* p) {
        const QPoint pt = p->rect().center();
        QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, pt);
        QTest::mousePress(p, Qt::LeftButton, Qt::NoModifier, pt);
        QTest::mouseDClick(p, Qt::LeftButton, Qt::NoModifier, pt);
        QTest::mouseRelease(p, Qt::LeftButton, Qt::NoModifier, pt);
    }

    CRecorderWnd* m_pBusy = nullptr;
    QTimer m_dialogTimer;
    std::vector<std::string> m_vOpened;
    std::vector<size_t> m_vBusyWhenOpen; // busy messages heard when each dialog showed
    std::function<void(CColorPanelDlg*)> m_fnPanel;
    std::function<void(CPickClrDlg*)> m_fnPicker;
};
