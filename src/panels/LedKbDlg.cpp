/*
 * Keyboard lighting panel: an effect list and a colour-group list, up to kKbColours effect colour
 * swatches, speed and brightness sliders, an option box, a pair of direction buttons, and a brush
 * and a fill swatch for per-key colouring. The lighting is held in m_edit: ShowProfile loads it
 * from the profile for the stored effect, and ShowEdit pushes it into the controls, the picture's
 * mode and the keyboard preview. Profile edits are made on a copy of m_edit and handed to the
 * session; Finish then applies them and reloads from the profile. Control and picture messages
 * come in through customEvent and OnPictureMessage.
 */
#include "panels/LedKbDlg.h"

#include <QAccessible>
#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "config/GlobalVar.h"
#include "config/TextCatalogue.h"
#include "device/models/DeviceFamily.h"
#include "panels/PanelUi.h"
#include "panels/dialogs/ColorBtnDlg.h"
#include "platform/WndMessageIds.h"
#include "session/Session.h"
#include "widgets/AccessibleRole.h"
#include "widgets/ComboBtn.h"
#include "widgets/PngBtn.h"
#include "widgets/PngSlider.h"
#include "widgets/SkinImage.h"
#include "widgets/SkinWidgetFactory.h"
#include "widgets/WndMessage.h"

namespace {

// Captions, in client pixels.
constexpr QRect kEffectCaption{20, 10, 200, 15};
constexpr QRect kGroupCaption{20, 56, 200, 15};
constexpr QRect kColourCaption{20, 102, 200, 15};
constexpr QRect kPerKeyCaption{20, 148, 200, 15};
constexpr QRect kSpeedCaption{20, 218, 160, 18};
constexpr QRect kBrightnessCaption{20, 262, 160, 18};
constexpr QRect kDirectionCaption{20, 306, 160, 18};
constexpr int kValueLeft = 10; // the value text starts this far right of the track
constexpr int kValueWidth = 38;
// The gap between a box or swatch and the text beside it.
constexpr int kTextGap = 5;
// The texts have no captions of their own for these.
constexpr const char* kOptionText = "Option";
// The per-key swatches' captions, in the installation's language.
std::string BrushText() {
    // The per-key caption texts come from the text catalogue, so they follow the installation's
    // language.
    return Txt("tc_lx_brush");
}
std::string FillText(uint32_t dwFill) {
    // A fill colour of 0 picks the tc_lx_fill_none text; any other colour picks tc_lx_fill.
    return dwFill == 0 ? Txt("tc_lx_fill_none") : Txt("tc_lx_fill");
}
// A picture reports at most this many keys of a rectangle.
constexpr int kMaxPictureKeys = 150;

// The text beside a box or swatch.
QRect TextBeside(const QWidget* p, int nRight) {
    // The text starts kTextGap pixels past the widget's right edge and runs to nRight, 2 pixels
    // taller than the widget at each end: a box at x 20 that is 16 wide has right() 35, so the
    // text starts at 41.
    const int nX = p->geometry().right() + 1 + kTextGap;
    return QRect(nX, p->y() - 2, nRight - nX, p->height() + 4);
}

} // namespace

