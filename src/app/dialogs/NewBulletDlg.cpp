/*
 * Builds the skinned form for a new bullet: one name field, four number fields and a
 * continuous-fire box, all laid out in rows from kTop. While the user types, the name goes through
 * BulletNameText and the shot count through BulletShotsText, and the field is rewritten only when
 * the filtered text differs. When the name loses characters, a hint about the forbidden characters
 * is drawn at the bottom. OK copies the texts into m_strName and m_req and ends the dialog; it
 * checks nothing itself.
 */
#include "app/dialogs/NewBulletDlg.h"

#include <QLineEdit>

#include "config/TextCatalogue.h"
#include "session/BulletEdit.h"
#include "widgets/AccessibleRole.h"
#include "widgets/PngBtn.h"

namespace {

// Indexed by the FIELD_ values: each entry is both a row's catalogue key and its field's object
// name.
const char* const kLabels[5] = {"tc_bullet19", "tc_bullet10", "tc_bullet11", "tc_bullet12",
                                "tc_bullet13"};
// Starting texts of the four number fields; the name field's entry is never used, since the name
// field skips setText.
const char* const kStart[5] = {"", "20", "30", "20", "5"};

std::string HintText() {
    return "A name cannot contain any of the characters \\ / : * ? \" < > |";
}

} // namespace

// The widgets are made later, in BuildControls, not here.
CNewBulletDlg::CNewBulletDlg(QWidget* pParent) : CSkinDlg(pParent, kBackground) {}

void CNewBulletDlg::BuildControls() {
    setAccessibleName(QString::fromStdString(Txt("tc_bullet18")));
    MakeCloseButton(QPoint(width() - 36, 10), QSize(20, 15));
    MakeOkCancel();
    // Row n sits at kTop + n * kRowH; for example, the delay field (n = 3) has its top at 40 + 75
    // = 115.
    for (int n = 0; n < 5; ++n) {
        const int t = kTop + n * kRowH;
        QLineEdit* p = MakeNumberField(WinRect(kFieldL, t, kFieldR, t + 22), Txt(kLabels[n]));
        p->setObjectName(QString::fromLatin1(kLabels[n]));
        // The name takes any text, so the number validator is removed; filtering happens in
        // OnNameEdited instead.
        if (n == FIELD_NAME) {
            p->setValidator(nullptr);
            p->setMaxLength(39);
            connect(p, &QLineEdit::textEdited, this, [this](const QString& s) { OnNameEdited(s); });
        } else {
            p->setMaxLength(5);
            p->setText(QString::fromLatin1(kStart[n]));
            // Only the shot count has a live rule; the hold, delay and pull fields are read as
            // they are at OK.
            if (n == FIELD_SHOTS)
                connect(p, &QLineEdit::textEdited, this, [this] { OnShotsEdited(); });
        }
        // Every slot is filled here, so the other methods index m_aFields without null checks.
        m_aFields[size_t(n)] = p;
    }
    // The check box sits one row below the fifth field, 2 pixels lower.
    const int t = kTop + 5 * kRowH + 2;
    m_pContinuous = MakeButton(ID_CONTINUOUS, QPoint(kLabelL, t), "Check_nr.png", "Check_ov.png",
                               "Check_dn.png", "", Txt("tc_bullet17"), QAccessible::CheckBox);
    if (m_pContinuous) {
        // The box does not tick itself on a click; the handler below flips the tick, updates what
        // screen readers report, and then reshapes the shot count, because its rule depends on the
        // tick.
        m_pContinuous->SetCheckable(true, false);
        SetAccessibleCheckable(m_pContinuous, true);
        connect(m_pContinuous, &CPngBtn::clicked, this, [this] {
            m_pContinuous->SetTicked(!m_pContinuous->IsTicked());
            SetAccessibleChecked(m_pContinuous, m_pContinuous->IsTicked());
            OnShotsEdited();
        });
    }
    m_aFields[FIELD_NAME]->setFocus();
}

void CNewBulletDlg::OnShotsEdited() {
    QLineEdit* p = m_aFields[FIELD_SHOTS];
    // A missing box counts as not continuous.
    const bool bContinuous = m_pContinuous && m_pContinuous->IsTicked();
    const std::string strShown = BulletShotsText(p->text().toStdString(), bContinuous);
    // Qt's setText does not emit textEdited, so rewriting the field here does not call this
    // handler again; the caret is then moved to the end.
    if (QString::fromStdString(strShown) != p->text()) {
        p->setText(QString::fromStdString(strShown));
        p->setCursorPosition(int(p->text().size()));
    }
}

void CNewBulletDlg::OnNameEdited(const QString& str) {
    bool bRemoved = false;
    // BulletNameText reports through bRemoved whether it dropped characters; the field is
    // rewritten only in that case.
    const std::string strShown = BulletNameText(str.toStdString(), bRemoved);
    if (bRemoved) {
        QLineEdit* p = m_aFields[FIELD_NAME];
        // The caret goes one place left, for the one character just dropped. For example, typing
        // '*' with the caret at 4 leaves it at 5, and it is put back at 4, then limited to the new
        // length.
        const int nCaret = std::max(0, p->cursorPosition() - 1);
        p->setText(QString::fromStdString(strShown));
        p->setCursorPosition(std::min(nCaret, int(p->text().size())));
        // Once set, the hint stays shown for the life of the dialog.
        m_bHint = true;
        update();
    }
}

void CNewBulletDlg::OnOk() {
    m_strName = m_aFields[FIELD_NAME]->text().toStdString();
    // QString::toInt gives 0 for an empty or non-numeric field, so such a field yields 0 here.
    auto num = [this](int n) { return m_aFields[size_t(n)]->text().toInt(); };
    m_req.nShots = num(FIELD_SHOTS);
    m_req.nHoldMs = num(FIELD_HOLD);
    m_req.nDelayMs = num(FIELD_DELAY);
    m_req.nPull = num(FIELD_PULL);
    m_req.bContinuous = m_pContinuous && m_pContinuous->IsTicked();
    done(QDialog::Accepted);
}

// The labels are drawn over the background, not made as widgets; they use the same row arithmetic
// as BuildControls, so each label lines up with its field.
void CNewBulletDlg::PaintOver(QPainter& p) {
    DrawLine(p, WinRect(15, 12, 300, 30), Txt("tc_bullet18"));
    for (int n = 0; n < 5; ++n) {
        const int t = kTop + n * kRowH;
        DrawLine(p, WinRect(kLabelL, t, kFieldL - 10, t + 22), Txt(kLabels[n]));
    }
    // The box's caption is placed 6 pixels right of the box, so it follows the box wherever it is
    // laid out.
    if (m_pContinuous)
        DrawLine(p,
                 QRect(m_pContinuous->geometry().right() + 6, m_pContinuous->y() - 2, 200,
                       m_pContinuous->height() + 4),
                 Txt("tc_bullet17"));
    if (m_bHint)
        DrawWrapped(p, WinRect(kLabelL, height() - 30, width() - 130, height() - 2), HintText());
}
