#pragma once
// CLedMsDlg_8948Sig: the mouse lighting for the single-light layout with a second list and
// five sliders: the speed (148, "4S" .. "8S"), the brightness (149), two value sliders (150,
// 151) and effect 4's own speed (152, "1S" .. "6S"); seven colour swatches, the option box and
// the direction pair. As on the reference panel the panel holds the edit it shows and every
// gesture goes to the session's SetMouseLight, which decides what each effect stores.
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

class CLedMsDlg_8948Sig : public CLedDlg {
    Q_OBJECT
public:
    enum : int { ID_EFFECT = 1, ID_CHOICE = 2, ID_OPTION = 3, ID_UP = 4, ID_DOWN = 5 };
    enum : int {
        ID_SPEED = 148,
        ID_BRIGHTNESS = 149,
        ID_VALUE1 = 150,
        ID_VALUE2 = 151,
        ID_SPEED2 = 152
    };
    static constexpr int kSliders = 5;
    static constexpr int kWidth = 245;
    static constexpr int kHeight = 345;
    static constexpr int kTrackLength = 175;
    // The second list's choices (its values 0..3) and the value sliders' range.
    static constexpr int kChoices = 4;
    static constexpr int kValueMax = 10;

    CLedMsDlg_8948Sig(QWidget* pParent, const CGlobalVar& var);
    ~CLedMsDlg_8948Sig() override;

    void Retext() override;
    void ReloadSkin() override;

    CComboBtn* EffectList() const { return m_pList; }
    CComboBtn* ChoiceList() const { return m_pChoice; }
    CColorBtnDlg* Swatch(int i) const;
    CPngBtn* OptionBox() const { return m_pOption; }
    CPngBtn* UpButton() const { return m_pUp; }
    CPngBtn* DownButton() const { return m_pDown; }
    CPngSliderBar* SliderBar(int nId) const;
    const CMsLightEdit& Edit() const { return m_edit; }
    // The text printed right of a slider for the value the edit holds.
    QString ValueText(int nId) const;

protected:
    void customEvent(QEvent* pEvent) override;
    void paintEvent(QPaintEvent*) override;
    void moveEvent(QMoveEvent* pEvent) override;

private:
    struct CSliderRow {
        int nId;
        const char* pszCaption; // null: numbered value slider
        CPngSliderBar* pBar = nullptr;
    };
    void BuildControls();
    void FillLists();
    void NameControls();
    void PlaceBackgrounds();
    void ShowProfile() override;
    void ShowEdit();
    // The sliders the effect shows, stacked from the top of the slider place.
    void StackSliders();
    void Commit(const CMsLightEdit& edit);
    void Preview();
    const CLightEffect* CurrentEffect() const;
    bool SliderShown(int nId) const;
    int SliderValue(int nId) const;

    const CGlobalVar& m_var;
    std::unique_ptr<ISessionUi> m_pUi;
    CMsLightEdit m_edit;
    std::vector<CLightEffect> m_vEffects;
    CComboBtn* m_pList = nullptr;
    CComboBtn* m_pChoice = nullptr;
    std::array<CColorBtnDlg*, Lighting::kSigSwatches> m_apSwatches{};
    CPngBtn* m_pOption = nullptr;
    CPngBtn* m_pUp = nullptr;
    CPngBtn* m_pDown = nullptr;
    std::array<CSliderRow, kSliders> m_aRows;
    int m_nDirectionTop = 0;
    QImage m_imgMain;
    QImage m_imgBkg;
};