CLedKbDlg_816Std::CLedKbDlg_816Std(QWidget* pParent, const CGlobalVar& var)
    : CLedDlg(pParent, "CLedKbDlg_816Std", QSize(kWidth, kHeight)), m_var(var),
      m_rnd(uint32_t(QDateTime::currentMSecsSinceEpoch())) {
    m_pUi = std::make_unique<CPanelUi>(this);
    // The main window's skin image is kept so PlaceBackgrounds can cut the panel's and controls'
    // backgrounds from it.
    m_imgMain = LoadSkinFile("main_nr.png");
    // The keyboard description's per-key colour starts the brush; white when it has none.
    m_dwBrush =
        (var.Dev.Kb.clrGaoshou & 0xFFFFFF) != 0 ? var.Dev.Kb.clrGaoshou & 0xFFFFFF : 0xFFFFFF;
    // Nothing here is selected or deselected: a press opens the free colour panel.
    const auto makeSwatch = [this](int nIndex, const QPoint& pt) {
        return MakeSwatch(this, nIndex, QRect(pt, kSwatchSize), CColorBtnDlg::OPEN_PRESS);
    };
    // The effect swatches sit in one row from kFirstSwatch, each one swatch width plus kSwatchGap
    // right of the one before: swatch 2 is 2 * (width + gap) in.
    for (int i = 0; i < Lighting::kKbColours; ++i)
        m_apSwatches[size_t(i)] =
            makeSwatch(i, kFirstSwatch + QPoint(i * (kSwatchSize.width() + kSwatchGap), 0));
    // The brush and fill swatches have index -1 because they are not effect colours; their colours
    // arrive as WM_KB_PAINT_COLOUR tagged KB_BRUSH or KB_FILL, which OnPaintColour tells apart.
    m_pBrush = makeSwatch(-1, kBrushPos);
    m_pBrush->SetColourMessage(WM_KB_PAINT_COLOUR, KB_BRUSH);
    m_pBrush->SetColour(m_dwBrush);
    m_pFill = makeSwatch(-1, kFillPos);
    m_pFill->SetColourMessage(WM_KB_PAINT_COLOUR, KB_FILL);
    m_pFill->SetColour(m_dwFill);
    // The brush and fill are always visible; ShowEdit decides which effect swatches show.
    m_pBrush->show();
    m_pFill->show();
    // The controls are built after the swatches, brush and fill, because NameControls and ShowEdit
    // use all three.
    BuildControls();
}

CLedKbDlg_816Std::~CLedKbDlg_816Std() = default;

void CLedKbDlg_816Std::SetKbPreviewSink(KbPreviewSink fn) {
    m_fnKbPreview = std::move(fn);
    // Setting the sink sends the current state at once, so the picture does not wait for the next
    // edit.
    SendKbPreview();
}

void CLedKbDlg_816Std::SendKbPreview() {
    if (!m_fnKbPreview)
        return;
    const CLightEffect* pEffect = CurrentEffect();
    // A hidden panel, an effect the list lacks or per-key colouring gives the picture no lights of
    // an effect.
    if (!isVisible() || !pEffect || IsPerKey()) {
        m_fnKbPreview(CKbPreviewBlock::NoLights());
        return;
    }
    CKbPreviewInput in;
    in.nEffectIndex = m_edit.nEffect;
    // The effect's code comes from the device's effect table; an index outside 0 to
    // KB_EFFECT_NUM-1 gives code 0.
    in.nCode = m_edit.nEffect >= 0 && m_edit.nEffect < KB_EFFECT_NUM
                   ? m_var.Dev.Kb.Effects[m_edit.nEffect].nCode
                   : 0;
    in.nBrightness = m_edit.nBrightness;
    in.nSpeed = m_edit.nSpeed;
    // Only the first colour of the edit goes into the preview.
    in.dwColour = m_edit.aColours[0];
    in.bOption = m_edit.bOption;
    in.nDirection = m_edit.nDirection;
    m_fnKbPreview(KbPreview::Build(m_var.Dev.Kb, in, m_rnd));
}

// Indices outside 0 to kKbColours-1 give null.
CColorBtnDlg* CLedKbDlg_816Std::Swatch(int i) const {
    return i >= 0 && i < Lighting::kKbColours ? m_apSwatches[size_t(i)] : nullptr;
}

CPngBtn* CLedKbDlg_816Std::DirectionButton(int nDirection) const {
    return nDirection == 1 ? m_pDir1 : nDirection == 2 ? m_pDir2 : nullptr;
}

CPngSliderBar* CLedKbDlg_816Std::SliderBar(int nId) const {
    return nId == ID_SPEED ? m_pSpeed : nId == ID_BRIGHTNESS ? m_pBrightness : nullptr;
}

