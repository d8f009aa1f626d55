#pragma once
// CKeyMarkDlg: the picture of the mouse beside the key panel. Each button below the key
// count has a key mark, a piece of the picture that shows the button pressed while the key
// panel's pointer rests on its row (Highlight). With a light mask (ms_mk.skn) the panel also
// plays the light effect the lighting panel describes (SetPreview): each frame tints the lit
// pixels of the picture with their row's light colour.
#include <QImage>
#include <QPointer>
#include <array>
#include <vector>

#include "config/GlobalVar.h"
#include "config/MouseDesc.h"
#include "panels/AnimatedPanel.h"
#include "preview/PreviewAnimator.h"
#include "preview/PreviewBlock.h"
#include "preview/PreviewCanvas.h"

class CPngBtn;

class CKeyMarkDlg : public CAnimatedPanel {
    Q_OBJECT
public:
    // Skin images: the picture (first view), the same with the buttons pressed, the second
    // view's picture, the light mask (only its alpha counts) and the window background whose
    // piece under the panel shows through the pictures' transparent parts.
    static constexpr const char* kPicture = "mouse/mouse_nr.png";
    static constexpr const char* kPressedPicture = "mouse/mouse_dn.png";
    static constexpr const char* kSecondPicture = "mouse/mouse2_nr.png";
    static constexpr const char* kMask = "ms_mk.skn";
    static constexpr const char* kBackground = "main_nr.png";
    static constexpr const char* kMaskSizeText = "the size of ms_mk is not equals m_imgNormal";
    static constexpr const char* kMaskMissingText = "ms_mk is not exist";
    // Ids of the key marks: kMarkId + button index.
    static constexpr int kMarkId = 2200;

    // Reads the skin, the mouse description and the switches from var, which must outlive
    // the panel. Loading problems are told at once (see ReloadSkin).
    CKeyMarkDlg(QWidget* pParent, const CGlobalVar& var);

    // 0 shows the first picture, 1 the second view's.
    void SetView(int nView);
    int View() const { return m_nView; }

    // Shows mark nKey pressed and every other mark normal; a negative index or one from the
    // key count on shows none pressed.
    void Highlight(int nKey);
    int Highlighted() const { return m_nHighlight; }
    // Reads the key count and the mark rectangles again and places, shows or hides the marks.
    void RefreshMarks();
    // The mark of button nKey, null when it has none.
    CPngBtn* Mark(int nKey) const;
    int KeyCount() const;

    // Plays the block from its first frame: copies it, draws that frame at once and, with
    // an interval above 0, the next ones every interval milliseconds. Frames are not
    // computed while the panel is frozen (IsFrozen).
    void SetPreview(const CPreviewBlock& block);
    // Frozen (an apply or a colour dialog runs, hidden, minimised), the preview computes no
    // frames and keeps no timer running; it goes on where it stopped.
    // Frames computed for the current block (1 right after SetPreview).
    int FrameCount() const { return m_anim.FrameCount(); }
    const CPreviewAnimator& Animator() const { return m_anim; }
    // Whether a light mask is loaded that the frames can tint.
    bool HasLightMask() const { return m_canvas.Width() > 0; }
    // What the panel draws: the picture with the current frame's lights.
    const QImage& FrameImage() const { return m_imgFrame; }

    void ReloadSkin() override;

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void LoadImages();
    void LoadMask(const QImage& imgPicture);
    void OnFrame(int nSteps) override;
    // Computes the next frame and draws it into the frame image.
    void NextFrame();
    // The frame image anew from the displayed picture and the current lights.
    void RebuildFrameImage();
    QRect LitRect() const;

    const CGlobalVar& m_var;
    int m_nView = 0;
    int m_nHighlight = -1;
    // The pictures, each laid over the background piece.
    QImage m_imgNormal, m_imgPressed, m_imgSecond;
    QImage m_imgFrame;
    bool m_bFrameOpaque = false;
    std::array<QPointer<CPngBtn>, MS_KEY_MAX> m_aMarks{};

    CPreviewAnimator m_anim;
    CPreviewCanvas m_canvas;
    std::vector<uint32_t> m_vRowLight; // the current frame's light of each picture row
};
