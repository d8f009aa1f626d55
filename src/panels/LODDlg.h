#pragma once
// CLODDlg: the lift-off levels of the current mode: tick boxes, tiles showing the distance in
// millimetres, and one slider of 16 steps from 0.5 mm to 2.0 mm for the edited level.
#include "panels/LevelPanel.h"

class CPngSliderBar;

class CLODDlg : public CLevelPanel {
    Q_OBJECT
public:
    static constexpr int kSliderId = 289;

    CLODDlg(QWidget* pParent, const CGlobalVar& var);

    CPngSliderBar* Slider() const { return m_pSlider; }

protected:
    bool LevelOn(const Profile& pro, int m, int nLevel) const override;
    void Relayout() override;
    void Fill(const Profile& pro, int m) override;
    void ShowEditedValues(const Profile& pro, int m) override;
    int ActiveLevel(int m) const override;
    void OnTickClicked(int nLevel) override;
    void OnSliderDrag(int nId, int nValue) override;
    void OnSliderFinal(int nId, int nValue) override;
    void PaintTexts(QPainter& p) override;

private:
    void ShowTile(int nLevel, int nStep);

    CPngSliderBar* m_pSlider = nullptr;
    int m_nLaidRows = -1, m_nLaidGap = -1;
};
