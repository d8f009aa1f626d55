#include "panels/LedDlg.h"

#include "config/GlobalVar.h"
#include "device/models/DeviceFamily.h"
#include "preview/MsPreviewBuilders.h"
#include "session/Lighting.h"
#include "session/MouseKeys.h"
#include "session/Session.h"
#include "widgets/PngSlider.h"

CLedDlg::CLedDlg(QWidget* pParent, const char* pszName, QSize szPanel)
    : CPanelBase(pParent, pszName, szPanel) {}

void CLedDlg::Reload(const Profile& pro) {
    CPanelBase::Reload(pro);
    ShowProfile();
}

void CLedDlg::OnSessionChange(const CSessionChange& change) {
    CPanelBase::OnSessionChange(change);
    if (change.eWhat == ESessionChange::Lighting)
        ShowProfile();
}

void CLedDlg::SendPreview(const CPreviewBlock& block) {
    if (m_fnPreview)
        m_fnPreview(block);
}

void CLedDlg::PreviewEdit(const CGlobalVar& var, const CMsLightEdit& edit) {
    CMsPreviewChoice choice;
    choice.nEffect = edit.nEffect;
    choice.nSpeed = edit.nSpeed;
    choice.nBrightness = edit.nBrightness;
    choice.bDown = !edit.bUp;
    const int nShown = Lighting::MouseSwatchesShown(var, edit.nEffect);
    for (int i = 0; i < nShown; ++i)
        if ((edit.dwSelected >> i) & 1u)
            choice.vColours.push_back(edit.aColours[i]);
    SendPreview(BuildMsEffectPreview(choice, var.MsFw, var.Dev.Ms.clrEffectTail,
                                     std::size(var.Dev.Ms.clrEffectTail)));
}

void CLedDlg::CommitEdit(const CMsLightEdit& edit, ISessionUi& ui) {
    CSession* pSession = Session();
    const Profile* pPro = pSession ? pSession->Current() : nullptr;
    if (!pPro)
        return;
    const CKeyEditResult r = pSession->SetMouseLight(edit, ui, MouseKeys::EditMode(*pPro));
    if (r.eResult == EKeyEdit::Done && r.nApplyFlag)
        pSession->ApplyNow(FAMILY_MOUSE, r.nApplyFlag);
}

void CLedDlg::ShowSlider(CPngSliderBar* pBar, bool bShown) {
    if (!pBar)
        return;
    pBar->setVisible(bShown);
    if (CPngSlider* pThumb = pBar->Slider())
        pThumb->setVisible(bShown);
}
