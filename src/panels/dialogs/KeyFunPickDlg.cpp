/*
 * Lets the user give one keyboard key a new function. Four category buttons switch what is shown
 * on the right: a display fed by keys captured through the event filter, a macro tree read on the
 * first visit to its category, a media list, or no control at all for the default. ShowCategory is
 * the one place that ticks the category button, shows or hides each control and refreshes the
 * capture text. Captured keys collect in m_capture, which eventFilter feeds only while the
 * combination category is active. OnOk collects every control's state at once and lets the core's
 * PickerOk decide, keeping the dialog open when it refuses.
 */
#include "panels/dialogs/KeyFunPickDlg.h"

#include <QKeyEvent>
#include <QPainter>

#include "config/FunctionNames.h"
#include "config/GlobalVar.h"
#include "config/TextCatalogue.h"
#include "panels/dialogs/MacroTreeView.h"
#include "storage/MacroTree.h"
#include "widgets/AccessibleRole.h"
#include "widgets/ComboBtn.h"
#include "widgets/MsgDlg.h"
#include "widgets/PngBtn.h"
#include "widgets/QtKeyToVk.h"
#include "widgets/SkinImage.h"
#include "widgets/SkinWidgetFactory.h"
#include "widgets/TreeCtrlEx.h"
#include "widgets/UiFont.h"
#include "widgets/WndMessage.h"

namespace {

using KeyboardKeys::ECategory;

// The title, the dashed rule and every label this dialog paints use this fixed grey, not the
// configured text colour that DrawLine uses.
const QColor kTextColour(200, 200, 200);
// Indexed by category button, top to bottom; button i selects the category whose value is i + 1,
// and ShowCategory ticks the button by the same rule.
constexpr const char* kCategoryTexts[CKeyFunPickDlg::kCategories] = {"tc_stroke", "tc_mac_def",
                                                                     "tc_media", "tc_kb4"};
// Left to right as the boxes stand; the bit each adds at OK.
constexpr const char* kTickNames[CKeyFunPickDlg::kTicks] = {"Shift", "Ctrl", "Alt", "Win"};
// Parallel to kTickNames: OnOk ORs in the bit of each ticked box, so Shift and Alt ticked give
// TICK_SHIFT | TICK_ALT.
constexpr uint8_t kTickBits[CKeyFunPickDlg::kTicks] = {
    KeyboardKeys::TICK_SHIFT, KeyboardKeys::TICK_CTRL, KeyboardKeys::TICK_ALT,
    KeyboardKeys::TICK_WIN};

// QRect(x, y, width, height): the display and the list share the origin (228, 95), which works
// because ShowCategory never shows both at once.
const QRect kDisplayRect(228, 95, 229, 30);
const QRect kListRect(228, 95, 150, 28);
// Tick boxes start at x = 228 and step 58 pixels, so Shift, Ctrl, Alt and Win stand at x = 228,
// 286, 344 and 402.
constexpr int kTickY = 145;
constexpr int kTickStep = 58;

// A text id, or the id itself when the catalogue has no text for it.
std::string TextOr(const char* pszId, const char* pszFallback) {
    const std::string s = Txt(pszId);
    return s.empty() ? pszFallback : s;
}

} // namespace

// m_capture is set up with the modifier-box option and the keyboard type before any control
// exists.
CKeyFunPickDlg::CKeyFunPickDlg(QWidget* pParent, int nKey, const KeyAssign& cur,
                               const KeyAssign& def, bool bComboRec, std::string strMacroFolder)
    : CSkinDlg(pParent, kBackground), m_nKey(nKey), m_key(cur), m_def(def), m_bComboRec(bComboRec),
      m_strMacroFolder(std::move(strMacroFolder)), m_capture(bComboRec, gVar.KbType) {}

std::string CKeyFunPickDlg::Title() const {
    return Txt("tc_kb3") + GetFunName(m_key.Main, gVar);
}

