/*
 * Runs a lighting panel for two separately lit parts. Each light has an effect list, an option
 * tick box, speed and brightness sliders and a row of swatches. Child controls post window-message
 * events, and customEvent decodes each control id into a light and a control. It then changes one
 * field of a copy of that light's edit and hands the copy to Commit. Commit sends the edit through
 * CommitEdit, and ShowProfile then reloads both lights from the current profile and previews the
 * light used last. Backgrounds are cut from the skin image at the panel's own position, so they
 * are recut after every move.
 */
#include "panels/LedMsDlg2Light.h"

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

// A light's rows, from its group's top (client pixels).
constexpr int kLeft = 20;
constexpr int kListDy = 18;
constexpr QSize kListSize{149, 21};
constexpr int kOptionLeft = 180;
constexpr int kOptionDy = 22;
constexpr int kSwatchDy = 45;
constexpr QSize kSwatchSize{21, 20};
constexpr int kSwatchGap = 6;
constexpr int kSpeedDy = 88;
constexpr int kBrightnessDy = 128;
constexpr int kCaptionHeight = 18; // slider captions sit right above their track
constexpr int kValueLeft = 10;
constexpr int kValueRight = 48;
// The texts have no caption of their own for the option box; what it does depends on the
// effect.
constexpr const char* kOptionText = "Option";

// Reverses the id scheme kIdBase * (l + 1) + control. For example, 35 / 16 - 1 = 1, the second
// light. Any id below kIdBase gives -1, which customEvent rejects.
int LightOfId(int nId) {
    return nId / CLedMsDlg_2Light::kIdBase - 1;
}

// For example, 35 % 16 = 3, which is ID_SPEED. Swatch indices use the same low part, and the
// message type tells them apart from control ids.
int ControlOfId(int nId) {
    return nId % CLedMsDlg_2Light::kIdBase;
}

// The row of one light's swatches: the swatches report their own index (1 to 7 as they
// show it); the row names the light before it passes their messages on to the panel.
class CSwatchRow : public QWidget {
public:
    CSwatchRow(QWidget* pPanel, int nLight) : QWidget(pPanel), m_nLight(nLight) {}

protected:
    // Swatch index i is rewritten into the panel's id scheme, so swatch 2 of light 0 arrives as 16
    // + 2 = 18. wParam, which carries the colour for WM_SWATCH_COLOUR, passes through unchanged.
    void customEvent(QEvent* pEvent) override {
        if (pEvent->type() != CWndMessageEvent::EventType())
            return QWidget::customEvent(pEvent);
        const auto* pMsg = static_cast<CWndMessageEvent*>(pEvent);
        PostWndMessage(parentWidget(), pMsg->m_nMsg, pMsg->m_wParam,
                       CLedMsDlg_2Light::kIdBase * (m_nLight + 1) + pMsg->m_lParam);
    }
    // An ignored press is passed on by Qt to the panel underneath.
    void mousePressEvent(QMouseEvent* pEvent) override { pEvent->ignore(); }

private:
    int m_nLight;
};

// Lights are counted from 0 in the code but shown from 1, so light 0 is named "<tc_ms3> 1".
QString LightName(int nLight) {
    return QString::fromStdString(Txt("tc_ms3")) + QStringLiteral(" %1").arg(nLight + 1);
}

} // namespace

