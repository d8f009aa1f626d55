/*
 * Holds the behaviour every lighting panel shares: a Reload and a lighting change from the session
 * both call the subclass's ShowProfile. Previews are built here and passed to the sink from
 * SetPreviewSink, or dropped when none is set. Edits go through the session, which is then asked
 * to apply only when it reports them done with a flag. The Make helpers create skinned controls as
 * children of the panel and return null when the factory cannot build one.
 */
#include "panels/LedDlg.h"

#include <QMouseEvent>

#include "config/GlobalVar.h"
#include "device/models/DeviceFamily.h"
#include "panels/dialogs/ColorBtnDlg.h"
#include "preview/MsPreviewBuilders.h"
#include "session/Lighting.h"
#include "session/MouseKeys.h"
#include "session/Session.h"
#include "widgets/ComboBtn.h"
#include "widgets/PngBtn.h"
#include "widgets/PngSlider.h"
#include "widgets/SkinImage.h"
#include "widgets/SkinWidgetFactory.h"

namespace {

constexpr const char* kListNr = "combo2_nr.png";
constexpr const char* kListOv = "combo2_ov.png";

// A null image or one already of size sz comes back as it is; any other is stretched to sz without
// keeping its aspect, so a 120x22 image placed in a 150x24 rectangle becomes 150x24.
QImage Fitted(const QImage& img, const QSize& sz) {
    if (img.isNull() || img.size() == sz)
        return img;
    return img.scaled(sz, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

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
    // The preview's bDown is the reverse of the edit's bUp.
    choice.bDown = !edit.bUp;
    // Only the swatches the effect shows are looked at, and of those only the ones whose bit is
    // set in dwSelected, in index order: with 3 shown and dwSelected 0b101, colours 0 and 2 go
    // into the preview.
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
    // The edit is stored for the mode that MouseKeys::EditMode picks from the current profile; an
    // apply follows only when the result is Done and carries a nonzero flag.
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

CComboBtn* CLedDlg::MakeList(int nId, const QRect& rc) {
    CComboBtn* p = CreateComboBtn(this, nId, rc.topLeft(), kListNr, kListOv, kListOv);
    if (!p)
        return nullptr;
    // The list has its place whatever size the skin's images have.
    if (p->size() != rc.size()) {
        const QImage imgNr = Fitted(LoadSkinFile(kListNr), rc.size());
        const QImage imgOv = Fitted(LoadSkinFile(kListOv), rc.size());
        p->SetImages(imgNr, imgOv, imgOv);
    }
    p->setGeometry(rc);
    return p;
}

CColorBtnDlg* CLedDlg::MakeSwatch(QWidget* pParent, int nIndex, const QRect& rc, int nOpenMode) {
    auto* p = new CColorBtnDlg(pParent, nIndex);
    p->setGeometry(rc);
    p->SetOpenMode(nOpenMode);
    p->SetDialogKind(CColorBtnDlg::DIALOG_PANEL);
    p->SetBusyWindow(window());
    // Swatches start hidden; each panel shows the ones its effect uses.
    p->hide();
    return p;
}

CPngBtn* CLedDlg::MakeTickBox(int nId, QPoint pt, std::function<void()> fnClicked) {
    PngBtnOptions opt;
    opt.bCheckable = true;
    CPngBtn* p = CreatePngBtn(this, nId, pt, "Check_nr.png", "Check_ov.png", "Check_dn.png", opt);
    if (!p)
        return nullptr;
    p->SetCheckable(true, false);
    connect(p, &CPngBtn::clicked, this, std::move(fnClicked));
    return p;
}

CPngBtn* CLedDlg::MakeRadio(int nId, const QRect& rc, const char* pszNr, const char* pszDn,
                            std::function<void()> fnClicked) {
    PngBtnOptions opt;
    opt.bCheckable = true;
    CPngBtn* p = CreatePngBtn(this, nId, rc.topLeft(), pszNr, pszNr, pszDn, opt);
    if (!p)
        return nullptr;
    p->SetCheckable(true, false);
    // With an empty rc the button keeps the size its images gave it, placed at rc's top left until
    // the caller moves it.
    if (!rc.isEmpty())
        p->setGeometry(rc);
    connect(p, &CPngBtn::clicked, this, std::move(fnClicked));
    return p;
}

CPngSliderBar* CLedDlg::MakeSlider(int nId, QPoint pt, int nTrack, const CLightRange& r) {
    SliderOptions opt;
    opt.strTrack = "bar.png";
    opt.strFill = "bar_ov.png";
    opt.strThumb = "slider2.png";
    opt.strMark = "bar_dot.png";
    opt.nId = nId;
    opt.nMin = r.nMin;
    opt.nMax = r.nMax;
    CPngSliderBar* pBar = CreatePngSlider(this, pt, opt);
    if (!pBar)
        return nullptr;
    // The track takes nTrack pixels of width and keeps the height the factory gave it; the marks
    // are spread after this resize so they span the final width.
    pBar->setGeometry(QRect(pt, QSize(nTrack, pBar->height())));
    pBar->SpreadMarks();
    ShowSlider(pBar, false);
    return pBar;
}

void CLedDlg::DeleteSlider(CPngSliderBar*& pBar) {
    if (!pBar)
        return;
    // The thumb is deleted on its own, before the bar; the reference is then nulled so a second
    // call does nothing.
    delete pBar->Slider();
    delete pBar;
    pBar = nullptr;
}

void CLedDlg::mousePressEvent(QMouseEvent* pEvent) {
    // Ignoring the press lets it go on to the parent, so a press on the panel's bare background
    // reaches the main window.
    pEvent->ignore();
}
