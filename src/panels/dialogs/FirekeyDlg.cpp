/*
 * Edits which mouse button a fire key sends, the interval and the repeat count, starting from the
 * assignment's current values. The key button's menu lists the five fireable buttons, and its
 * choice comes back as a window message that event turns into m_byKey. The two number fields are
 * rewritten while typing through FireFieldTyped. OK passes the texts and key to CheckFireKey and
 * accepts only on EFireOk::Ok, leaving the result in m_result.
 */
#include "panels/dialogs/FirekeyDlg.h"

#include <QLineEdit>
#include <QPainter>

#include "config/GlobalVar.h"
#include "config/KeyNames.h"
#include "config/TextCatalogue.h"
#include "platform/MessageBox.h"
#include "session/KeyDialogRules.h"
#include "widgets/AccessibleRole.h"
#include "widgets/ComboBtn.h"
#include "widgets/SkinImage.h"
#include "widgets/SkinWidgetFactory.h"
#include "widgets/WndMessage.h"

namespace {
// The mouse buttons that can be fired, with the codes macro events use for them.
struct FireButton {
    const char* pszText;
    uint8_t byKey;
};
constexpr FireButton kFireButtons[] = {
    {"tc_click", 240}, {"tc_menu", 241}, {"tc_middle", 242}, {"tc_forward", 243}, {"tc_back", 244}};
} // namespace

CFirekeyDlg::CFirekeyDlg(QWidget* pParent, const KeyAssign& cur)
    : CSkinDlg(pParent, kBackground), m_start(FireKeyFrom(cur)), m_byKey(m_start.byKey) {}

QRect CFirekeyDlg::LabelRect(const QRect& rcCtrl) {
    // A label fills the 30 pixels above its control and reaches 45 pixels past its right edge: a
    // control with left 100, top 50 and right 159 gets the rectangle (100, 20) to (204, 49).
    return QRect(QPoint(rcCtrl.left(), rcCtrl.top() - 30),
                 QPoint(rcCtrl.right() + 45, rcCtrl.top() - 1));
}

QRect CFirekeyDlg::NoteRect() const {
    // The note starts 8 pixels below the lowest of the three controls and is 20 pixels tall: a
    // lowest bottom of 200 gives rows 209 to 228.
    int nBottom = IntervalRect().bottom();
    if (m_pKey)
        nBottom = std::max(nBottom, m_pKey->geometry().bottom());
    nBottom = std::max(nBottom, CountRect().bottom());
    return QRect(QPoint(LogoPos().x(), nBottom + 1 + 8), QPoint(width() - 10 - 1, nBottom + 28));
}

void CFirekeyDlg::BuildControls() {
    // The window's title is the registry's; screen readers read the heading.
    setAccessibleName(QString::fromStdString(Txt("tc_fire")));
    m_imgLogo = LoadSkinFile("firekeylogo.png");
    MakeCloseButton(CloseRect().topLeft(), CloseRect().size());
    MakeOkCancel();

    const std::string strFire = Txt("tc_fire");
    m_pKey = CreateComboBtn(this, ID_KEY, KeyButtonPos(), "combo_nr.png", "combo_ov.png",
                            "combo_nr.png", &Background());
    if (m_pKey) {
        m_pKey->SetMenuWidth(kMenuWidth);
        for (const FireButton& b : kFireButtons)
            m_pKey->AddItem(0, b.byKey, Txt(b.pszText));
        // A key the menu does not offer (set elsewhere) is still named.
        if (!m_pKey->SelectByValue(m_byKey))
            m_pKey->SetCaption(m_byKey ? GetKeyName(m_byKey) : std::string());
        SetAccessible(m_pKey, QAccessible::ComboBox, strFire);
    }
    m_pInterval = MakeNumberField(IntervalRect(), Txt("tc_fire2"));
    m_pCount = MakeNumberField(CountRect(), Txt("tc_fire1"));
    m_pInterval->setText(QString::number(m_start.nInterval));
    m_pCount->setText(QString::number(m_start.nCount));
    for (QLineEdit* p : {m_pInterval, m_pCount})
        connect(p, &QLineEdit::textEdited, this, [this, p] { OnFieldEdited(p); });
    m_pInterval->setFocus();
}

void CFirekeyDlg::OnFieldEdited(QLineEdit* pField) {
    const std::string strTyped = pField->text().toStdString();
    const std::string strShown = FireFieldTyped(strTyped);
    // The text is only rewritten when the rules changed it, which leaves the cursor alone for
    // ordinary typing; after a rewrite it is moved to the end without selecting.
    if (strShown != strTyped) {
        pField->setText(QString::fromStdString(strShown));
        pField->end(false);
    }
}

bool CFirekeyDlg::event(QEvent* pEvent) {
    // The key button reports the chosen entry with the command message.
    if (pEvent->type() == CWndMessageEvent::EventType()) {
        auto* pMsg = static_cast<CWndMessageEvent*>(pEvent);
        // Only the command from the key button is taken here; every other message and event goes
        // to the base dialog.
        if (pMsg->m_nMsg == WM_COMMAND_MSG && m_pKey && pMsg->m_wParam == uintptr_t(ID_KEY)) {
            m_byKey = static_cast<uint8_t>(m_pKey->SelectedValue());
            return true;
        }
    }
    return CSkinDlg::event(pEvent);
}

void CFirekeyDlg::OnOk() {
    CFireKey fire;
    switch (CheckFireKey(m_pInterval->text().toStdString(), m_pCount->text().toStdString(), m_byKey,
                         fire)) {
    case EFireOk::Ok:
        m_result = fire;
        done(QDialog::Accepted);
        return;
    case EFireOk::KeyInvalid:
        // An invalid key is reported with an empty title and the dialog stays open.
        PlatformMessageBox("", FIRE_KEY_INVALID);
        return;
    // Here the dialog stays open and shows no message.
    case EFireOk::StayOpen:
        return;
    }
}

void CFirekeyDlg::PaintOver(QPainter& p) {
    if (!m_imgLogo.isNull())
        p.drawImage(LogoPos(), m_imgLogo);
    const std::string strFire = Txt("tc_fire");
    DrawLine(p, TitleRect(), strFire);
    if (m_pKey)
        DrawWrapped(p, LabelRect(m_pKey->geometry()), strFire, Qt::AlignBottom);
    DrawWrapped(p, LabelRect(IntervalRect()), Txt("tc_fire2"), Qt::AlignBottom);
    DrawWrapped(p, LabelRect(CountRect()), Txt("tc_fire1"), Qt::AlignBottom);
    DrawWrapped(p, NoteRect(), Txt("tc_fire3"));
}
