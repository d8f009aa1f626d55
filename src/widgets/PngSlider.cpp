/*
 * Implements the skinned slider pair. CPngSliderBar is the track that paints the background,
 * track, fill and marks; CPngSlider is the thumb, a sibling widget placed over the track in the
 * parent's coordinates. A position is an integer step from m_nMin to m_nMax, and StepPos and
 * StepAt map steps to and from track pixels through the slider geometry helpers and the optional
 * per-step scale. Every thumb move goes through PlaceAt, which also sets the bar's fill. Changes
 * are posted as window messages to the track's parent.
 */
#include "widgets/PngSlider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "config/GlobalVar.h"
#include "platform/MessageBox.h"
#include "widgets/FocusMark.h"
#include "widgets/SkinImage.h"
#include "widgets/SliderGeometry.h"
#include "widgets/WndMessage.h"

// m_nMax is raised to at least nMin, so nMin 5 with nMax 3 gives the one-step range 5..5. The bar
// is told of the thumb before the first placement, so its later move and resize events can
// reposition it.
CPngSlider::CPngSlider(CPngSliderBar* pBar, const QImage& imgThumb, int nId, bool bVertical,
                       int nMin, int nMax)
    : QWidget(pBar ? pBar->parentWidget() : nullptr), m_pBar(pBar), m_imgThumb(imgThumb),
      m_nId(nId), m_bVertical(bVertical), m_nMin(nMin), m_nMax(std::max(nMin, nMax)), m_nPos(nMin) {
    resize(imgThumb.size());
    if (pBar)
        pBar->AttachSlider(this);
    Reposition();
}

// The position is clamped into the new range: position 8 with a new range 0..5 becomes 5. The
// scale positions are left as they are.
void CPngSlider::SetRange(int nMin, int nMax) {
    m_nMin = nMin;
    m_nMax = std::max(nMin, nMax);
    m_nPos = std::clamp(m_nPos, m_nMin, m_nMax);
    Reposition();
}

// Without a bar the track has length zero, so every step maps to pixel 0.
int CPngSlider::TrackLength() const {
    if (!m_pBar)
        return 0;
    return m_bVertical ? m_pBar->height() : m_pBar->width();
}

int CPngSlider::StepPos(int nStep) const {
    return SliderStepPos(TrackLength(), m_nMax - m_nMin, nStep, m_vScale);
}

int CPngSlider::StepAt(int nPixel) const {
    return SliderStepAt(TrackLength(), m_nMax - m_nMin, nPixel, m_vScale);
}

// Both widgets share a parent, so subtracting the bar's origin gives bar coordinates. For example,
// bar x 100 and thumb x 120 with width 10 give pixel 25.
int CPngSlider::CenterPixel() const {
    if (!m_pBar)
        return 0;
    return m_bVertical ? y() + height() / 2 - m_pBar->y() : x() + width() / 2 - m_pBar->x();
}

// Takes a horizontal bar at (100,50) of size 200x10 and a 10x20 thumb. Pixel 300 is clamped to
// 200, so the thumb moves to (295,45) and the fill ends at 200.
void CPngSlider::PlaceAt(int nPixel) {
    if (!m_pBar)
        return;
    nPixel = std::clamp(nPixel, 0, TrackLength());
    const QRect rcBar = m_pBar->geometry();
    if (m_bVertical)
        move(rcBar.left() + (rcBar.width() - width()) / 2, rcBar.top() + nPixel - height() / 2);
    else
        move(rcBar.left() + nPixel - width() / 2, rcBar.top() + (rcBar.height() - height()) / 2);
    m_pBar->SetFillPos(nPixel);
}

void CPngSlider::Reposition() {
    PlaceAt(StepPos(m_nPos - m_nMin));
}

// With a value list, the index selects the entry, and an index outside the list reports 0. Without
// a list, the position is the value.
int CPngSlider::ReportedValue(int nPos) const {
    if (!m_vList.empty()) {
        if (nPos < 0 || nPos >= static_cast<int>(m_vList.size()))
            return 0;
        return m_vList[static_cast<size_t>(nPos)];
    }
    return nPos;
}

int CPngSlider::Value() const {
    if (m_nPos < m_nMin || m_nPos > m_nMax)
        return 0;
    return ReportedValue(m_nPos);
}

// The value goes through uint32_t so a negative value reaches wParam as its 32-bit pattern: -1
// becomes 0xFFFFFFFF. The slider id goes in lParam.
void CPngSlider::Post(uint32_t nMsg, int nValue) {
    QWidget* pTarget = m_pBar ? m_pBar->parentWidget() : parentWidget();
    PostWndMessage(pTarget, nMsg, static_cast<uintptr_t>(static_cast<uint32_t>(nValue)), m_nId);
}

