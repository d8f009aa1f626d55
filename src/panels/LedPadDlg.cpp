/*
 * Shows and edits the pad lighting through one held edit, m_edit, and the effect list taken from
 * Lighting::PadEffects. Each gesture copies m_edit, changes one field and passes the copy to
 * Commit, which hands it to the session's SetPadLight, runs the pad apply when asked and then
 * calls ShowProfile. m_edit itself only changes in ShowProfile, which reads the profile back and
 * only when its effect is in the list; ShowEdit then pushes m_edit into every control and sends a
 * preview. Backgrounds are cut from the main skin image at the panel's own position, so they are
 * cut again on each move and skin reload.
 */
#include "panels/LedPadDlg.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>

#include "config/GlobalVar.h"
#include "config/TextCatalogue.h"
#include "device/models/DeviceFamily.h"
#include "panels/PanelUi.h"
#include "panels/dialogs/ColorBtnDlg.h"
#include "platform/WndMessageIds.h"
#include "preview/PadPreviewBuilders.h"
#include "session/Session.h"
#include "widgets/AccessibleRole.h"
#include "widgets/ComboBtn.h"
#include "widgets/PngBtn.h"
#include "widgets/PngSlider.h"
#include "widgets/SkinImage.h"
#include "widgets/SkinWidgetFactory.h"
#include "widgets/WndMessage.h"

namespace {

// Caption boxes drawn by paintEvent; most sit 20 pixels above their control (list at y 50, caption
// at 30; speed slider at 161, caption at 141).
constexpr QRect kListCaption{20, 30, 200, 15};
constexpr QRect kColourCaption{20, 81, 220, 25};
constexpr QRect kSpeedCaption{20, 141, 100, 20};
constexpr QRect kBrightnessCaption{20, 191, 100, 20};
constexpr QRect kDirectionCaption{20, 238, 100, 20};
// Offsets from the slider track's right end: for speed, 20 + kTrackLength gives 175, so the value
// text spans x 185 to 232, inside the 245-pixel panel.
constexpr int kValueLeft = 10;
constexpr int kValueRight = 58; // "100 %" fits before the panel's edge

} // namespace

CLedPadDlg_Std::CLedPadDlg_Std(QWidget* pParent, const CGlobalVar& var)
    : CLedDlg(pParent, "CLedPadDlg_Std", QSize(kWidth, kHeight)), m_var(var) {
    // Commit passes *m_pUi to SetPadLight, so it must exist before any control can commit.
    m_pUi = std::make_unique<CPanelUi>(this);
    // Loaded before BuildControls, whose PlaceBackgrounds cuts every control's background from it.
    m_imgMain = LoadSkinFile("main_nr.png");
    // A click selects or deselects; a double click opens the free colour panel.
    for (int i = 0; i < Lighting::kPadSwatches; ++i)
        m_apSwatches[size_t(i)] = MakeSwatch(
            this, i,
            QRect(kFirstSwatch + QPoint(i * (kSwatchSize.width() + kSwatchGap), 0), kSwatchSize),
            CColorBtnDlg::OPEN_DOUBLE_CLICK);
    // NameControls and ShowEdit dereference each swatch pointer without a check, so the swatches
    // are made before this call.
    BuildControls();
}

CLedPadDlg_Std::~CLedPadDlg_Std() = default;

// Out of range gives null rather than an array read.
CColorBtnDlg* CLedPadDlg_Std::Swatch(int i) const {
    return i >= 0 && i < Lighting::kPadSwatches ? m_apSwatches[size_t(i)] : nullptr;
}

// Any id other than the two slider ids gives null.
CPngSliderBar* CLedPadDlg_Std::SliderBar(int nId) const {
    return nId == ID_SPEED ? m_pSpeed : nId == ID_BRIGHTNESS ? m_pBrightness : nullptr;
}