void CLedKbDlg_816Std::BuildControls() {
    // ReloadSkin calls this again, so any earlier controls are deleted before new ones are made;
    // the sliders go through DeleteSlider because each thumb is a separate window.
    DeleteSlider(m_pSpeed);
    DeleteSlider(m_pBrightness);
    delete m_pEffects;
    delete m_pGroups;
    delete m_pOption;
    delete m_pDir1;
    delete m_pDir2;

    // Any Make call can return null when the skin lacks its images, which is why every later use
    // checks the pointer.
    m_pEffects = MakeList(ID_EFFECT, kEffectRect);
    m_pGroups = MakeList(ID_GROUP, kGroupRect);
    m_pOption = MakeTickBox(ID_OPTION, kOptionPos, [this] {
        // The lambdas work on a copy, so m_edit changes only when Finish reloads it from the
        // profile.
        CKbLightEdit edit = m_edit;
        edit.bOption = !edit.bOption;
        Commit(edit);
    });
    // The direction pair: pressing one releases the other.
    const auto direction = [this](int nDirection) {
        return [this, nDirection] {
            CKbLightEdit edit = m_edit;
            edit.nDirection = nDirection;
            Commit(edit);
        };
    };
    m_pDir1 = MakeRadio(ID_DIR1, kDir1Rect, "up_nr.png", "up_dn.png", direction(1));
    m_pDir2 = MakeRadio(ID_DIR2, kDir2Rect, "down_nr.png", "down_dn.png", direction(2));
    // Each slider's range comes from the device description through Lighting.
    m_pSpeed = MakeSlider(ID_SPEED, kSpeedPos, kTrackLength, Lighting::KeyboardSpeedRange(m_var));
    m_pBrightness = MakeSlider(ID_BRIGHTNESS, kBrightnessPos, kTrackLength,
                               Lighting::KeyboardBrightnessRange(m_var));
    // The lists are filled before ShowEdit selects in them by value, and the backgrounds are cut
    // once every control has its geometry.
    FillLists();
    NameControls();
    PlaceBackgrounds();
    ShowEdit();
}

void CLedKbDlg_816Std::FillLists() {
    m_vEffects = Lighting::KeyboardEffects(m_var);
    m_vGroups = Lighting::ColourGroups(m_var);
    if (m_pEffects) {
        m_pEffects->ClearList(0);
        // Each item carries the effect's index as its value, so the list is selected and read by
        // index and not by position.
        for (const CLightEffect& e : m_vEffects)
            m_pEffects->AddItem(0, uint32_t(e.nIndex), e.strName);
        m_pEffects->SetCurList(0);
    }
    if (m_pGroups) {
        m_pGroups->ClearList(0);
        for (int g : m_vGroups)
            m_pGroups->AddItem(0, uint32_t(g), Lighting::ColourGroupName(g));
        m_pGroups->SetCurList(0);
    }
}

void CLedKbDlg_816Std::NameControls() {
    setAccessibleName(Qs(Txt("tc_kb2")));
    if (m_pEffects)
        SetAccessible(m_pEffects, QAccessible::ComboBox, Txt("tc_kb2"));
    if (m_pGroups)
        SetAccessible(m_pGroups, QAccessible::ComboBox, Txt("tc_kb7"));
    if (m_pOption)
        SetAccessible(m_pOption, QAccessible::CheckBox, QString::fromLatin1(kOptionText));
    // The arrows carry no text: they are read as the direction they point.
    if (m_pDir1)
        SetAccessible(m_pDir1, QAccessible::RadioButton,
                      Qs(Txt("tc_direct")) + QStringLiteral(" ↑"));
    if (m_pDir2)
        SetAccessible(m_pDir2, QAccessible::RadioButton,
                      Qs(Txt("tc_direct")) + QStringLiteral(" ↓"));
    if (m_pSpeed)
        SetAccessible(m_pSpeed, QAccessible::Slider, Txt("tc_speed"));
    if (m_pBrightness)
        SetAccessible(m_pBrightness, QAccessible::Slider, Txt("tc_brightness"));
    for (int i = 0; i < Lighting::kKbColours; ++i)
        m_apSwatches[size_t(i)]->SetCaption(Txt("tc_ms8") + " " + std::to_string(i + 1));
    m_pBrush->SetCaption(BrushText());
    m_pFill->SetCaption(Txt("tc_lx_fill"));
}

