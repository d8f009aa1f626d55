#include "panels/KBColorDlg.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "config/FunctionNames.h"
#include "config/Log.h"
#include "config/TextCatalogue.h"
#include "panels/KBColorAccessible.h"
#include "platform/WndMessageIds.h"
#include "session/Lighting.h"
#include "session/Session.h"
#include "widgets/SkinImage.h"
#include "widgets/WndMessage.h"

namespace {
// The panel's size while its picture is missing: the configured place, when it has one.
QSize PlaceSize(const RECT& rc) {
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    return w > 0 && h > 0 && w <= 4096 && h <= 4096 ? QSize(w, h) : QSize(674, 185);
}

QColor FromColorRef(uint32_t clr, int nAlpha = 255) {
    return QColor(int(clr & 0xFF), int(clr >> 8 & 0xFF), int(clr >> 16 & 0xFF), nAlpha);
}
} // namespace

CKBColorDlg::CKBColorDlg(QWidget* pParent, const CGlobalVar& var)
    : CAnimatedPanel(pParent, "CKBColorDlg", PlaceSize(var.Dev.Kb.rcKB)), m_var(var),
      m_vMarks(kKeyMarks, false) {
    // The picture is a panel of keys to screen readers (KBColorAccessible.cpp).
    InstallKbPictureAccessible();
    setAccessibleName(QString::fromStdString(Txt("tc_lx_kb_picture")));
    setMouseTracking(true);
    m_ptOrigin = QPoint(var.Dev.Kb.rcKB.left, var.Dev.Kb.rcKB.top);
    m_vKeys = KeyboardPicture::KeyOutlines(var);
    m_vColours.assign(m_vKeys.size(), 0);
    // Pictures that draw lit keys fully show untouched keys at full level.
    m_anim.SetRestLevel(var.Dev.Kb.KbDrawType == 1 ? 255 : 200);
    m_anim.Seed(uint32_t(QDateTime::currentMSecsSinceEpoch()));
    // The fastest breathing steps every few milliseconds.
    SetPreciseFrames();
    LoadImages();
    SetAnimatorKeys();
}

CKBColorDlg::~CKBColorDlg() {
    ForgetKbKeyAccessibles(this);
}

std::string CKBColorDlg::KeyName(int nKey) const {
    if (nKey < 0 || nKey >= KeyCount())
        return {};
    std::string str = GetFunName(m_var.Dev.Keys.g_defKEY[nKey].Main, m_var);
    return str.empty() ? "Key " + std::to_string(nKey + 1) : str;
}

int CKBColorDlg::KeyAtPanelPoint(QPoint pt) const {
    return KeyboardPicture::KeyAt(m_vKeys, ToKeyTable(pt));
}

void CKBColorDlg::SetAnimatorKeys() {
    std::vector<CKbAnimator::CKey> v;
    for (int i = 0; i < int(m_vKeys.size()); ++i) {
        const QRect rc = KeyRect(i);
        // Modifier keys keep their code as the modifier's key, the left ones as the generic
        // Shift, Ctrl and Alt codes.
        const KeyFun& kf = m_var.Dev.Keys.g_defKEY[i].Main;
        int nVk = kf.byVk != 0 ? kf.byVk : kf.byModVk;
        if (nVk >= 16 && nVk <= 18)
            nVk = nVk == 16 ? 160 : nVk == 17 ? 162 : 164;
        v.push_back({nVk, rc.left(), rc.top(), rc.right() + 1, rc.bottom() + 1});
    }
    m_anim.SetKeys(std::move(v), width(), height());
}

void CKBColorDlg::SetPreview(const CKbPreviewBlock& block) {
    if (block.Empty()) {
        // An effect without a preview: dark keys until the playing one's next frame.
        update();
        return;
    }
    if (!m_anim.SetBlock(block))
        return;
    update();
    StartFrames(m_anim.Interval());
    m_bReacting = m_anim.IsReacting();
}

void CKBColorDlg::OnPreviewKey(int nVk) {
    // Only the latest presses are kept: a long session of typing must not grow the list.
    constexpr size_t kKept = 64;
    if (m_vPreview.size() >= kKept)
        m_vPreview.erase(m_vPreview.begin());
    m_vPreview.push_back(nVk);
    m_anim.KeyPressed(nVk);
    update();
}

void CKBColorDlg::resizeEvent(QResizeEvent* pEvent) {
    CPanelBase::resizeEvent(pEvent);
    // The ripple ends when it covers the picture.
    m_anim.SetArea(width(), height());
}

void CKBColorDlg::OnFrame(int nSteps) {
    // Steps faster than the screen shows them (the fastest breathing steps every 3 ms) are
    // all computed, and drawn once.
    for (int i = 0; i < nSteps; ++i)
        m_anim.Step();
    update();
}

