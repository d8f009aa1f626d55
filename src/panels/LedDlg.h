#pragma once
// CLedDlg: base of the mouse lighting panels. Besides being a panel it describes the light
// effect it shows as a preview block and hands it to whoever the window set as the sink (the
// mouse picture).
#include <functional>

#include "panels/PanelBase.h"
#include "preview/PreviewBlock.h"

class CGlobalVar;
class CPngSliderBar;
class ISessionUi;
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

private:
    PreviewSink m_fnPreview;
};