void CLedKbDlg_816Std::PlaceBackgrounds() {
    // The panel's background is the piece of the main image under its pos() and size, and each
    // control gets the piece of that under its own geometry; moveEvent cuts them again.
    m_imgBkg = m_imgMain.isNull() ? QImage() : CutImagePiece(m_imgMain, QRect(pos(), size()));
    for (CComboBtn* p : {m_pEffects, m_pGroups})
        if (p)
            p->SetBackground(CutImagePiece(m_imgBkg, p->geometry()));
    for (CPngBtn* p : {m_pOption, m_pDir1, m_pDir2})
        if (p)
            p->SetBackground(CutImagePiece(m_imgBkg, p->geometry()));
    for (CPngSliderBar* p : {m_pSpeed, m_pBrightness})
        if (p)
            p->SetBackgroundImage(CutImagePiece(m_imgBkg, p->geometry()));
    update();
}

void CLedKbDlg_816Std::moveEvent(QMoveEvent* pEvent) {
    CLedDlg::moveEvent(pEvent);
    PlaceBackgrounds();
}

void CLedKbDlg_816Std::showEvent(QShowEvent* pEvent) {
    CLedDlg::showEvent(pEvent);
    // Another family's panels may have had the picture's mode changed meanwhile.
    m_nPictureMode = -1;
    // With the remembered mode reset to -1, the picture mode is posted on every show, and then the
    // preview is sent.
    SyncPictureMode();
    SendKbPreview();
}

void CLedKbDlg_816Std::hideEvent(QHideEvent* pEvent) {
    CLedDlg::hideEvent(pEvent);
    // The picture serves the key panel meanwhile: no lights of this panel's effect there.
    SendKbPreview();
}

const CLightEffect* CLedKbDlg_816Std::CurrentEffect() const {
    return Lighting::FindEffect(m_vEffects, m_edit.nEffect);
}

bool CLedKbDlg_816Std::IsPerKey() const {
    // Per-key colouring means the current effect is one the list offers and is the device's
    // per-key effect.
    return CurrentEffect() && m_edit.nEffect == Lighting::PerKeyEffect(m_var);
}

void CLedKbDlg_816Std::ShowProfile() {
    const Profile* pPro = Session() ? Session()->Current() : nullptr;
    if (!pPro)
        return;
    // A stored effect the list does not offer leaves the panel as it is.
    const int nEffect = pPro->Kb.nKbLedEffect;
    // The stored effect is checked against the list offered now, not against m_edit.
    if (!Lighting::FindEffect(m_vEffects, nEffect))
        return;
    // m_edit takes the values the profile stores for that effect.
    m_edit = Lighting::KeyboardEdit(*pPro, nEffect);
    ShowEdit();
}

void CLedKbDlg_816Std::ShowEdit() {
    const CLightEffect* pEffect = CurrentEffect();
    const Profile* pPro = Session() ? Session()->Current() : nullptr;
    // An effect the list lacks leaves it with no selection.
    if (m_pEffects && !m_pEffects->SelectByValue(uint32_t(m_edit.nEffect)))
        m_pEffects->SelectByPos(-1);
    // The group shown is the profile's wColorGroup; without a profile, or with a group the list
    // lacks, nothing is selected.
    if (m_pGroups && (!pPro || !m_pGroups->SelectByValue(pPro->Kb.wColorGroup)))
        m_pGroups->SelectByPos(-1);
    const int nShown = pEffect ? pEffect->nColours : 0;
    for (int i = 0; i < Lighting::kKbColours; ++i) {
        CColorBtnDlg* p = m_apSwatches[size_t(i)];
        p->SetColour(m_edit.aColours[i]);
        // Only the effect's first nColours swatches are visible: with nColours 2, swatches 0 and 1
        // show and the rest hide.
        p->setVisible(i < nShown);
    }
    const auto showSlider = [](CPngSliderBar* pBar, bool bShown, int nValue) {
        if (!pBar)
            return;
        // The value is set even on a hidden slider, so it is right when a later effect shows it.
        pBar->Slider()->SetValue(nValue, false);
        ShowSlider(pBar, bShown);
        SetAccessibleValue(pBar, QString::number(nValue));
    };
    showSlider(m_pSpeed, pEffect && pEffect->bSpeed, m_edit.nSpeed);
    showSlider(m_pBrightness, pEffect && pEffect->bBrightness, m_edit.nBrightness);
    if (m_pOption) {
        m_pOption->SetTicked(m_edit.bOption);
        m_pOption->setVisible(pEffect && pEffect->bOption);
    }
    const bool bDirection = pEffect && pEffect->bDirection;
    for (CPngBtn* p : {m_pDir1, m_pDir2})
        if (p) {
            // Dir1 is ticked for direction 1 and Dir2 for direction 2; any other value ticks
            // neither.
            p->SetTicked(m_edit.nDirection == (p == m_pDir1 ? 1 : 2));
            p->setVisible(bDirection);
        }
    // The fill caption depends on m_dwFill, which ShowProfile does not change.
    m_pFill->SetCaption(FillText(m_dwFill));
    SyncPictureMode();
    SendKbPreview();
    update();
}