void CKBColorDlg::LoadImages() {
    const std::string strDir = GetSkinDir(m_var);
    const QImage img = LoadSkinImage(strDir, kPicture);
    const QSize sz = img.isNull() ? PlaceSize(m_var.Dev.Kb.rcKB) : img.size();
    // The background piece shows through the picture's transparent parts.
    const QImage imgBkg = CutImagePiece(LoadSkinImage(strDir, kBackground), QRect(m_ptOrigin, sz));
    m_imgPicture = QImage(sz, QImage::Format_ARGB32_Premultiplied);
    m_imgPicture.fill(Qt::transparent);
    QPainter p(&m_imgPicture);
    if (!imgBkg.isNull())
        p.drawImage(0, 0, imgBkg);
    if (!img.isNull())
        p.drawImage(0, 0, img);
    resize(sz);
}

void CKBColorDlg::ReloadSkin() {
    LoadImages();
    update();
}

void CKBColorDlg::SetPictureMode(int nMode) {
    m_nMode = nMode == PICTURE_COLOURS ? PICTURE_COLOURS : PICTURE_KEYS;
    CancelSelection();
    m_bPressed = false;
    update();
}

QPoint CKBColorDlg::ToPanel(POINT pt) const {
    return QPoint(pt.x, pt.y) - m_ptOrigin;
}

POINT CKBColorDlg::ToKeyTable(QPoint pt) const {
    const QPoint q = pt + m_ptOrigin;
    return POINT{q.x(), q.y()};
}

QRect CKBColorDlg::KeyRect(int nKey) const {
    if (nKey < 0 || nKey >= int(m_vKeys.size()))
        return QRect();
    const KeyboardPicture::CKeyOutline& key = m_vKeys[size_t(nKey)];
    QRect rc(ToPanel(POINT{key.rc.left, key.rc.top}),
             ToPanel(POINT{key.rc.right - 1, key.rc.bottom - 1}));
    for (const POINT& pt : key.vPolygon)
        rc |= QRect(ToPanel(pt), QSize(1, 1));
    return rc;
}

uint32_t CKBColorDlg::KeyColour(int nKey) const {
    return nKey >= 0 && nKey < int(m_vColours.size()) ? m_vColours[size_t(nKey)] : 0;
}

void CKBColorDlg::Reload(const Profile& pro) {
    CPanelBase::Reload(pro);
    ShowProfile(pro);
}

void CKBColorDlg::OnSessionChange(const CSessionChange& change) {
    CPanelBase::OnSessionChange(change);
    if ((change.eWhat == ESessionChange::Lighting ||
         change.eWhat == ESessionChange::CurrentProfile) &&
        Session() && Session()->Current())
        ShowProfile(*Session()->Current());
}

void CKBColorDlg::ShowProfile(const Profile& pro) {
    const KbSettings& kb = pro.Kb;
    m_bPerKey = kb.nKbLedEffect == Lighting::PerKeyEffect(m_var) && kb.nKbLedEffect >= 0;
    // A group number the profile should not hold shows no colours rather than another
    // group's.
    const bool bGroup = kb.wColorGroup < KB_COLOR_GROUPS;
    for (size_t i = 0; i < m_vColours.size(); ++i) {
        const int nSlot = Lighting::KeyColourSlot(m_var, int(i));
        m_vColours[i] = bGroup && nSlot >= 0 ? kb.GroupColor[kb.wColorGroup][nSlot] : 0;
    }
    // The rectangle was begun under the other effect's rules.
    if (!m_bPerKey)
        CancelSelection();
    update();
}

void CKBColorDlg::SetHover(int nKey) {
    if (nKey == m_nHover)
        return;
    m_nHover = nKey;
    std::string strDesc;
    if (nKey >= 0)
        strDesc = KeyName(nKey);
    setAccessibleDescription(QString::fromStdString(strDesc));
    update();
}

void CKBColorDlg::CancelSelection() {
    if (!m_bSelecting)
        return;
    m_bSelecting = false;
    update();
}

void CKBColorDlg::ReportClick(int nKey) {
    if (nKey >= 0)
        PostWndMessage(window(), WM_KB_KEY_CLICKED, static_cast<uintptr_t>(nKey), 0);
}

void CKBColorDlg::mouseMoveEvent(QMouseEvent* pEvent) {
    const QPoint pt = pEvent->position().toPoint();
    // While the button is held the picture keeps the mouse, so leaving it shows here.
    if (!rect().contains(pt)) {
        SetHover(-1);
        if (m_bSelecting) {
            CancelSelection();
            m_bPressed = false;
        }
        return;
    }
    SetHover(KeyboardPicture::KeyAt(m_vKeys, ToKeyTable(pt)));
    if (m_bSelecting && pt != m_ptCur) {
        m_ptCur = pt;
        m_bMoved = m_bMoved || pt != m_ptStart;
        update();
    }
}

void CKBColorDlg::leaveEvent(QEvent* pEvent) {
    CPanelBase::leaveEvent(pEvent);
    SetHover(-1);
    if (m_bSelecting) {
        CancelSelection();
        m_bPressed = false;
    }
}

