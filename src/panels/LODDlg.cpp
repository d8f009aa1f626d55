/*
 * Shows the lift-off levels of the current mode as CLevelPanel rows: each row has a tick box read
 * from the mode's byLodMask and a tile with the level number and the distance text of its stored
 * step, and one slider edits the step of the level in m_nEdited. Relayout rebuilds the rows, the
 * slider and the background pieces only when the device's row count or gap changed or m_bRelayout
 * asks for it. Tick and slider edits go to the session with the panel's Ui() and Mode(), and their
 * results go to AfterEdit.
 */
#include "panels/LODDlg.h"

#include <QPainter>

#include "config/GlobalVar.h"
#include "config/TextCatalogue.h"
#include "panels/DpiGridDlg.h"
#include "session/MouseSensor.h"
#include "session/Session.h"
#include "widgets/AccessibleRole.h"
#include "widgets/PngBtn.h"
#include "widgets/PngSlider.h"

namespace {

QString Qs(const std::string& str) {
    return QString::fromStdString(str);
}

// The slider's stops are the step indices 0 to kLodSteps-1, one value per step: with 16 steps the
// values are 0 to 15.
std::vector<int> Steps() {
    std::vector<int> v;
    for (int i = 0; i < MouseSensor::kLodSteps; ++i)
        v.push_back(i);
    return v;
}

} // namespace

CLODDlg::CLODDlg(QWidget* pParent, const CGlobalVar& var)
    : CLevelPanel(pParent, var, "CLODDlg", MouseSensor::kMaxLodLevels) {
    setAccessibleName(Qs(Txt("tc_adv_str9")));
}

// A set bit marks a level off and a clear bit marks it on: a mask of 0b0100 turns level 2 off and
// leaves levels 0, 1 and 3 on.
bool CLODDlg::LevelOn(const Profile& pro, int m, int nLevel) const {
    return ((pro.Ms.Mode[m].byLodMask >> nLevel) & 1) == 0;
}

int CLODDlg::ActiveLevel(int m) const {
    // Without a session the active level is -1.
    return Session() ? Session()->LodLevel(m) : -1;
}

void CLODDlg::Relayout() {
    const CGlobalVar& var = Var();
    const int nRows = MouseSensor::LodCount(var);
    const int nGap = MouseSensor::LodRowGap(var);
    // Without a forced relayout and with the same count and gap as last time, the existing rows,
    // slider and background pieces stay as they are.
    if (!m_bRelayout && nRows == m_nLaidRows && nGap == m_nLaidGap)
        return;
    m_bRelayout = false;
    m_nLaidRows = nRows;
    m_nLaidGap = nGap;
    LayoutRows(nRows, nGap, var.Dev.Ms.ShowDpiCheck != 0);
    // The panel's height follows its rows: it ends 30 pixels below the bottom of the last row.
    resize(width(), RowsBottom() + 30);
    // The slider goes right of the tile column, at kTileLeft plus the tile width plus 100 pixels.
    m_pSlider = MakeSlider(m_pSlider, kSliderId, kTileLeft + CDpiGridDlg::kSize + 100, Steps());
    if (m_pSlider)
        SetAccessible(m_pSlider, QAccessible::Slider, Qs(Txt("tc_adv_str9")));
    // The background pieces are cut last, after the resize and the slider's placement, so they
    // match the final geometry.
    CutBackgrounds();
}

void CLODDlg::ShowTile(int nLevel, int nStep) {
    if (CDpiGridDlg* pTile = Tile(nLevel))
        pTile->SetTexts(QString::number(nLevel + 1), Qs(MouseSensor::LodText(nStep)));
}

void CLODDlg::Fill(const Profile& pro, int m) {
    const MsMode& mode = pro.Ms.Mode[m];
    for (int i = 0; i < RowCount(); ++i) {
        // Each tile shows the step stored for its level in this mode; only the first RowCount
        // levels are filled.
        ShowTile(i, mode.byLod[i]);
        if (CPngBtn* p = TickBox(i)) {
            p->SetTicked(LevelOn(pro, m, i));
            SetAccessible(p, QAccessible::CheckBox,
                          QStringLiteral("%1 %2").arg(Qs(Txt("tc_ms1"))).arg(i + 1));
        }
    }
    update();
}

void CLODDlg::ShowEditedValues(const Profile& pro, int m) {
    if (m_nEdited >= 0)
        ShowSliderValue(m_pSlider, pro.Ms.Mode[m].byLod[m_nEdited]);
}

void CLODDlg::OnTickClicked(int nLevel) {
    const Profile* p = CurrentProfile();
    if (!p || !Session() || nLevel < 0 || nLevel >= RowCount())
        return;
    // The new state is the opposite of what the profile holds, not of the box's drawn tick.
    AfterEdit(Session()->SetLodLevelOn(nLevel, !LevelOn(*p, Mode(), nLevel), Ui(), Mode()));
}

void CLODDlg::OnSliderDrag(int nId, int nValue) {
    // While dragging, only the edited level's tile shows the dragged step; the session gets the
    // value in OnSliderFinal.
    if (nId == kSliderId && m_nEdited >= 0)
        ShowTile(m_nEdited, nValue);
}

void CLODDlg::OnSliderFinal(int nId, int nValue) {
    if (nId == kSliderId && m_nEdited >= 0 && Session())
        AfterEdit(Session()->SetLodStep(m_nEdited, nValue, Ui(), Mode()));
}

void CLODDlg::PaintTexts(QPainter& p) {
    if (RowCount() == 0)
        return;
    p.drawText(QRect(15, 4, 120, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("LOD"));
    if (Var().Dev.Ms.ShowDpiCheck) {
        const QRect rcTile = TileRect(0);
        p.drawText(QRect(rcTile.left() - 36, 24, 40, 18), Qt::AlignCenter, Qs(Txt("tc_ms1")));
    }
    if (m_pSlider) {
        const QRect rc = m_pSlider->geometry();
        p.drawText(QRect(rc.center().x() - 40, 24, 80, 18), Qt::AlignCenter,
                   QStringLiteral("0.5 mm"));
        p.drawText(QRect(rc.center().x() - 40, rc.bottom() + 3, 80, 18), Qt::AlignCenter,
                   QStringLiteral("2.0 mm"));
    }
}
