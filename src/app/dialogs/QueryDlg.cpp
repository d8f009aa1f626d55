/*
 * Shows a skinned box with up to two labelled number fields. Fields are made only for non-empty
 * labels, and each starts with its given value. OK reads each field back into m_aValues and ends
 * the dialog, turning unreadable text into 0.
 */
#include "app/dialogs/QueryDlg.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "widgets/UiFont.h"

CQueryDlg::CQueryDlg(QWidget* pParent, std::string strLabel1, int nValue1, std::string strLabel2,
                     int nValue2, bool bSigned)
    : CSkinDlg(pParent, kBackground), m_aLabels{std::move(strLabel1), std::move(strLabel2)},
      m_aValues{nValue1, nValue2}, m_bSigned(bSigned) {}

void CQueryDlg::BuildControls() {
    setAccessibleName(QString::fromStdString(m_aLabels[0]));
    MakeCloseButton(QPoint(width() - 36, 10), QSize(20, 15));
    MakeOkButton(QPoint(width() - 122, height() - 42), "button3_nr.png", "button3_ov.png");
    for (size_t i = 0; i < 2; ++i) {
        // A field with an empty label is never made; its pointer stays null, OnOk skips it, and
        // Value keeps the starting number.
        if (m_aLabels[i].empty())
            continue;
        const int t = kTop + int(i) * kRowH;
        QLineEdit* p = MakeNumberField(WinRect(kFieldL, t, kFieldR, t + 22), m_aLabels[i]);
        p->setFont(ShellDlgFont(16, 600));
        p->setObjectName(i == 0 ? QStringLiteral("field1") : QStringLiteral("field2"));
        // Without bSigned the field keeps whatever validator MakeNumberField set.
        if (m_bSigned)
            p->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), p));
        // Six characters allow, for example, "-99999" in a signed field.
        p->setMaxLength(6);
        p->setText(QString::number(m_aValues[i]));
        m_aFields[i] = p;
    }
    // The first text is selected, so typing replaces the starting value.
    if (m_aFields[0]) {
        m_aFields[0]->setFocus();
        m_aFields[0]->selectAll();
    }
}

void CQueryDlg::OnOk() {
    for (size_t i = 0; i < 2; ++i) {
        if (!m_aFields[i])
            continue;
        bool bOk = false;
        const int n = m_aFields[i]->text().toInt(&bOk);
        // An empty or lone '-' field counts as 0; the caller applies the value's range.
        m_aValues[i] = bOk ? n : 0;
    }
    done(QDialog::Accepted);
}

void CQueryDlg::PaintOver(QPainter& p) {
    for (size_t i = 0; i < 2; ++i)
        if (!m_aLabels[i].empty()) {
            const int t = kTop + int(i) * kRowH;
            DrawLine(p, WinRect(kLabelL, t, kFieldL - 10, t + 22), m_aLabels[i]);
        }
}