// ReloadSkin calls this again, so the previous list, direction buttons and sliders are removed
// before new ones are made; on the first run the pointers are still null.
void CLedPadDlg_Std::BuildControls() {
    DeleteSlider(m_pSpeed);
    DeleteSlider(m_pBrightness);
    delete m_pList;
    delete m_pFirst;
    delete m_pSecond;

    m_pList = MakeList(ID_EFFECT, kListRect);
    // The direction pair: pressing one releases the other.
    const auto direction = [this](bool bSecond) {
        return [this, bSecond] {
            CPadLightEdit edit = m_edit;
            edit.bSecondDirection = bSecond;
            Commit(edit);
        };
    };
    m_pFirst = MakeRadio(ID_FIRST_DIRECTION, kFirstDirectionRect, "up_nr.png", "up_dn.png",
                         direction(false));
    m_pSecond = MakeRadio(ID_SECOND_DIRECTION, kSecondDirectionRect, "down_nr.png", "down_dn.png",
                          direction(true));
    m_pSpeed = MakeSlider(ID_SPEED, kSpeedPos, kTrackLength, Lighting::PadSpeedRange());
    // Brightness runs 1 to 4, while the speed range comes from the lighting rules.
    m_pBrightness = MakeSlider(ID_BRIGHTNESS, kBrightnessPos, kTrackLength, CLightRange{1, 4});
    // FillList runs before ShowEdit because ShowEdit looks the current effect up in m_vEffects;
    // naming and backgrounds need the new controls to exist.
    FillList();
    NameControls();
    PlaceBackgrounds();
    ShowEdit();
}

void CLedPadDlg_Std::FillList() {
    // Filled even without a list, so CurrentEffect and the effect checks still work.
    m_vEffects = Lighting::PadEffects(m_var);
    if (!m_pList)
        return;
    // Each item's value is the effect's nIndex, so SelectedValue in customEvent yields the effect
    // number directly.
    m_pList->ClearList(0);
    for (const CLightEffect& e : m_vEffects)
        m_pList->AddItem(0, uint32_t(e.nIndex), e.strName);
    m_pList->SetCurList(0);
    // When m_edit's effect is not in the list, position -1 leaves nothing selected.
    if (!m_pList->SelectByValue(uint32_t(m_edit.nEffect)))
        m_pList->SelectByPos(-1);
}

void CLedPadDlg_Std::NameControls() {
    setAccessibleName(Qs(Txt("tc_ms3")));
    if (m_pList)
        SetAccessible(m_pList, QAccessible::ComboBox, Txt("tc_ms3"));
    // The arrows carry no text: they are read as the direction they point.
    if (m_pFirst)
        SetAccessible(m_pFirst, QAccessible::RadioButton,
                      Qs(Txt("tc_direct")) + QStringLiteral(" ↑"));
    if (m_pSecond)
        SetAccessible(m_pSecond, QAccessible::RadioButton,
                      Qs(Txt("tc_direct")) + QStringLiteral(" ↓"));
    if (m_pSpeed)
        SetAccessible(m_pSpeed, QAccessible::Slider, Txt("tc_speed"));
    if (m_pBrightness)
        SetAccessible(m_pBrightness, QAccessible::Slider, Txt("tc_brightness"));
    // Swatch i is captioned with the tc_ms8 text and i + 1, so the first reads as number 1.
    for (int i = 0; i < Lighting::kPadSwatches; ++i)
        m_apSwatches[size_t(i)]->SetCaption(Txt("tc_ms8") + " " + std::to_string(i + 1));
}

void CLedPadDlg_Std::PlaceBackgrounds() {
    // The part of the main image under the panel; a missing main image leaves every control
    // without a background.
    m_imgBkg = m_imgMain.isNull() ? QImage() : CutImagePiece(m_imgMain, QRect(pos(), size()));
    if (m_pList)
        m_pList->SetBackground(CutImagePiece(m_imgBkg, m_pList->geometry()));
    for (CPngBtn* p : {m_pFirst, m_pSecond})
        if (p)
            p->SetBackground(CutImagePiece(m_imgBkg, p->geometry()));
    for (CPngSliderBar* p : {m_pSpeed, m_pBrightness})
        if (p)
            p->SetBackgroundImage(CutImagePiece(m_imgBkg, p->geometry()));
    update();
}

// pos() changed, so the piece of the main image under the panel changed too.
void CLedPadDlg_Std::moveEvent(QMoveEvent* pEvent) {
    CLedDlg::moveEvent(pEvent);
    PlaceBackgrounds();
}

// Null when m_edit holds an effect the list does not offer; callers then hide or skip everything
// effect-specific.
const CLightEffect* CLedPadDlg_Std::CurrentEffect() const {
    return Lighting::FindEffect(m_vEffects, m_edit.nEffect);
}

void CLedPadDlg_Std::ShowProfile() {
    const Profile* pPro = Session() ? Session()->Current() : nullptr;
    if (!pPro)
        return;
    // An effect the list does not offer leaves the panel as it is.
    const int nEffect = pPro->Pad.nPadLedEffect;
    if (!Lighting::FindEffect(m_vEffects, nEffect))
        return;
    // The edit is rebuilt from the profile for that effect, replacing whatever the controls
    // showed.
    m_edit = Lighting::PadEdit(*pPro, nEffect);
    ShowEdit();
}