void CKBColorDlg::mousePressEvent(QMouseEvent* pEvent) {
    if (pEvent->button() != Qt::LeftButton)
        return;
    const QPoint pt = pEvent->position().toPoint();
    m_bPressed = true;
    if (m_nMode == PICTURE_COLOURS && m_bPerKey) {
        m_bSelecting = true;
        m_bMoved = false;
        m_ptStart = m_ptCur = pt;
    }
    update();
}

void CKBColorDlg::mouseReleaseEvent(QMouseEvent* pEvent) {
    if (pEvent->button() != Qt::LeftButton || !m_bPressed)
        return;
    m_bPressed = false;
    const QPoint pt = pEvent->position().toPoint();
    update();
    if (!rect().contains(pt)) {
        CancelSelection();
        return;
    }
    if (!m_bSelecting) {
        ReportClick(KeyboardPicture::KeyAt(m_vKeys, ToKeyTable(pt)));
        return;
    }
    m_bSelecting = false;
    LogPrint("%s", kReleaseLog);
    const KeyboardPicture::CPick pick =
        KeyboardPicture::Release(m_vKeys, ToKeyTable(m_ptStart), ToKeyTable(pt), m_bMoved);
    if (pick.bClick) {
        ReportClick(pick.nKey);
        return;
    }
    // The keys go by pointer: sent, not posted, so the array outlives the handling.
    const std::vector<int> vKeys = pick.vKeys;
    SendWndMessage(window(), WM_KB_KEYS_SELECTED, vKeys.size(),
                   reinterpret_cast<intptr_t>(vKeys.data()));
}

void CKBColorDlg::PaintKey(QPainter& p, int nKey, const QColor& clr, bool bFill) const {
    const KeyboardPicture::CKeyOutline& key = m_vKeys[size_t(nKey)];
    QPainterPath path;
    if (!key.vPolygon.empty()) {
        QPolygonF poly;
        for (const POINT& pt : key.vPolygon)
            poly << QPointF(ToPanel(pt));
        path.addPolygon(poly);
        path.closeSubpath();
    } else {
        path.addRoundedRect(QRectF(KeyRect(nKey)).adjusted(1, 1, 0, 0), 3, 3);
    }
    if (bFill) {
        p.fillPath(path, clr);
    } else {
        p.strokePath(path, QPen(clr, 2.0));
    }
}

void CKBColorDlg::PaintPreview(QPainter& p) const {
    // [KB] FrameKey chooses the look here too; the level is how strongly the key shows. Plain
    // keys are drawn as rectangles without smoothing: a frame may come every few milliseconds.
    const bool bFrame = m_var.Dev.Kb.FrameKey != 0;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < int(m_vKeys.size()) && i < m_anim.KeyCount(); ++i) {
        const uint32_t clr = m_anim.Colour(i);
        const int nLevel = m_anim.Level(i);
        if (clr == 0 || nLevel <= 0)
            continue;
        const QColor c = FromColorRef(clr, nLevel);
        if (!m_vKeys[size_t(i)].vPolygon.empty()) {
            p.setRenderHint(QPainter::Antialiasing, true);
            PaintKey(p, i, c, !bFrame);
            p.setRenderHint(QPainter::Antialiasing, false);
        } else if (bFrame) {
            p.setPen(QPen(c, 2.0));
            p.setBrush(Qt::NoBrush);
            p.drawRect(KeyRect(i).adjusted(1, 1, -1, -1));
        } else {
            p.fillRect(KeyRect(i).adjusted(1, 1, 0, 0), c);
        }
    }
    p.restore();
}

void CKBColorDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, m_imgPicture);
    p.setRenderHint(QPainter::Antialiasing, true);
    const KbDesc& kb = m_var.Dev.Kb;
    const int nKeys = int(m_vKeys.size());
    if (HasPreview()) {
        PaintPreview(p);
    } else if (m_nMode == PICTURE_COLOURS) {
        // [KB] FrameKey chooses the look: a frame in the key's colour, or the key filled.
        const bool bFrame = kb.FrameKey != 0;
        for (int i = 0; i < nKeys; ++i)
            if (const uint32_t clr = KeyColour(i); clr != 0)
                PaintKey(p, i, FromColorRef(clr, bFrame ? 255 : 200), !bFrame);
    } else {
        for (int i = 0; i < nKeys && i < kKeyMarks; ++i)
            if (m_vMarks[size_t(i)])
                PaintKey(p, i, FromColorRef(kb.ClrKeyHasFunc), false);
    }
    if (m_nHover >= 0 && m_nHover < nKeys) {
        const bool bDown = m_bPressed && !m_bSelecting;
        PaintKey(p, m_nHover, FromColorRef(bDown ? kb.ClrKeyDn : kb.ClrKeyOv, 110), true);
    }
    if (m_bSelecting && m_bMoved) {
        const QRect rc = QRect(m_ptStart, m_ptCur).normalized();
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(FromColorRef(kb.ClrKeyOv), 1, Qt::DashLine));
        p.setBrush(FromColorRef(kb.ClrKeyOv, 40));
        p.drawRect(rc);
    }
    if (m_var.FrameDebug) {
        p.setPen(QColor(255, 0, 0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}