void CLedKbDlg_816Std::SyncPictureMode() {
    // A hidden panel posts nothing; showEvent posts the mode when the panel appears.
    if (!isVisible())
        return;
    // Mode 1 means per-key colouring and 0 any other effect; the window hears of it only when this
    // differs from the last posted mode.
    const int nMode = IsPerKey() ? 1 : 0;
    if (nMode == m_nPictureMode)
        return;
    m_nPictureMode = nMode;
    PostWndMessage(window(), WM_KB_PICTURE_MODE, uintptr_t(nMode), 0);
}

void CLedKbDlg_816Std::Finish(const CKeyEditResult& r) {
    // An apply is asked for only when the edit was Done with a nonzero flag.
    if (r.eResult == EKeyEdit::Done && r.nApplyFlag && Session())
        Session()->ApplyNow(FAMILY_KEYBOARD, r.nApplyFlag);
    // A refused edit puts the controls back to what the profile holds.
    ShowProfile();
}

void CLedKbDlg_816Std::Commit(const CKbLightEdit& edit) {
    if (!Session())
        return;
    Finish(Session()->SetKeyboardLight(edit, *m_pUi));
}

void CLedKbDlg_816Std::OnEffectChosen(int nEffect) {
    const Profile* pPro = Session() ? Session()->Current() : nullptr;
    // With no profile or an effect the list lacks, the controls go back to m_edit, undoing the
    // list's new selection.
    if (!pPro || !Lighting::FindEffect(m_vEffects, nEffect)) {
        ShowEdit();
        return;
    }
    // The effect comes with the values stored for it.
    Commit(Lighting::KeyboardEdit(*pPro, nEffect));
}

void CLedKbDlg_816Std::OnGroupChosen(int nGroup) {
    if (!Session())
        return;
    Finish(Session()->SelectColourGroup(nGroup, *m_pUi));
}

void CLedKbDlg_816Std::OnPaintColour(intptr_t nWhich, uint32_t dwColour) {
    // Only the low 24 bits are kept: 0xFF123456 becomes 0x123456.
    dwColour &= 0xFFFFFF;
    if (nWhich == KB_BRUSH) {
        m_dwBrush = dwColour;
        m_pBrush->SetColour(dwColour);
    } else if (nWhich == KB_FILL) {
        m_dwFill = dwColour;
        m_pFill->SetColour(dwColour);
    } else {
        return;
    }
    // Both swatches have taken the new colour before this point, even when nothing further
    // happens.
    const CLightEffect* pEffect = CurrentEffect();
    if (!pEffect || !Session())
        return;
    // Outside per-key colouring both the brush and the fill set colour 0 of the shown effect.
    if (!IsPerKey()) {
        // Outside per-key colouring the colour is the shown effect's main colour.
        if (pEffect->nColours == 0) {
            ShowEdit();
            return;
        }
        // An effect with no colours ignores the brush and fill and only shows the edit again
        // above.
        CKbLightEdit edit = m_edit;
        edit.aColours[0] = dwColour;
        Commit(edit);
        return;
    }
    // In per-key colouring the fill colour goes to every key at once, while the brush colour is
    // only kept for later clicks and selections.
    if (nWhich == KB_FILL)
        Finish(Session()->FillKeys(dwColour, *m_pUi));
    else
        update();
}

