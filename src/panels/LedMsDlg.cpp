/*
 * Builds and runs the mouse lighting panel. BuildControls makes the skin controls, fills the
 * effect list, names the controls for accessibility and gives each control its piece of the main
 * window background. Gestures arrive in customEvent as window-message events. Each one copies
 * m_edit, changes one field and passes the copy to Commit, which hands it to CommitEdit and then
 * reloads the profile through ShowProfile. ShowEdit puts m_edit into every control, sets which
 * controls are visible and sends the preview, and paintEvent draws captions that follow the
 * current effect's flags.
 */
#include "panels/LedMsDlg.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>

#include "config/GlobalVar.h"
#include "config/TextCatalogue.h"
#include "device/models/DeviceFamily.h"
#include "panels/PanelUi.h"
#include "panels/dialogs/ColorBtnDlg.h"
#include "platform/WndMessageIds.h"
#include "session/MouseKeys.h"
#include "session/Session.h"
#include "widgets/AccessibleRole.h"
#include "widgets/ComboBtn.h"
#include "widgets/PngBtn.h"
#include "widgets/PngSlider.h"
#include "widgets/SkinImage.h"
#include "widgets/SkinWidgetFactory.h"
#include "widgets/WndMessage.h"

namespace {

// Captions, in client pixels (right and bottom outside).
constexpr QRect kListCaption{20, 30, 200, 15};
constexpr QRect kColourCaption{20, 101, 220, 25};
constexpr QRect kSliderCaption{20, 193, 100, 20};
constexpr QRect kDirectionCaption{20, 246, 100, 20};
// With the 160-pixel track starting at x 20, the track ends at 180, so the value text spans x 190
// to 237, inside the 245-pixel width.
constexpr int kValueLeft = 10;  // the value text starts this far right of the track
constexpr int kValueRight = 58; // and ends here
constexpr int kOptionTextGap = 5;
// The texts have no caption of their own for the option box; what the option does depends on
// the effect.
constexpr const char* kOptionText = "Option";

} // namespace

CLedMsDlg_8948Std::CLedMsDlg_8948Std(QWidget* pParent, const CGlobalVar& var)
    : CLedDlg(pParent, "CLedMsDlg_8948Std", QSize(kWidth, kHeight)), m_var(var) {
    // Commit hands this interface to CommitEdit.
    m_pUi = std::make_unique<CPanelUi>(this);
    m_imgMain = LoadSkinFile("main_nr.png");
    // A click selects or deselects; a double click opens the free colour panel.
    for (int i = 0; i < Lighting::kMsSwatches; ++i)
        m_apSwatches[size_t(i)] = MakeSwatch(
            this, i,
            QRect(kFirstSwatch + QPoint(i * (kSwatchSize.width() + kSwatchGap), 0), kSwatchSize),
            CColorBtnDlg::OPEN_DOUBLE_CLICK);
    // Every pointer is still null here, so the deletes at the start of BuildControls do nothing.
    BuildControls();
}

CLedMsDlg_8948Std::~CLedMsDlg_8948Std() = default;

CColorBtnDlg* CLedMsDlg_8948Std::Swatch(int i) const {
    // An index outside 0 to kMsSwatches - 1 gives null.
    return i >= 0 && i < Lighting::kMsSwatches ? m_apSwatches[size_t(i)] : nullptr;
}

CPngSliderBar* CLedMsDlg_8948Std::SliderBar(int nId) const {
    return nId == ID_SPEED ? m_pSpeed : nId == ID_BRIGHTNESS ? m_pBrightness : nullptr;
}

