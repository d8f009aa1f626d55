/*
 * Drives the resolution-level panel: the constructor builds the X/Y box and one colour swatch per
 * possible level, Relayout places the rows, sliders, box and swatches for the current sensor, Fill
 * and ShowEditedValues copy a profile mode into tiles, ticks, swatches and sliders, and the On
 * handlers turn clicks, slider releases and swatch messages into Session edits handed to
 * AfterEdit. m_bXYSupported is set in Relayout and gates m_bSeparate in Fill, so a layout has to
 * come before a fill for the X/Y state to show. Slider drags only repaint a tile, and the profile
 * changes on release.
 */
#include "panels/DpiDlg.h"

#include <QPainter>

#include "config/GlobalVar.h"
#include "config/TextCatalogue.h"
#include "panels/DpiGridDlg.h"
#include "panels/dialogs/ColorBtnDlg.h"
#include "platform/WndMessageIds.h"
#include "session/Session.h"
#include "widgets/AccessibleRole.h"
#include "widgets/PngBtn.h"
#include "widgets/PngSlider.h"
#include "widgets/SkinImage.h"
#include "widgets/SkinWidgetFactory.h"

namespace {

// Colour passed to ColorFromRef for the rule PaintTexts draws between the tiles and the sliders.
constexpr uint32_t kRuleColour = 0x646464;
// Control id of the X/Y check box, passed to CreatePngBtn.
constexpr int kXYBoxId = 100;

QString Number(int n) {
    return QString::number(n);
}

QString Qs(const std::string& str) {
    return QString::fromStdString(str);
}

// Packs the three colour bytes with rgb[0] lowest, so rgb {0x12, 0x34, 0x56} gives 0x563412, the
// value handed to the swatch's SetColour.
uint32_t ColourOf(const DpiLevel& lv) {
    return uint32_t(lv.rgb[0]) | uint32_t(lv.rgb[1]) << 8 | uint32_t(lv.rgb[2]) << 16;
}

} // namespace

CDpiDlg::CDpiDlg(QWidget* pParent, const CGlobalVar& var)
    : CLevelPanel(pParent, var, "CDpiDlg", MouseSensor::kMaxDpiLevels) {
    setAccessibleName(Qs(Txt("tc_ms2")));
    PngBtnOptions opt;
    opt.bCheckable = true;
    // The box stays hidden here; Relayout shows it once it knows whether the sensor takes X and Y
    // apart.
    m_pXY = CreatePngBtn(this, kXYBoxId, QPoint(), kTickNr, kTickOv, kTickDn, opt);
    if (m_pXY) {
        m_pXY->SetCheckable(true, false);
        m_pXY->hide();
        connect(m_pXY, &CPngBtn::clicked, this, [this](int) { OnXYClicked(); });
    }
    // Swatches are made once for the largest level count; Relayout only moves them and shows the
    // first nRows, and Fill and ColourButton index this vector by level.
    for (int i = 0; i < MouseSensor::kMaxDpiLevels; ++i) {
        auto* p = new CColorBtnDlg(this, i);
        p->resize(18, 18);
        p->SetOpenMode(CColorBtnDlg::OPEN_PRESS);
        p->hide();
        m_vColours.push_back(p);
    }
}

CColorBtnDlg* CDpiDlg::ColourButton(int nLevel) const {
    // Negative or too-large levels give nullptr instead of indexing the vector.
    return nLevel >= 0 && nLevel < int(m_vColours.size()) ? m_vColours[size_t(nLevel)] : nullptr;
}

bool CDpiDlg::LevelOn(const Profile& pro, int m, int nLevel) const {
    // A level counts as on when its bOff flag is zero, the same test Fill uses for the tick.
    return pro.Ms.Mode[m].Dpi[nLevel].bOff == 0;
}

int CDpiDlg::ActiveLevel(int m) const {
    // Without a session there is no active level, reported as -1.
    return Session() ? Session()->DpiLevel(m) : -1;
}