// The swatches are made here, once, and not in BuildControls, so they survive ReloadSkin. Only the
// lists, tick boxes and sliders are rebuilt there.
CLedMsDlg_2Light::CLedMsDlg_2Light(QWidget* pParent, const CGlobalVar& var)
    : CLedDlg(pParent, "CLedMsDlg_2Light", QSize(kWidth, kHeight)), m_var(var) {
    m_pUi = std::make_unique<CPanelUi>(this);
    m_imgMain = LoadSkinFile("main_nr.png");
    for (int l = 0; l < kLights; ++l) {
        CGroup& g = m_aGroups[size_t(l)];
        g.edit.nLight = l;
        auto* pRow = new CSwatchRow(this, l);
        // The row is wide enough for kSigSwatches swatches, each 21 px wide plus a 6 px gap, and
        // it sits kSwatchDy below its group's top.
        pRow->setGeometry(QRect(QPoint(kLeft, kGroupTop[l] + kSwatchDy),
                                QSize(Lighting::kSigSwatches * (kSwatchSize.width() + kSwatchGap),
                                      kSwatchSize.height())));
        for (int i = 0; i < Lighting::kSigSwatches; ++i)
            g.apSwatches[size_t(i)] = MakeSwatch(
                pRow, i, QRect(QPoint(i * (kSwatchSize.width() + kSwatchGap), 0), kSwatchSize),
                CColorBtnDlg::OPEN_DOUBLE_CLICK);
    }
    BuildControls();
}

CLedMsDlg_2Light::~CLedMsDlg_2Light() = default;

// Out-of-range i gives null. Group maps every light other than 1 to light 0.
CColorBtnDlg* CLedMsDlg_2Light::Swatch(int nLight, int i) const {
    return i >= 0 && i < Lighting::kSigSwatches ? Group(nLight).apSwatches[size_t(i)] : nullptr;
}

// Any control other than speed or brightness gives null.
CPngSliderBar* CLedMsDlg_2Light::SliderBar(int nLight, int nControl) const {
    const CGroup& g = Group(nLight);
    return nControl == ID_SPEED ? g.pSpeed : nControl == ID_BRIGHTNESS ? g.pBrightness : nullptr;
}

// Deletes the old controls before it makes new ones, so it can run both from the constructor and
// after a skin reload. Slider ranges are read from m_var each time.
void CLedMsDlg_2Light::BuildControls() {
    for (int l = 0; l < kLights; ++l) {
        CGroup& g = m_aGroups[size_t(l)];
        DeleteSlider(g.pSpeed);
        DeleteSlider(g.pBrightness);
        delete g.pList;
        delete g.pOption;
        const int nTop = kGroupTop[l];
        const int nBase = kIdBase * (l + 1);

        g.pList = MakeList(nBase + ID_EFFECT, QRect(QPoint(kLeft, nTop + kListDy), kListSize));
        // The lambda reads the light's edit when the box is clicked, not when it is built, so it
        // always toggles the current option.
        g.pOption =
            MakeTickBox(nBase + ID_OPTION, QPoint(kOptionLeft, nTop + kOptionDy), [this, l] {
                CMsLightEdit edit = m_aGroups[size_t(l)].edit;
                edit.bOption = !edit.bOption;
                Commit(edit);
            });
        g.pSpeed = MakeSlider(nBase + ID_SPEED, QPoint(kLeft, nTop + kSpeedDy), kTrackLength,
                              Lighting::MouseSpeedRange(m_var));
        g.pBrightness = MakeSlider(nBase + ID_BRIGHTNESS, QPoint(kLeft, nTop + kBrightnessDy),
                                   kTrackLength, Lighting::MouseBrightnessRange(m_var));
    }
    // The order matters: lists must exist before they are filled, controls must be named before
    // they are shown, and backgrounds need the final geometry.
    FillLists();
    NameControls();
    PlaceBackgrounds();
    for (int l = 0; l < kLights; ++l)
        ShowGroup(l);
}

// Each item's value is the effect's nIndex, not its position, so a stored effect finds its row
// whatever the list order. An effect that is not in the list falls back to position -1.
void CLedMsDlg_2Light::FillLists() {
    m_vEffects = Lighting::MouseEffects(m_var);
    for (CGroup& g : m_aGroups) {
        if (!g.pList)
            continue;
        g.pList->ClearList(0);
        for (const CLightEffect& e : m_vEffects)
            g.pList->AddItem(0, uint32_t(e.nIndex), e.strName);
        g.pList->SetCurList(0);
        if (!g.pList->SelectByValue(uint32_t(g.edit.nEffect)))
            g.pList->SelectByPos(-1);
    }
}

