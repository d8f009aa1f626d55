/*
 * Shows the mouse's buttons as a column of skinned buttons, each with a number badge and the name
 * of its function in the shown key set, plus up to three key-set buttons above them. BuildButtons
 * creates the widgets once per skin. Reload then places them by the sensor's section, lays out the
 * key-set row, cuts the background pieces, fills the captions and applies the view, in that order.
 * A click on a button opens a function menu whose pick reaches OnMenuChoice as a window message
 * and is handed to the session. The pointer's button is tracked through the buttons' enter and
 * leave events and reported to m_fnHover only when it changes.
 */
#include "panels/KeyMsDlg.h"

#include <QAccessible>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <cstdio>

#include "config/FunctionNames.h"
#include "config/GlobalVar.h"
#include "config/KeyNames.h"
#include "config/TextCatalogue.h"
#include "panels/PanelUi.h"
#include "panels/dialogs/MouseKeyDialogs.h"
#include "platform/MessageBox.h"
#include "platform/WndMessageIds.h"
#include "session/Session.h"
#include "widgets/AccessibleRole.h"
#include "widgets/PngBtn.h"
#include "widgets/SkinImage.h"
#include "widgets/SkinWidgetFactory.h"
#include "widgets/SwallowedKeys.h"
#include "widgets/WndMessage.h"
#include "widgets/menuex/MenuEx.h"
#include "widgets/menuex/MenuExWnd.h"

namespace {

// Side in pixels of each key-set button; the caption beside it takes the same height.
constexpr int kKeySetSize = 15;
// Text colour, as a colour reference for ColorFromRef, that masked buttons use in all three
// states.
constexpr uint32_t kMaskedText = 0x646464;

} // namespace

// Example: a button spanning 500 to 520 and a 300-pixel menu on a 0 to 768 screen gives 820 > 768,
// so not below; 500 - 300 = 200 >= 0, so the menu's top is 200.
int CKeyMsDlg::MenuTop(int nButtonTop, int nButtonBottom, int nMenuHeight, int nScreenTop,
                       int nScreenBottom) {
    // Below the button when the menu fits under it, else above it. A menu that fits neither
    // way stays on the screen as far as it can, so its first entries can still be reached.
    if (nButtonBottom + nMenuHeight <= nScreenBottom)
        return nButtonBottom;
    if (nButtonTop - nMenuHeight >= nScreenTop)
        return nButtonTop - nMenuHeight;
    // A 900-pixel menu fits neither way: max(0, 768 - 900) = 0 puts its top at the screen's top.
    return std::max(nScreenTop, nScreenBottom - nMenuHeight);
}

namespace {

// RECT's right and bottom lie just past the rectangle, QRect's corner points on it; left 10, right
// 30 gives width 20.
QRect RectOf(const RECT& rc) {
    return QRect(QPoint(rc.left, rc.top), QPoint(rc.right - 1, rc.bottom - 1));
}

} // namespace

CKeyMsDlg::CKeyMsDlg(QWidget* pParent, const CGlobalVar& var)
    : CPanelBase(pParent, "CKeyMsDlg", QSize(240, 290)), m_var(var) {
    setAccessibleName(QString::fromStdString(Txt("tc_lx_ms_buttons")));
    // The dialog helpers of a key choice need this UI object, so it exists before any menu can
    // open.
    m_pUi = std::make_unique<CPanelUi>(this);
    BuildButtons();
}

// The hover follows the buttons' enter and leave events and the window's activation: no
// timer asks where the pointer is, so an idle window is not woken.
void CKeyMsDlg::showEvent(QShowEvent* pEvent) {
    CPanelBase::showEvent(pEvent);
    // Set before UpdateHover, which reports nothing while tracking is off.
    m_bTracking = true;
    UpdateHover();
}

void CKeyMsDlg::changeEvent(QEvent* pEvent) {
    CPanelBase::changeEvent(pEvent);
    // UpdateHover requires the active window, so the hover goes out when the window loses
    // activation and comes back with it.
    if (pEvent->type() == QEvent::ActivationChange)
        UpdateHover();
}

