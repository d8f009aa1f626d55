#pragma once
// The mouse's report rate (tab 3): one skinned list of the rates the current mode offers.
// Choosing one hands it to the session's SetReportRate and asks for the mouse apply; a rate
// the mouse reports after its own button changed it goes to the session too, and the list
// shows whatever the profile then holds.
#include <QImage>
#include <QRect>
#include <memory>

#include "panels/PanelBase.h"

class CComboBtn;
class CGlobalVar;
class ISessionUi;

class CRateDlg : public CPanelBase {
    Q_OBJECT
public:
    enum : int { ID_RATE = 1 };
    static constexpr int kWidth = 245;
    static constexpr int kHeight = 124;
    // (30, 60) - (219, 85), right and bottom outside.
    static constexpr QRect kComboRect{30, 60, 189, 25};
    static constexpr const char* kComboNr = "combo_nr.png";
    static constexpr const char* kComboOv = "combo_ov.png";
    // The combo's lists: the sensor's rates, and the gun firmware's second mode's.
    static constexpr int kListRates = 0;
    static constexpr int kListPubg = 1;

    CRateDlg(QWidget* pParent, const CGlobalVar& var);
    ~CRateDlg() override;

    void Reload(const Profile& pro) override;
    void OnSessionChange(const CSessionChange& change) override;
    void Retext() override;
    void ReloadSkin() override;

    // The device's rate code 1..4 after its own button changed it.
    void SetRateCode(int nCode);
    // The window's choice of the second list (mode index 1 of gun firmware).
    void SetAlternative(bool bOn);

    CComboBtn* Combo() const { return m_pCombo; }

protected:
    void customEvent(QEvent* pEvent) override;
    void paintEvent(QPaintEvent*) override;
    void moveEvent(QMoveEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;

private:
    void BuildCombo();
    void FillLists();
    void PlaceBackgrounds();
    // The list shows the current mode's rate (the default rate when the list lacks it).
    void ShowProfile();
    // The rate's entry of the list in use, else the default rate's, else none.
    void SelectRate(uint32_t dwRate);
    void OnChosen(uint32_t dwRate);

    const CGlobalVar& m_var;
    std::unique_ptr<ISessionUi> m_pUi;
    CComboBtn* m_pCombo = nullptr;
    QImage m_imgMain; // the main window's background
    QImage m_imgBkg;  // its part under the panel
};
