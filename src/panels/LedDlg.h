#pragma once
// CLedDlg: base of the mouse lighting panels. Besides being a panel it describes the light
// effect it shows as a preview block and hands it to whoever the window set as the sink (the
// mouse picture).
#include <functional>

#include "panels/PanelBase.h"
#include "preview/PreviewBlock.h"

class CPngSliderBar;

class CLedDlg : public CPanelBase {
    Q_OBJECT
public:
    using PreviewSink = std::function<void(const CPreviewBlock&)>;

    CLedDlg(QWidget* pParent, const char* pszName, QSize szPanel);

    void SetPreviewSink(PreviewSink fn) { m_fnPreview = std::move(fn); }

protected:
    void SendPreview(const CPreviewBlock& block);
    // Shows or hides a slider: its track and its thumb, which is a window of the panel too.
    static void ShowSlider(CPngSliderBar* pBar, bool bShown);

private:
    PreviewSink m_fnPreview;
};