void CKeyMsDlg::hideEvent(QHideEvent* pEvent) {
    CPanelBase::hideEvent(pEvent);
    // Keeps UpdateHover reporting -1 until the panel is shown again.
    m_bTracking = false;
    // Nothing is under the pointer any more: the picture's mark goes out.
    if (m_nHovered != -1) {
        m_nHovered = -1;
        if (m_fnHover)
            m_fnHover(-1);
    }
}

CKeyMsDlg::~CKeyMsDlg() = default;

CPngBtn* CKeyMsDlg::KeyButton(int nButton) const {
    return nButton >= 0 && nButton < MS_KEY_MAX ? m_aButtons[size_t(nButton)] : nullptr;
}

CPngBtn* CKeyMsDlg::KeySetButton(int nSet) const {
    return nSet >= 0 && nSet < 3 ? m_aKeySets[size_t(nSet)] : nullptr;
}

void CKeyMsDlg::BuildButtons() {
    // The buttons being deleted may include the one under the pointer, whose index would otherwise
    // outlive it.
    m_nUnder = -1;
    for (CPngBtn*& p : m_aButtons) {
        delete p;
        p = nullptr;
    }
    for (CPngBtn*& p : m_aKeySets) {
        delete p;
        p = nullptr;
    }
    for (int i = 0; i < MS_KEY_MAX; ++i) {
        // The id is the button index, so clicked(nId) gives OpenMenu the button directly. Hidden
        // until PlaceButtons decides.
        CPngBtn* p = CreatePngBtn(this, i, QPoint(), kButtonNr, kButtonOv, kButtonOv);
        if (!p)
            continue;
        p->hide();
        // The filter tracks enter and leave for the hover and swallows certain keys.
        p->installEventFilter(this);
        connect(p, &CPngBtn::clicked, this, [this](int nId) { OpenMenu(nId); });
        m_aButtons[size_t(i)] = p;
        char szBadge[32];
        std::snprintf(szBadge, sizeof szBadge, "mouse/number%d.png", i + 1);
        // Badges are numbered from 1: button 0 takes mouse/number1.png.
        m_aBadges[size_t(i)] = LoadSkinFile(szBadge);
    }
    for (int s = 0; s < 3; ++s) {
        PngBtnOptions opt;
        opt.bCheckable = true;
        CPngBtn* p = CreatePngBtn(this, s, QPoint(), kKeySetNr, kKeySetNr, kKeySetDn, opt);
        if (!p)
            continue;
        // Exclusive choice: the panel ticks them, a click only reports.
        p->SetCheckable(true, false);
        // Named after the key set it shows until the panel names it by its texts.
        SetAccessible(p, QAccessible::RadioButton,
                      Txt("tc_lx_keyset") + " " + std::to_string(s + 1));
        p->installEventFilter(this);
        p->hide();
        connect(p, &CPngBtn::clicked, this, [this](int nId) { OnKeySetClicked(nId); });
        m_aKeySets[size_t(s)] = p;
    }
    // Backgrounds come last because each button's piece is cut at its geometry.
    PlaceButtons();
    PlaceBackgrounds();
}

void CKeyMsDlg::PlaceButtons() {
    // The sensor's section decides the buttons: another mouse may have arrived since.
    const SensorCfg* pCfg = m_var.Dev.Ms.pSensorCfg();
    // The count is clamped to 0..MS_KEY_MAX; no sensor section means no visible buttons.
    m_nKeyCount = pCfg ? std::clamp(pCfg->KM, 0, MS_KEY_MAX) : 0;
    const int nMask = pCfg ? pCfg->KeyMask : 0;
    const QColor clrNr = ColorFromRef(m_var.Btn_txt_clr_nr);
    const QColor clrOv = ColorFromRef(m_var.Btn_txt_clr_ov);
    const QColor clrDn = ColorFromRef(m_var.Btn_txt_clr_dn);
    const QColor clrMasked = ColorFromRef(kMaskedText);
    for (int i = 0; i < MS_KEY_MAX; ++i) {
        CPngBtn* p = KeyButton(i);
        if (!p)
            continue;
        // Places come from the first row of the default key table.
        p->setGeometry(RectOf(m_var.Dev.Keys.MsDefKey[0][i].Main.rcKey));
        // Bit i of the key mask masks button i: a mask of 4 masks only the third button, which is
        // greyed and disabled.
        const bool bMasked = (nMask >> i) & 1;
        if (bMasked)
            p->SetColors(clrMasked, clrMasked, clrMasked);
        else
            p->SetColors(clrNr, clrOv, clrDn);
        p->setEnabled(!bMasked);
        // Buttons from the key count on are hidden; ApplyView may hide more.
        p->setVisible(i < m_nKeyCount);
    }
}

