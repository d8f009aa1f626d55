/*
 * Shows one level of a skinned pop-up menu whose entries live in a MenuExShared object that every
 * level holds a share of. Each window lists, in vEntries order, the valid entries whose parent is
 * the index it was built with. Hovering, Right or a press on an entry with children opens a window
 * of the same class for that entry, and each level keeps at most one open sub-level in m_pSub.
 * Picking an entry without children posts WM_MENUEX_PICK to the owner with the entry's id and the
 * request's kind, then calls DestroyMenuEx.
 */
#include "widgets/menuex/MenuExWnd.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "config/TextCatalogue.h"
#include "widgets/SkinImage.h"
#include "widgets/WndMessage.h"
#include "widgets/menuex/MenuExAccessible.h"
#include "widgets/menuex/MenuExShared.h"

namespace {
// The text is inset by kTextPadX on the left. kArrowSpace is kept free on the right for the
// sub-menu triangle and is never used by the text.
constexpr int kTextPadX = 12;
constexpr int kArrowSpace = 16;
} // namespace

CMenuExWnd::CMenuExWnd(std::shared_ptr<MenuExShared> pShared, int nParentIndex, bool bSub)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint), m_pShared(std::move(pShared)),
      m_bSub(bSub) {
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setFont(m_pShared->req.style.font);
    setWindowTitle(QStringLiteral("VelkinMenuEx"));
    // m_vItems maps a row number to the entry's index in vEntries, so every row lookup below goes
    // through it.
    for (size_t i = 0; i < m_pShared->vEntries.size(); ++i)
        if (m_pShared->vbValid[i] && m_pShared->vEntries[i].nParent == nParentIndex)
            m_vItems.push_back(static_cast<int>(i));

    // A request width of zero or less, and any sub-menu, is widened to fit the widest text. For
    // example, a widest text of 100 px gives 100 + 2*12 + 16 = 140. A larger request width still
    // wins, because of the max.
    int nWidth = m_pShared->req.nWidth;
    if (nWidth <= 0 || bSub) {
        const QFontMetrics fm(font());
        int nText = 0;
        for (int nIndex : m_vItems)
            nText = std::max(nText, fm.horizontalAdvance(QString::fromStdString(
                                        MenuEntryText(m_pShared->vEntries[nIndex]))));
        nWidth = std::max(nWidth, nText + 2 * kTextPadX + kArrowSpace);
    }
    // The item height has a floor of 8, and 2 px is added for the one-pixel border at top and
    // bottom. Five rows of 20 px give a height of 102.
    const int nItemHeight = std::max(8, m_pShared->req.nItemHeight);
    resize(nWidth, nItemHeight * ItemCount() + 2);
    // After the entries: naming the window makes Qt build its accessible view at once.
    InstallMenuExAccessible();
    setAccessibleName(QString::fromStdString(Txt("tc_lx_menu")));
}

CMenuExWnd::~CMenuExWnd() = default;

// Uses the same floor of 8 as the constructor, so painting, hit tests and the size agree. Row n
// starts at y = 1 + n*height, inside the border.
QRect CMenuExWnd::ItemRect(int nRow) const {
    const int nItemHeight = std::max(8, m_pShared->req.nItemHeight);
    return QRect(1, 1 + nRow * nItemHeight, width() - 2, nItemHeight);
}

// at() throws on a row that is out of range, rather than reading past m_vItems.
uint32_t CMenuExWnd::ItemId(int nRow) const {
    return m_pShared->vEntries[static_cast<size_t>(m_vItems.at(static_cast<size_t>(nRow)))]
        .dwItemId;
}

std::string CMenuExWnd::ItemText(int nRow) const {
    return MenuEntryText(
        m_pShared->vEntries[static_cast<size_t>(m_vItems.at(static_cast<size_t>(nRow)))]);
}

bool CMenuExWnd::HasSubMenu(int nRow) const {
    return m_pShared->HasChildren(m_vItems.at(static_cast<size_t>(nRow)));
}

// Returns -1 on the border or outside the window, and callers treat -1 as no row.
int CMenuExWnd::RowAt(const QPoint& pt) const {
    for (int i = 0; i < ItemCount(); ++i)
        if (ItemRect(i).contains(pt))
            return i;
    return -1;
}

void CMenuExWnd::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor clrBkg = ColorFromRef(m_pShared->req.style.clrBkg);
    p.fillRect(rect(), clrBkg);
    // aImages holds normal, hover and pressed at 0..2 for the top level and at 4..6 for sub-menus.
    const size_t nBase = m_bSub ? 4 : 0;
    for (int i = 0; i < ItemCount(); ++i) {
        const QRect rc = ItemRect(i);
        size_t nState = 0; // normal
        QColor clrText = ColorFromRef(m_pShared->req.clrTextNr);
        // A pressed row is drawn as pressed even when it is also hovered.
        if (i == m_nPressed) {
            nState = 2;
            clrText = ColorFromRef(m_pShared->req.clrTextDn);
        } else if (i == m_nHover) {
            nState = 1;
            clrText = ColorFromRef(m_pShared->req.clrTextOv);
        }
        // A missing image leaves normal rows on the background. Only hovered or pressed rows get a
        // lighter fill.
        const QImage& img = m_pShared->aImages[nBase + nState];
        if (!img.isNull())
            p.drawImage(rc, img);
        else if (nState != 0)
            p.fillRect(rc, clrBkg.lighter(140));
        p.setPen(clrText);
        // Long texts end in an ellipsis before the arrow space.
        const QRect rcText = rc.adjusted(kTextPadX, 0, -kArrowSpace, 0);
        const QString str = QString::fromStdString(ItemText(i));
        p.drawText(rcText, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(str, Qt::ElideRight, rcText.width()));
        if (HasSubMenu(i)) {
            // A small triangle marks entries that open a sub-menu.
            const int cx = rc.right() - 9, cy = rc.center().y();
            const QPoint tri[3] = {{cx - 3, cy - 4}, {cx + 2, cy}, {cx - 3, cy + 4}};
            p.setBrush(clrText);
            p.setPen(Qt::NoPen);
            p.drawPolygon(tri, 3);
        }
    }
    // The frame is shrunk by 1, so its right and bottom lines fall inside the window.
    p.setPen(clrBkg.lighter(170));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Repaints only when the hovered row changes.
