#pragma once
// CTempDlg: the macro editor's two-value box. It asks for a wheel step (mode 6: up or down)
// or a pointer movement (mode 7: up, down, left, right) and an amount 0..127, and hands
// back the chosen event code and the amount. The close button ends it without a result.
#include <cstdint>
#include <string>

#include "panels/dialogs/SkinDlg.h"

class CComboBtn;
class QLineEdit;

class CTempDlg : public CSkinDlg {
    Q_OBJECT
public:
    static constexpr const char* kBackground = "msg_nr.png";
    enum : int { MODE_WHEEL = 6, MODE_MOVE = 7 };
    enum : int { ID_CHOICE = 1020, ID_AMOUNT = 513 };

    CTempDlg(QWidget* pParent, int nMode, std::string strPrompt);

    // After OK: the chosen code (245/246 or 247..250) and the amount.
    uint8_t Code() const { return m_byCode; }
    int Amount() const { return m_nAmount; }

    CComboBtn* Choice() const { return m_pChoice; }
    QLineEdit* AmountField() const { return m_pAmount; }
    // The choices of the mode, in the menu's order.
    static std::vector<std::pair<uint8_t, std::string>> Choices(int nMode);

protected:
    void BuildControls() override;
    void PaintOver(QPainter& p) override;
    void OnOk() override;
    bool event(QEvent* pEvent) override;

private:
    static constexpr int kChoiceL = 120, kChoiceT = 95, kChoiceR = 269, kChoiceB = 117;
    static constexpr int kAmountL = 299, kAmountR = 359;

    int m_nMode;
    std::string m_strPrompt;
    uint8_t m_byCode = 0;
    int m_nAmount = 0;
    CComboBtn* m_pChoice = nullptr;
    QLineEdit* m_pAmount = nullptr;
};