void CLedMsDlg_8948Std::BuildControls() {
    // ReloadSkin runs BuildControls again, so the old controls go before their pointers are
    // replaced.
    DeleteSlider(m_pSpeed);
    DeleteSlider(m_pBrightness);
    delete m_pList;
    delete m_pOption;
    delete m_pUp;
    delete m_pDown;

    m_pList = MakeList(ID_EFFECT, kListRect);
    m_pOption = MakeTickBox(ID_OPTION, kOptionPos, [this] {
        CMsLightEdit edit = m_edit;
        edit.bOption = !edit.bOption;
        Commit(edit);
    });
    // The direction pair: pressing one releases the other.
    const auto direction = [this](bool bUp) {
        return [this, bUp] {
            CMsLightEdit edit = m_edit;
            edit.bUp = bUp;
            Commit(edit);
        };
    };
    m_pUp = MakeRadio(ID_UP, kUpRect, "up_nr.png", "up_dn.png", direction(true));
    m_pDown = MakeRadio(ID_DOWN, kDownRect, "down_nr.png", "down_dn.png", direction(false));
    // Speed and brightness share one place; the effect shows the one it has.
    m_pSpeed = MakeSlider(ID_SPEED, kSliderPos, kTrackLength, Lighting::MouseSpeedRange(m_var));
    m_pBrightness =
        MakeSlider(ID_BRIGHTNESS, kSliderPos, kTrackLength, Lighting::MouseBrightnessRange(m_var));
    // The list must hold its items before ShowEdit selects the current effect in it.
    FillList();
    NameControls();
    PlaceBackgrounds();
    ShowEdit();
}

void CLedMsDlg_8948Std::FillList() {
    // The effects are read even without the list control, so CurrentEffect still resolves the
    // edit's effect.
    m_vEffects = Lighting::MouseEffects(m_var);
    if (!m_pList)
        return;
    m_pList->ClearList(0);
    for (const CLightEffect& e : m_vEffects)
        m_pList->AddItem(0, uint32_t(e.nIndex), e.strName);
    m_pList->SetCurList(0);
    // An effect the list lacks leaves the selection at position -1.
    if (!m_pList->SelectByValue(uint32_t(m_edit.nEffect)))
        m_pList->SelectByPos(-1);
}

void CLedMsDlg_8948Std::NameControls() {
    setAccessibleName(Qs(Txt("tc_ms3")));
    if (m_pList)
        SetAccessible(m_pList, QAccessible::ComboBox, Txt("tc_ms3"));
    if (m_pOption)
        SetAccessible(m_pOption, QAccessible::CheckBox, QString::fromLatin1(kOptionText));
    // The arrows carry no text: they are read as the direction they point.
    if (m_pUp)
        SetAccessible(m_pUp, QAccessible::RadioButton, Qs(Txt("tc_direct")) + QStringLiteral(" ↑"));
    if (m_pDown)
        SetAccessible(m_pDown, QAccessible::RadioButton,
                      Qs(Txt("tc_direct")) + QStringLiteral(" ↓"));
    if (m_pSpeed)
        SetAccessible(m_pSpeed, QAccessible::Slider, Txt("tc_speed"));
    if (m_pBrightness)
        SetAccessible(m_pBrightness, QAccessible::Slider, Txt("tc_brightness"));
    // The captions are numbered from 1, so swatch 0 reads as the tc_ms8 text followed by " 1".
    for (int i = 0; i < Lighting::kMsSwatches; ++i)
        m_apSwatches[size_t(i)]->SetCaption(Txt("tc_ms8") + " " + std::to_string(i + 1));
}

void CLedMsDlg_8948Std::PlaceBackgrounds() {
    // The piece is cut at the panel's current position, so moveEvent calls this again to keep the
    // background lined up.
    m_imgBkg = m_imgMain.isNull() ? QImage() : CutImagePiece(m_imgMain, QRect(pos(), size()));
    if (m_pList)
        m_pList->SetBackground(CutImagePiece(m_imgBkg, m_pList->geometry()));
    for (CPngBtn* p : {m_pOption, m_pUp, m_pDown})
        if (p)
            p->SetBackground(CutImagePiece(m_imgBkg, p->geometry()));
    for (CPngSliderBar* p : {m_pSpeed, m_pBrightness})
        if (p)
            p->SetBackgroundImage(CutImagePiece(m_imgBkg, p->geometry()));
    update();
}

void CLedMsDlg_8948Std::moveEvent(QMoveEvent* pEvent) {
    CLedDlg::moveEvent(pEvent);
    PlaceBackgrounds();
}

int CLedMsDlg_8948Std::Mode() const {
    // Without a session or profile the mode is 0.
    const Profile* pPro = Session() ? Session()->Current() : nullptr;
    return pPro ? MouseKeys::EditMode(*pPro) : 0;
}

const CLightEffect* CLedMsDlg_8948Std::CurrentEffect() const {
    return Lighting::FindEffect(m_vEffects, m_edit.nEffect);
}