void CKeyMsDlg::PlaceBackgrounds() {
    // The panel shows the main window's background under it; each button shows its piece.
    const QImage imgMain = LoadSkinFile("main_nr.png");
    // The piece of the main background at the panel's position and size; null when the image is
    // missing, and every button then gets no background.
    m_imgBkg = imgMain.isNull() ? QImage() : imgMain.copy(QRect(pos(), size()));
    for (CPngBtn* p : m_aButtons)
        if (p)
            p->SetBackground(m_imgBkg.isNull() ? QImage() : m_imgBkg.copy(p->geometry()));
    for (CPngBtn* p : m_aKeySets)
        if (p)
            p->SetBackground(m_imgBkg.isNull() ? QImage() : m_imgBkg.copy(p->geometry()));
    update();
}

void CKeyMsDlg::moveEvent(QMoveEvent* pEvent) {
    CPanelBase::moveEvent(pEvent);
    // A new position needs a new background piece.
    PlaceBackgrounds();
}

const Profile* CKeyMsDlg::CurrentProfile() const {
    return Session() ? Session()->Current() : nullptr;
}

int CKeyMsDlg::ShownKeySet(const Profile& pro) const {
    // With key-set buttons shown, the panel's own choice counts; otherwise the set the profile's
    // mode keeps.
    if (MouseKeys::KeySetButtonsShown(m_var, &pro))
        return m_nKeySet;
    return MouseKeys::CurrentKeySet(pro);
}

void CKeyMsDlg::Reload(const Profile& pro) {
    CPanelBase::Reload(pro);
    // A profile or device change: the panel starts from the key set the mode keeps.
    m_nKeySet = MouseKeys::CurrentKeySet(pro);
    PlaceButtons();
    // Needs button 0 placed, since the key-set row is laid out from its corner.
    LayoutKeySetButtons();
    // Once, after every button has its place: each shows its piece of the background.
    PlaceBackgrounds();
    FillCaptions();
    ApplyView();
}

void CKeyMsDlg::OnSessionChange(const CSessionChange& change) {
    CPanelBase::OnSessionChange(change);
    // Profile, mode and key-set changes reach the panel through the window's reload and
    // ShowKeySet; a button's new function (here or from velkinctl) only through this.
    if (change.eWhat == ESessionChange::MouseKeys)
        FillCaptions();
}

