/*
 * Runs a single-light lighting panel with an effect list, a second choice list, swatches, an
 * option box, an up/down radio pair and five sliders kept in m_aRows. The current effect decides
 * which sliders show. StackSliders packs the visible sliders from the top and places the direction
 * pair under the last one. Each gesture copies m_edit and changes one field, and Commit sends the
 * copy through CommitEdit. ShowProfile then reloads light 0 from the profile, and ShowEdit
 * redisplays it and plays a preview. Backgrounds are cut from the skin image at the panel's
 * position, so they are recut after moves and after stacking.
 */
#include "panels/LedMsDlgSig.h"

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

// Client pixels (right and bottom outside).
constexpr int kLeft = 20;
constexpr QRect kListCaption{20, 30, 200, 15};
constexpr QRect kListRect{20, 50, 149, 21};
constexpr QRect kChoiceRect{20, 76, 149, 21};
constexpr int kSwatchTop = 104;
constexpr QSize kSwatchSize{21, 20};
constexpr int kSwatchGap = 6;
constexpr QPoint kOptionPos{20, 132};
constexpr int kFirstSliderTop = 172;
constexpr int kSliderPitch = 34;
constexpr int kCaptionHeight = 18; // a slider's caption sits right above its track
constexpr int kValueLeft = 10;
constexpr int kValueRight = 48;
constexpr int kDirectionGap = 24; // from the last track's top to the direction caption
constexpr QSize kDirectionSize{29, 20};
constexpr int kDownLeft = 69;
// The texts have no caption of their own for the option box; what the option does depends on
// the effect.
constexpr const char* kOptionText = "Option";
constexpr const char* kValueText = "Value";

// Ids with no range of their own, which are the two value sliders, use 0 to kValueMax.
CLightRange RangeOf(const CGlobalVar& var, int nId) {
    switch (nId) {
    case CLedMsDlg_8948Sig::ID_SPEED:
        return Lighting::MouseSpeedRange(var);
    case CLedMsDlg_8948Sig::ID_BRIGHTNESS:
        return Lighting::MouseBrightnessRange(var);
    case CLedMsDlg_8948Sig::ID_SPEED2:
        return Lighting::MouseSpeed2Range();
    default:
        return {0, CLedMsDlg_8948Sig::kValueMax};
    }
}

} // namespace

// The order of m_aRows is the stacking order from the top. Both speed rows share one caption key,
// and NameControls adds " 2" to the second. A null caption marks a numbered value slider.
CLedMsDlg_8948Sig::CLedMsDlg_8948Sig(QWidget* pParent, const CGlobalVar& var)
    : CLedDlg(pParent, "CLedMsDlg_8948Sig", QSize(kWidth, kHeight)),
      m_var(var), m_aRows{{{ID_SPEED, "tc_speed"},
                           {ID_SPEED2, "tc_speed"},
                           {ID_BRIGHTNESS, "tc_brightness"},
                           {ID_VALUE1, nullptr},
                           {ID_VALUE2, nullptr}}} {
    m_pUi = std::make_unique<CPanelUi>(this);
    m_imgMain = LoadSkinFile("main_nr.png");
    for (int i = 0; i < Lighting::kSigSwatches; ++i)
        m_apSwatches[size_t(i)] = MakeSwatch(
            this, i,
            QRect(QPoint(kLeft + i * (kSwatchSize.width() + kSwatchGap), kSwatchTop), kSwatchSize),
            CColorBtnDlg::OPEN_DOUBLE_CLICK);
    BuildControls();
}

CLedMsDlg_8948Sig::~CLedMsDlg_8948Sig() = default;

CColorBtnDlg* CLedMsDlg_8948Sig::Swatch(int i) const {
    return i >= 0 && i < Lighting::kSigSwatches ? m_apSwatches[size_t(i)] : nullptr;
}