void CKeyFunPickDlg::BuildControls() {
    setAccessibleName(QString::fromStdString(Title()));
    MakeCloseButton(QPoint(width() - 36, 10));
    MakeOkCancel();

    static const char* const kFallback[kCategories] = {"Key combination", "Macro", "Media",
                                                       "Default"};
    for (int i = 0; i < kCategories; ++i) {
        const std::string strText = TextOr(kCategoryTexts[i], kFallback[i]);
        // Each category button stands 24 pixels below the last, at y = 75, 99, 123 and 147.
        CPngBtn* p =
            MakeButton(ID_CATEGORY + i, QPoint(30, 75 + i * 24), "btn_nr.png", "btn_ov.png",
                       "btn_ov.png", strText, strText, QAccessible::RadioButton);
        if (!p)
            continue;
        // The geometry is forced to 100 by 24 whatever the image size, so the buttons stack
        // without gaps or overlap.
        p->setGeometry(QRect(30, 75 + i * 24, 100, 24));
        p->SetCheckable(true, false);
        connect(p, &CPngBtn::clicked, this,
                [this, i] { ShowCategory(static_cast<ECategory>(i + 1)); });
        m_aCategories[size_t(i)] = p;
    }

    // The combination display: a button face that only shows what was captured.
    const std::string strPrompt = TextOr("tc_msg2", "Press the keys");
    // The caption starts empty; ShowCapture writes the captured name into it, and the prompt
    // serves as its accessible name.
    m_pDisplay = MakeButton(ID_DISPLAY, kDisplayRect.topLeft(), "button_nr.png", "button_nr.png",
                            "button_nr.png", "", strPrompt, QAccessible::StaticText);
    if (m_pDisplay) {
        // The face is stretched to the display's full 229 by 30, and its backdrop is cut from the
        // same rectangle of the background.
        const QImage img =
            LoadSkinFile("button_nr.png")
                .scaled(kDisplayRect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_pDisplay->SetImages(img, img, img);
        m_pDisplay->setGeometry(kDisplayRect);
        m_pDisplay->SetBackground(CutImagePiece(Background(), kDisplayRect));
        // Mouse presses pass through the display; it only shows text.
        m_pDisplay->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Tick boxes exist only with the modifier-box option; otherwise m_aTicks stays null and OnOk
    // adds no bits from them.
    if (m_bComboRec) {
        for (int i = 0; i < kTicks; ++i) {
            CPngBtn* p = MakeButton(ID_TICK + i, QPoint(228 + i * kTickStep, kTickY),
                                    "Check_nr.png", "Check_nr.png", "Check_dn.png", "",
                                    kTickNames[i], QAccessible::CheckBox);
            if (p)
                p->SetCheckable(true, true);
            m_aTicks[size_t(i)] = p;
        }
    }

    m_pList = CreateComboBtn(this, ID_LIST, kListRect.topLeft(), "combo_nr.png", "combo_nr.png",
                             "combo_nr.png", &Background());
    if (m_pList) {
        m_pList->SetMenuWidth(kListRect.width());
        // Each media entry's function id is the item's value; its caption is the catalogue text,
        // or the function's generic name when the catalogue has none.
        for (const KeyboardKeys::CMediaEntry& e : KeyboardKeys::MediaEntries()) {
            KeyFun kf{};
            kf.dwFun = e.dwFun;
            const std::string strText = Txt(e.pszTextId);
            m_pList->AddItem(0, e.dwFun, strText.empty() ? GetFunName(kf, gVar) : strText);
        }
        SetAccessible(m_pList, QAccessible::ComboBox, TextOr("tc_media", "Media"));
    }

    // Created with every dialog, but filled only when the macro category is first chosen.
    m_pTree = new CTreeCtrlEx(this, ID_TREE);
    StyleMacroTreeCtrl(*m_pTree);
    m_pTree->Create(WinRect(228, 75, 457, 260), nullptr, QRect(), "open.png", "close.png",
                    &m_pTree->m_fontNormal);
    SetAccessible(m_pTree, QAccessible::Tree, TextOr("tc_macro_list", "Macros"));

    // No category to start with: the display, tick boxes, tree and list are all hidden and no
    // category button is ticked.
    ShowCategory(ECategory::None);
}

void CKeyFunPickDlg::LoadTree() {
    // Reads once per dialog: the flag is set before reading, so an empty or failed read is not
    // retried on later visits.
    if (m_bTreeLoaded || !m_pTree)
        return;
    m_bTreeLoaded = true;
    CMacroTree tree;
    m_nMacros = ReadMacroTreeOf(gVar, m_strMacroFolder, "mcf", tree);
    FillTreeCtrl(*m_pTree, tree);
}

void CKeyFunPickDlg::ShowCategory(ECategory e) {
    m_eCategory = e;
    // Loading comes before the visibility test below, which needs the tree's item count.
    if (e == ECategory::Macro)
        LoadTree();
    for (int i = 0; i < kCategories; ++i)
        if (CPngBtn* p = m_aCategories[size_t(i)])
            p->SetTicked(static_cast<int>(e) == i + 1);
    const bool bCombo = e == ECategory::Combo;
    if (m_pDisplay)
        m_pDisplay->setVisible(bCombo);
    for (CPngBtn* p : m_aTicks)
        if (p)
            p->setVisible(bCombo);
    // An empty tree stays hidden; PaintOver draws the empty-tree note in its place.
    if (m_pTree)
        m_pTree->setVisible(e == ECategory::Macro && m_pTree->GetCount() > 0);
    if (m_pList)
        m_pList->setVisible(e == ECategory::Media);
    // Each return to the combination category redraws the display from m_capture, which keeps what
    // was captured earlier.
    if (bCombo)
        ShowCapture();
    update();
}

void CKeyFunPickDlg::ShowCapture() {
    if (!m_pDisplay)
        return;
    const std::string strName = m_capture.Name();
    m_pDisplay->SetCaption(strName);
    SetAccessibleValue(m_pDisplay, QString::fromStdString(strName));
}

bool CKeyFunPickDlg::OnCaptureKey(QEvent* pEvent) {
    // Only called for KeyPress and KeyRelease, so the cast holds. Every path returns true, so no
    // key reaches a control or the dialog's own key handling.
    auto* pKey = static_cast<QKeyEvent*>(pEvent);
    // The system's own repeats of a held key are not presses.
    if (pKey->isAutoRepeat())
        return true;
    // A key with no virtual-key code is swallowed without touching the capture.
    const uint8_t byVk = QtKeyToVk(*pKey);
    if (byVk == 0)
        return true;
    // OnKey is told whether this is a release and reports whether the capture changed; only then
    // is the display redrawn.
    if (m_capture.OnKey(byVk, pEvent->type() == QEvent::KeyRelease))
        ShowCapture();
    return true;
}

bool CKeyFunPickDlg::eventFilter(QObject* pWatched, QEvent* pEvent) {
    const QEvent::Type t = pEvent->type();
    // The filter sits on the dialog and every child, so in this category every key in the dialog
    // is captured, Escape and Enter included.
    if (m_eCategory == ECategory::Combo) {
        if (t == QEvent::KeyPress || t == QEvent::KeyRelease)
            return OnCaptureKey(pEvent);
        if (t == QEvent::ShortcutOverride) {
            pEvent->accept(); // every key is the capture's, none a shortcut
            return true;
        }
    }
    return CSkinDlg::eventFilter(pWatched, pEvent);
}

void CKeyFunPickDlg::customEvent(QEvent* pEvent) {
    if (pEvent->type() != CWndMessageEvent::EventType())
        return CSkinDlg::customEvent(pEvent);
    // The list button reports a choice as WM_COMMAND_MSG carrying ID_LIST; only then is the
    // screen-reader value refreshed.
    const auto* pMsg = static_cast<CWndMessageEvent*>(pEvent);
    // A chosen list entry shows its name on the list button (the combo button sets it).
    if (pMsg->m_nMsg == WM_COMMAND_MSG && pMsg->m_wParam == uintptr_t(ID_LIST) && m_pList)
        SetAccessibleValue(m_pList, QString::fromStdString(m_pList->Caption()));
}

void CKeyFunPickDlg::OnOk() {
    // Every control's state is gathered whatever the category; PickerOk decides which parts count,
    // given the default and the current assignment.
    KeyboardKeys::CPickerState st;
    st.eCategory = m_eCategory;
    st.byMod = m_capture.m_byMod;
    st.byVk = m_capture.m_byVk;
    st.byVk2 = m_capture.m_byVk2;
    for (int i = 0; i < kTicks; ++i)
        if (m_aTicks[size_t(i)] && m_aTicks[size_t(i)]->IsTicked())
            st.byTicked |= kTickBits[i];
    if (m_pTree)
        st.eTreeItem = PickedItemOf(*m_pTree, st.dwTreeValue);
    // A SelectedPos below 0 means no list entry is chosen, and dwListFun is not set.
    if (m_pList && m_pList->SelectedPos() >= 0)
        st.dwListFun = m_pList->SelectedValue();
    // On a refusal the user is told nothing was picked and the dialog stays open.
    if (!KeyboardKeys::PickerOk(st, m_def, m_key)) {
        MsgInfo(this, Txt(KeyboardKeys::PICK_NONE_TEXT));
        return;
    }
    done(QDialog::Accepted);
}

void CKeyFunPickDlg::PaintOver(QPainter& p) {
    p.setFont(UiFontOr(font()));
    p.setPen(kTextColour);
    // Draws one line, elided at the right; an empty string draws nothing, so a missing catalogue
    // text leaves its place blank.
    auto line = [&p](const QRect& rc, const std::string& s) {
        if (!s.empty())
            p.drawText(
                rc, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                p.fontMetrics().elidedText(QString::fromStdString(s), Qt::ElideRight, rc.width()));
    };
    // The title is the catalogue prefix followed by the name of the key's present main function.
    line(WinRect(20, 15, 250, 35), Title());
    // The dashed rule between the category buttons and the content.
    QPen pen(kTextColour);
    pen.setStyle(Qt::DashLine);
    p.setPen(pen);
    // The rule at x = 170 divides the category buttons, which end at x = 130, from the content.
    p.drawLine(170, 50, 170, 280);
    p.setPen(kTextColour);
    switch (m_eCategory) {
    case ECategory::Combo:
        line(HeadingRect(), Txt("tc_msg2"));
        // Each label starts 4 pixels right of its box and spans the rest of the 58-pixel step, so
        // it ends before the next box.
        if (m_bComboRec)
            for (int i = 0; i < kTicks; ++i)
                if (const CPngBtn* b = m_aTicks[size_t(i)])
                    line(QRect(b->geometry().right() + 4, b->y() - 2, kTickStep - b->width() - 4,
                               b->height() + 4),
                         kTickNames[i]);
        break;
    case ECategory::Macro:
        line(HeadingRect(), Txt("tc_macro_list"));
        if (m_pTree && m_pTree->GetCount() == 0)
            line(EmptyTreeRect(), Txt("tc_msg9"));
        break;
    case ECategory::Media:
        line(HeadingRect(), Txt("tc_media"));
        break;
    default:
        break;
    }
}