void CDpiDlg::Relayout() {
    const CGlobalVar& var = Var();
    const SensorEntry* pEntry = MouseSensor::Entry(var);
    // A sensor the table does not know leaves the panel empty.
    const int nRows = pEntry ? MouseSensor::LevelCount(var) : 0;
    const int nGap = MouseSensor::LevelRowGap(var);
    const int nSensor = pEntry ? var.Dev.Ms.nCurSensor : 0;
    // The whole layout is skipped when sensor, row count and gap match the previous layout and no
    // relayout was requested.
    if (!m_bRelayout && nSensor == m_nLaidSensor && nRows == m_nLaidRows && nGap == m_nLaidGap)
        return;
    m_bRelayout = false;
    m_nLaidSensor = nSensor;
    m_nLaidRows = nRows;
    m_nLaidGap = nGap;
    // An unknown sensor turns the X/Y features off and leaves the value list empty.
    m_bXYSupported = pEntry && MouseSensor::SupportsXY(var);
    m_vValues = pEntry ? MouseSensor::Resolutions(var) : std::vector<int>();
    LayoutRows(nRows, nGap, var.Dev.Ms.ShowDpiCheck != 0);
    const int nBottom = RowsBottom();
    // The extra height holds the line under the rows: with the X/Y box at nBottom + 14 the
    // current-value text moves down to nBottom + 38, hence 62 instead of 50.
    resize(width(), nBottom + (m_bXYSupported ? 62 : 50));
    // The X slider stands 100 pixels right of the tiles, 80 when a Y slider follows it.
    const int nXLeft = kTileLeft + CDpiGridDlg::kSize + (m_bXYSupported ? 80 : 100);
    m_pSliderX = MakeSlider(m_pSliderX, kSliderX, nXLeft, m_vValues);
    // The Y slider sits 10 pixels right of the X slider and is given an empty value list when the
    // sensor keeps X and Y linked.
    m_pSliderY = MakeSlider(m_pSliderY, kSliderY, nXLeft + kSliderWidth + 10,
                            m_bXYSupported ? m_vValues : std::vector<int>());
    if (m_pSliderX)
        SetAccessible(m_pSliderX, QAccessible::Slider,
                      Qs(m_bXYSupported ? Txt("tc_ms10") : Txt("tc_dpi")));
    if (m_pSliderY)
        SetAccessible(m_pSliderY, QAccessible::Slider, Qs(Txt("tc_ms11")));
    if (m_pXY) {
        // The box goes under the rows at the left margin and is shown only when there are rows and
        // the sensor supports separate axes.
        m_pXY->move(18, nBottom + 14);
        m_pXY->setVisible(m_bXYSupported && nRows > 0);
        SetAccessible(m_pXY, QAccessible::CheckBox, Qs(Txt("tc_ms9")));
    }
    // The swatch starts 5 pixels right of its tile, centred on it one pixel higher; with
    // DpiRGB it opens the free colour panel, else the preset picker.
    for (int i = 0; i < int(m_vColours.size()); ++i) {
        CColorBtnDlg* p = m_vColours[size_t(i)];
        const QRect rcTile = TileRect(i);
        // With the 18-pixel swatch its top lands 9 pixels above the tile's centre line.
        p->move(rcTile.right() + 1 + 5, rcTile.center().y() - p->height() / 2);
        p->SetDialogKind(var.Dev.Ms.DpiRGB ? CColorBtnDlg::DIALOG_PANEL
                                           : CColorBtnDlg::DIALOG_PICKER);
        p->SetBusyWindow(window());
        // Swatches past the sensor's row count stay hidden, and all of them are hidden when
        // ShowDpiColor is off.
        p->setVisible(i < nRows && var.Dev.Ms.ShowDpiColor != 0);
    }
    // Backgrounds are cut only after every child has moved, so each piece matches the widget's new
    // place; the X/Y box's piece is then cut from its own new geometry.
    CutBackgrounds();
    if (m_pXY)
        m_pXY->SetBackground(CutImagePiece(Background(), m_pXY->geometry()));
}

