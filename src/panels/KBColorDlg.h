#pragma once
// CKBColorDlg: the keyboard picture. In function mode it lights the key under the pointer
// and reports a clicked key to the main window (WM_KB_KEY_CLICKED), which opens the key's
// function picker. In colour mode it shows each key's colour of the current colour group and
// passes clicks and, while the per-key effect is chosen, keys picked by a dragged rectangle
// (WM_KB_KEYS_SELECTED) on to the keyboard lighting panel. While a key field captures keys,
// or the light-effect preview reacts to key presses, the window hands those presses here.
//
// The keyboard lighting panel hands over the chosen effect as a block (SetPreview); the picture
// plays it with its own timer, each key in its preview colour at its level, and stands still
// while the window is busy, hidden or minimised. Without a preview (the per-key effect) colour
// mode shows the keys' stored colours.
#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <vector>

#include "config/GlobalVar.h"
#include "panels/AnimatedPanel.h"
#include "preview/KbAnimator.h"
#include "preview/KbPreviewBlock.h"
#include "session/KeyboardPicture.h"

class CKBColorDlg : public CAnimatedPanel {
    Q_OBJECT
public:
    static constexpr int kKeyMarks = 150;
    enum : int { PICTURE_KEYS = 1, PICTURE_COLOURS = 2 };
    // Skin images: the keyboard and the window background under the picture.
    static constexpr const char* kPicture = "keyimg.png";
    static constexpr const char* kBackground = "main_nr.png";
    static constexpr const char* kReleaseLog = "OnLButtonUp: m_bSelecting";

    // Reads the skin, the keyboard description and the key table from var, which must
    // outlive the panel.
    CKBColorDlg(QWidget* pParent, const CGlobalVar& var);
    ~CKBColorDlg() override;

    void SetPictureMode(int nMode);
    int PictureMode() const { return m_nMode; }
    // Marks of keys that have a function of their own (shown in function mode).
    void SetKeyMark(int nKey, bool b) {
        if (nKey >= 0 && nKey < kKeyMarks)
            m_vMarks[static_cast<size_t>(nKey)] = b;
    }
    void ClearKeyMarks() { m_vMarks.assign(kKeyMarks, false); }
    int KeyMarkCount() const {
        int n = 0;
        for (bool b : m_vMarks)
            n += b ? 1 : 0;
        return n;
    }

    // A key being captured for a key field: presses go here as virtual-key codes.
    void SetCapturing(bool b) { m_bCapturing = b; }
    bool IsCapturing() const { return m_bCapturing; }
    void OnCapturedKey(int nVk) { m_vCaptured.push_back(nVk); }
    // The light-effect preview reacting to key presses (set by SetPreview for the effects that
    // react).
    void SetReacting(bool b) { m_bReacting = b; }
    bool IsReacting() const { return m_bReacting; }
    void OnPreviewKey(int nVk);

    // Plays the block from its first frame; an empty block darkens the keys and lets the
    // playing one go on. Layouts of more than KB_PREVIEW_KEYS keys show no preview.
    void SetPreview(const CKbPreviewBlock& block);
    // A preview with lights is being shown.
    bool HasPreview() const { return m_anim.Type() != 0; }
    int FrameCount() const { return m_anim.FrameCount(); }
    const CKbAnimator& Animator() const { return m_anim; }

    const std::vector<int>& CapturedKeys() const { return m_vCaptured; }
    const std::vector<int>& PreviewKeys() const { return m_vPreview; }

    // The key under the pointer, -1 for none.
    int HoveredKey() const { return m_nHover; }
    // Whether a rectangle is being dragged.
    bool IsSelecting() const { return m_bSelecting; }
    // Where key i lies in the panel (its outline's bounding rectangle); empty past the keys.
    QRect KeyRect(int nKey) const;
    int KeyCount() const { return int(m_vKeys.size()); }
    // The key's own name (its default function), as the hover description gives it.
    std::string KeyName(int nKey) const;
    int KeyAtPanelPoint(QPoint pt) const;
    // What a click on the key does (screen readers press keys through this).
    void PressKey(int nKey) { ReportClick(nKey); }
    // A point of the key table's coordinates in panel pixels, and back.
    QPoint ToPanel(POINT pt) const;
    POINT ToKeyTable(QPoint pt) const;
    // The colour key i shows in colour mode (0x00BBGGRR, 0: none).
    uint32_t KeyColour(int nKey) const;

    void Reload(const Profile& pro) override;
    void OnSessionChange(const CSessionChange& change) override;
    void ReloadSkin() override;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void leaveEvent(QEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void OnFrame(int nSteps) override;
    void SetAnimatorKeys();
    void PaintPreview(QPainter& p) const;
    void LoadImages();
    void ShowProfile(const Profile& pro);
    void SetHover(int nKey);
    void CancelSelection();
    void ReportClick(int nKey);
    void PaintKey(QPainter& p, int nKey, const QColor& clr, bool bFill) const;

    const CGlobalVar& m_var;
    int m_nMode = PICTURE_KEYS;
    std::vector<bool> m_vMarks;
    bool m_bCapturing = false;
    bool m_bReacting = false;
    std::vector<int> m_vCaptured, m_vPreview;

    std::vector<KeyboardPicture::CKeyOutline> m_vKeys;
    QPoint m_ptOrigin; // the picture's top-left corner in the key table's coordinates
    QImage m_imgPicture;
    std::vector<uint32_t> m_vColours; // by key: the current colour group's colours
    bool m_bPerKey = false;           // the keyboard's current effect is the per-key one
    int m_nHover = -1;
    bool m_bPressed = false; // the left button went down on the picture
    bool m_bSelecting = false;
    bool m_bMoved = false;
    QPoint m_ptStart, m_ptCur; // panel pixels
    CKbAnimator m_anim;
};