bool CLedKbDlg_816Std::KeysPaintable() const {
    // The profile decides, not what the panel last showed: the picture's messages may come
    // before the panel has seen a change.
    const Profile* pPro = Session() ? Session()->Current() : nullptr;
    // Keys can be painted only when the profile's effect is the per-key one and its colour group
    // is one the panel lists.
    return pPro && pPro->Kb.nKbLedEffect == Lighting::PerKeyEffect(m_var) &&
           std::find(m_vGroups.begin(), m_vGroups.end(), int(pPro->Kb.wColorGroup)) !=
               m_vGroups.end();
}

void CLedKbDlg_816Std::OnKeyClicked(int nKey) {
    // Clicks count only in per-key colouring, on keys that have a colour of their own.
    if (!KeysPaintable() || Lighting::KeyColourSlot(m_var, nKey) < 0)
        return;
    // The click goes to the session with the brush colour; ToggleKeyColour decides what happens to
    // that key.
    Finish(Session()->ToggleKeyColour(nKey, m_dwBrush, *m_pUi));
}

void CLedKbDlg_816Std::OnKeysSelected(const int* pKeys, int nCount) {
    // With no keys, a null pointer or a count of 0 or less, nothing happens.
    if (!KeysPaintable() || !pKeys || nCount <= 0)
        return;
    // The picture's keys beyond the keyboard's coloured ones have nothing to paint.
    std::vector<int> vKeys;
    // At most kMaxPictureKeys entries are read: a count of 200 reads the first 150.
    for (int i = 0; i < std::min(nCount, kMaxPictureKeys); ++i)
        if (Lighting::KeyColourSlot(m_var, pKeys[i]) >= 0)
            vKeys.push_back(pKeys[i]);
    // A selection made only of keys without a colour slot asks nothing of the session.
    if (vKeys.empty())
        return;
    // All kept keys go to the session in one call, so one Finish follows.
    Finish(Session()->PaintKeys(vKeys, m_dwBrush, *m_pUi));
}

void CLedKbDlg_816Std::OnPictureMessage(uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
    if (nMsg == WM_KB_KEY_CLICKED) {
        // A key index must be below kMaxPictureKeys; a selection count may equal it.
        if (wParam < uintptr_t(kMaxPictureKeys))
            OnKeyClicked(int(wParam));
    } else if (nMsg == WM_KB_KEYS_SELECTED) {
        // For a selection, wParam is the count and lParam points to that many key indices.
        if (wParam <= uintptr_t(kMaxPictureKeys))
            OnKeysSelected(reinterpret_cast<const int*>(lParam), int(wParam));
    }
}

