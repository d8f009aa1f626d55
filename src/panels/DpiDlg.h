#pragma once
// CDpiDlg: the resolution levels of the current mode. Each level has a tick box (on/off), a
// tile with its value and a colour swatch (opening the free colour panel or the preset
// picker); the X slider (and the Y slider where the sensor
// takes X and Y apart) sets the edited level's resolution from the sensor's list, and the
// X/Y box links or separates the two axes.
#include "panels/LevelPanel.h"
#include "session/MouseSensor.h"

class CColorBtnDlg;
class CPngSliderBar;

class CDpiDlg : public CLevelPanel {
    Q_OBJECT
public:
    static constexpr int kSliderX = 131;
    static constexpr int kSliderY = 132;
    // The grey rule between the levels and the sliders.
    static constexpr int kRuleX = 138;

    CDpiDlg(QWidget* pParent, const CGlobalVar& var);

    // The mouse switched to level i itself: it is edited (sliders on its values).
    void SelectLevel(int nLevel);
    int SelectedLevel() const { return EditedLevel(); }

    CPngSliderBar* SliderX() const { return m_pSliderX; }
    CPngSliderBar* SliderY() const { return m_pSliderY; }
    CPngBtn* XYBox() const { return m_pXY; }
    CColorBtnDlg* ColourButton(int nLevel) const;
    bool SeparateXY() const { return m_bSeparate; }
    // The X value shown after tc_ms15 (the edited level's).
    QString CurrentText() const;

protected:
    bool LevelOn(const Profile& pro, int m, int nLevel) const override;
    void Relayout() override;
    void Fill(const Profile& pro, int m) override;
    void ShowEditedValues(const Profile& pro, int m) override;
    int ActiveLevel(int m) const override;
    void OnTickClicked(int nLevel) override;
    void OnSliderDrag(int nId, int nValue) override;
    void OnSliderFinal(int nId, int nValue) override;
    void OnMessage(uint32_t nMsg, uintptr_t wParam, intptr_t lParam) override;
    void PaintTexts(QPainter& p) override;

private:
    void OnXYClicked();
    void ShowTile(int nLevel, int nX, int nY);

    CPngSliderBar* m_pSliderX = nullptr;
    CPngSliderBar* m_pSliderY = nullptr;
    CPngBtn* m_pXY = nullptr;
    std::vector<CColorBtnDlg*> m_vColours;
    std::vector<int> m_vValues;
    bool m_bXYSupported = false;
    bool m_bSeparate = false;
    int m_nLaidSensor = -1, m_nLaidRows = -1, m_nLaidGap = -1;
    int m_nEditedX = 0;
};