void CKeyMsDlg::LayoutKeySetButtons() {
    const CPngBtn* pFirst = KeyButton(0);
    const int nCount = MouseKeys::KeySetButtonCount(m_var);
    const bool bShown = MouseKeys::KeySetButtonsShown(m_var, CurrentProfile());
    // Without button 0 the row starts at x 45, y 0.
    const int nL = pFirst ? pFirst->x() : 45;
    const int nT = pFirst ? pFirst->y() : 0;
    int nLeft = nL;
    for (int s = 0; s < 3; ++s) {
        CPngBtn* p = m_aKeySets[size_t(s)];
        // The row stands 25 pixels above the first button.
        const QRect rc(nLeft, nT - 25, kKeySetSize, kKeySetSize);
        // Two buttons stand further apart than three, so each caption has room.
        nLeft = rc.right() + 1 + (nCount == 2 ? 90 : 50);
        // The caption starts 5 pixels right of the button and may run 220 pixels; the loop below
        // shortens it.
        m_aKeySetCaption[size_t(s)] =
            QRect(QPoint(rc.right() + 1 + 5, rc.top()), QPoint(rc.right() + 220, rc.bottom()));
        if (!p)
            continue;
        p->setGeometry(rc);
        // A set whose switch key is 0 gets no button.
        const bool bVisible = bShown && m_var.Dev.Ms.KeySwVk[s] != 0;
        p->setVisible(bVisible);
        p->SetTicked(s == m_nKeySet);
        const std::string strName = GetKeyName(m_var.Dev.Ms.KeySwVk[s], m_var.KbType);
        p->setAccessibleName(QString::fromStdString(
            strName.empty() ? Txt("tc_lx_keyset") + " " + std::to_string(s + 1) : strName));
    }
    // A caption runs up to the next visible button, never under it.
    for (int s = 0; s < 2; ++s) {
        QRect& rc = m_aKeySetCaption[size_t(s)];
        const CPngBtn* pNext = m_aKeySets[size_t(s + 1)];
        // Example: a first caption reaching 279 with the next button at 110 is cut to end at 105.
        // Runs after every button's visibility is set.
        if (pNext && pNext->isVisibleTo(this) && rc.right() >= pNext->x() - 4)
            rc.setRight(pNext->x() - 5);
    }
    // Without buttons, the panel follows the profile's set, or set 0 without a profile.
    if (!bShown)
        m_nKeySet = CurrentProfile() ? MouseKeys::CurrentKeySet(*CurrentProfile()) : 0;
}

void CKeyMsDlg::FillCaptions() {
    const Profile* pPro = CurrentProfile();
    if (!pPro)
        return;
    // Mode and set indices are clamped, so an out-of-range profile value still picks a valid row.
    const MsMode& mode = pPro->Ms.Mode[std::clamp(pPro->Ms.nMode, 0, MS_PROFILE_MODES - 1)];
    const int nSet = std::clamp(ShownKeySet(*pPro), 0, MS_KEY_SETS - 1);
    // Every button gets a caption, hidden ones too, so a later view or key count change needs no
    // refill.
    for (int i = 0; i < MS_KEY_MAX; ++i) {
        CPngBtn* p = KeyButton(i);
        if (!p)
            continue;
        const std::string strName = GetFunName(mode.Keys[nSet][i].Main, m_var);
        p->SetCaption(strName);
        char szName[16];
        std::snprintf(szName, sizeof szName, "Button %d", i + 1);
        p->setAccessibleName(QString::fromLatin1(szName) + QStringLiteral(": ") +
                             QString::fromStdString(strName));
        if (m_var.BtnTips)
            p->SetToolTipText(strName);
    }
    // Only the shown set's button is ticked.
    for (int s = 0; s < 3; ++s)
        if (CPngBtn* p = KeySetButton(s))
            p->SetTicked(s == m_nKeySet);
    update();
}

// ViewKeyNum splits the buttons into two views: with 4 and a key count of 8, view 0 shows buttons
// 0..3 and view 1 shows 4..7.
void CKeyMsDlg::SetView(int nView) {
    if (m_var.ViewKeyNum <= 0)
        return;
    if (m_var.ViewKeyNum > m_nKeyCount) {
        PlatformMessageBox("Warning", "nViewKeyNum>nUIKeyNum");
        return;
    }
    m_nView = nView == 1 ? 1 : 0;
    ApplyView();
}

void CKeyMsDlg::ApplyView() {
    const int nView = m_var.ViewKeyNum;
    // The same limits as SetView, but silent: Reload calls this on every profile change.
    if (nView <= 0 || nView > m_nKeyCount)
        return;
    for (int i = 0; i < m_nKeyCount; ++i)
        if (CPngBtn* p = KeyButton(i))
            p->setVisible(m_nView == 0 ? i < nView : i >= nView);
    update();
}

