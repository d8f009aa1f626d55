#pragma once
// CQueryDlg: a small box with one or two labelled number fields and their starting values;
// OK hands the numbers back. The bullet editor asks pauses, hold times and movements with it.
#include <array>
#include <string>

#include "panels/dialogs/SkinDlg.h"

class QLineEdit;

class CQueryDlg : public CSkinDlg {
    Q_OBJECT
public:
    static constexpr const char* kBackground = "msg_nr.png";
    enum : int { ID_FIELD1 = 513, ID_FIELD2 };

    // One field (strLabel2 empty) or two; bSigned lets the fields take a leading '-'.
    CQueryDlg(QWidget* pParent, std::string strLabel1, int nValue1, std::string strLabel2 = {},
              int nValue2 = 0, bool bSigned = false);

    int Value(int n) const { return m_aValues.at(size_t(n)); }
    QLineEdit* Field(int n) const { return m_aFields.at(size_t(n)); }

protected:
    void BuildControls() override;
    void PaintOver(QPainter& p) override;
    void OnOk() override;

private:
    static constexpr int kLabelL = 40, kFieldL = 230, kFieldR = 330, kTop = 60, kRowH = 34;

    std::array<std::string, 2> m_aLabels;
    std::array<int, 2> m_aValues{};
    bool m_bSigned = false;
    std::array<QLineEdit*, 2> m_aFields{};
};