void CLedMsDlg_8948Std::ShowProfile() {
    const Profile* pPro = Session() ? Session()->Current() : nullptr;
    if (!pPro)
        return;
    const CMsLightEdit edit = Lighting::MouseEdit(m_var, *pPro, MouseKeys::EditMode(*pPro), 0);
    // A negative effect leaves the controls and m_edit as they were.
    if (edit.nEffect < 0)
        return;
    m_edit = edit;
    ShowEdit();
}

void CLedMsDlg_8948Std::ShowEdit() {
    const CLightEffect* pEffect = CurrentEffect();
    if (m_pList && !m_pList->SelectByValue(uint32_t(m_edit.nEffect)))
        m_pList->SelectByPos(-1);
    // Swatches at index nShown and above are hidden. Swatch i is selected when bit i of dwSelected
    // is set, so 0b101 selects swatches 0 and 2.
    const int nShown = pEffect ? Lighting::MouseSwatchesShown(m_var, m_edit.nEffect) : 0;
    for (int i = 0; i < Lighting::kMsSwatches; ++i) {
        CColorBtnDlg* p = m_apSwatches[size_t(i)];
        p->SetColour(m_edit.aColours[i]);
        p->SetSelected((m_edit.dwSelected >> i) & 1u);
        p->setVisible(i < nShown);
    }
    const bool bSpeed = pEffect && pEffect->bSpeed;
    const bool bBrightness = pEffect && pEffect->bBrightness;
    if (m_pSpeed) {
        m_pSpeed->Slider()->SetValue(m_edit.nSpeed, false);
        ShowSlider(m_pSpeed, bSpeed);
        SetAccessibleValue(m_pSpeed, QString::number(m_edit.nSpeed));
    }
    if (m_pBrightness) {
        m_pBrightness->Slider()->SetValue(m_edit.nBrightness, false);
        // The place is the speed slider's when the effect has both.
        ShowSlider(m_pBrightness, bBrightness && !bSpeed);
        SetAccessibleValue(m_pBrightness, Qs(Lighting::BrightnessText(m_edit.nBrightness)));
    }
    if (m_pOption) {
        m_pOption->SetTicked(m_edit.bOption);
        m_pOption->setVisible(pEffect && pEffect->bOption);
    }
    const bool bDirection = pEffect && pEffect->bDirection;
    if (m_pUp) {
        m_pUp->SetTicked(m_edit.bUp);
        m_pUp->setVisible(bDirection);
    }
    if (m_pDown) {
        m_pDown->SetTicked(!m_edit.bUp);
        m_pDown->setVisible(bDirection);
    }
    update();
    // The preview follows every change, because every gesture ends here through ShowProfile.
    Preview();
}

QString CLedMsDlg_8948Std::ValueText() const {
    const CLightEffect* pEffect = CurrentEffect();
    if (!pEffect)
        return {};
    if (pEffect->bSpeed)
        return QString::asprintf("%d", m_edit.nSpeed);
    if (pEffect->bBrightness)
        return Qs(Lighting::BrightnessText(m_edit.nBrightness));
    return {};
}

void CLedMsDlg_8948Std::Preview() {
    // An effect missing from the list sends no preview.
    if (!CurrentEffect())
        return;
    PreviewEdit(m_var, m_edit);
}

void CLedMsDlg_8948Std::Commit(const CMsLightEdit& edit) {
    CommitEdit(edit, *m_pUi);
    // A refused edit puts the controls back to what the profile holds.
    ShowProfile();
}

void CLedMsDlg_8948Std::OnEffectChosen(int nEffect) {
    const Profile* pPro = Session() ? Session()->Current() : nullptr;
    // With no profile or an unknown effect, ShowEdit puts the list back on m_edit's effect.
    if (!pPro || !Lighting::FindEffect(m_vEffects, nEffect)) {
        ShowEdit();
        return;
    }
    // The effect comes with the values stored for it.
    CMsLightEdit edit = m_edit;
    // Only the chosen effect comes from the list; ChooseMouseEffect fills the other fields with
    // the values stored for that effect in this mode.
    Lighting::ChooseMouseEffect(m_var, *pPro, Mode(), nEffect, edit);
    Commit(edit);
}