// Searches the rows by id and returns null for any id that is not a slider.
CPngSliderBar* CLedMsDlg_8948Sig::SliderBar(int nId) const {
    for (const CSliderRow& row : m_aRows)
        if (row.nId == nId)
            return row.pBar;
    return nullptr;
}

// Deletes the old controls before it makes new ones. The sliders and direction buttons are made at
// a fixed spot, and StackSliders moves them once ShowEdit runs.
void CLedMsDlg_8948Sig::BuildControls() {
    for (CSliderRow& row : m_aRows)
        DeleteSlider(row.pBar);
    delete m_pList;
    delete m_pChoice;
    delete m_pOption;
    delete m_pUp;
    delete m_pDown;

    m_pList = MakeList(ID_EFFECT, kListRect);
    m_pChoice = MakeList(ID_CHOICE, kChoiceRect);
    m_pOption = MakeTickBox(ID_OPTION, kOptionPos, [this] {
        CMsLightEdit edit = m_edit;
        edit.bOption = !edit.bOption;
        Commit(edit);
    });
    // The direction pair, placed where the effect's sliders end.
    const auto direction = [this](bool bUp) {
        return [this, bUp] {
            CMsLightEdit edit = m_edit;
            edit.bUp = bUp;
            Commit(edit);
        };
    };
    m_pUp = MakeRadio(ID_UP, QRect(QPoint(), kDirectionSize), "up_nr.png", "up_dn.png",
                      direction(true));
    m_pDown = MakeRadio(ID_DOWN, QRect(QPoint(), kDirectionSize), "down_nr.png", "down_dn.png",
                        direction(false));
    for (CSliderRow& row : m_aRows)
        row.pBar = MakeSlider(row.nId, QPoint(kLeft, kFirstSliderTop), kTrackLength,
                              RangeOf(m_var, row.nId));
    FillLists();
    NameControls();
    ShowEdit();
}

// Effect items are valued by nIndex. Choice items hold 0 to kChoices - 1 and show 1 to kChoices.
// Selection is left to ShowEdit.
void CLedMsDlg_8948Sig::FillLists() {
    m_vEffects = Lighting::MouseEffects(m_var);
    if (m_pList) {
        m_pList->ClearList(0);
        for (const CLightEffect& e : m_vEffects)
            m_pList->AddItem(0, uint32_t(e.nIndex), e.strName);
        m_pList->SetCurList(0);
    }
    if (m_pChoice) {
        m_pChoice->ClearList(0);
        for (int n = 0; n < kChoices; ++n)
            m_pChoice->AddItem(0, uint32_t(n), std::to_string(n + 1));
        m_pChoice->SetCurList(0);
    }
}

void CLedMsDlg_8948Sig::NameControls() {
    setAccessibleName(Qs(Txt("tc_ms3")));
    if (m_pList)
        SetAccessible(m_pList, QAccessible::ComboBox, Txt("tc_ms3"));
    if (m_pChoice)
        SetAccessible(m_pChoice, QAccessible::ComboBox, Txt("tc_ms3") + " 2");
    if (m_pOption)
        SetAccessible(m_pOption, QAccessible::CheckBox, QString::fromLatin1(kOptionText));
    if (m_pUp)
        SetAccessible(m_pUp, QAccessible::RadioButton, Qs(Txt("tc_direct")) + QStringLiteral(" ↑"));
    if (m_pDown)
        SetAccessible(m_pDown, QAccessible::RadioButton,
                      Qs(Txt("tc_direct")) + QStringLiteral(" ↓"));
    // paintEvent draws each slider's accessible name as its caption, so these names are also the
    // visible texts.
    for (const CSliderRow& row : m_aRows) {
        if (!row.pBar)
            continue;
        // The value sliders have no caption in the texts: they are numbered.
        QString strName = row.pszCaption ? Qs(Txt(row.pszCaption))
                                         : QString::fromLatin1(kValueText) +
                                               QStringLiteral(" %1").arg(row.nId - ID_VALUE1 + 1);
        if (row.nId == ID_SPEED2)
            strName += QStringLiteral(" 2");
        SetAccessible(row.pBar, QAccessible::Slider, strName);
    }
    for (int i = 0; i < Lighting::kSigSwatches; ++i)
        m_apSwatches[size_t(i)]->SetCaption(Txt("tc_ms8") + " " + std::to_string(i + 1));
}

