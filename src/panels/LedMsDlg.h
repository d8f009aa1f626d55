#pragma once
// CLedMsDlg_8948Std: the mouse lighting of the current mode (tab 1) for the reference layout.
// An effect list, up to eight colour swatches, an option box, the speed or brightness slider
// and the up/down direction pair. The panel holds the edit it shows (CMsLightEdit); every
// gesture makes a new edit and hands it to the session's SetMouseLight, which keeps the
// rules, then asks for the mouse apply and shows the profile again. After every change the
// effect goes to the mouse picture as a preview.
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

class CLedMsDlg_8948Std : public CLedDlg {
    Q_OBJECT
public:
    enum : int { ID_EFFECT = 1, ID_OPTION = 2, ID_UP = 3, ID_DOWN = 4 };
    enum : int { ID_SPEED = 148, ID_BRIGHTNESS = 149 };
    static constexpr int kWidth = 245;
    static constexpr int kHeight = 320;
    static constexpr int kTrackLength = 160; // room for "100 %" beside it, inside the frame
    // (20, 50) - (169, 71).
    static constexpr QRect kListRect{20, 50, 149, 21};
    static constexpr QPoint kFirstSwatch{20, 131};
    static constexpr QSize kSwatchSize{21, 20};
    static constexpr int kSwatchGap = 6;
    static constexpr QPoint kOptionPos{20, 161};
    static constexpr QPoint kSliderPos{20, 213};
    static constexpr QRect kUpRect{20, 271, 29, 20};
    static constexpr QRect kDownRect{69, 271, 29, 20};

    CLedMsDlg_8948Std(QWidget* pParent, const CGlobalVar& var);
    ~CLedMsDlg_8948Std() override;

    void Retext() override;
    void ReloadSkin() override;

    // The controls (null when the skin lacks their images).
    CComboBtn* EffectList() const { return m_pList; }
    CColorBtnDlg* Swatch(int i) const;
    CPngBtn* OptionBox() const { return m_pOption; }
    CPngBtn* UpButton() const { return m_pUp; }
    CPngBtn* DownButton() const { return m_pDown; }
    CPngSliderBar* SliderBar(int nId) const;
    // What the panel shows: the edit, and the value text of the slider in view.
    const CMsLightEdit& Edit() const { return m_edit; }
    QString ValueText() const;

protected:
    void customEvent(QEvent* pEvent) override;
    void paintEvent(QPaintEvent*) override;
    void moveEvent(QMoveEvent* pEvent) override;

private:
    void BuildControls();
    void FillList();
    void NameControls();
    void PlaceBackgrounds();
    // The controls show the current mode's lighting (a stored effect the list lacks leaves
    // them as they are).
    void ShowProfile() override;
    // The controls show m_edit.
    void ShowEdit();
    // The user's gesture: the edit goes to the session, then the profile is shown.
    void Commit(const CMsLightEdit& edit);
    void OnEffectChosen(int nEffect);
    void Preview();
    const CLightEffect* CurrentEffect() const;
    int Mode() const;

    const CGlobalVar& m_var;
    std::unique_ptr<ISessionUi> m_pUi;
    CMsLightEdit m_edit;
    std::vector<CLightEffect> m_vEffects;
    CComboBtn* m_pList = nullptr;
    std::array<CColorBtnDlg*, Lighting::kMsSwatches> m_apSwatches{};
    CPngBtn* m_pOption = nullptr;
    CPngBtn* m_pUp = nullptr;
    CPngBtn* m_pDown = nullptr;
    CPngSliderBar* m_pSpeed = nullptr;
    CPngSliderBar* m_pBrightness = nullptr;
    QImage m_imgMain; // the main window's background
    QImage m_imgBkg;  // its part under the panel
};