void CDpiDlg::ShowTile(int nLevel, int nX, int nY) {
    CDpiGridDlg* pTile = Tile(nLevel);
    if (!pTile)
        return;
    // Separate axes show the bare level number over both values; linked axes show "DPI n" over the
    // X value only, so level 0 reads "DPI 1".
    if (m_bSeparate)
        pTile->SetTexts(Number(nLevel + 1), Number(nX), Number(nY));
    else
        pTile->SetTexts(QStringLiteral("DPI %1").arg(nLevel + 1), Number(nX));
}

void CDpiDlg::Fill(const Profile& pro, int m) {
    const MsMode& mode = pro.Ms.Mode[m];
    // Separate display needs both the sensor support found by the last Relayout and the mode's
    // bDpiXY flag.
    m_bSeparate = m_bXYSupported && mode.bDpiXY != 0;
    // Only the laid-out rows are filled, each with the swatch made for the same level in the
    // constructor.
    for (int i = 0; i < RowCount(); ++i) {
        const DpiLevel& lv = mode.Dpi[i];
        ShowTile(i, lv.nX, lv.nY);
        m_vColours[size_t(i)]->SetColour(ColourOf(lv));
        if (CPngBtn* p = TickBox(i)) {
            p->SetTicked(lv.bOff == 0);
            SetAccessible(p, QAccessible::CheckBox,
                          QStringLiteral("%1 %2").arg(Qs(Txt("tc_ms1"))).arg(i + 1));
        }
    }
    if (m_pXY)
        m_pXY->SetTicked(m_bSeparate);
    update();
}

void CDpiDlg::ShowEditedValues(const Profile& pro, int m) {
    if (m_nEdited < 0)
        return;
    const DpiLevel& lv = pro.Ms.Mode[m].Dpi[m_nEdited];
    // m_nEditedX is what CurrentText prints on the panel's last line.
    m_nEditedX = lv.nX;
    ShowSliderValue(m_pSliderX, lv.nX);
    // While the axes are linked the Y slider mirrors the X value, since only nX is displayed then.
    ShowSliderValue(m_pSliderY, m_bSeparate ? lv.nY : lv.nX);
    update();
}

QString CDpiDlg::CurrentText() const {
    return Qs(Txt("tc_ms15")) + Number(m_nEditedX);
}

void CDpiDlg::SelectLevel(int nLevel) {
    EditLevel(nLevel);
}

void CDpiDlg::OnTickClicked(int nLevel) {
    const Profile* p = CurrentProfile();
    if (!p || !Session() || nLevel < 0 || nLevel >= RowCount())
        return;
    const bool bOn = LevelOn(*p, Mode(), nLevel);
    // Flips the level's stored on/off state; AfterEdit receives whatever the session returns for
    // the edit.
    AfterEdit(Session()->SetDpiLevelOn(nLevel, !bOn, Ui(), Mode()));
}

void CDpiDlg::OnXYClicked() {
    if (!Session() || !CurrentProfile())
        return;
    // Requests the opposite of the state currently shown, so each click toggles between linked and
    // separate axes.
    AfterEdit(Session()->SetDpiSeparateXY(!m_bSeparate, Ui(), Mode()));
}

void CDpiDlg::OnSliderDrag(int nId, int nValue) {
    // Only the tile follows the thumb; nothing is stored before it is let go.
    const Profile* p = CurrentProfile();
    if (!p || m_nEdited < 0 || (nId != kSliderX && nId != kSliderY))
        return;
    // In separate mode the other axis comes from the stored profile, so stored 800/1600 with X
    // dragged to 1200 shows 1200 and 1600 on the tile.
    const DpiLevel& lv = p->Ms.Mode[Mode()].Dpi[m_nEdited];
    if (!m_bSeparate)
        ShowTile(m_nEdited, nValue, nValue);
    else if (nId == kSliderX)
        ShowTile(m_nEdited, nValue, lv.nY);
    else
        ShowTile(m_nEdited, lv.nX, nValue);
}

