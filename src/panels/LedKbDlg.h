#pragma once
// CLedKbDlg_816Std: the keyboard's lighting. An effect list, the colour-group list, the main
// colour and six further swatches, the brush and fill swatches of per-key colouring, an option
// box, the speed and brightness sliders and a direction pair. Each effect shows only the
// controls it has. Every gesture becomes one of the session's keyboard lighting operations
// (SetKeyboardLight, SelectColourGroup, ToggleKeyColour, PaintKeys, FillKeys), which keep the
// rules; the panel asks for the apply the operation returns and shows the profile again.
//
// In the per-key effect the keyboard picture is switched to colour mode, and the keys it
// reports (a click, or a rectangle of keys) are painted with the brush colour.
//
// While it is shown, every change and load describes the effect to the keyboard picture as a
// preview block (the sink the window sets); hidden, it hands over the no-lights block.
#include <QImage>
#include <QRect>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "panels/LedDlg.h"
#include "preview/KbPreviewBlock.h"
#include "preview/KbPreviewBuilder.h"
#include "session/Lighting.h"

class CColorBtnDlg;
class CComboBtn;
class CGlobalVar;
class CPngBtn;
class CPngSliderBar;
class ISessionUi;
struct CKeyEditResult;

class CLedKbDlg_816Std : public CLedDlg {
    Q_OBJECT
public:
    enum : int { ID_EFFECT = 1, ID_GROUP = 2, ID_OPTION = 3, ID_DIR1 = 4, ID_DIR2 = 5 };
    enum : int { ID_SPEED = 148, ID_BRIGHTNESS = 149 };
    static constexpr int kWidth = 245;
    static constexpr int kHeight = 360;
    static constexpr int kTrackLength = 175;
    static constexpr QRect kEffectRect{20, 28, 149, 21};
    static constexpr QRect kGroupRect{20, 74, 149, 21};
    static constexpr QPoint kFirstSwatch{20, 120};
    static constexpr QSize kSwatchSize{21, 20};
    static constexpr int kSwatchGap = 6;
    static constexpr QPoint kBrushPos{20, 166};
    static constexpr QPoint kFillPos{120, 166};
    static constexpr QPoint kOptionPos{20, 198};
    static constexpr QPoint kSpeedPos{20, 238};
    static constexpr QPoint kBrightnessPos{20, 282};
    static constexpr QRect kDir1Rect{20, 326, 29, 20};
    static constexpr QRect kDir2Rect{69, 326, 29, 20};

    using KbPreviewSink = std::function<void(const CKbPreviewBlock&)>;

    CLedKbDlg_816Std(QWidget* pParent, const CGlobalVar& var);
    ~CLedKbDlg_816Std() override;

    void SetKbPreviewSink(KbPreviewSink fn);

    // Messages 1153 (wParam = key index) and 1154 (wParam = number of keys, lParam = pointer
    // to that many int key indices, valid during the call) of the keyboard picture in colour
    // mode, passed on by the main window.
    void OnPictureMessage(uint32_t nMsg, uintptr_t wParam, intptr_t lParam);

    void Retext() override;
    void ReloadSkin() override;

    // The controls (null when the skin lacks their images).
    CComboBtn* EffectList() const { return m_pEffects; }
    CComboBtn* GroupList() const { return m_pGroups; }
    CColorBtnDlg* Swatch(int i) const;
    CColorBtnDlg* BrushSwatch() const { return m_pBrush; }
    CColorBtnDlg* FillSwatch() const { return m_pFill; }
    CPngBtn* OptionBox() const { return m_pOption; }
    CPngBtn* DirectionButton(int nDirection) const;
    CPngSliderBar* SliderBar(int nId) const;
    // What the panel shows.
    const CKbLightEdit& Edit() const { return m_edit; }
    uint32_t BrushColour() const { return m_dwBrush; }
    // The colour the per-key keys last got from the fill swatch; 0 is "none".
    uint32_t FillColour() const { return m_dwFill; }

protected:
    void customEvent(QEvent* pEvent) override;
    void paintEvent(QPaintEvent*) override;
    void moveEvent(QMoveEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;
    void hideEvent(QHideEvent* pEvent) override;

private:
    void BuildControls();
    void FillLists();
    void NameControls();
    void PlaceBackgrounds();
    void ShowProfile() override;
    void ShowEdit();
    bool IsPerKey() const;
    // The profile is in the per-key effect with a group the keyboard lets the user edit.
    bool KeysPaintable() const;
    const CLightEffect* CurrentEffect() const;
    // The picture draws key colours while the per-key effect is shown, else it picks keys.
    void SyncPictureMode();
    // Hands the shown effect to the picture (the per-key effect shows no preview of its own:
    // the picture shows the keys' colours).
    void SendKbPreview();
    // The user's gestures; each ends with the profile shown again.
    void Commit(const CKbLightEdit& edit);
    void Finish(const CKeyEditResult& r);
    void OnEffectChosen(int nEffect);
    void OnGroupChosen(int nGroup);
    void OnPaintColour(intptr_t nWhich, uint32_t dwColour);
    void OnKeyClicked(int nKey);
    void OnKeysSelected(const int* pKeys, int nCount);

    const CGlobalVar& m_var;
    std::unique_ptr<ISessionUi> m_pUi;
    CKbLightEdit m_edit;
    std::vector<CLightEffect> m_vEffects;
    std::vector<int> m_vGroups;
    uint32_t m_dwBrush = 0;
    uint32_t m_dwFill = 0;
    int m_nPictureMode = -1; // what the window was last told: 1 colours, 0 keys
    CComboBtn* m_pEffects = nullptr;
    CComboBtn* m_pGroups = nullptr;
    std::array<CColorBtnDlg*, Lighting::kKbColours> m_apSwatches{};
    CColorBtnDlg* m_pBrush = nullptr;
    CColorBtnDlg* m_pFill = nullptr;
    CPngBtn* m_pOption = nullptr;
    CPngBtn* m_pDir1 = nullptr;
    CPngBtn* m_pDir2 = nullptr;
    CPngSliderBar* m_pSpeed = nullptr;
    CPngSliderBar* m_pBrightness = nullptr;
    QImage m_imgMain;
    QImage m_imgBkg;
    KbPreviewSink m_fnKbPreview;
    CKbRandom m_rnd;
};
