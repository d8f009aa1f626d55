#include "panels/PadMarkDlg.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "config/Log.h"
#include "platform/MessageBox.h"
#include "widgets/AccessibleRole.h"
#include "widgets/SkinImage.h"

namespace {
// The panel's size while its picture is missing.
const QSize kNoPictureSize(380, 300);

} // namespace

CPadMarkDlg::CPadMarkDlg(QWidget* pParent, const CGlobalVar& var)
    : CAnimatedPanel(pParent, "CPadMarkDlg", kNoPictureSize), m_var(var) {
    SetAccessible(this, QAccessible::Graphic, QStringLiteral("Pad picture"));
    LoadImages();
}

void CPadMarkDlg::ReloadSkin() {
    LoadImages();
    update();
}

void CPadMarkDlg::LoadImages() {
    const PadDesc& pad = m_var.Dev.Pad;
    const std::string strDir = GetSkinDir(m_var);
    const QImage imgPicture = LoadSkinImage(strDir, kPicture);
    const QSize sz = imgPicture.isNull() ? kNoPictureSize : imgPicture.size();
    const QImage imgBkg = CutImagePiece(LoadSkinImage(strDir, kBackground),
                                        QRect(QPoint(pad.ptPadDlg.x, pad.ptPadDlg.y), sz));
    m_imgNormal = OverBackground(imgPicture, imgBkg);
    resize(sz);
    RefuseSkin(false);
    if (!m_ring.Build(pad.ptEft1.x, pad.ptEft1.y, pad.ptEft2.x, pad.ptEft2.y, pad.EftGridW))
        PlatformMessageBox("", CPadRing::kTooManyText);
    // A ring without cells still shows the whole-pad effects: all lit pixels are one cell.
    m_vCellLight.assign(static_cast<size_t>(std::max(m_ring.Count(), 1)), PREVIEW_UNLIT);
    LoadMask(imgPicture);
    m_imgFrame = m_imgNormal.copy();
    m_bFrameOpaque = IsOpaque(m_imgFrame);
    setAttribute(Qt::WA_OpaquePaintEvent, m_bFrameOpaque);
    if (!m_imgFrame.isNull() && m_canvas.Height() == m_imgFrame.height())
        m_canvas.PaintGroups(m_vCellLight.data(), static_cast<int>(m_vCellLight.size()),
                             m_imgFrame.bits(), static_cast<size_t>(m_imgFrame.bytesPerLine()));
}

void CPadMarkDlg::LoadMask(const QImage& imgPicture) {
    m_rgnLit = QRegion();
    if (!LoadLightMask(m_var, {kMask, kPicture, kMaskMissingText, kMaskSizeText}, imgPicture,
                       m_imgNormal, m_var.Dev.Pad.ShowEffect, m_canvas))
        return;
    // Following rows whose runs start and end alike make one band of rectangles: a ring is
    // a few dozen rectangles rather than two per row.
    std::vector<QRect> vRects;
    std::vector<std::pair<int, int>> vRow, vBand;
    int yRow = -1, yBand = 0;
    const auto closeBand = [&](int yEnd) {
        for (const auto& [x, n] : vBand)
            vRects.emplace_back(x, yBand, n, yEnd - yBand);
    };
    const auto endRow = [&] {
        if (vRow == vBand)
            return;
        closeBand(yRow);
        vBand = vRow;
        yBand = yRow;
    };
    m_canvas.ForEachRun([&](int x, int y, int n) {
        if (y != yRow) {
            if (yRow >= 0)
                endRow();
            if (yRow >= 0 && y != yRow + 1) { // an unlit row between
                closeBand(yRow + 1);
                vBand.clear();
            }
            yRow = y;
            vRow.clear();
        }
        vRow.emplace_back(x, n);
    });
    if (yRow >= 0) {
        endRow();
        closeBand(yRow + 1);
    }
    m_rgnLit.setRects(vRects.data(), static_cast<int>(vRects.size()));
    // Which cell each lit pixel shows, worked out once.
    if (m_ring.Count() > 0)
        m_canvas.SetGroups([this](int x, int y) { return m_ring.CellAt(x, y); });
    else
        m_canvas.SetGroups([](int, int) { return 0; });
}

void CPadMarkDlg::SetPreview(const CPreviewBlock& block) {
    m_anim.SetBlock(block);
    NextFrame();
    update();
    StartFrames(block.Interval());
}

void CPadMarkDlg::OnFrame(int nSteps) {
    // The steps a tick runs past are taken without drawing them.
    for (int i = 1; i < nSteps; ++i)
        m_anim.NextFrame(m_vCellLight.data(), static_cast<int>(m_vCellLight.size()));
    NextFrame();
    const QRegion rgn = LitRegion();
    if (!rgn.isEmpty())
        repaint(rgn);
}

void CPadMarkDlg::NextFrame() {
    m_anim.NextFrame(m_vCellLight.data(), static_cast<int>(m_vCellLight.size()));
    if (!m_imgFrame.isNull() && m_canvas.Height() == m_imgFrame.height())
        m_canvas.PaintGroups(m_vCellLight.data(), static_cast<int>(m_vCellLight.size()),
                             m_imgFrame.bits(), static_cast<size_t>(m_imgFrame.bytesPerLine()));
}

QRegion CPadMarkDlg::LitRegion() const {
    if (m_rgnLit.isEmpty() || m_imgFrame.isNull())
        return QRegion();
    if (size() == m_imgFrame.size())
        return m_rgnLit;
    // A panel of another size shows the picture scaled: its lit box then.
    const QRect rc = m_rgnLit.boundingRect();
    const double sx = double(width()) / m_imgFrame.width(),
                 sy = double(height()) / m_imgFrame.height();
    return QRectF(rc.x() * sx, rc.y() * sy, rc.width() * sx, rc.height() * sy)
        .toAlignedRect()
        .adjusted(-1, -1, 1, 1);
}

void CPadMarkDlg::mousePressEvent(QMouseEvent* pEvent) {
    // The picture lies on the main window's background: a press on it drags the window.
    pEvent->ignore();
}

void CPadMarkDlg::paintEvent(QPaintEvent* pEvent) {
    QPainter p(this);
    if (m_bFrameOpaque)
        p.setCompositionMode(QPainter::CompositionMode_Source);
    if (!m_imgFrame.isNull()) {
        // A frame repaints only the lit bands: the box around a ring is mostly unlit.
        if (size() == m_imgFrame.size())
            for (const QRect& rc : pEvent->region())
                p.drawImage(rc, m_imgFrame, rc);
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