void CMenuExWnd::SetHover(int nRow) {
    if (nRow == m_nHover)
        return;
    m_nHover = nRow;
    update();
}

void CMenuExWnd::mouseMoveEvent(QMouseEvent* pEvent) {
    const int nRow = RowAt(pEvent->position().toPoint());
    // Acts only when the row changes. Moving onto the border (-1) leaves an open sub-menu in
    // place.
    if (nRow != m_nHover) {
        SetHover(nRow);
        if (nRow >= 0 && HasSubMenu(nRow))
            OpenSub(nRow);
        else if (nRow >= 0)
            CloseSub();
    }
}

void CMenuExWnd::mousePressEvent(QMouseEvent* pEvent) {
    if (!rect().contains(pEvent->position().toPoint())) {
        // A press outside every level of the menu closes it.
        DestroyMenuEx();
        close();
        return;
    }
    m_nPressed = RowAt(pEvent->position().toPoint());
    update();
}

void CMenuExWnd::mouseReleaseEvent(QMouseEvent* pEvent) {
    const int nRow = RowAt(pEvent->position().toPoint());
    // A pick needs the press and the release on the same row. m_nPressed is cleared first, so the
    // row is no longer drawn as pressed.
    const int nPressed = m_nPressed;
    m_nPressed = -1;
    update();
    if (nRow >= 0 && nRow == nPressed)
        ActivateRow(nRow);
}

void CMenuExWnd::leaveEvent(QEvent*) {
    // While a sub-menu is open, the row that opened it stays highlighted.
    if (!m_pSub)
        SetHover(-1);
}

void CMenuExWnd::keyPressEvent(QKeyEvent* pEvent) {
    switch (pEvent->key()) {
    case Qt::Key_Down:
        // Down wraps from the last row to 0, and from no hover (-1) to row 0.
        if (ItemCount() > 0)
            SetHover((m_nHover + 1) % ItemCount());
        break;
    case Qt::Key_Up:
        if (ItemCount() > 0)
            SetHover(m_nHover <= 0 ? ItemCount() - 1 : m_nHover - 1);
        break;
    case Qt::Key_Right:
        if (m_nHover >= 0 && HasSubMenu(m_nHover))
            OpenSub(m_nHover);
        break;
    case Qt::Key_Left:
        // Left closes only a sub-level; the top level ignores it.
        if (m_bSub)
            close();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_nHover >= 0)
            ActivateRow(m_nHover);
        break;
    case Qt::Key_Escape:
        // Escape closes just this sub-level, but at the top level it ends the whole menu.
        if (m_bSub)
            close();
        else
            DestroyMenuEx();
        break;
    default:
        break;
    }
}

void CMenuExWnd::OpenSub(int nRow) {
    CloseSub();
    // A previous sub-menu is closed first, so a level never has two open. The new window lists the
    // children of this row's entry.
    auto* pSub = new CMenuExWnd(m_pShared, m_vItems.at(static_cast<size_t>(nRow)), true);
    // Passing its own window flags keeps the child a frameless popup while tying it to this window
    // as parent.
    pSub->setParent(this, pSub->windowFlags());
    // Overlaps this window's right border by 2 px and lines up with the row's top.
    pSub->move(mapToGlobal(QPoint(width() - 2, ItemRect(nRow).top())));
    pSub->show();
    m_pSub = pSub;
}

void CMenuExWnd::CloseSub() {
    if (m_pSub) {
        m_pSub->hide();
        // The window is hidden at once and deleted by the event loop. Clearing m_pSub lets the
        // next OpenSub start fresh.
        m_pSub->deleteLater();
        m_pSub.clear();
    }
}

void CMenuExWnd::ActivateRow(int nRow) {
    // Rows out of range are ignored. An entry with children opens its sub-menu instead of being
    // picked.
    if (nRow < 0 || nRow >= ItemCount())
        return;
    if (HasSubMenu(nRow)) {
        SetHover(nRow);
        OpenSub(nRow);
        return;
    }
    // Posted, not sent: the owner's handler usually closes the menu, and this window must
    // not be deleted under its own event handler.
    PostWndMessage(m_pShared->pOwner.data(), WM_MENUEX_PICK, ItemId(nRow), m_pShared->req.nKind);
    DestroyMenuEx();
}