void CDpiDlg::OnSliderFinal(int nId, int nValue) {
    if (!Session() || m_nEdited < 0 || (nId != kSliderX && nId != kSliderY))
        return;
    // Any id other than the X slider's, here only kSliderY, edits the Y axis.
    const EDpiAxis eAxis = nId == kSliderX ? EDpiAxis::X : EDpiAxis::Y;
    AfterEdit(Session()->SetDpiValue(m_nEdited, eAxis, nValue, Ui(), Mode()));
}

void CDpiDlg::OnMessage(uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
    // The swatch message carries the level in lParam and the packed colour in wParam; it is
    // consumed here even without a session, and every other message goes to the base panel.
    if (nMsg == WM_SWATCH_COLOUR) {
        if (Session())
            AfterEdit(Session()->SetDpiColour(int(lParam), uint32_t(wParam), Ui(), Mode()));
        return;
    }
    CLevelPanel::OnMessage(nMsg, wParam, lParam);
}

void CDpiDlg::PaintTexts(QPainter& p) {
    // With no rows nothing is labelled, not even the heading.
    if (RowCount() == 0)
        return;
    const CGlobalVar& var = Var();
    const int nBottom = RowsBottom();
    p.drawText(QRect(15, 4, 120, 18), Qt::AlignLeft | Qt::AlignVCenter, Qs(Txt("tc_dpi")));
    const QRect rcTile = TileRect(0);
    if (var.Dev.Ms.ShowDpiCheck)
        p.drawText(QRect(rcTile.left() - 36, 24, 40, 18), Qt::AlignCenter, Qs(Txt("tc_ms1")));
    if (var.Dev.Ms.ShowDpiColor)
        p.drawText(QRect(rcTile.right() + 1, 24, 50, 18), Qt::AlignCenter, Qs(Txt("tc_ms8")));
    if (m_pSliderX) {
        const QRect rcX = m_pSliderX->geometry();
        if (m_bXYSupported) {
            p.drawText(QRect(rcX.center().x() - 30, 24, 60, 18), Qt::AlignCenter,
                       Qs(Txt("tc_ms10")));
            if (m_pSliderY) {
                const QRect rcY = m_pSliderY->geometry();
                p.drawText(QRect(rcY.center().x() - 20, 24, 60, 18), Qt::AlignCenter,
                           Qs(Txt("tc_ms11")));
            }
        } else if (!m_vValues.empty()) {
            // Linked-axis sensors label the single slider's ends with the first and last
            // resolution in the list, the first above the slider and the last just below the rows.
            p.drawText(QRect(rcX.center().x() - 40, 24, 80, 18), Qt::AlignCenter,
                       Number(m_vValues.front()));
            p.drawText(QRect(rcX.center().x() - 40, nBottom + 2, 80, 18), Qt::AlignCenter,
                       Number(m_vValues.back()));
        }
    }
    if (m_pXY && m_pXY->isVisible()) {
        const QRect rcBox = m_pXY->geometry();
        p.drawText(QRect(rcBox.right() + 6, rcBox.top() - 2, 200, rcBox.height() + 4),
                   Qt::AlignLeft | Qt::AlignVCenter, Qs(Txt("tc_ms9")));
    }
    // These offsets match the heights added in Relayout, so the current-value text sits on the
    // panel's last line.
    const int nCurTop = m_bXYSupported ? nBottom + 38 : nBottom + 24;
    p.drawText(QRect(15, nCurTop, 220, 18), Qt::AlignLeft | Qt::AlignVCenter, CurrentText());
    p.setPen(ColorFromRef(kRuleColour));
    // The rule runs from just under the heading line down to the bottom of the rows.
    p.drawLine(kRuleX, 42, kRuleX, nBottom);
}
