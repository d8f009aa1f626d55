#pragma once
// CLedPadDlg_Std: the mouse pad's lighting. An effect list, the speed and brightness sliders,
// seven colour swatches and the direction pair. The panel holds the edit it shows
// (CPadLightEdit); every gesture makes a new edit and hands it to the session's SetPadLight,
// which keeps the rules, then asks for the pad apply and shows the profile again. After every
// change the effect goes to the pad picture as a preview. The pad's effects have no option.
#include <QImage>
#include <QRect>
#include <array>
#include <memory>

#include "panels/LedDlg.h"
#include "session/Lighting.h"

class CColorBtnDlg;
class CComboBtn;
class CGlobalVar;
class CPngBtn;
class CPngSliderBar;
class ISessionUi;

class CLedPadDlg_Std : public CLedDlg {
    Q_OBJECT
public:
    enum : int { ID_EFFECT = 1, ID_FIRST_DIRECTION = 3, ID_SECOND_DIRECTION = 4 };
    enum : int { ID_SPEED = 148, ID_BRIGHTNESS = 149 };
    static constexpr int kWidth = 245;
    static constexpr int kHeight = 300;
    static constexpr int kTrackLength = 155; // room for "100 %" beside it, inside the frame
    static constexpr QRect kListRect{20, 50, 149, 21};
    static constexpr QPoint kFirstSwatch{20, 106};
    static constexpr QSize kSwatchSize{21, 20};
    static constexpr int kSwatchGap = 6;
    static constexpr QPoint kSpeedPos{20, 161};
    static constexpr QPoint kBrightnessPos{20, 211};
    static constexpr QRect kFirstDirectionRect{20, 261, 29, 20};
    static constexpr QRect kSecondDirectionRect{69, 261, 29, 20};

    CLedPadDlg_Std(QWidget* pParent, const CGlobalVar& var);
    ~CLedPadDlg_Std() override;

    // Re-reads the effect names (after a language change) and the skin images.
    void Retext() override;
    void ReloadSkin() override;

    CComboBtn* EffectList() const { return m_pList; }
    CColorBtnDlg* Swatch(int i) const;
    CPngBtn* FirstDirection() const { return m_pFirst; }
    CPngBtn* SecondDirection() const { return m_pSecond; }
    CPngSliderBar* SliderBar(int nId) const;
    const CPadLightEdit& Edit() const { return m_edit; }
    // The value text beside a slider: "%d" for speed, the brightness text.
    QString ValueText(int nId) const;

protected:
    void customEvent(QEvent* pEvent) override;
    void paintEvent(QPaintEvent*) override;
    void moveEvent(QMoveEvent* pEvent) override;

private:
    void BuildControls();
    void FillList();
    void NameControls();
    void PlaceBackgrounds();
    void ShowProfile() override;
    void ShowEdit();
    void Commit(const CPadLightEdit& edit);
    void OnEffectChosen(int nEffect);
    void Preview();
    const CLightEffect* CurrentEffect() const;

    const CGlobalVar& m_var;
    std::unique_ptr<ISessionUi> m_pUi;
    CPadLightEdit m_edit;
    std::vector<CLightEffect> m_vEffects;
    CComboBtn* m_pList = nullptr;
    std::array<CColorBtnDlg*, Lighting::kPadSwatches> m_apSwatches{};
    CPngBtn* m_pFirst = nullptr;
    CPngBtn* m_pSecond = nullptr;
    CPngSliderBar* m_pSpeed = nullptr;
    CPngSliderBar* m_pBrightness = nullptr;
    QImage m_imgMain;
    QImage m_imgBkg;
};
