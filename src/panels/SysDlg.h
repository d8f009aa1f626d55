#pragma once
// The desktop pointer settings a mouse mode carries (tab 2): pointer speed, enhanced
// precision, wheel lines or one screen per notch, and double-click time. The panel shows the
// current mode's WinPointer; releasing a slider or clicking a tick box hands the whole set,
// as the controls show it, to the session's SetPointer, which keeps the rules, and asks for
// the mouse apply that sends it to the desktop. A setting the desktop has no place for says
// so beside its control.
#include <QImage>
#include <QRect>
#include <array>
#include <memory>

#include "panels/PanelBase.h"
#include "platform/PointerSettings.h"

class CGlobalVar;
class CPngBtn;
class CPngSliderBar;
class ISessionUi;

class CSysDlg : public CPanelBase {
    Q_OBJECT
public:
    // Slider ids (the window messages carry them) and the tick boxes' ids.
    enum : int { ID_SPEED = 129, ID_DBLCLICK = 130, ID_WHEEL = 131, ID_ENHANCE = 1, ID_PAGE = 2 };
    static constexpr int kTrackLength = 185;
    static constexpr int kWidth = 245;
    static constexpr int kHeight = 236;
    static constexpr const char* kThumb = "slider2.png";
    static constexpr const char* kTrack = "bar.png";
    static constexpr const char* kTrackFill = "bar_ov.png";
    static constexpr const char* kMark = "bar_dot.png";
    static constexpr const char* kBoxNr = "Check_nr.png";
    static constexpr const char* kBoxOv = "Check_ov.png";
    static constexpr const char* kBoxDn = "Check_dn.png";

    CSysDlg(QWidget* pParent, const CGlobalVar& var);
    ~CSysDlg() override;

    void Reload(const Profile& pro) override;
    void OnSessionChange(const CSessionChange& change) override;
    void Retext() override;
    void ReloadSkin() override;

    // The controls (null when the skin lacks their images).
    CPngSliderBar* SliderBar(int nId) const;
    CPngBtn* EnhanceBox() const { return m_pEnhance; }
    CPngBtn* PageBox() const { return m_pPage; }
    // The value printed right of a slider.
    int ShownValue(int nId) const;
    // Whether the "not supported" note is shown for a slider's setting (ID_ENHANCE for the
    // enhance box's).
    bool NoteShown(int nId) const;

protected:
    void customEvent(QEvent* pEvent) override;
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent* pEvent) override;
    void moveEvent(QMoveEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;

private:
    struct CSliderRow {
        int nId;
        const char* pszCaption;
        EPointerKey eKey;
        int nTop; // the track's top
        CPngSliderBar* pBar = nullptr;
        int nShown = 0;
    };
    void BuildControls();
    void PlaceBackgrounds();
    // Accessible names (the captions) and the notes of what the desktop cannot set.
    void NameControls();
    // The controls show the current mode's pointer settings.
    void ShowProfile();
    // The user's gesture: the controls' values go to the session, then the profile is shown.
    void StoreEdit();
    CSliderRow* Row(int nId);
    const CSliderRow* Row(int nId) const;
    void UpdateAccessibleValue(const CSliderRow& row);
    bool Supported(EPointerKey eKey) const;
    // Known not to be supported (false while the back-end has not been asked yet).
    bool Unsupported(EPointerKey eKey) const;

    const CGlobalVar& m_var;
    std::unique_ptr<ISessionUi> m_pUi;
    std::array<CSliderRow, 3> m_aRows;
    CPngBtn* m_pEnhance = nullptr;
    CPngBtn* m_pPage = nullptr;
    QImage m_imgMain; // the main window's background
    QImage m_imgBkg;  // its part under the panel
    // What the desktop back-end can set, asked once: a back-end may ask a tool each time.
    mutable std::array<bool, 5> m_abSupported{};
    mutable bool m_bSupportKnown = false;
};