void CLedMsDlg_8948Sig::PlaceBackgrounds() {
    // The panel's rectangle in parent coordinates is cut from the main image, and each child gets
    // the piece at its own geometry.
    m_imgBkg = m_imgMain.isNull() ? QImage() : CutImagePiece(m_imgMain, QRect(pos(), size()));
    for (CComboBtn* p : {m_pList, m_pChoice})
        if (p)
            p->SetBackground(CutImagePiece(m_imgBkg, p->geometry()));
    for (CPngBtn* p : {m_pOption, m_pUp, m_pDown})
        if (p)
            p->SetBackground(CutImagePiece(m_imgBkg, p->geometry()));
    for (const CSliderRow& row : m_aRows)
        if (row.pBar)
            row.pBar->SetBackgroundImage(CutImagePiece(m_imgBkg, row.pBar->geometry()));
    update();
}

void CLedMsDlg_8948Sig::moveEvent(QMoveEvent* pEvent) {
    CLedDlg::moveEvent(pEvent);
    PlaceBackgrounds();
}

const CLightEffect* CLedMsDlg_8948Sig::CurrentEffect() const {
    return Lighting::FindEffect(m_vEffects, m_edit.nEffect);
}

// No slider shows without a known effect. The first speed shows only for effects 2, 3 and 5 that
// have bSpeed, and the second speed shows only for effect 4. The value sliders follow bSpeed. For
// example, effect 4 with bSpeed shows the second speed and both value sliders, plus brightness if
// the effect has bBrightness.
bool CLedMsDlg_8948Sig::SliderShown(int nId) const {
    const CLightEffect* p = CurrentEffect();
    if (!p)
        return false;
    const int e = p->nIndex;
    switch (nId) {
    case ID_SPEED: // the first speed is kept for these effects only
        return p->bSpeed && (e == 2 || e == 3 || e == 5);
    case ID_SPEED2:
        return e == 4;
    case ID_BRIGHTNESS:
        return p->bBrightness;
    default: // the second list's values go with the moving effects
        return p->bSpeed;
    }
}

// Any id not named here reads nValue2.
int CLedMsDlg_8948Sig::SliderValue(int nId) const {
    switch (nId) {
    case ID_SPEED:
        return m_edit.nSpeed;
    case ID_SPEED2:
        return m_edit.nSpeed2;
    case ID_BRIGHTNESS:
        return m_edit.nBrightness;
    case ID_VALUE1:
        return m_edit.nValue1;
    default:
        return m_edit.nValue2;
    }
}

// Speed position n is shown as n + 3 seconds, so 1 gives "4S". The second speed is shown as is,
// brightness uses Lighting's text, and the value sliders show a plain number.
QString CLedMsDlg_8948Sig::ValueText(int nId) const {
    const int n = SliderValue(nId);
    switch (nId) {
    case ID_SPEED: // positions 1..5 are 4 to 8 seconds
        return QString::asprintf("%dS", n + 3);
    case ID_SPEED2:
        return QString::asprintf("%dS", n);
    case ID_BRIGHTNESS:
        return Qs(Lighting::BrightnessText(n));
    default:
        return QString::asprintf("%d", n);
    }
}

// Reads only light 0. Without a profile, or when the stored effect is negative, the panel keeps
// showing its current edit.
void CLedMsDlg_8948Sig::ShowProfile() {
    const Profile* pPro = Session() ? Session()->Current() : nullptr;
    if (!pPro)
        return;
    const CMsLightEdit edit = Lighting::MouseEdit(m_var, *pPro, MouseKeys::EditMode(*pPro), 0);
    if (edit.nEffect < 0)
        return;
    m_edit = edit;
    ShowEdit();
}

