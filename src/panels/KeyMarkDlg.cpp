#include "panels/KeyMarkDlg.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "config/Log.h"
#include "config/TextCatalogue.h"
#include "platform/MessageBox.h"
#include "widgets/AccessibleRole.h"
#include "widgets/PngBtn.h"
#include "widgets/SkinImage.h"
#include "widgets/SkinWidgetFactory.h"

namespace {
// The panel's size while its picture is missing.
const QSize kNoPictureSize(360, 380);
// Largest key mark side taken from the description; anything larger is a typing error.
constexpr int kMaxMarkSide = 4096;

// MarkN as a rectangle of the picture; empty when the description's rectangle is empty or
// absurd.
QRect MarkRect(const RECT& rc) {
    const int64_t w = int64_t(rc.right) - rc.left, h = int64_t(rc.bottom) - rc.top;
    if (w <= 0 || h <= 0 || w > kMaxMarkSide || h > kMaxMarkSide)
        return QRect();
    return QRect(rc.left, rc.top, static_cast<int>(w), static_cast<int>(h));
}
} // namespace

CKeyMarkDlg::CKeyMarkDlg(QWidget* pParent, const CGlobalVar& var)
    : CAnimatedPanel(pParent, "CKeyMarkDlg", kNoPictureSize), m_var(var) {
    SetAccessible(this, QAccessible::Graphic, Txt("tc_lx_ms_picture"));
    LoadImages();
    RefreshMarks();
}

void CKeyMarkDlg::ReloadSkin() {
    LoadImages();
    RefreshMarks();
    update();
}

void CKeyMarkDlg::LoadImages() {
    const std::string strDir = GetSkinDir(m_var);
    const QImage imgPicture = LoadSkinImage(strDir, kPicture);
    const QSize sz = imgPicture.isNull() ? kNoPictureSize : imgPicture.size();
    const QImage imgBkg =
        CutImagePiece(LoadSkinImage(strDir, kBackground),
                      QRect(QPoint(m_var.ptMsMarkDlg.x, m_var.ptMsMarkDlg.y), sz));
    m_imgNormal = OverBackground(imgPicture, imgBkg);
    m_imgPressed = OverBackground(LoadSkinImage(strDir, kPressedPicture), imgBkg);
    m_imgSecond = OverBackground(LoadSkinImage(strDir, kSecondPicture), imgBkg);
    resize(sz);
    RefuseSkin(false);
    LoadMask(imgPicture);
    // The current frame's lights stay on the new pictures (rows a taller picture adds are
    // lit from the next frame on).
    m_vRowLight.resize(static_cast<size_t>(m_imgNormal.height()), CPreviewAnimator::kUnlit);
    RebuildFrameImage();
}

void CKeyMarkDlg::LoadMask(const QImage& imgPicture) {
    LoadLightMask(m_var, {kMask, kPicture, kMaskMissingText, kMaskSizeText}, imgPicture,
                  m_imgNormal, m_var.Dev.Ms.ShowEffect, m_canvas);
}

int CKeyMarkDlg::KeyCount() const {
    const SensorCfg* pCfg = m_var.Dev.Ms.pSensorCfg();
    return pCfg ? std::clamp(pCfg->KM, 0, MS_KEY_MAX) : 0;
}

CPngBtn* CKeyMarkDlg::Mark(int nKey) const {
    return nKey >= 0 && nKey < MS_KEY_MAX ? m_aMarks[static_cast<size_t>(nKey)].data() : nullptr;
}

void CKeyMarkDlg::RefreshMarks() {
    const SensorCfg* pCfg = m_var.Dev.Ms.pSensorCfg();
    const int nKeys = KeyCount();
    for (int i = 0; i < MS_KEY_MAX; ++i) {
        QPointer<CPngBtn>& pMark = m_aMarks[static_cast<size_t>(i)];
        const QRect rc = pCfg ? MarkRect(pCfg->Mark[i]) : QRect();
        if (i >= nKeys || rc.isEmpty() || m_imgNormal.isNull()) {
            if (pMark) {
                pMark->ShowHovered(false);
                pMark->hide();
            }
            continue;
        }
        // Pressed looks like hovered: the marks only show, a click on one does nothing.
        if (!pMark) {
            pMark = CreatePngBtnFromPieces(this, kMarkId + i, m_imgNormal, m_imgPressed,
                                           m_imgPressed, rc);
            if (!pMark)
                continue;
            SetAccessible(pMark, QAccessible::Graphic,
                          TxtWith("tc_lx_mark", std::to_string(i + 1)));
            // A mark only shows where the button is: nothing for Tab to stop at.
            pMark->setFocusPolicy(Qt::NoFocus);
        } else {
            pMark->SetImagePieces(m_imgNormal, m_imgPressed, m_imgPressed, rc);
            pMark->setGeometry(rc);
        }
        pMark->SetFrame(m_var.FrameDebug != 0);
        pMark->show();
    }
    Highlight(m_nHighlight);
}

