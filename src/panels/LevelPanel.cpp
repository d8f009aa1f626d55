/*
 * Shared base of the level panels: a column of up to nMaxRows level tiles and tick boxes, all made
 * hidden, with vertical sliders built over the shown rows. A subclass places the rows with
 * LayoutRows and sliders with MakeSlider from its Relayout, and supplies Fill, LevelOn,
 * ActiveLevel and the handlers. Reload (new profile, mode or device) lays out, fills and picks the
 * edited level afresh from the active one; ShowProfile, run after sensor changes, edits, skin and
 * text changes, refills but keeps the edited level while it stays on. Window messages reach
 * OnMessage only while a profile exists. Backgrounds are pieces of the main skin image under the
 * panel, cut again on each move.
 */
#include "panels/LevelPanel.h"

#include <QPainter>
#include <algorithm>

#include "config/GlobalVar.h"
#include "config/TextCatalogue.h"
#include "device/models/DeviceFamily.h"
#include "panels/DpiGridDlg.h"
#include "panels/PanelUi.h"
#include "platform/MessageBox.h"
#include "session/Session.h"
#include "widgets/AccessibleRole.h"
#include "widgets/PngBtn.h"
#include "widgets/PngSlider.h"
#include "widgets/SkinImage.h"
#include "widgets/SkinWidgetFactory.h"
#include "widgets/SliderGeometry.h"
#include "widgets/UiFont.h"
#include "widgets/WndMessage.h"

CLevelPanel::CLevelPanel(QWidget* pParent, const CGlobalVar& var, const char* pszName, int nMaxRows)
    : CPanelBase(pParent, pszName, QSize(245, 200)), m_var(var) {
    // Ui() hands this to the session operations the subclasses run.
    m_pUi = std::make_unique<CPanelUi>(this);
    m_imgTileNr = LoadSkinFile(CDpiGridDlg::kImageNr);
    m_imgTileDn = LoadSkinFile(CDpiGridDlg::kImageDn);
    m_imgThumb = LoadSkinFile(kThumb);
    m_imgMark = LoadSkinFile(kMark);
    for (int i = 0; i < nMaxRows; ++i) {
        auto* pTile = new CDpiGridDlg(this, i);
        // Levels beyond the sensor's count stay hidden but still say which they are.
        pTile->SetTexts(QString::number(i + 1), QString(), QString());
        pTile->hide();
        m_vTiles.push_back(pTile);
        PngBtnOptions opt;
        opt.bCheckable = true;
        // The button id is the level index, so the clicked signal's nId is the level; LayoutRows
        // gives it its place.
        CPngBtn* pTick = CreatePngBtn(this, i, QPoint(), kTickNr, kTickOv, kTickDn, opt);
        if (pTick) {
            // The session decides whether a level may go off: a click only reports.
            pTick->SetCheckable(true, false);
            // Named by level number, after the tc_ms1 text only when var.MsFw is set: index 2 is
            // read as " 3" without it.
            SetAccessible(pTick, QAccessible::CheckBox,
                          QString::fromStdString(var.MsFw ? Txt("tc_ms1") : std::string()) +
                              QStringLiteral(" %1").arg(i + 1));
            pTick->hide();
            connect(pTick, &CPngBtn::clicked, this, [this](int nId) { OnTickClicked(nId); });
        }
        m_vTicks.push_back(pTick);
    }
    // Applies the skin to all tiles, hidden ones included, so rows shown later look the same.
    ApplyTileImages();
}

CLevelPanel::~CLevelPanel() = default;

CDpiGridDlg* CLevelPanel::Tile(int nLevel) const {
    return nLevel >= 0 && nLevel < int(m_vTiles.size()) ? m_vTiles[size_t(nLevel)] : nullptr;
}

// Also null for a level whose tick box could not be created, since m_vTicks keeps a null entry for
// it.
CPngBtn* CLevelPanel::TickBox(int nLevel) const {
    return nLevel >= 0 && nLevel < int(m_vTicks.size()) ? m_vTicks[size_t(nLevel)] : nullptr;
}