// For example, with speed and brightness shown they land at 172 and 206 and nTop ends at 240. The
// direction caption then goes to 240 - 34 + 24 = 230 and the buttons to 250. Hidden rows keep
// their last position.
void CLedMsDlg_8948Sig::StackSliders() {
    int nTop = kFirstSliderTop;
    for (const CSliderRow& row : m_aRows) {
        if (!row.pBar)
            continue;
        const bool bShown = SliderShown(row.nId);
        ShowSlider(row.pBar, bShown);
        if (!bShown)
            continue;
        row.pBar->move(kLeft, nTop);
        nTop += kSliderPitch;
    }
    m_nDirectionTop = nTop - kSliderPitch + kDirectionGap;
    if (m_pUp)
        m_pUp->move(kLeft, m_nDirectionTop + kCaptionHeight + 2);
    if (m_pDown)
        m_pDown->move(kDownLeft, m_nDirectionTop + kCaptionHeight + 2);
    // Backgrounds depend on geometry, so they are recut after the moves.
    PlaceBackgrounds();
}

void CLedMsDlg_8948Sig::ShowEdit() {
    const CLightEffect* pEffect = CurrentEffect();
    if (m_pList && !m_pList->SelectByValue(uint32_t(m_edit.nEffect)))
        m_pList->SelectByPos(-1);
    if (m_pChoice) {
        if (!m_pChoice->SelectByValue(uint32_t(m_edit.nChoice2)))
            m_pChoice->SelectByPos(-1);
        // The choice list shows only for effects with bSpeed.
        m_pChoice->setVisible(pEffect && pEffect->bSpeed);
    }
    const int nShown = pEffect ? Lighting::MouseSwatchesShown(m_var, m_edit.nEffect) : 0;
    for (int i = 0; i < Lighting::kSigSwatches; ++i) {
        CColorBtnDlg* p = m_apSwatches[size_t(i)];
        p->SetColour(m_edit.aColours[i]);
        p->SetSelected((m_edit.dwSelected >> i) & 1u);
        p->setVisible(i < nShown);
    }
    for (const CSliderRow& row : m_aRows) {
        if (!row.pBar)
            continue;
        // Every slider gets its value, hidden or not, so it is right when a later effect shows it.
        row.pBar->Slider()->SetValue(SliderValue(row.nId), false);
        SetAccessibleValue(row.pBar, ValueText(row.nId));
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
        // Down is ticked exactly when up is not, so one of the pair is always ticked.
        m_pDown->SetTicked(!m_edit.bUp);
        m_pDown->setVisible(bDirection);
    }
    // Runs after visibility is settled, because stacking depends on which rows show.
    StackSliders();
    Preview();
}

void CLedMsDlg_8948Sig::Preview() {
    if (!CurrentEffect())
        return;
    PreviewEdit(m_var, m_edit);
}

// The display is rebuilt from the profile, not from the edit passed in.
void CLedMsDlg_8948Sig::Commit(const CMsLightEdit& edit) {
    CommitEdit(edit, *m_pUi);
    ShowProfile();
}