void CLedPadDlg_Std::ShowEdit() {
    const CLightEffect* pEffect = CurrentEffect();
    if (m_pList && !m_pList->SelectByValue(uint32_t(m_edit.nEffect)))
        m_pList->SelectByPos(-1);
    // Only the first nColours swatches show: an effect with 3 colours shows swatches 0 to 2,
    // though hidden ones still get their colour and selection.
    const int nShown = pEffect ? pEffect->nColours : 0;
    for (int i = 0; i < Lighting::kPadSwatches; ++i) {
        CColorBtnDlg* p = m_apSwatches[size_t(i)];
        p->SetColour(m_edit.aColours[i]);
        // Bit i of dwSelected is swatch i's selection.
        p->SetSelected((m_edit.dwSelected >> i) & 1u);
        p->setVisible(i < nShown);
    }
    if (m_pSpeed) {
        // The false argument is the same one ShowSliderValue uses to move a thumb without telling
        // anyone, so showing a value does not come back as a new edit.
        m_pSpeed->Slider()->SetValue(m_edit.nSpeed, false);
        ShowSlider(m_pSpeed, pEffect && pEffect->bSpeed);
        SetAccessibleValue(m_pSpeed, ValueText(ID_SPEED));
    }
    if (m_pBrightness) {
        m_pBrightness->Slider()->SetValue(m_edit.nBrightness, false);
        ShowSlider(m_pBrightness, pEffect && pEffect->bBrightness);
        SetAccessibleValue(m_pBrightness, ValueText(ID_BRIGHTNESS));
    }
    // The pair is hidden when the effect has no direction, but their ticks still follow
    // bSecondDirection.
    const bool bDirection = pEffect && pEffect->bDirection;
    if (m_pFirst) {
        m_pFirst->SetTicked(!m_edit.bSecondDirection);
        m_pFirst->setVisible(bDirection);
    }
    if (m_pSecond) {
        m_pSecond->SetTicked(m_edit.bSecondDirection);
        m_pSecond->setVisible(bDirection);
    }
    update();
    // Every ShowEdit previews, so each commit that ShowProfile accepts is previewed too.
    Preview();
}

QString CLedPadDlg_Std::ValueText(int nId) const {
    if (nId == ID_SPEED)
        return QString::asprintf("%d", m_edit.nSpeed);
    if (nId == ID_BRIGHTNESS)
        return Qs(Lighting::BrightnessText(m_edit.nBrightness));
    return {};
}

void CLedPadDlg_Std::Preview() {
    if (!CurrentEffect())
        return;
    CPadPreviewChoice choice;
    choice.nEffect = m_edit.nEffect;
    choice.nSpeed = m_edit.nSpeed;
    choice.nBrightness = m_edit.nBrightness;
    choice.bSecondDirection = m_edit.bSecondDirection;
    // Only selected swatches among the shown ones, in swatch order: with nColours 3 and dwSelected
    // 0b101 the preview gets colours 0 and 2.
    for (int i = 0; i < CurrentEffect()->nColours && i < Lighting::kPadSwatches; ++i)
        if ((m_edit.dwSelected >> i) & 1u)
            choice.vColours.push_back(m_edit.aColours[i]);
    SendPreview(BuildPadEffectPreview(choice));
}

// Without a session or profile nothing is sent, and ShowProfile then returns early, so the
// controls keep showing m_edit.
void CLedPadDlg_Std::Commit(const CPadLightEdit& edit) {
    CSession* pSession = Session();
    if (pSession && pSession->Current()) {
        const CKeyEditResult r = pSession->SetPadLight(edit, *m_pUi);
        // The pad apply runs only for an accepted edit that asked for one (non-zero flag).
        if (r.eResult == EKeyEdit::Done && r.nApplyFlag)
            pSession->ApplyNow(FAMILY_PAD, r.nApplyFlag);
    }
    // A refused edit puts the controls back to what the profile holds.
    ShowProfile();
}

// A pick with no profile, or of an effect not in the list, goes back to ShowEdit, which reselects
// m_edit's effect in the list.
void CLedPadDlg_Std::OnEffectChosen(int nEffect) {
    const Profile* pPro = Session() ? Session()->Current() : nullptr;
    if (!pPro || !Lighting::FindEffect(m_vEffects, nEffect)) {
        ShowEdit();
        return;
    }
    // ChoosePadEffect builds the edit for the new effect from the profile, rather than copying
    // m_edit.
    Commit(Lighting::ChoosePadEffect(m_var, *pPro, nEffect));
}