void CLevelPanel::ApplyTileImages() {
    const QColor clrText = ColorFromRef(m_var.Txt_clr);
    for (CDpiGridDlg* p : m_vTiles) {
        p->SetImages(m_imgTileNr, m_imgTileDn);
        p->SetTextColour(clrText);
    }
}

QRect CLevelPanel::TileRect(int nLevel) const {
    // With gap 8, level 2 starts at y = 45 + 2 × (8 + kSize).
    const int y = kFirstTileTop + nLevel * (m_nGap + CDpiGridDlg::kSize);
    return QRect(kTileLeft, y, CDpiGridDlg::kSize, CDpiGridDlg::kSize);
}

int CLevelPanel::RowsBottom() const {
    // One past the last shown tile's bottom, since QRect::bottom is its last pixel row.
    return m_nRows > 0 ? TileRect(m_nRows - 1).bottom() + 1 : kFirstTileTop;
}

void CLevelPanel::LayoutRows(int nRows, int nGap, bool bTicks) {
    // Clamped to the tiles built: 12 asked with 10 tiles gives 10; a negative gap gives 0.
    m_nRows = std::clamp(nRows, 0, int(m_vTiles.size()));
    m_nGap = std::max(0, nGap);
    // A new layout may warn again about a scale that cannot be spread.
    m_bScaleTold = false;
    // Hidden tiles are placed too, so rows shown later are already in position.
    for (int i = 0; i < int(m_vTiles.size()); ++i) {
        const QRect rc = TileRect(i);
        const bool bShown = i < m_nRows;
        m_vTiles[size_t(i)]->setGeometry(rc);
        m_vTiles[size_t(i)]->setVisible(bShown);
        if (CPngBtn* p = m_vTicks[size_t(i)]) {
            // Ends 5 pixels left of the tile, centred on it.
            p->move(rc.left() - 5 - p->width(), rc.center().y() - p->height() / 2 + 1);
            p->setVisible(bShown && bTicks);
        }
    }
}

CPngSliderBar* CLevelPanel::MakeSlider(CPngSliderBar* pOld, int nId, int nX,
                                       const std::vector<int>& vValues) {
    // The old slider goes even when no new one is made, so callers must store the returned pointer
    // (possibly null).
    if (pOld) {
        delete pOld->Slider();
        delete pOld;
    }
    // No values, no shown rows or no thumb image: no slider.
    if (vValues.empty() || m_nRows == 0 || m_imgThumb.isNull())
        return nullptr;
    // Spans from the first tile's top to the last shown tile's bottom.
    const QRect rc(nX, kFirstTileTop, kSliderWidth, RowsBottom() - kFirstTileTop);
    auto* pBar = new CPngSliderBar(this, nId);
    pBar->setGeometry(rc);
    // The slider moves over positions 0 to size - 1; the value list maps each position to its
    // value.
    auto* pSlider = new CPngSlider(pBar, m_imgThumb, nId, true, 0, int(vValues.size()) - 1);
    pSlider->SetValueList(vValues);
    // One position per value, spread evenly; the marks only where they do not run together.
    std::vector<int> vPos = EvenMarkPositions(rc.height(), 1, int(vValues.size()));
    if (vPos.empty()) {
        // Once per layout: the X and Y sliders share the values and the length.
        if (!m_bScaleTold)
            PlatformMessageBox("Warning", "CPngSlider::average_scale_on_bar error");
        m_bScaleTold = true;
        // Still usable: several values share a pixel, the ends stay where they belong.
        const int nLast = int(vValues.size()) - 1;
        // 5 values on a 101-pixel track: k × 100 / 4 gives 0, 25, 50, 75, 100; 64-bit product
        // avoids overflow, and a single value sits at 0.
        for (int k = 0; k <= nLast; ++k)
            vPos.push_back(nLast > 0 ? int(int64_t(k) * (rc.height() - 1) / nLast) : 0);
    }
    pSlider->SetScalePositions(vPos);
    if (!m_imgMark.isNull()) {
        // Each value needs the mark's height plus 2 pixels: 10 values with a 4-pixel mark need a
        // 60-pixel track.
        if (int(vValues.size()) * (m_imgMark.height() + 2) <= rc.height()) {
            pBar->SetMarkImage(m_imgMark);
        } else {
            // Too many values for a mark each: the mark drawn along the whole track instead
            // shows where the thumb runs.
            QImage imgTrack(rc.size(), QImage::Format_ARGB32_Premultiplied);
            imgTrack.fill(Qt::transparent);
            QPainter p(&imgTrack);
            // The mark's middle row, repeated: an even line in the mark's colour.
            const QImage imgRow = m_imgMark.copy(0, m_imgMark.height() / 2, m_imgMark.width(), 1);
            // Centred across the track and stretched over its full height.
            p.drawImage(QRect((rc.width() - imgRow.width()) / 2, 0, imgRow.width(), rc.height()),
                        imgRow);
            p.end();
            pBar->SetTrackImages(imgTrack, QImage());
        }
    }
    // Cut from the current background; CutBackgrounds cuts it again after a skin change.
    pBar->SetBackgroundImage(CutImagePiece(m_imgBkg, rc));
    pBar->show();
    pSlider->show();
    // Above the bar, so the thumb is drawn over the track images.
    pSlider->raise();
    return pBar;
}