void CLedMsDlg_8948Sig::customEvent(QEvent* pEvent) {
    if (pEvent->type() != CWndMessageEvent::EventType())
        return CLedDlg::customEvent(pEvent);
    const auto* pMsg = static_cast<CWndMessageEvent*>(pEvent);
    // For slider messages lParam holds the slider's id, and for swatch messages it holds the
    // swatch index.
    const int nIndex = int(pMsg->m_lParam);
    CMsLightEdit edit = m_edit;
    switch (pMsg->m_nMsg) {
    case WM_COMMAND_MSG: {
        const Profile* pPro = Session() ? Session()->Current() : nullptr;
        if (pMsg->m_wParam == uintptr_t(ID_EFFECT) && m_pList && pPro) {
            const int nEffect = int(m_pList->SelectedValue());
            // An effect not in the list only redisplays the current edit, which also resets the
            // list.
            if (!Lighting::FindEffect(m_vEffects, nEffect))
                return ShowEdit();
            Lighting::ChooseMouseEffect(m_var, *pPro, MouseKeys::EditMode(*pPro), nEffect, edit);
        } else if (pMsg->m_wParam == uintptr_t(ID_CHOICE) && m_pChoice) {
            edit.nChoice2 = int(m_pChoice->SelectedValue());
        } else {
            return;
        }
        break;
    }
    case WM_SLIDER_FINAL: {
        const int nValue = int(int32_t(uint32_t(pMsg->m_wParam)));
        switch (nIndex) {
        case ID_SPEED:
            edit.nSpeed = nValue;
            break;
        case ID_SPEED2:
            edit.nSpeed2 = nValue;
            break;
        case ID_BRIGHTNESS:
            edit.nBrightness = nValue;
            break;
        case ID_VALUE1:
            edit.nValue1 = nValue;
            break;
        case ID_VALUE2:
            edit.nValue2 = nValue;
            break;
        default:
            return;
        }
        break;
    }
    case WM_SWATCH_CLICKED:
        // lParam can be negative here, so both bounds are checked.
        if (nIndex < 0 || nIndex >= Lighting::kSigSwatches)
            return;
        edit.dwSelected = Lighting::ClickSwatch(edit.dwSelected, nIndex,
                                                Lighting::MouseSwatchesShown(m_var, edit.nEffect));
        break;
    case WM_SWATCH_COLOUR:
        if (nIndex < 0 || nIndex >= Lighting::kSigSwatches)
            return;
        edit.aColours[nIndex] = uint32_t(pMsg->m_wParam);
        edit.dwSelected |= 1u << nIndex;
        break;
    default:
        return;
    }
    Commit(edit);
}

void CLedMsDlg_8948Sig::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!m_imgBkg.isNull())
        p.drawImage(0, 0, m_imgBkg);
    p.setPen(ColorFromRef(m_var.Txt_clr));
    const int nLine = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    p.drawText(kListCaption, nLine, Qs(Txt("tc_ms3")));
    const CLightEffect* pEffect = CurrentEffect();
    for (const CSliderRow& row : m_aRows) {
        if (!row.pBar || !row.pBar->isVisible())
            continue;
        const QRect rc = row.pBar->geometry();
        p.drawText(QRect(kLeft, rc.top() - kCaptionHeight, 160, kCaptionHeight), nLine,
                   row.pBar->accessibleName());
        p.drawText(QRect(QPoint(rc.right() + 1 + kValueLeft, rc.top()),
                         QPoint(rc.right() + kValueRight, rc.bottom())),
                   nLine, ValueText(row.nId));
    }
    // The option caption depends on the effect's bOption, not on the box's visibility.
    if (pEffect && pEffect->bOption && m_pOption) {
        const int nX = m_pOption->geometry().right() + 6;
        p.drawText(QRect(nX, m_pOption->y() - 2, kWidth - nX - 2, m_pOption->height() + 4), nLine,
                   QString::fromLatin1(kOptionText));
    }
    // m_nDirectionTop is whatever the last StackSliders computed.
    if (pEffect && pEffect->bDirection)
        p.drawText(QRect(kLeft, m_nDirectionTop, 100, kCaptionHeight), nLine, Qs(Txt("tc_direct")));
    if (m_var.FrameDebug) {
        p.setPen(QColor(0, 255, 0));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void CLedMsDlg_8948Sig::Retext() {
    // The effect names can change with the texts, so the lists are refilled before the controls
    // are renamed and redisplayed.
    FillLists();
    NameControls();
    ShowProfile();
    CLedDlg::Retext();
}

void CLedMsDlg_8948Sig::ReloadSkin() {
    m_imgMain = LoadSkinFile("main_nr.png");
    BuildControls();
    // BuildControls shows only the cached edit, so the profile is read again afterwards.
    ShowProfile();
}
