#pragma once
// CLedDlg: base of the lighting panels. Besides being a panel it describes the light effect
// it shows as a preview block and hands it to whoever the window set as the sink (the device
// picture), and it builds the controls every lighting panel has the same way.
#include <functional>
#include <string>

#include "panels/PanelBase.h"
#include "preview/PreviewBlock.h"

class CColorBtnDlg;
class CComboBtn;
class CGlobalVar;
class CPngBtn;
class CPngSliderBar;
class ISessionUi;
struct CLightRange;
struct CMsLightEdit;

class CLedDlg : public CPanelBase {
    Q_OBJECT
public:
    using PreviewSink = std::function<void(const CPreviewBlock&)>;

    CLedDlg(QWidget* pParent, const char* pszName, QSize szPanel);

    void SetPreviewSink(PreviewSink fn) { m_fnPreview = std::move(fn); }
    // A profile, mode or device change (Reload) and an edit made here or by velkinctl
    // (ESessionChange::Lighting) both show the profile again.
    void Reload(const Profile& pro) override;
    void OnSessionChange(const CSessionChange& change) override;

protected:
    // Fills the controls from the current profile's lighting.
    virtual void ShowProfile() = 0;
    void SendPreview(const CPreviewBlock& block);
    // The edit's effect as the mouse picture plays it (the selected swatches' colours in
    // order), handed to the sink.
    void PreviewEdit(const CGlobalVar& var, const CMsLightEdit& edit);
    // Stores the edit through the session (the apply it asks for goes out with ApplyNow);
    // the caller shows the profile again afterwards, also after a refusal.
    void CommitEdit(const CMsLightEdit& edit, ISessionUi& ui);
    // Shows or hides a slider: its track and its thumb, which is a window of the panel too.
    static void ShowSlider(CPngSliderBar* pBar, bool bShown);

    // The controls, each a child of this panel (null where the skin lacks its images):
    // an effect or choice list in rc, whatever size the skin's images have;
    CComboBtn* MakeList(int nId, const QRect& rc);
    // a colour swatch in rc of pParent, hidden, opening the free colour panel as nOpenMode
    // says (CColorBtnDlg::OPEN_...) while the window is busy;
    CColorBtnDlg* MakeSwatch(QWidget* pParent, int nIndex, const QRect& rc, int nOpenMode);
    // the option box at pt;
    CPngBtn* MakeTickBox(int nId, QPoint pt, std::function<void()> fnClicked);
    // one of a pair of direction buttons in rc (an empty rc: placed later);
    CPngBtn* MakeRadio(int nId, const QRect& rc, const char* pszNr, const char* pszDn,
                       std::function<void()> fnClicked);
    // a level slider at pt with a track of nTrack pixels over the range, hidden.
    CPngSliderBar* MakeSlider(int nId, QPoint pt, int nTrack, const CLightRange& r);
    // Deletes a slider and its thumb, and forgets it.
    static void DeleteSlider(CPngSliderBar*& pBar);
    static QString Qs(const std::string& str) { return QString::fromStdString(str); }

    // The background belongs to the main window: a press there drags it.
    void mousePressEvent(QMouseEvent* pEvent) override;

private:
    PreviewSink m_fnPreview;
};