void CLedMsDlg_2Light::NameControls() {
    setAccessibleName(Qs(Txt("tc_ms3")));
    for (int l = 0; l < kLights; ++l) {
        const CGroup& g = m_aGroups[size_t(l)];
        const QString strLight = LightName(l);
        if (g.pList)
            SetAccessible(g.pList, QAccessible::ComboBox, strLight);
        if (g.pOption)
            SetAccessible(g.pOption, QAccessible::CheckBox,
                          strLight + QStringLiteral(" ") + QString::fromLatin1(kOptionText));
        if (g.pSpeed)
            SetAccessible(g.pSpeed, QAccessible::Slider,
                          strLight + QStringLiteral(" ") + Qs(Txt("tc_speed")));
        if (g.pBrightness)
            SetAccessible(g.pBrightness, QAccessible::Slider,
                          strLight + QStringLiteral(" ") + Qs(Txt("tc_brightness")));
        // For example, light 1, swatch index 2 gets the caption "<tc_ms3> 2 <tc_ms8> 3".
        for (int i = 0; i < Lighting::kSigSwatches; ++i)
            g.apSwatches[size_t(i)]->SetCaption(strLight.toStdString() + " " + Txt("tc_ms8") + " " +
                                                std::to_string(i + 1));
    }
}

void CLedMsDlg_2Light::PlaceBackgrounds() {
    // Cuts the panel's rectangle, taken in parent coordinates, out of the main skin image, so the
    // panel paints the part of that image lying under it. Each child then gets the piece at its
    // own geometry.
    m_imgBkg = m_imgMain.isNull() ? QImage() : CutImagePiece(m_imgMain, QRect(pos(), size()));
    for (CGroup& g : m_aGroups) {
        if (g.pList)
            g.pList->SetBackground(CutImagePiece(m_imgBkg, g.pList->geometry()));
        if (g.pOption)
            g.pOption->SetBackground(CutImagePiece(m_imgBkg, g.pOption->geometry()));
        for (CPngSliderBar* p : {g.pSpeed, g.pBrightness})
            if (p)
                p->SetBackgroundImage(CutImagePiece(m_imgBkg, p->geometry()));
    }
    update();
}

void CLedMsDlg_2Light::moveEvent(QMoveEvent* pEvent) {
    CLedDlg::moveEvent(pEvent);
    // A move shifts the panel over a different part of the skin image, so the backgrounds must be
    // cut again.
    PlaceBackgrounds();
}

// Null when the light's effect is not in the current list. ShowGroup then hides the swatches,
// sliders and option box.
const CLightEffect* CLedMsDlg_2Light::EffectOf(int nLight) const {
    return Lighting::FindEffect(m_vEffects, Group(nLight).edit.nEffect);
}

// Does nothing without a session or a current profile. The edit mode of the profile picks which
// stored values are read for each light.
void CLedMsDlg_2Light::ShowProfile() {
    const Profile* pPro = Session() ? Session()->Current() : nullptr;
    if (!pPro)
        return;
    const int nMode = MouseKeys::EditMode(*pPro);
    for (int l = 0; l < kLights; ++l) {
        // A light whose stored effect the list lacks stays as it was.
        const CMsLightEdit edit = Lighting::MouseEdit(m_var, *pPro, nMode, l);
        if (edit.nEffect < 0)
            continue;
        m_aGroups[size_t(l)].edit = edit;
        ShowGroup(l);
    }
    // m_nPreviewLight starts at 0 and is set by Commit, so the light edited last keeps playing.
    Preview(m_nPreviewLight);
}