void CKeyMarkDlg::Highlight(int nKey) {
    CPngBtn* pTarget = nKey < KeyCount() ? Mark(nKey) : nullptr;
    if (pTarget && pTarget->isHidden())
        pTarget = nullptr;
    m_nHighlight = pTarget ? nKey : -1;
    // The key panel asks several times a second: only marks that change are redrawn.
    for (const QPointer<CPngBtn>& pMark : m_aMarks)
        if (pMark && pMark->IsHovered() != (pMark == pTarget))
            pMark->ShowHovered(pMark == pTarget);
}

void CKeyMarkDlg::SetView(int nView) {
    m_nView = nView == 1 ? 1 : 0;
    RebuildFrameImage();
    update();
}

void CKeyMarkDlg::SetPreview(const CPreviewBlock& block) {
    m_anim.SetBlock(block);
    NextFrame();
    update();
    StartFrames(block.Interval());
}

void CKeyMarkDlg::OnFrame(int nSteps) {
    // The steps a tick runs past are taken without drawing them.
    for (int i = 1; i < nSteps; ++i)
        m_anim.NextFrame(m_vRowLight.data(), static_cast<int>(m_vRowLight.size()));
    NextFrame();
    // Only the lit pixels change from one frame to the next. Painted at once: a frame is
    // what this tick is for, and waiting for the update event would wake the loop twice.
    // The key marks lie over the picture and show it unlit: what they cover is left out, so
    // they need not paint themselves again for every frame.
    const QRect rcLit = LitRect();
    if (rcLit.isEmpty())
        return;
    QRegion rgn(rcLit);
    for (const QPointer<CPngBtn>& pMark : m_aMarks)
        if (pMark && pMark->isVisible())
            rgn -= pMark->geometry();
    if (!rgn.isEmpty())
        repaint(rgn);
}

void CKeyMarkDlg::NextFrame() {
    m_anim.NextFrame(m_vRowLight.data(), static_cast<int>(m_vRowLight.size()));
    // The lights belong to the first picture: the second view shows its own picture plain.
    if (m_nView == 0 && !m_imgFrame.isNull() && m_canvas.Height() == m_imgFrame.height())
        m_canvas.Paint(m_vRowLight.data(), m_imgFrame.bits(),
                       static_cast<size_t>(m_imgFrame.bytesPerLine()));
}

void CKeyMarkDlg::RebuildFrameImage() {
    const QImage& imgShown = m_nView == 1 ? m_imgSecond : m_imgNormal;
    m_imgFrame = imgShown.copy();
    m_bFrameOpaque = IsOpaque(m_imgFrame);
    // Then the window need not paint its background under each frame first.
    setAttribute(Qt::WA_OpaquePaintEvent, m_bFrameOpaque);
    if (m_nView == 0 && !m_imgFrame.isNull() && m_canvas.Height() == m_imgFrame.height())
        m_canvas.Paint(m_vRowLight.data(), m_imgFrame.bits(),
                       static_cast<size_t>(m_imgFrame.bytesPerLine()));
}

QRect CKeyMarkDlg::LitRect() const {
    const CPreviewCanvas::CBox& box = m_canvas.LitBox();
    if (box.Empty() || m_imgFrame.isNull())
        return QRect();
    const QRect rc(box.nLeft, box.nTop, box.nRight - box.nLeft, box.nBottom - box.nTop);
    if (size() == m_imgFrame.size())
        return rc;
    // A panel of another size shows the picture scaled.
    const double sx = double(width()) / m_imgFrame.width(),
                 sy = double(height()) / m_imgFrame.height();
    return QRectF(rc.x() * sx, rc.y() * sy, rc.width() * sx, rc.height() * sy)
        .toAlignedRect()
        .adjusted(-1, -1, 1, 1);
}

void CKeyMarkDlg::paintEvent(QPaintEvent* pEvent) {
    QPainter p(this);
    // An opaque frame is copied rather than blended: the frames' cost is mostly this copy.
    if (m_bFrameOpaque)
        p.setCompositionMode(QPainter::CompositionMode_Source);
    if (!m_imgFrame.isNull()) {
        if (size() == m_imgFrame.size())
            p.drawImage(pEvent->rect(), m_imgFrame, pEvent->rect());
        else
            p.drawImage(rect(), m_imgFrame);
    }
    if (m_var.FrameDebug) {
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setPen(QColor(255, 0, 0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}