void CKeyMsDlg::ShowKeySet(int nKeySet) {
    if (nKeySet < 0 || nKeySet >= MS_KEY_SETS)
        return;
    m_nKeySet = nKeySet;
    FillCaptions();
}

void CKeyMsDlg::OnKeySetClicked(int nSet) {
    CSession* pSession = Session();
    if (!pSession || !CurrentProfile())
        return;
    // The session logs the switch and tells the window, which shows the set (ShowKeySet).
    m_nKeySet = nSet;
    const CKeyEditResult r = pSession->SelectMouseKeySet(nSet);
    FillCaptions();
    if (r.nApplyFlag)
        pSession->RequestApply(FAMILY_MOUSE, r.nApplyFlag);
}

void CKeyMsDlg::OpenMenu(int nButton) {
    const Profile* pPro = CurrentProfile();
    CPngBtn* pBtn = KeyButton(nButton);
    // No new menu while a choice's dialogs are still open.
    if (!pBtn || m_bChoosing)
        return;
    const std::vector<CKeyMenuItem> vItems = BuildMouseKeyMenu(m_var, pPro, nButton);
    std::vector<MenuEntry> vEntries;
    for (const CKeyMenuItem& item : vItems)
        vEntries.push_back(MakeMenuEntry(item.nParent, item.dwFun, item.strText));
    MenuExRequest req;
    req.pOwner = this;
    req.nWidth = kMenuWidth;
    req.clrTextNr = m_var.Menu_txt_clr_nr;
    req.clrTextOv = m_var.Menu_txt_clr_ov;
    req.clrTextDn = m_var.Menu_txt_clr_dn;
    req.images = MenuExImagesIn(GetSkinDir(m_var));
    // The menu carries the button index; OnMenuChoice takes the button from the pick message's
    // lParam.
    req.nKind = nButton;
    const QPoint ptBottom = pBtn->mapToGlobal(QPoint(0, pBtn->height()));
    const QPoint ptTop = pBtn->mapToGlobal(QPoint(0, 0));
    const QScreen* pScreen = pBtn->screen() ? pBtn->screen() : QGuiApplication::primaryScreen();
    // Without any screen the rectangle is empty, and MenuTop then works from its zero edges.
    const QRect rcScreen = pScreen ? pScreen->availableGeometry() : QRect();
    // Anchored below the button first; the move below corrects this once the height is known.
    req.ptAnchor = ptBottom;
    if (!CreateMenuEx(req, vEntries.data(), int(vEntries.size())))
        return;
    // The menu knows its height only once it is built.
    if (QWidget* pMenu = MenuExCurrent())
        pMenu->move(ptTop.x(), MenuTop(ptTop.y(), ptBottom.y(), pMenu->height(), rcScreen.top(),
                                       rcScreen.bottom() + 1));
}

void CKeyMsDlg::customEvent(QEvent* pEvent) {
    if (pEvent->type() != CWndMessageEvent::EventType())
        return CPanelBase::customEvent(pEvent);
    const auto* pMsg = static_cast<CWndMessageEvent*>(pEvent);
    if (pMsg->m_nMsg == WM_MENUEX_PICK)
        OnMenuChoice(uint32_t(pMsg->m_wParam), int(pMsg->m_lParam));
}

void CKeyMsDlg::OnMenuChoice(uint32_t dwWord, int nButton) {
    CSession* pSession = Session();
    if (!pSession || !CurrentProfile() || m_bChoosing)
        return;
    // The dialog helpers are made once, at the first choice, and kept.
    if (!m_pInputs)
        m_pInputs = std::make_unique<CMouseKeyDialogs>(this, *pSession);
    if (nButton < 0 || nButton >= m_nKeyCount)
        return;
    // The window is in its modal state while a dialog of the choice may be open.
    m_bChoosing = true;
    // The callback brackets the whole choice, and m_bChoosing blocks new menus and choices
    // meanwhile.
    if (m_fnModal)
        m_fnModal(true);
    const CKeyEditResult r = pSession->ChooseMouseKey(dwWord, nButton, *m_pUi, *m_pInputs);
    if (m_fnModal)
        m_fnModal(false);
    m_bChoosing = false;
    // Applied only when the choice completed and the session named something to apply.
    if (r.eResult == EKeyEdit::Done && r.nApplyFlag)
        pSession->ApplyNow(FAMILY_MOUSE, r.nApplyFlag);
}