// Clamps, moves the thumb, then reports Value(), which is the list entry when there is a list.
void CPngSlider::SetPos(int nPos, bool bNotify) {
    m_nPos = std::clamp(nPos, m_nMin, m_nMax);
    Reposition();
    if (bNotify)
        Post(WM_SLIDER_FINAL, Value());
}

// With duplicate entries, the first match's index is used. A value not in the list returns without
// a move or a message.
void CPngSlider::SetValue(int nValue, bool bNotify) {
    int nPos = nValue;
    if (!m_vList.empty()) {
        const auto it = std::find(m_vList.begin(), m_vList.end(), nValue);
        if (it == m_vList.end())
            return;
        nPos = static_cast<int>(it - m_vList.begin());
    }
    SetPos(nPos, bNotify);
}

// Keeps at most kMaxList (250) entries. The range is not changed, so the caller must keep it
// matching the list length.
void CPngSlider::SetValueList(const std::vector<int>& vValues) {
    m_vList.assign(vValues.begin(), vValues.begin() + std::min<size_t>(vValues.size(), kMaxList));
}

// A count mismatch only warns. The positions are still stored, cut to 250, and the thumb is placed
// with them.
void CPngSlider::SetScalePositions(const std::vector<int>& vScale) {
    if (static_cast<int>(vScale.size()) != m_nMax - m_nMin + 1)
        PlatformMessageBox("Warning", "CPngSlider::SetScalePos  dwScale and Range unmatch!");
    m_vScale.assign(vScale.begin(), vScale.begin() + std::min<size_t>(vScale.size(), kMaxList));
    Reposition();
    if (m_pBar)
        m_pBar->update();
}

void CPngSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, m_imgThumb);
}

// Global coordinates are recorded because the thumb moves under the cursor, which would shift
// local ones. grabMouse keeps the events coming when the pointer leaves the thumb. Seeding
// m_nLastPosted with the current value means moves within the same step post nothing.
void CPngSlider::mousePressEvent(QMouseEvent* pEvent) {
    if (pEvent->button() != Qt::LeftButton || !m_bDrag)
        return;
    m_bDragging = true;
    m_ptLast = pEvent->globalPosition().toPoint();
    m_nLastPosted = Value();
    grabMouse();
}

// The thumb follows the pointer pixel by pixel, unsnapped. A drag message goes out only when the
// step under its centre yields a new value.
void CPngSlider::mouseMoveEvent(QMouseEvent* pEvent) {
    if (!m_bDragging)
        return;
    const QPoint pt = pEvent->globalPosition().toPoint();
    const int nDelta = m_bVertical ? pt.y() - m_ptLast.y() : pt.x() - m_ptLast.x();
    m_ptLast = pt;
    PlaceAt(CenterPixel() + nDelta);
    const int nValue = ReportedValue(m_nMin + StepAt(CenterPixel()));
    if (nValue != m_nLastPosted) {
        m_nLastPosted = nValue;
        Post(WM_SLIDER_DRAG, nValue);
    }
}

void CPngSlider::mouseReleaseEvent(QMouseEvent* pEvent) {
    if (pEvent->button() != Qt::LeftButton || !m_bDragging)
        return;
    m_bDragging = false;
    releaseMouse();
    const int nPos = m_nMin + StepAt(CenterPixel());
    // The thumb always snaps back onto a step; only a changed value is reported.
    SetPos(nPos, nPos != m_nPos);
}

CPngSliderBar::CPngSliderBar(QWidget* pParent, int nId) : QWidget(pParent), m_nId(nId) {
    // The track is the slider's keyboard place: Tab reaches it, the arrow keys move the
    // thumb a step as a click on the track would.
    setFocusPolicy(Qt::TabFocus);
}

