/*
 * Asks for an amount, paired with a choice from a short list of codes: two codes in wheel mode,
 * four in every other mode. Choices fills the combo button, whose selected value becomes the code.
 * The amount field is checked by MacroAmountFromText when OK is pressed. Only a valid amount
 * together with a code that fits in a byte ends the dialog with Accepted and sets m_byCode and
 * m_nAmount.
 */
#include "app/dialogs/TempDlg.h"

#include <QLineEdit>
#include <QPainter>

#include "config/TextCatalogue.h"
#include "session/MacroEdit.h"
#include "widgets/AccessibleRole.h"
#include "widgets/ComboBtn.h"
#include "widgets/MsgDlg.h"
#include "widgets/SkinWidgetFactory.h"
#include "widgets/UiFont.h"
#include "widgets/WndMessage.h"

CTempDlg::CTempDlg(QWidget* pParent, int nMode, std::string strPrompt)
    : CSkinDlg(pParent, kBackground), m_nMode(nMode), m_strPrompt(std::move(strPrompt)) {}

// Each pair is the code stored in the combo item and the text it shows; the order here is the menu
// order, and item 0 is preselected.
std::vector<std::pair<uint8_t, std::string>> CTempDlg::Choices(int nMode) {
    if (nMode == MODE_WHEEL)
        return {{245, Txt("tc_scrollup")}, {246, Txt("tc_scrolldown")}};
    return {{249, Txt("tc_macro_msg25")},
            {250, Txt("tc_macro_msg26")},
            {247, Txt("tc_macro_msg27")},
            {248, Txt("tc_macro_msg28")}};
}

void CTempDlg::BuildControls() {
    setAccessibleName(QString::fromStdString(m_strPrompt));
    MakeCloseButton(QPoint(width() - 36, 10), QSize(20, 15));
    MakeOkButton(QPoint(width() - 122, height() - 42), "button3_nr.png", "button3_ov.png");

    const QRect rcChoice = WinRect(kChoiceL, kChoiceT, kChoiceR, kChoiceB);
    m_pChoice = CreateComboBtn(this, ID_CHOICE, rcChoice.topLeft(), "combo2_nr.png",
                               "combo2_ov.png", "combo2_ov.png", &Background());
    if (m_pChoice) {
        m_pChoice->setGeometry(rcChoice);
        m_pChoice->SetMenuWidth(rcChoice.width() - 4);
        // Each code becomes the item's value, and OK reads it back with SelectedValue.
        for (const auto& [byCode, strText] : Choices(m_nMode))
            m_pChoice->AddItem(0, byCode, strText);
        m_pChoice->SelectByPos(0);
        SetAccessible(m_pChoice, QAccessible::ComboBox, Txt("tc_direct"));
    }
    // The amount label depends on the mode, as in PaintOver, so the field and its drawn label
    // match.
    m_pAmount = MakeNumberField(WinRect(kAmountL, kChoiceT, kAmountR, kChoiceB),
                                Txt(m_nMode == MODE_WHEEL ? "tc_macro_msg31" : "tc_macro_msg30"));
    m_pAmount->setFont(ShellDlgFont(16, 600));
    m_pAmount->setMaxLength(3);
    m_pAmount->setText(QStringLiteral("1"));
    m_pAmount->setFocus();
}

bool CTempDlg::event(QEvent* pEvent) {
    if (pEvent->type() == CWndMessageEvent::EventType()) {
        const auto* pMsg = static_cast<CWndMessageEvent*>(pEvent);
        // Choosing only stores the choice (the button shows it); OK takes it.
        if (pMsg->m_nMsg == WM_COMMAND_MSG && pMsg->m_wParam == uintptr_t(ID_CHOICE)) {
            // A choice from the combo only triggers a repaint; OK reads the selection later.
            update();
            return true;
        }
    }
    return CSkinDlg::event(pEvent);
}

void CTempDlg::OnOk() {
    int nAmount = 0;
    const CMacroEditResult r =
        MacroAmountFromText(m_pAmount ? m_pAmount->text().toStdString() : std::string(), nAmount);
    // When the amount text is rejected, the message is shown and the dialog stays open.
    if (!r) {
        MsgInfo(this, r.strMessage);
        return;
    }
    // A missing combo yields an out-of-range code, so OK then does nothing.
    const uint32_t dwCode = m_pChoice ? m_pChoice->SelectedValue() : 0xFFFFFFFFu;
    if (dwCode > 0xFF)
        return;
    m_byCode = uint8_t(dwCode);
    m_nAmount = nAmount;
    done(QDialog::Accepted);
}

void CTempDlg::PaintOver(QPainter& p) {
    if (!m_strPrompt.empty())
        DrawLine(p, WinRect(15, 15, 200, 25), m_strPrompt);
    DrawLine(p, WinRect(kChoiceL, kChoiceT - 23, kChoiceR, kChoiceT - 5), Txt("tc_direct"));
    DrawLine(p, WinRect(kAmountR + 10, kChoiceT, kAmountR + 60, kChoiceB),
             Txt(m_nMode == MODE_WHEEL ? "tc_macro_msg31" : "tc_macro_msg30"));
    DrawLine(p, WinRect(kAmountL, kChoiceT - 23, kAmountR, kChoiceT - 5), "( 0 ~ 127 )");
}