void CLevelPanel::ShowSliderValue(CPngSliderBar* pBar, int nValue) {
    // A missing bar or slider is ignored.
    if (pBar && pBar->Slider())
        pBar->Slider()->SetValue(nValue, false);
}

void CLevelPanel::CutBackgrounds() {
    const QImage imgMain = LoadSkinFile("main_nr.png");
    m_imgBkg = imgMain.isNull() ? QImage() : CutImagePiece(imgMain, QRect(pos(), size()));
    for (CDpiGridDlg* p : m_vTiles)
        p->SetBackground(CutImagePiece(m_imgBkg, p->geometry()));
    for (CPngBtn* p : m_vTicks)
        if (p)
            p->SetBackground(CutImagePiece(m_imgBkg, p->geometry()));
    // Found as direct children, so sliders a subclass keeps are covered without the base holding
    // them.
    for (CPngSliderBar* p : findChildren<CPngSliderBar*>(QString(), Qt::FindDirectChildrenOnly))
        p->SetBackgroundImage(CutImagePiece(m_imgBkg, p->geometry()));
    update();
}

void CLevelPanel::moveEvent(QMoveEvent* pEvent) {
    CPanelBase::moveEvent(pEvent);
    CutBackgrounds();
}

const Profile* CLevelPanel::CurrentProfile() const {
    return Session() ? Session()->Current() : nullptr;
}

int CLevelPanel::Mode() const {
    const Profile* p = CurrentProfile();
    return p ? MouseKeys::EditMode(*p) : 0;
}

// Relayout runs before Fill so the row count matches the sensor before tiles are filled.
void CLevelPanel::Reload(const Profile& pro) {
    CPanelBase::Reload(pro);
    Relayout();
    const int m = MouseKeys::EditMode(pro);
    Fill(pro, m);
    // A new profile, mode or device: the active level is the one being edited.
    m_nEdited = -1;
    const int nActive = ActiveLevel(m);
    // When the active level is off, KeepEditedLevelOn tries it again, then the first level that is
    // on, else leaves none edited.
    if (!EditLevel(nActive))
        KeepEditedLevelOn(nActive);
}

void CLevelPanel::ShowProfile() {
    const Profile* p = CurrentProfile();
    if (!p)
        return;
    // Unlike Reload, the layout stays and the edited level is kept when still on.
    const int m = Mode();
    Fill(*p, m);
    KeepEditedLevelOn(ActiveLevel(m));
}

void CLevelPanel::OnSessionChange(const CSessionChange& change) {
    CPanelBase::OnSessionChange(change);
    // Edits made here, by velkinctl or by the device's own report; the window reloads the
    // panel itself after profile, mode and device changes.
    if (change.eWhat == ESessionChange::Sensor)
        ShowProfile();
}