// Keys held with any modifier other than the keypad one go to QWidget. A page is a tenth of the
// range but at least 1, so the range 0..25 pages by 2.
void CPngSliderBar::keyPressEvent(QKeyEvent* pEvent) {
    CPngSlider* pSlider = m_pSlider.data();
    if (!pSlider || !pSlider->IsDragEnabled() || !isEnabled() ||
        (pEvent->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QWidget::keyPressEvent(pEvent);
        return;
    }
    const int nPage = std::max(1, (pSlider->Max() - pSlider->Min()) / 10);
    int nPos = pSlider->Pos();
    switch (pEvent->key()) {
    case Qt::Key_Right:
    case Qt::Key_Up:
        ++nPos;
        break;
    case Qt::Key_Left:
    case Qt::Key_Down:
        --nPos;
        break;
    case Qt::Key_PageUp:
        nPos += nPage;
        break;
    case Qt::Key_PageDown:
        nPos -= nPage;
        break;
    case Qt::Key_Home:
        nPos = pSlider->Min();
        break;
    case Qt::Key_End:
        nPos = pSlider->Max();
        break;
    default:
        QWidget::keyPressEvent(pEvent);
        return;
    }
    NoteKeyboardUse(this);
    nPos = std::clamp(nPos, pSlider->Min(), pSlider->Max());
    // An unchanged position, such as Home at the minimum, posts nothing. SetNoClickMessage
    // suppresses the final message.
    if (nPos != pSlider->Pos())
        pSlider->SetPos(nPos, !m_bNoClickMsg);
}

void CPngSliderBar::focusInEvent(QFocusEvent* pEvent) {
    NoteFocusIn(this, pEvent->reason());
    update();
}

void CPngSliderBar::focusOutEvent(QFocusEvent*) {
    update();
}

void CPngSliderBar::SetTrackImages(const QImage& imgTrack, const QImage& imgFill) {
    m_imgTrack = imgTrack;
    m_imgFill = imgFill;
    update();
}

void CPngSliderBar::SetMarkImage(const QImage& img, int nMarkOffset) {
    m_imgMark = img;
    m_nMarkOffset = nMarkOffset;
    update();
}

// Skips the repaint when the fill is unchanged, since each drag move calls this.
void CPngSliderBar::SetFillPos(int nPixel) {
    if (nPixel != m_nFill) {
        m_nFill = nPixel;
        update();
    }
}

// Needs one mark per step. An empty result from EvenMarkPositions means they do not fit; the
// existing scale is then kept and false is returned.
bool CPngSliderBar::SpreadMarks() {
    CPngSlider* pSlider = m_pSlider.data();
    if (!pSlider)
        return false;
    const bool bVert = pSlider->IsVertical();
    const QSize szMark = m_imgMark.isNull() ? pSlider->size() : m_imgMark.size();
    const int nLen = bVert ? height() : width();
    const int nMark = bVert ? szMark.height() : szMark.width();
    const int nCount = pSlider->Max() - pSlider->Min() + 1;
    std::vector<int> v = EvenMarkPositions(nLen, nMark, nCount);
    if (v.empty()) {
        PlatformMessageBox("Warning", "Scale num too much");
        return false;
    }
    pSlider->SetScalePositions(v);
    return true;
}

// The background image is stretched over the whole bar, while the track image is drawn unscaled at
// the origin. Only the first m_nFill pixels of the fill image are shown.
void CPngSliderBar::paintEvent(QPaintEvent*) {
    QImage img(size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        if (!m_imgBkg.isNull())
            p.drawImage(rect(), m_imgBkg);
        else if (m_clrBkg.isValid())
            p.fillRect(rect(), m_clrBkg);
        const bool bVert = m_pSlider && m_pSlider->IsVertical();
        if (!m_imgTrack.isNull())
            p.drawImage(0, 0, m_imgTrack);
        if (!m_imgFill.isNull() && m_nFill > 0) {
            const QRect rcFill = bVert ? QRect(0, 0, m_imgFill.width(), m_nFill)
                                       : QRect(0, 0, m_nFill, m_imgFill.height());
            p.drawImage(rcFill.topLeft(), m_imgFill, rcFill);
        }
        // Each mark is centred on its scale position shifted by m_nMarkOffset, and centred across
        // the track's thickness.
        if (!m_imgMark.isNull() && m_pSlider) {
            for (int nPos : m_pSlider->ScalePositions()) {
                const int c = nPos + m_nMarkOffset;
                if (bVert)
                    p.drawImage((width() - m_imgMark.width()) / 2, c - m_imgMark.height() / 2,
                                m_imgMark);
                else
                    p.drawImage(c - m_imgMark.width() / 2, (height() - m_imgMark.height()) / 2,
                                m_imgMark);
            }
        }
    }
    QPainter p(this);
    p.drawImage(0, 0, img);
    if (m_bFrame) {
        p.setPen(Qt::red);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (ShowsFocusMark(this))
        DrawFocusMark(p, rect().adjusted(0, 0, -1, -1), ColorFromRef(gVar.Btn_txt_clr_ov));
}

// A left release on the track jumps the thumb to the step under the pointer. The pointer position
// is in bar coordinates, as StepAt expects.
void CPngSliderBar::mouseReleaseEvent(QMouseEvent* pEvent) {
    CPngSlider* pSlider = m_pSlider.data();
    if (pEvent->button() != Qt::LeftButton || !pSlider || !pSlider->IsDragEnabled())
        return;
    const QPoint pt = pEvent->position().toPoint();
    const int nPixel = pSlider->IsVertical() ? pt.y() : pt.x();
    pSlider->SetPos(pSlider->Min() + pSlider->StepAt(nPixel), !m_bNoClickMsg);
}

// The thumb is a sibling, not a child, so it must be moved whenever the track moves or resizes.
void CPngSliderBar::moveEvent(QMoveEvent*) {
    if (m_pSlider)
        m_pSlider->Reposition();
}

void CPngSliderBar::resizeEvent(QResizeEvent*) {
    if (m_pSlider)
        m_pSlider->Reposition();
}
