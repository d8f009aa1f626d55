#pragma once
// The common part of the resolution and lift-off panels: a column of levels, each with a tick
// box (on/off) and a tile showing its value, one tile being edited at a time, and vertical
// sliders whose thumbs set the edited level's value. The panels differ in what a value is,
// which session operations they run and what else they hold (colours, the X/Y box).
//
// The panel never changes the profile itself: a gesture runs the session's operation, and
// the panel shows the profile again when the session tells it something changed.
#include <QImage>
#include <array>
#include <memory>
#include <vector>

#include "panels/PanelBase.h"
#include "session/MouseKeys.h"

class CDpiGridDlg;
class CGlobalVar;
class CPngBtn;
class CPngSliderBar;
class ISessionUi;

class CLevelPanel : public CPanelBase {
    Q_OBJECT
public:
    static constexpr int kMaxRows = 10;
    static constexpr int kTileLeft = 40;
    static constexpr int kFirstTileTop = 45;
    static constexpr int kSliderWidth = 30;
    static constexpr const char* kTickNr = "Check_nr.png";
    static constexpr const char* kTickOv = "Check_ov.png";
    static constexpr const char* kTickDn = "Check_dn.png";
    static constexpr const char* kThumb = "mouse/slider.png";
    static constexpr const char* kMark = "bar_dot.png";

    CDpiGridDlg* Tile(int nLevel) const;
    CPngBtn* TickBox(int nLevel) const;
    int RowCount() const { return m_nRows; }
    // The level whose value the sliders set (-1 none).
    int EditedLevel() const { return m_nEdited; }

    void Reload(const Profile& pro) override;
    void OnSessionChange(const CSessionChange& change) override;
    void ReloadSkin() override;
    void Retext() override;

protected:
    CLevelPanel(QWidget* pParent, const CGlobalVar& var, const char* pszName, int nMaxRows);
    ~CLevelPanel() override;

    // Row i's tile: (40, y, 82, y + 42) with y = 45 + i × (gap + 42).
    QRect TileRect(int nLevel) const;
    // Bottom of the last visible tile (the first tile's top when there are none).
    int RowsBottom() const;
    // Places the rows: nRows shown, the others hidden; tick boxes only with bTicks.
    void LayoutRows(int nRows, int nGap, bool bTicks);
    // A vertical slider from the first tile's top to the last visible tile's bottom at x,
    // with one position per value; an empty list takes the slider away.
    CPngSliderBar* MakeSlider(CPngSliderBar* pOld, int nId, int nX,
                              const std::vector<int>& vValues);
    // Moves the slider's thumb onto the value, without telling anyone.
    static void ShowSliderValue(CPngSliderBar* pBar, int nValue);
    // The main window's background under the panel, and under each control.
    void CutBackgrounds();
    const QImage& Background() const { return m_imgBkg; }
    ISessionUi& Ui() { return *m_pUi; }
    const CGlobalVar& Var() const { return m_var; }
    // The mode the panel shows (the current profile's).
    int Mode() const;
    const Profile* CurrentProfile() const;
    // Runs the apply an edit asked for (with ApplyNow) and shows the profile again.
    void AfterEdit(const CKeyEditResult& r);
    // Makes level i the edited one (tile drawn selected, sliders on its values); false when
    // it cannot be edited (off, hidden or out of range).
    bool EditLevel(int nLevel);
    // The edited level when it can still be edited, else the active one, else the first on.
    void KeepEditedLevelOn(int nActive);

    // What a panel shows and does.
    virtual bool LevelOn(const Profile& pro, int m, int nLevel) const = 0;
    // Lays the panel out for the installation and the connected sensor (when they changed).
    virtual void Relayout() = 0;
    // Fills tiles, tick boxes and the rest from the profile.
    virtual void Fill(const Profile& pro, int m) = 0;
    // Puts the sliders on the edited level's values.
    virtual void ShowEditedValues(const Profile& pro, int m) = 0;
    virtual int ActiveLevel(int m) const = 0;
    virtual void OnTickClicked(int nLevel) = 0;
    virtual void OnSliderDrag(int nId, int nValue) = 0;
    virtual void OnSliderFinal(int nId, int nValue) = 0;
    virtual void OnMessage(uint32_t nMsg, uintptr_t wParam, intptr_t lParam);
    virtual void PaintTexts(QPainter& p) = 0;

    void customEvent(QEvent* pEvent) override;
    void paintEvent(QPaintEvent*) override;
    void moveEvent(QMoveEvent* pEvent) override;

    std::vector<CDpiGridDlg*> m_vTiles;
    std::vector<CPngBtn*> m_vTicks;
    int m_nEdited = -1;
    int m_nRows = 0;
    int m_nGap = 0;
    // Set when the layout must be made again whatever the sensor (a new skin).
    bool m_bRelayout = true;
    // The sliders' scale could not be spread and the user was told (once per layout).
    bool m_bScaleTold = false;

private:
    void ApplyTileImages();
    void ShowProfile();

    const CGlobalVar& m_var;
    std::unique_ptr<ISessionUi> m_pUi;
    QImage m_imgBkg, m_imgTileNr, m_imgTileDn, m_imgThumb, m_imgMark;
};