void CLedPadDlg_Std::customEvent(QEvent* pEvent) {
    // Only window messages are handled here; every other custom event goes to the base.
    if (pEvent->type() != CWndMessageEvent::EventType())
        return CLedDlg::customEvent(pEvent);
    const auto* pMsg = static_cast<CWndMessageEvent*>(pEvent);
    // lParam carries the slider id or the swatch index, depending on the message.
    const int nIndex = int(pMsg->m_lParam);
    switch (pMsg->m_nMsg) {
    case WM_COMMAND_MSG:
        if (pMsg->m_wParam == uintptr_t(ID_EFFECT) && m_pList)
            OnEffectChosen(int(m_pList->SelectedValue()));
        break;
    case WM_SLIDER_FINAL: {
        CPadLightEdit edit = m_edit;
        // wParam's low 32 bits read as signed, so a negative value survives: 0xFFFFFFFF becomes
        // -1.
        const int nValue = int(int32_t(uint32_t(pMsg->m_wParam)));
        if (nIndex == ID_SPEED)
            edit.nSpeed = nValue;
        else if (nIndex == ID_BRIGHTNESS)
            edit.nBrightness = nValue;
        else
            break;
        Commit(edit);
        break;
    }
    case WM_SWATCH_CLICKED: {
        const CLightEffect* pEffect = CurrentEffect();
        if (!pEffect || nIndex < 0 || nIndex >= Lighting::kPadSwatches)
            break;
        CPadLightEdit edit = m_edit;
        // The effect's colour count bounds which swatches a click may select.
        edit.dwSelected = Lighting::ClickSwatch(edit.dwSelected, nIndex, pEffect->nColours);
        Commit(edit);
        break;
    }
    case WM_SWATCH_COLOUR: {
        if (nIndex < 0 || nIndex >= Lighting::kPadSwatches)
            break;
        CPadLightEdit edit = m_edit;
        edit.aColours[nIndex] = uint32_t(pMsg->m_wParam);
        // A newly picked colour also selects its swatch: index 2 sets bit 4.
        edit.dwSelected |= 1u << nIndex;
        Commit(edit);
        break;
    }
    default:
        break;
    }
}

// Captions are drawn only for the parts the current effect uses, matching what ShowEdit shows.
void CLedPadDlg_Std::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!m_imgBkg.isNull())
        p.drawImage(0, 0, m_imgBkg);
    p.setPen(ColorFromRef(m_var.Txt_clr));
    const int nLine = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    p.drawText(kListCaption, nLine, Qs(Txt("tc_ms3")));
    const CLightEffect* pEffect = CurrentEffect();
    if (pEffect && pEffect->nColours > 0)
        p.drawText(kColourCaption, nLine, Qs(Txt("tc_ms8")));
    const auto drawSlider = [&](const QRect& rcCaption, const char* pszCaption, QPoint pt,
                                int nId) {
        p.drawText(rcCaption, nLine, Qs(Txt(pszCaption)));
        const int nRight = pt.x() + kTrackLength;
        // QRect from two corners includes both, so the value box is 18 pixels high: for speed, x
        // 185 to 232 and y 161 to 178.
        p.drawText(QRect(QPoint(nRight + kValueLeft, pt.y()),
                         QPoint(nRight + kValueRight - 1, pt.y() + 17)),
                   nLine, ValueText(nId));
    };
    if (pEffect && pEffect->bSpeed)
        drawSlider(kSpeedCaption, "tc_speed", kSpeedPos, ID_SPEED);
    if (pEffect && pEffect->bBrightness)
        drawSlider(kBrightnessCaption, "tc_brightness", kBrightnessPos, ID_BRIGHTNESS);
    if (pEffect && pEffect->bDirection)
        p.drawText(kDirectionCaption, nLine, Qs(Txt("tc_direct")));
    if (m_var.FrameDebug) {
        p.setPen(QColor(0, 255, 0));
        // Shrunk by one so the right and bottom lines fall inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void CLedPadDlg_Std::Retext() {
    // The list is refilled first so ShowProfile finds the effects under their new names; names of
    // the controls follow the new language too.
    FillList();
    NameControls();
    ShowProfile();
    CLedDlg::Retext();
}

void CLedPadDlg_Std::ReloadSkin() {
    m_imgMain = LoadSkinFile("main_nr.png");
    // Rebuilt controls take the new skin; BuildControls ends by showing the held edit, and
    // ShowProfile then brings in the profile's.
    BuildControls();
    ShowProfile();
}