void CLedMsDlg_8948Std::customEvent(QEvent* pEvent) {
    if (pEvent->type() != CWndMessageEvent::EventType())
        return CLedDlg::customEvent(pEvent);
    const auto* pMsg = static_cast<CWndMessageEvent*>(pEvent);
    // For slider and swatch messages, lParam names the control: the slider id or the swatch index.
    const int nIndex = int(pMsg->m_lParam);
    switch (pMsg->m_nMsg) {
    case WM_COMMAND_MSG:
        if (pMsg->m_wParam == uintptr_t(ID_EFFECT) && m_pList)
            OnEffectChosen(int(m_pList->SelectedValue()));
        break;
    case WM_SLIDER_FINAL: {
        CMsLightEdit edit = m_edit;
        // wParam carries the value as unsigned bits. Narrowing it to 32 bits and reading those as
        // signed brings negative values back, so 0xFFFFFFFF gives -1.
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
        if (nIndex < 0 || nIndex >= Lighting::kMsSwatches)
            break;
        CMsLightEdit edit = m_edit;
        // The count of shown swatches goes along, so hidden swatches take part in the selection
        // rule.
        edit.dwSelected = Lighting::ClickSwatch(edit.dwSelected, nIndex,
                                                Lighting::MouseSwatchesShown(m_var, edit.nEffect));
        Commit(edit);
        break;
    }
    case WM_SWATCH_COLOUR: {
        if (nIndex < 0 || nIndex >= Lighting::kMsSwatches)
            break;
        CMsLightEdit edit = m_edit;
        edit.aColours[nIndex] = uint32_t(pMsg->m_wParam);
        // A new colour also selects its swatch: a colour on swatch 3 sets bit 3 (value 8).
        edit.dwSelected |= 1u << nIndex;
        Commit(edit);
        break;
    }
    default:
        break;
    }
}

void CLedMsDlg_8948Std::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!m_imgBkg.isNull())
        p.drawImage(0, 0, m_imgBkg);
    p.setPen(ColorFromRef(m_var.Txt_clr));
    const int nLine = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    p.drawText(kListCaption, nLine, Qs(Txt("tc_ms3")));
    const CLightEffect* pEffect = CurrentEffect();
    // The colour caption shows only when the effect shows at least one swatch.
    if (pEffect && Lighting::MouseSwatchesShown(m_var, pEffect->nIndex) > 0)
        p.drawText(kColourCaption, nLine, Qs(Txt("tc_ms8")));
    if (pEffect && (pEffect->bSpeed || pEffect->bBrightness)) {
        // Speed wins over brightness, the same choice ShowEdit makes for the slider.
        p.drawText(kSliderCaption, nLine, Qs(Txt(pEffect->bSpeed ? "tc_speed" : "tc_brightness")));
        const int nRight = kSliderPos.x() + kTrackLength;
        p.drawText(QRect(QPoint(nRight + kValueLeft, kSliderPos.y()),
                         QPoint(nRight + kValueRight - 1, kSliderPos.y() + 17)),
                   nLine, ValueText());
    }
    if (pEffect && pEffect->bOption && m_pOption) {
        // The option text starts 5 pixels right of the box and runs to 2 pixels short of the
        // panel's right edge.
        const int nX = m_pOption->geometry().right() + 1 + kOptionTextGap;
        p.drawText(QRect(nX, m_pOption->y() - 2, kWidth - nX - 2, m_pOption->height() + 4), nLine,
                   QString::fromLatin1(kOptionText));
    }
    if (pEffect && pEffect->bDirection)
        p.drawText(kDirectionCaption, nLine, Qs(Txt("tc_direct")));
    // A debug setting outlines the panel in green.
    if (m_var.FrameDebug) {
        p.setPen(QColor(0, 255, 0));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void CLedMsDlg_8948Std::Retext() {
    // The list is refilled first so the effect names follow the new texts; ShowProfile then
    // selects the current effect again.
    FillList();
    NameControls();
    ShowProfile();
    CLedDlg::Retext();
}

void CLedMsDlg_8948Std::ReloadSkin() {
    m_imgMain = LoadSkinFile("main_nr.png");
    // New images mean new controls, and ShowProfile brings them back to the profile's values.
    BuildControls();
    ShowProfile();
}