void CKeyMsDlg::UpdateHover() {
    int nFound = -1;
    const bool bForeground = window() && window()->isActiveWindow();
    // A hover needs tracking on, the active window, a profile, the panel visible and a visible
    // button under the pointer below the key count.
    if (m_bTracking && bForeground && CurrentProfile() && isVisible() && m_nUnder >= 0 &&
        m_nUnder < m_nKeyCount) {
        const CPngBtn* p = KeyButton(m_nUnder);
        if (p && p->isVisible())
            nFound = m_nUnder;
    }
    // The callback fires only on a change, so repeated enter events cost nothing.
    if (nFound == m_nHovered)
        return;
    m_nHovered = nFound;
    if (m_fnHover)
        m_fnHover(nFound);
}

void CKeyMsDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!m_imgBkg.isNull())
        p.drawImage(0, 0, m_imgBkg);
    for (int i = 0; i < m_nKeyCount; ++i) {
        const CPngBtn* pBtn = KeyButton(i);
        const QImage& img = m_aBadges[size_t(i)];
        if (pBtn && pBtn->isVisible() && !img.isNull())
            p.drawImage(pBtn->x() - 34, pBtn->y() - 1, img);
    }
    p.setPen(ColorFromRef(m_var.Txt_clr));
    for (int s = 0; s < 3; ++s) {
        const CPngBtn* pBtn = KeySetButton(s);
        if (!pBtn || !pBtn->isVisible())
            continue;
        const QRect& rc = m_aKeySetCaption[size_t(s)];
        const QString str =
            QString::fromStdString(GetKeyName(m_var.Dev.Ms.KeySwVk[s], m_var.KbType));
        // A name too long for its caption rectangle is cut with an ellipsis.
        p.drawText(rc, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(str, Qt::ElideRight, rc.width()));
    }
    if (m_var.FrameDebug) {
        p.setPen(QColor(0, 255, 0));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void CKeyMsDlg::mousePressEvent(QMouseEvent* pEvent) {
    // The background belongs to the main window: a press there drags it.
    pEvent->ignore();
}

bool CKeyMsDlg::eventFilter(QObject* pObject, QEvent* pEvent) {
    if (pEvent->type() == QEvent::Enter || pEvent->type() == QEvent::Leave) {
        for (int i = 0; i < MS_KEY_MAX; ++i) {
            if (m_aButtons[size_t(i)] != pObject)
                continue;
            if (pEvent->type() == QEvent::Enter)
                m_nUnder = i;
            else if (m_nUnder == i)
                m_nUnder = -1;
            UpdateHover();
            break;
        }
    }
    // Swallowed keys are dropped for the buttons as well as for the panel.
    if (pEvent->type() == QEvent::KeyPress || pEvent->type() == QEvent::KeyRelease)
        if (IsSwallowedKey(static_cast<QKeyEvent*>(pEvent)->key()))
            return true;
    return CPanelBase::eventFilter(pObject, pEvent);
}

void CKeyMsDlg::keyPressEvent(QKeyEvent* pEvent) {
    if (!IsSwallowedKey(pEvent->key()))
        CPanelBase::keyPressEvent(pEvent);
}

void CKeyMsDlg::keyReleaseEvent(QKeyEvent* pEvent) {
    if (!IsSwallowedKey(pEvent->key()))
        CPanelBase::keyReleaseEvent(pEvent);
}

void CKeyMsDlg::Retext() {
    // Captions first, so the base class sees the new texts.
    FillCaptions();
    CPanelBase::Retext();
}

void CKeyMsDlg::ReloadSkin() {
    BuildButtons();
    // Without a profile the new buttons stay placed by BuildButtons but get no captions.
    if (const Profile* pPro = CurrentProfile())
        Reload(*pPro);
}