void CLedKbDlg_816Std::customEvent(QEvent* pEvent) {
    // Events of any other type go to the base class.
    if (pEvent->type() != CWndMessageEvent::EventType())
        return CLedDlg::customEvent(pEvent);
    const auto* pMsg = static_cast<CWndMessageEvent*>(pEvent);
    switch (pMsg->m_nMsg) {
    case WM_COMMAND_MSG:
        // wParam carries the id of the list that changed; the chosen value is read from that list.
        if (pMsg->m_wParam == uintptr_t(ID_EFFECT) && m_pEffects)
            OnEffectChosen(int(m_pEffects->SelectedValue()));
        else if (pMsg->m_wParam == uintptr_t(ID_GROUP) && m_pGroups)
            OnGroupChosen(int(m_pGroups->SelectedValue()));
        break;
    case WM_SLIDER_FINAL: {
        CKbLightEdit edit = m_edit;
        // The low 32 bits of wParam are read as signed, so 0xFFFFFFFF comes out as -1.
        const int nValue = int(int32_t(uint32_t(pMsg->m_wParam)));
        // lParam names the slider; a slider with any other id commits nothing.
        if (pMsg->m_lParam == ID_SPEED)
            edit.nSpeed = nValue;
        else if (pMsg->m_lParam == ID_BRIGHTNESS)
            edit.nBrightness = nValue;
        else
            break;
        Commit(edit);
        break;
    }
    case WM_SWATCH_COLOUR: {
        const intptr_t nIndex = pMsg->m_lParam;
        // lParam is the swatch's index; one outside 0 to kKbColours-1 is dropped.
        if (nIndex < 0 || nIndex >= Lighting::kKbColours)
            break;
        CKbLightEdit edit = m_edit;
        edit.aColours[nIndex] = uint32_t(pMsg->m_wParam);
        Commit(edit);
        break;
    }
    case WM_KB_PAINT_COLOUR:
        OnPaintColour(pMsg->m_lParam, uint32_t(pMsg->m_wParam));
        break;
    default:
        break;
    }
}

void CLedKbDlg_816Std::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Without the main image there is no background to draw, only the texts.
    if (!m_imgBkg.isNull())
        p.drawImage(0, 0, m_imgBkg);
    p.setPen(ColorFromRef(m_var.Txt_clr));
    const int nLine = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    p.drawText(kEffectCaption, nLine, Qs(Txt("tc_kb2")));
    p.drawText(kGroupCaption, nLine, Qs(Txt("tc_kb7")));
    const CLightEffect* pEffect = CurrentEffect();
    // The colour caption shows only for an effect that has colours.
    if (pEffect && pEffect->nColours > 0)
        p.drawText(kColourCaption, nLine, Qs(Txt("tc_ms8")));
    p.drawText(kPerKeyCaption, nLine, Qs(Txt("tc_kb5")));
    // The brush text runs up to the fill swatch's left edge; the fill text runs to 2 pixels short
    // of the panel's width.
    p.drawText(TextBeside(m_pBrush, m_pFill->x()), nLine, Qs(BrushText()));
    p.drawText(TextBeside(m_pFill, kWidth - 2), nLine, Qs(FillText(m_dwFill)));
    const auto drawSlider = [&](CPngSliderBar* pBar, const QRect& rcCaption, const char* pszText,
                                int nValue) {
        if (!pBar || !pBar->isVisible())
            return;
        p.drawText(rcCaption, nLine, Qs(Txt(pszText)));
        // The value sits kValueLeft pixels right of the track's end, kValueWidth wide.
        const int nX = pBar->x() + kTrackLength + kValueLeft;
        p.drawText(QRect(nX, pBar->y(), kValueWidth, 17), nLine, QString::asprintf("%d", nValue));
    };
    drawSlider(m_pSpeed, kSpeedCaption, "tc_speed", m_edit.nSpeed);
    drawSlider(m_pBrightness, kBrightnessCaption, "tc_brightness", m_edit.nBrightness);
    if (pEffect && pEffect->bOption && m_pOption)
        p.drawText(TextBeside(m_pOption, kWidth - 2), nLine, QString::fromLatin1(kOptionText));
    if (pEffect && pEffect->bDirection)
        p.drawText(kDirectionCaption, nLine, Qs(Txt("tc_direct")));
    // With FrameDebug set, a green outline marks the panel's bounds.
    if (m_var.FrameDebug) {
        p.setPen(QColor(0, 255, 0));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void CLedKbDlg_816Std::Retext() {
    // The lists are filled again in the new language; ShowEdit then selects in them by value, as
    // the refill cleared the choice, and ShowProfile reloads m_edit.
    FillLists();
    NameControls();
    ShowEdit();
    ShowProfile();
    CLedDlg::Retext();
}

void CLedKbDlg_816Std::ReloadSkin() {
    // The main image is loaded before BuildControls, because PlaceBackgrounds cuts the new
    // controls' backgrounds from it.
    m_imgMain = LoadSkinFile("main_nr.png");
    BuildControls();
    ShowProfile();
}
