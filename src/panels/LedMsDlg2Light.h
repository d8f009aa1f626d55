#pragma once
// CLedMsDlg_2Light: the lighting of a mouse with two separately lit parts. Each light has its
// own effect list, seven colour swatches, option box, speed and brightness sliders; each
// light's edit goes to the session's SetMouseLight on its own (the session packs both effects
// into one word and keeps each light's values in its own record). The light whose control
// was used last plays on the mouse picture.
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

class CLedMsDlg_2Light : public CLedDlg {
    Q_OBJECT
public:
    static constexpr int kLights = 2;
    // Control ids: light l's controls are kIdBase * (l + 1) + the control.
    enum : int { ID_EFFECT = 1, ID_OPTION = 2, ID_SPEED = 3, ID_BRIGHTNESS = 4, kIdBase = 16 };
    static constexpr int kWidth = 245;
    static constexpr int kHeight = 310;
    static constexpr int kTrackLength = 175;
    static constexpr int kGroupTop[kLights] = {8, 160};

    CLedMsDlg_2Light(QWidget* pParent, const CGlobalVar& var);
    ~CLedMsDlg_2Light() override;

    void Retext() override;
    void ReloadSkin() override;

    CComboBtn* EffectList(int nLight) const { return Group(nLight).pList; }
    CColorBtnDlg* Swatch(int nLight, int i) const;
    CPngBtn* OptionBox(int nLight) const { return Group(nLight).pOption; }
    CPngSliderBar* SliderBar(int nLight, int nControl) const;
    const CMsLightEdit& Edit(int nLight) const { return Group(nLight).edit; }
    // The value text of a slider ("%d S").
    QString ValueText(int nLight, int nControl) const;

protected:
    void customEvent(QEvent* pEvent) override;
    void paintEvent(QPaintEvent*) override;
    void moveEvent(QMoveEvent* pEvent) override;

private:
    struct CGroup {
        CMsLightEdit edit;
        CComboBtn* pList = nullptr;
        std::array<CColorBtnDlg*, Lighting::kSigSwatches> apSwatches{};
        CPngBtn* pOption = nullptr;
        CPngSliderBar* pSpeed = nullptr;
        CPngSliderBar* pBrightness = nullptr;
    };
    const CGroup& Group(int nLight) const { return m_aGroups[size_t(nLight == 1 ? 1 : 0)]; }
    void BuildControls();
    void FillLists();
    void NameControls();
    void PlaceBackgrounds();
    void ShowProfile() override;
    void ShowGroup(int nLight);
    void Commit(const CMsLightEdit& edit);
    void Preview(int nLight);
    const CLightEffect* EffectOf(int nLight) const;

    const CGlobalVar& m_var;
    std::unique_ptr<ISessionUi> m_pUi;
    std::vector<CLightEffect> m_vEffects;
    std::array<CGroup, kLights> m_aGroups;
    int m_nPreviewLight = 0;
    QImage m_imgMain;
    QImage m_imgBkg;
};