void CLedMsDlg_2Light::ShowGroup(int nLight) {
    CGroup& g = m_aGroups[size_t(nLight)];
    const CLightEffect* pEffect = EffectOf(nLight);
    if (g.pList && !g.pList->SelectByValue(uint32_t(g.edit.nEffect)))
        g.pList->SelectByPos(-1);
    // Only the first nShown swatches are visible. Bit i of dwSelected marks swatch i, so 0b101
    // selects swatches 0 and 2.
    const int nShown = pEffect ? Lighting::MouseSwatchesShown(m_var, g.edit.nEffect) : 0;
    for (int i = 0; i < Lighting::kSigSwatches; ++i) {
        CColorBtnDlg* p = g.apSwatches[size_t(i)];
        p->SetColour(g.edit.aColours[i]);
        p->SetSelected((g.edit.dwSelected >> i) & 1u);
        p->setVisible(i < nShown);
    }
    if (g.pSpeed) {
        g.pSpeed->Slider()->SetValue(g.edit.nSpeed, false);
        // Each slider keeps its value even when the effect hides it.
        ShowSlider(g.pSpeed, pEffect && pEffect->bSpeed);
        SetAccessibleValue(g.pSpeed, ValueText(nLight, ID_SPEED));
    }
    if (g.pBrightness) {
        g.pBrightness->Slider()->SetValue(g.edit.nBrightness, false);
        ShowSlider(g.pBrightness, pEffect && pEffect->bBrightness);
        SetAccessibleValue(g.pBrightness, ValueText(nLight, ID_BRIGHTNESS));
    }
    if (g.pOption) {
        g.pOption->SetTicked(g.edit.bOption);
        g.pOption->setVisible(pEffect && pEffect->bOption);
    }
    update();
}

QString CLedMsDlg_2Light::ValueText(int nLight, int nControl) const {
    const CMsLightEdit& edit = Group(nLight).edit;
    // For example, speed 3 gives "3 S". Any control other than ID_SPEED reports the brightness.
    return QString::asprintf("%d S", nControl == ID_SPEED ? edit.nSpeed : edit.nBrightness);
}

void CLedMsDlg_2Light::Preview(int nLight) {
    const CGroup& g = Group(nLight);
    // No preview plays while the light's effect is not in the list.
    if (!EffectOf(nLight))
        return;
    PreviewEdit(m_var, g.edit);
}

void CLedMsDlg_2Light::Commit(const CMsLightEdit& edit) {
    // Set before ShowProfile runs, so the reload previews the light just edited.
    m_nPreviewLight = edit.nLight;
    CommitEdit(edit, *m_pUi);
    // The display is then rebuilt from what the profile stored, not from the edit passed in.
    ShowProfile();
}

void CLedMsDlg_2Light::customEvent(QEvent* pEvent) {
    if (pEvent->type() != CWndMessageEvent::EventType())
        return CLedDlg::customEvent(pEvent);
    const auto* pMsg = static_cast<CWndMessageEvent*>(pEvent);
    // Command messages carry the control id in wParam. Slider and swatch messages carry it in
    // lParam, which CSwatchRow has already rewritten for swatches.
    const int nId = pMsg->m_nMsg == WM_COMMAND_MSG ? int(pMsg->m_wParam) : int(pMsg->m_lParam);
    const int l = LightOfId(nId);
    const int nControl = ControlOfId(nId);
    if (l < 0 || l >= kLights)
        return;
    CMsLightEdit edit = m_aGroups[size_t(l)].edit;
    // Taken from the effect before any change in this message.
    const int nShown = Lighting::MouseSwatchesShown(m_var, edit.nEffect);
    switch (pMsg->m_nMsg) {
    case WM_COMMAND_MSG: {
        const Profile* pPro = Session() ? Session()->Current() : nullptr;
        CComboBtn* pList = m_aGroups[size_t(l)].pList;
        const int nEffect = pList ? int(pList->SelectedValue()) : -1;
        // Another command id, a missing profile or an effect not in the list only redraws the
        // group from its unchanged edit, which also resets the list.
        if (nControl != ID_EFFECT || !pPro || !Lighting::FindEffect(m_vEffects, nEffect)) {
            ShowGroup(l);
            return;
        }
        Lighting::ChooseMouseEffect(m_var, *pPro, MouseKeys::EditMode(*pPro), nEffect, edit);
        break;
    }
    case WM_SLIDER_FINAL: {
        // Reads the low 32 bits as signed, so 0xFFFFFFFF becomes -1.
        const int nValue = int(int32_t(uint32_t(pMsg->m_wParam)));
        if (nControl == ID_SPEED)
            edit.nSpeed = nValue;
        else if (nControl == ID_BRIGHTNESS)
            edit.nBrightness = nValue;
        else
            return;
        break;
    }
    case WM_SWATCH_CLICKED:
        // ControlOfId is never negative, so only the upper bound needs a check.
        if (nControl >= Lighting::kSigSwatches)
            return;
        edit.dwSelected = Lighting::ClickSwatch(edit.dwSelected, nControl, nShown);
        break;
    case WM_SWATCH_COLOUR:
        if (nControl >= Lighting::kSigSwatches)
            return;
        edit.aColours[nControl] = uint32_t(pMsg->m_wParam);
        // A newly coloured swatch is also selected; colouring swatch 3 sets bit 8.
        edit.dwSelected |= 1u << nControl;
        break;
    default:
        return;
    }
    Commit(edit);
}