bool CLevelPanel::EditLevel(int nLevel) {
    const Profile* p = CurrentProfile();
    // Fails without a profile, outside the shown rows or for a level that is off, leaving the
    // edited level as it was.
    if (!p || nLevel < 0 || nLevel >= m_nRows || !LevelOn(*p, Mode(), nLevel))
        return false;
    m_nEdited = nLevel;
    for (CDpiGridDlg* pTile : m_vTiles)
        pTile->SetSelected(pTile->Index() == nLevel);
    // The subclass moves its sliders onto the new level's values.
    ShowEditedValues(*p, Mode());
    update();
    return true;
}

void CLevelPanel::KeepEditedLevelOn(int nActive) {
    const Profile* p = CurrentProfile();
    if (!p)
        return;
    const int m = Mode();
    if (m_nEdited >= 0 && m_nEdited < m_nRows && LevelOn(*p, m, m_nEdited)) {
        EditLevel(m_nEdited);
        return;
    }
    if (EditLevel(nActive))
        return;
    for (int i = 0; i < m_nRows; ++i)
        if (EditLevel(i))
            return;
    // No shown level is on: nothing edited, no tile selected.
    m_nEdited = -1;
    for (CDpiGridDlg* pTile : m_vTiles)
        pTile->SetSelected(false);
}

void CLevelPanel::AfterEdit(const CKeyEditResult& r) {
    // Mouse apply runs only for an accepted edit with a non-zero flag.
    if (r.eResult == EKeyEdit::Done && r.nApplyFlag && Session())
        Session()->ApplyNow(FAMILY_MOUSE, r.nApplyFlag);
    // A refusal changed nothing, but the controls may show what the user tried: back to the
    // profile.
    ShowProfile();
}

void CLevelPanel::OnMessage(uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
    // Low 32 bits of wParam; lParam is the tile index or the slider id.
    const int nValue = int(uint32_t(wParam));
    if (nMsg == WM_LEVEL_TILE_CLICK) {
        // Only levels that are on can be edited; a click on the edited tile changes nothing.
        if (int(lParam) != m_nEdited)
            EditLevel(int(lParam));
    } else if (nMsg == WM_SLIDER_DRAG) {
        OnSliderDrag(int(lParam), nValue);
    } else if (nMsg == WM_SLIDER_FINAL) {
        OnSliderFinal(int(lParam), nValue);
    }
}

void CLevelPanel::customEvent(QEvent* pEvent) {
    if (pEvent->type() != CWndMessageEvent::EventType()) {
        CPanelBase::customEvent(pEvent);
        return;
    }
    const auto* pMsg = static_cast<CWndMessageEvent*>(pEvent);
    // Without a profile the sliders and tiles change nothing.
    if (CurrentProfile())
        OnMessage(pMsg->m_nMsg, pMsg->m_wParam, pMsg->m_lParam);
}

void CLevelPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!m_imgBkg.isNull())
        p.drawImage(0, 0, m_imgBkg);
    // Size 13, weight 400 when no interface font is set; the subclass draws its texts with this
    // font and the text colour.
    p.setFont(UiFontOr(ShellDlgFont(13, 400)));
    p.setPen(ColorFromRef(m_var.Txt_clr));
    PaintTexts(p);
}

void CLevelPanel::ReloadSkin() {
    m_imgTileNr = LoadSkinFile(CDpiGridDlg::kImageNr);
    m_imgTileDn = LoadSkinFile(CDpiGridDlg::kImageDn);
    m_imgThumb = LoadSkinFile(kThumb);
    m_imgMark = LoadSkinFile(kMark);
    ApplyTileImages();
    for (int i = 0; i < int(m_vTicks.size()); ++i) {
        if (CPngBtn* p = m_vTicks[size_t(i)])
            p->SetImages(LoadSkinFile(kTickNr), LoadSkinFile(kTickOv), LoadSkinFile(kTickDn));
    }
    // Forces Relayout to rebuild whatever the sensor, so the sliders take the new thumb and mark.
    m_bRelayout = true;
    Relayout();
    // After Relayout, so new sliders and tiles get pieces of the new skin's background.
    CutBackgrounds();
    ShowProfile();
}

void CLevelPanel::Retext() {
    // Refills tiles and texts from the profile in the new language.
    ShowProfile();
    update();
}
