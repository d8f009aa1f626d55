#pragma once
// CPadMarkDlg: the picture of the mouse pad. With a light mask (pd_mk.skn) it plays the light
// effect the pad lighting panel describes (SetPreview) on the pad's lit edge: the edge is a
// ring of cells (CPadRing, from the pad description's corner points and strip width), every
// lit pixel of the mask belongs to its nearest cell, and each frame gives every cell its light.
// A press on the picture drags the main window, as a press on its background does.
#include <QImage>
#include <QRegion>
#include <vector>

#include "config/GlobalVar.h"
#include "panels/AnimatedPanel.h"
#include "preview/PadAnimator.h"
#include "preview/PadRing.h"
#include "preview/PreviewBlock.h"
#include "preview/PreviewCanvas.h"

class CPadMarkDlg : public CAnimatedPanel {
    Q_OBJECT
public:
    static constexpr const char* kPicture = "pad_nr.png";
    static constexpr const char* kMask = "pd_mk.skn";
    static constexpr const char* kBackground = "main_nr.png";
    static constexpr const char* kMaskSizeText = "the size of pd_mk is not equals m_imgNormal";
    static constexpr const char* kMaskMissingText = "pd_mk is not exist";

    // Reads the skin and the pad description from var, which must outlive the panel.
    // Loading problems are told at once.
    CPadMarkDlg(QWidget* pParent, const CGlobalVar& var);

    // Plays the block from its first frame: copies it, forgets every cell's state, draws the
    // first frame at once and, with an interval above 0, the next ones every interval
    // milliseconds. No frames are computed while the panel is frozen (IsFrozen).
    void SetPreview(const CPreviewBlock& block);
    int FrameCount() const { return m_anim.FrameCount(); }
    const CPadAnimator& Animator() const { return m_anim; }
    const CPadRing& Ring() const { return m_ring; }
    bool HasLightMask() const { return m_canvas.Width() > 0; }
    // The picture with the current frame's lights.
    const QImage& FrameImage() const { return m_imgFrame; }
    // The current frame's light of each cell.
    const std::vector<uint32_t>& CellLights() const { return m_vCellLight; }

    void ReloadSkin() override;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;

private:
    void LoadImages();
    void LoadMask(const QImage& imgPicture);
    void OnFrame(int nSteps) override;
    void NextFrame();
    // Where the lit pixels are (a ring leaves most of the picture unlit, and each frame
    // repaints only this).
    QRegion LitRegion() const;

    const CGlobalVar& m_var;
    QImage m_imgNormal; // the picture over the background piece
    QImage m_imgFrame;
    bool m_bFrameOpaque = false;
    CPadRing m_ring;
    CPadAnimator m_anim;
    CPreviewCanvas m_canvas;
    std::vector<uint32_t> m_vCellLight;
    QRegion m_rgnLit; // the lit pixels, in picture pixels
};