void CLedMsDlg_2Light::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!m_imgBkg.isNull())
        p.drawImage(0, 0, m_imgBkg);
    p.setPen(ColorFromRef(m_var.Txt_clr));
    const int nLine = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    for (int l = 0; l < kLights; ++l) {
        const CGroup& g = m_aGroups[size_t(l)];
        const int nTop = kGroupTop[l];
        // Each light's name is drawn at its group's top, across the panel's width.
        p.drawText(QRect(kLeft, nTop, kWidth - kLeft, 16), nLine, LightName(l));
        const CLightEffect* pEffect = EffectOf(l);
        if (g.pOption && g.pOption->isVisible()) {
            // The option caption sits 4 px right of the tick box. It is drawn only while the box
            // is visible.
            const int nX = g.pOption->geometry().right() + 4;
            p.drawText(QRect(nX, g.pOption->y() - 2, kWidth - nX, g.pOption->height() + 4), nLine,
                       QString::fromLatin1(kOptionText));
        }
        struct {
            CPngSliderBar* pBar;
            int nControl;
            const char* pszCaption;
        } const aRows[] = {{g.pSpeed, ID_SPEED, "tc_speed"},
                           {g.pBrightness, ID_BRIGHTNESS, "tc_brightness"}};
        for (const auto& row : aRows) {
            // Captions and values are drawn only for visible sliders of a known effect.
            if (!pEffect || !row.pBar || !row.pBar->isVisible())
                continue;
            const QRect rc = row.pBar->geometry();
            p.drawText(QRect(kLeft, rc.top() - kCaptionHeight, 160, kCaptionHeight), nLine,
                       Qs(Txt(row.pszCaption)));
            // The value text spans from 11 px to 48 px past the track's right edge.
            p.drawText(QRect(QPoint(rc.right() + 1 + kValueLeft, rc.top()),
                             QPoint(rc.right() + kValueRight, rc.bottom())),
                       nLine, ValueText(l, row.nControl));
        }
    }
    if (m_var.FrameDebug) {
        p.setPen(QColor(0, 255, 0));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void CLedMsDlg_2Light::Retext() {
    // The effect names can change with the texts, so the lists are refilled before the controls
    // are renamed and redisplayed.
    FillLists();
    NameControls();
    ShowProfile();
    CLedDlg::Retext();
}

void CLedMsDlg_2Light::ReloadSkin() {
    m_imgMain = LoadSkinFile("main_nr.png");
    // BuildControls shows only the cached edits, so the profile is read again afterwards.
    BuildControls();
    ShowProfile();
}
