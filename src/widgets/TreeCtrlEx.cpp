/*
 * Owner-drawn single-selection tree on a scroll area. Nodes are owned through unique_ptr vectors
 * (m_vTop and each node's vChildren), and m_setNodes holds every live node pointer. NodeOf checks
 * that set before any handle is used, so stale handles read as null. Each node carries a record in
 * m_vRecords with its image, values, kind and folder-image state. Rebuild flattens the expanded
 * part of the tree into m_vRows, which drives hit testing, painting, scrolling, key moves and the
 * accessible children, so every change of structure or expansion calls it. Clicks, keys and Delete
 * reach the parent widget as posted messages carrying the control id and the node handle.
 */
#include "widgets/TreeCtrlEx.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "config/GlobalVar.h"
#include "config/Log.h"
#include "widgets/FocusMark.h"
#include "widgets/SkinImage.h"
#include "widgets/TreeAccessible.h"
#include "widgets/UiFont.h"
#include "widgets/WndMessage.h"

namespace {
constexpr int kTextLimit = 1024; // characters read for the walk callback
} // namespace

// The icon height is clamped to the default row height here; Create clamps it again once the real
// row height is set.
CTreeCtrlEx::CTreeCtrlEx(QWidget* pParent, int nId) : QAbstractScrollArea(pParent), m_nId(nId) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    InstallTreeAccessible();
    // The selected and the normal font start out equal; only Create's font argument replaces them.
    m_fontSel = m_fontNormal = ShellDlgFont(15, 600);
    m_nIconH = std::min(m_nRowHeight, 18);
}

// Drops the accessible ids of all live nodes before the nodes are freed, so the shared id map
// keeps no entry under this tree's address.
CTreeCtrlEx::~CTreeCtrlEx() {
    for (const CTreeNode* pNode : m_setNodes)
        ForgetAccessibleRow(this, pNode);
}

// The row height is set before the icon height is clamped to it. Without a usable background,
// m_imgBkg stays null and PaintBackground fills with m_clrBkg instead.
void CTreeCtrlEx::Create(const QRect& rc, const QImage* pBkg, const QRect& rcBkgCut,
                         const std::string& strFolderOpen, const std::string& strFolderClosed,
                         const QFont* pFont) {
    setGeometry(rc);
    SetRowHeight(20);
    m_imgBkg = (pBkg && !pBkg->isNull()) ? CutImagePiece(*pBkg, rcBkgCut) : QImage();
    m_nIconW = 18;
    m_nIconH = std::min(m_nRowHeight, 18);
    m_bReserveIcon = false;
    const std::string strDir = GetSkinDir(gVar);
    m_imgFolderOpen = LoadSkinImage(strDir, strFolderOpen);
    m_imgFolderClosed = LoadSkinImage(strDir, strFolderClosed);
    if (pFont)
        m_fontSel = m_fontNormal = *pFont;
    show();
}

// Clamped to at least 1 because FirstVisibleRow and HitTest divide by the row height.
void CTreeCtrlEx::SetRowHeight(int n) {
    m_nRowHeight = std::max(1, n);
    Rebuild();
}

// Null handles, special handles such as TVI_ROOT, and pointers not in m_setNodes all give null;
// only pointers that pass this test are dereferenced.
CTreeNode* CTreeCtrlEx::NodeOf(HTREEITEM h) const {
    if (!h || IsSpecialTreeHandle(h) || !m_setNodes.count(h))
        return nullptr;
    return h;
}

bool CTreeCtrlEx::HasNode(const CTreeNode* p) const {
    return p && m_setNodes.count(p);
}

// Any handle that is not a live node (TVI_ROOT, null or a stale pointer) selects the top level, so
// callers that must reject stale handles check NodeOf first.
std::vector<std::unique_ptr<CTreeNode>>& CTreeCtrlEx::ChildrenOf(HTREEITEM hParent) {
    CTreeNode* p = NodeOf(hParent);
    return p ? p->vChildren : m_vTop;
}

const std::vector<std::unique_ptr<CTreeNode>>& CTreeCtrlEx::ChildrenOf(HTREEITEM hParent) const {
    CTreeNode* p = NodeOf(hParent);
    return p ? p->vChildren : m_vTop;
}

// The record points back at its node and the node at its record; m_vRecords owns the record.
CTreeItemRecord* CTreeCtrlEx::AddRecord(CTreeNode* pNode) {
    auto pRec = std::make_unique<CTreeItemRecord>();
    pRec->hItem = pNode;
    pNode->pRecord = pRec.get();
    m_vRecords.push_back(std::move(pRec));
    return m_vRecords.back().get();
}

// Returns null, with no change, when the parent is neither TVI_ROOT nor a live folder. Only
// folders are limited by depth, and top-level folders never are.
HTREEITEM CTreeCtrlEx::AddChild(bool bFolder, HTREEITEM hParent, bool bSelect, const QImage* pImage,
                                bool bOwnsImage, const std::string& strText, uint32_t dwValue,
                                uint32_t dwValue2, int nTextOffset) {
    CTreeNode* pParent = NodeOf(hParent);
    if (hParent != TVI_ROOT) {
        if (!pParent || !pParent->pRecord || pParent->pRecord->nKind != TREE_KIND_FOLDER)
            return nullptr; // only folders take children
    }
    // The depth rule counts the parent's own ancestors: a top-level parent has 0.
    if (bFolder && pParent && AncestorCount(hParent) >= m_nMaxFolderDepth)
        return nullptr;

    auto pNode = std::make_unique<CTreeNode>();
    pNode->strText = QString::fromStdString(strText);
    pNode->pParent = pParent;
    CTreeNode* pNew = pNode.get();
    // The node joins the live set before its record is made, so NodeOf already accepts it.
    m_setNodes.insert(pNew);
    ChildrenOf(hParent).push_back(std::move(pNode));
    CTreeItemRecord* pRec = AddRecord(pNew);
    pRec->pImage = pImage;
    pRec->bOwnsImage = bOwnsImage;
    pRec->dwValue = dwValue;
    pRec->dwValue2 = dwValue2;
    pRec->nKind = bFolder ? TREE_KIND_FOLDER : TREE_KIND_LEAF;
    pRec->nTextOffset = nTextOffset;
    // Selecting a new child opens its parent so the row is shown. The selection is written
    // directly, so no accessibility notice and no click message follow.
    if (bSelect) {
        if (pParent) {
            pParent->bExpanded = true;
            if (pParent->pRecord)
                pParent->pRecord->bOpen = true;
        }
        m_hSel = pNew;
    }
    Rebuild();
    return pNew;
}

// An empty name or a failed load leaves the item without an image. A loaded image is
// heap-allocated and flagged as owned; if AddChild refuses the item, it is freed here.
HTREEITEM CTreeCtrlEx::AddChildFile(bool bFolder, HTREEITEM hParent, bool bSelect,
                                    const std::string& strImageFile, const std::string& strText,
                                    uint32_t dwValue, uint32_t dwValue2, int nTextOffset) {
    QImage* pImage = nullptr;
    if (!strImageFile.empty()) {
        QImage img = LoadSkinImage(GetSkinDir(gVar), strImageFile);
        if (!img.isNull())
            pImage = new QImage(std::move(img));
    }
    HTREEITEM h =
        AddChild(bFolder, hParent, bSelect, pImage, true, strText, dwValue, dwValue2, nTextOffset);
    if (!h)
        delete pImage;
    return h;
}

// Inserts a sibling right before or after hItem in the same parent vector, without AddChild's
// folder and depth checks. Kind, text offset and image ownership keep the record's defaults.
// Selecting does not open the parent.
HTREEITEM CTreeCtrlEx::AddBeside(HTREEITEM hItem, bool bSelect, bool bBefore, const QImage* pImage,
                                 const std::string& strText, uint32_t dwValue, uint32_t dwValue2) {
    CTreeNode* pItem = NodeOf(hItem);
    if (!pItem)
        return nullptr;
    auto& vSiblings = pItem->pParent ? pItem->pParent->vChildren : m_vTop;
    // Always found: a live node is always in its parent's vector, or in m_vTop.
    auto it = std::find_if(vSiblings.begin(), vSiblings.end(),
                           [pItem](const auto& p) { return p.get() == pItem; });
    if (!bBefore)
        ++it;
    auto pNode = std::make_unique<CTreeNode>();
    pNode->strText = QString::fromStdString(strText);
    pNode->pParent = pItem->pParent;
    CTreeNode* pNew = pNode.get();
    m_setNodes.insert(pNew);
    vSiblings.insert(it, std::move(pNode));
    CTreeItemRecord* pRec = AddRecord(pNew);
    pRec->pImage = pImage;
    pRec->dwValue = dwValue;
    pRec->dwValue2 = dwValue2;
    if (bSelect)
        m_hSel = pNew;
    Rebuild();
    return pNew;
}

// Depth-first, children before the node: each node leaves the live set, the selection and the hot
// row, and gets its accessible row and record removed. The nodes themselves stay owned until the
// caller erases the subtree's root; each record erase is a linear scan.
void CTreeCtrlEx::DropRecords(CTreeNode* pNode) {
    for (auto& pChild : pNode->vChildren)
        DropRecords(pChild.get());
    if (m_hSel == pNode)
        m_hSel = nullptr;
    if (m_hHot == pNode)
        m_hHot = nullptr;
    m_setNodes.erase(pNode);
    ForgetAccessibleRow(this, pNode);
    if (pNode->pRecord) {
        CTreeItemRecord* pRec = pNode->pRecord;
        pNode->pRecord = nullptr;
        std::erase_if(m_vRecords, [pRec](const auto& p) { return p.get() == pRec; });
    }
}

// Stale handles are ignored. Erasing the unique_ptr from the sibling vector frees the whole
// subtree after DropRecords has unlinked it.
void CTreeCtrlEx::RemoveItem(HTREEITEM hItem) {
    CTreeNode* pNode = NodeOf(hItem);
    if (!pNode)
        return;
    // The descendants' records go with their items: a record must never name a freed item.
    DropRecords(pNode);
    auto& vSiblings = pNode->pParent ? pNode->pParent->vChildren : m_vTop;
    std::erase_if(vSiblings, [pNode](const auto& p) { return p.get() == pNode; });
    Rebuild();
}

// Accessible rows are forgotten while m_setNodes still lists them; records are cleared before the
// nodes they point to.
void CTreeCtrlEx::RemoveAll() {
    for (const CTreeNode* pNode : m_setNodes)
        ForgetAccessibleRow(this, pNode);
    m_vRecords.clear();
    m_vTop.clear();
    m_setNodes.clear();
    m_hSel = m_hHot = nullptr;
    Rebuild();
}

// Each nullopt leaves its field unchanged. The row count cannot change here, so a repaint suffices
// instead of Rebuild.
bool CTreeCtrlEx::SetItem(HTREEITEM hItem, const std::optional<std::string>& strText,
                          const std::optional<uint32_t>& dwValue) {
    CTreeNode* pNode = NodeOf(hItem);
    if (!pNode)
        return false;
    if (strText)
        pNode->strText = QString::fromStdString(*strText);
    if (dwValue && pNode->pRecord)
        pNode->pRecord->dwValue = *dwValue;
    viewport()->update();
    return true;
}

// Any action other than Toggle opens the node, so there is no collapse-only path. bExpanded
// decides which rows are shown, and the record's bOpen picks the folder image; each is flipped
// from its own current value.
void CTreeCtrlEx::Expand(HTREEITEM hItem, TreeExpand action) {
    CTreeNode* pNode = NodeOf(hItem);
    if (!pNode)
        return;
    const bool bOpen = action == TreeExpand::Toggle ? !pNode->bExpanded : true;
    if (pNode->pRecord)
        pNode->pRecord->bOpen = action == TreeExpand::Toggle ? !pNode->pRecord->bOpen : true;
    // Drawing stays off while the rows change, so the owner-painted rows never flicker.
    viewport()->setUpdatesEnabled(false);
    pNode->bExpanded = bOpen;
    Rebuild();
    viewport()->setUpdatesEnabled(true);
    viewport()->update();
}

// Searches only the top level and returns the first match.
HTREEITEM CTreeCtrlEx::FindTopLevelByValue(uint32_t dwValue) const {
    for (const auto& p : m_vTop)
        if (p->pRecord && p->pRecord->dwValue == dwValue)
            return p.get();
    return nullptr;
}

// Children are visited before their parent, and siblings in order; the first nonzero callback
// result stops the whole walk and returns 1. The next sibling is re-checked against the live set
// after the callback, so removing it ends that level.
int CTreeCtrlEx::WalkFrom(const std::vector<std::unique_ptr<CTreeNode>>& vSiblings,
                          const WalkFn& fn, void* pOwner, bool bRecursive) {
    CTreeNode* pChild = vSiblings.empty() ? nullptr : vSiblings.front().get();
    while (pChild) {
        if (bRecursive && !pChild->vChildren.empty())
            if (WalkFrom(pChild->vChildren, fn, pOwner, true))
                return 1;
        // Fetched first: the callback may remove the item it is given.
        CTreeNode* pNext = GetNextSiblingItem(pChild);
        const std::string strText = pChild->strText.left(kTextLimit).toStdString();
        if (fn(pChild, pChild->pRecord, strText, pOwner) != 0)
            return 1;
        pChild = HasNode(pNext) ? pNext : nullptr;
    }
    return 0;
}

// A stale start handle walks nothing and returns 0. Rebuild follows because callbacks may have
// added, removed or expanded nodes.
int CTreeCtrlEx::Walk(HTREEITEM hStart, const WalkFn& fn, void* pOwner, bool bRecursive) {
    if (hStart != TVI_ROOT && !NodeOf(hStart))
        return 0;
    const int n = WalkFrom(ChildrenOf(hStart), fn, pOwner, bRecursive);
    Rebuild();
    return n;
}

// A top-level node gives 0, and so does a stale handle.
int CTreeCtrlEx::AncestorCount(HTREEITEM hItem) const {
    const CTreeNode* p = NodeOf(hItem);
    int n = 0;
    while (p && p->pParent) {
        ++n;
        p = p->pParent;
    }
    return n;
}

CTreeItemRecord* CTreeCtrlEx::RecordOf(HTREEITEM hItem) const {
    const CTreeNode* p = NodeOf(hItem);
    return p ? p->pRecord : nullptr;
}

// Takes the first match in walk order, where children come before their parents. Only the direct
// parent is opened, so the item stays hidden when a higher folder is closed. No click message is
// posted.
CTreeItemRecord* CTreeCtrlEx::SelectByValue(uint32_t dwValue) {
    CTreeItemRecord* pFound = nullptr;
    Walk(
        TVI_ROOT,
        [&pFound, dwValue](HTREEITEM, CTreeItemRecord* pRec, const std::string&, void*) {
            if (pRec && pRec->dwValue == dwValue) {
                pFound = pRec;
                return 1;
            }
            return 0;
        },
        nullptr, true);
    if (!pFound)
        return nullptr;
    if (CTreeNode* pParent = pFound->hItem->pParent)
        Expand(pParent, TreeExpand::Expand);
    SelectItem(pFound->hItem);
    return pFound;
}

// A null or stale handle clears the selection. Reselecting the current item only repaints and
// sends no accessibility notice; the owner is never told here.
void CTreeCtrlEx::SelectItem(HTREEITEM hItem) {
    CTreeNode* pNew = NodeOf(hItem);
    if (pNew == m_hSel) {
        viewport()->update();
        return;
    }
    m_hSel = pNew;
    viewport()->update();
    NotifyAccessibleSelection(this, m_hSel);
}

// Refuses items that are not shown. Otherwise it selects, scrolls into view and posts a click
// unless m_bIgnoreReclick is set and the item was already selected; keys and accessibility actions
// share this path.
bool CTreeCtrlEx::ActivateItem(HTREEITEM hItem) {
    CTreeNode* pNode = NodeOf(hItem);
    if (!pNode || ShownDepth(pNode) < 0)
        return false;
    const HTREEITEM hBefore = m_hSel;
    SelectItem(pNode);
    ScrollTo(pNode);
    if (!(m_bIgnoreReclick && pNode == hBefore))
        Post(WM_TREE_LBUTTONDOWN, pNode);
    return true;
}

// Handles in display order, top to bottom.
std::vector<HTREEITEM> CTreeCtrlEx::ShownItems() const {
    std::vector<HTREEITEM> v;
    v.reserve(m_vRows.size());
    for (const Row& r : m_vRows)
        v.push_back(r.pNode);
    return v;
}

// Depth among the shown rows, or -1 when the item is hidden; ActivateItem uses it as the shown
// test.
int CTreeCtrlEx::ShownDepth(HTREEITEM hItem) const {
    for (const Row& r : m_vRows)
        if (r.pNode == hItem)
            return r.nDepth;
    return -1;
}

// True only when no top-level item is a folder or has children, which includes an empty tree.
bool CTreeCtrlEx::IsFlat() const {
    for (const auto& p : m_vTop)
        if ((p->pRecord && p->pRecord->nKind == TREE_KIND_FOLDER) || !p->vChildren.empty())
            return false;
    return true;
}

// Example: row height 20, row 10 gives top 200. With a viewport of 100 and a scroll value of 50,
// 220 exceeds 150, so the value becomes 120 and the row's bottom meets the viewport's bottom. A
// hidden item scrolls nothing.
void CTreeCtrlEx::ScrollTo(HTREEITEM hItem) {
    for (size_t i = 0; i < m_vRows.size(); ++i) {
        if (m_vRows[i].pNode != hItem)
            continue;
        const int nTop = static_cast<int>(i) * m_nRowHeight;
        QScrollBar* pBar = verticalScrollBar();
        if (nTop < pBar->value())
            pBar->setValue(nTop);
        else if (nTop + m_nRowHeight > pBar->value() + viewport()->height())
            pBar->setValue(nTop + m_nRowHeight - viewport()->height());
        return;
    }
}

// Up and Down walk the shown rows, Home and End jump to the ends, Right opens a folder or
// enters it, Left closes it or goes to the parent. Each new row is reported like a click,
// so the owner always knows the selection the user sees.
bool CTreeCtrlEx::MoveByKey(int nKey) {
    // nRow stays -1 when nothing is selected or the selection is hidden; Up and Down then both
    // land on row 0. At either end the same row is activated again, so the click message repeats
    // unless m_bIgnoreReclick is set.
    if (m_vRows.empty())
        return false;
    int nRow = -1;
    for (size_t i = 0; i < m_vRows.size(); ++i)
        if (m_vRows[i].pNode == m_hSel)
            nRow = static_cast<int>(i);
    const int nLast = static_cast<int>(m_vRows.size()) - 1;
    CTreeNode* pSel = nRow >= 0 ? m_vRows[static_cast<size_t>(nRow)].pNode : nullptr;
    const bool bFolder = pSel && pSel->pRecord && pSel->pRecord->nKind == TREE_KIND_FOLDER;
    switch (nKey) {
    case Qt::Key_Up:
        return ActivateItem(m_vRows[static_cast<size_t>(std::max(0, nRow - 1))].pNode);
    case Qt::Key_Down:
        return ActivateItem(
            m_vRows[static_cast<size_t>(nRow < 0 ? 0 : std::min(nLast, nRow + 1))].pNode);
    case Qt::Key_Home:
        return ActivateItem(m_vRows.front().pNode);
    case Qt::Key_End:
        return ActivateItem(m_vRows.back().pNode);
    // On a closed folder Right only opens it. On an open folder it moves to the first child, and
    // an open empty folder returns false.
    case Qt::Key_Right:
        if (!bFolder)
            return false;
        if (!pSel->bExpanded) {
            Expand(pSel, TreeExpand::Toggle);
            return true;
        }
        return !pSel->vChildren.empty() && ActivateItem(pSel->vChildren.front().get());
    // An open folder is closed first. Otherwise the selection moves to the parent, which is shown
    // because its child was.
    case Qt::Key_Left:
        if (bFolder && pSel->bExpanded) {
            Expand(pSel, TreeExpand::Toggle);
            return true;
        }
        return pSel && pSel->pParent && ActivateItem(pSel->pParent);
    default:
        return false;
    }
}

std::string CTreeCtrlEx::GetItemText(HTREEITEM hItem) const {
    const CTreeNode* p = NodeOf(hItem);
    return p ? p->strText.toStdString() : std::string();
}

HTREEITEM CTreeCtrlEx::GetParentItem(HTREEITEM hItem) const {
    const CTreeNode* p = NodeOf(hItem);
    return p ? p->pParent : nullptr;
}

// TVI_ROOT gives the first top-level item; a stale handle gives null even though ChildrenOf has
// already mapped it to the top level.
HTREEITEM CTreeCtrlEx::GetChildItem(HTREEITEM hItem) const {
    const auto& v = ChildrenOf(hItem);
    if (hItem != TVI_ROOT && !NodeOf(hItem))
        return nullptr;
    return v.empty() ? nullptr : v.front().get();
}

// Linear search of the parent's vector; the last sibling and stale handles give null.
HTREEITEM CTreeCtrlEx::GetNextSiblingItem(HTREEITEM hItem) const {
    const CTreeNode* p = NodeOf(hItem);
    if (!p)
        return nullptr;
    const auto& v = p->pParent ? p->pParent->vChildren : m_vTop;
    for (size_t i = 0; i + 1 < v.size(); ++i)
        if (v[i].get() == p)
            return v[i + 1].get();
    return nullptr;
}

HTREEITEM CTreeCtrlEx::GetPrevSiblingItem(HTREEITEM hItem) const {
    const CTreeNode* p = NodeOf(hItem);
    if (!p)
        return nullptr;
    const auto& v = p->pParent ? p->pParent->vChildren : m_vTop;
    for (size_t i = 1; i < v.size(); ++i)
        if (v[i].get() == p)
            return v[i - 1].get();
    return nullptr;
}

bool CTreeCtrlEx::IsExpanded(HTREEITEM hItem) const {
    const CTreeNode* p = NodeOf(hItem);
    return p && p->bExpanded;
}

// Pre-order walk that descends only into expanded nodes, so one closed ancestor hides its whole
// subtree. Example: 12 rows of height 20 make 240 pixels; with a viewport of 100 the scroll range
// is 0 to 140.
void CTreeCtrlEx::Rebuild() {
    m_vRows.clear();
    std::function<void(const std::vector<std::unique_ptr<CTreeNode>>&, int)> add =
        [&](const std::vector<std::unique_ptr<CTreeNode>>& v, int nDepth) {
            for (const auto& p : v) {
                m_vRows.push_back({p.get(), nDepth});
                if (p->bExpanded)
                    add(p->vChildren, nDepth + 1);
            }
        };
    add(m_vTop, 0);
    const int nTotal = static_cast<int>(m_vRows.size()) * m_nRowHeight;
    verticalScrollBar()->setRange(0, std::max(0, nTotal - viewport()->height()));
    verticalScrollBar()->setSingleStep(m_nRowHeight);
    verticalScrollBar()->setPageStep(std::max(1, viewport()->height()));
    viewport()->update();
}

// Viewport y of a row; negative for rows scrolled above the top.
int CTreeCtrlEx::RowTop(int nRow) const {
    return nRow * m_nRowHeight - verticalScrollBar()->value();
}

// Includes a row that is only partly scrolled into view.
int CTreeCtrlEx::FirstVisibleRow() const {
    return verticalScrollBar()->value() / m_nRowHeight;
}

// Example: y 35 with scroll value 50 and row height 20 gives 85 / 20 = row 4. Any x across the
// width hits, the indent column included.
HTREEITEM CTreeCtrlEx::HitTest(const QPoint& pt) const {
    if (pt.y() < 0 || pt.x() < 0 || pt.x() >= viewport()->width())
        return nullptr;
    const int nRow = (pt.y() + verticalScrollBar()->value()) / m_nRowHeight;
    if (nRow < 0 || nRow >= static_cast<int>(m_vRows.size()))
        return nullptr;
    return m_vRows[static_cast<size_t>(nRow)].pNode;
}

// Left edge (depth + 1) * kIndent leaves a kIndent-wide column for the folder image or icon. The
// width follows the row's own font plus 6. A hidden item gives a null rect, which painting and
// accessibility rely on.
QRect CTreeCtrlEx::TextRect(HTREEITEM hItem) const {
    for (size_t i = 0; i < m_vRows.size(); ++i) {
        if (m_vRows[i].pNode != hItem)
            continue;
        const QFontMetrics fm(m_vRows[i].pNode == m_hSel ? m_fontSel : m_fontNormal);
        const int nLeft = (m_vRows[i].nDepth + 1) * kIndent;
        return QRect(nLeft, RowTop(static_cast<int>(i)), fm.horizontalAdvance(hItem->strText) + 6,
                     m_nRowHeight);
    }
    return QRect();
}

// wParam carries the control id and lParam the node pointer, which is null for a click on empty
// space.
void CTreeCtrlEx::Post(uint32_t nMsg, HTREEITEM hItem) {
    PostWndMessage(parentWidget(), nMsg, static_cast<uintptr_t>(m_nId),
                   reinterpret_cast<intptr_t>(hItem));
}

// With m_bEmptyClicks, a press below the rows clears the selection and posts a null item;
// otherwise such a press is ignored. A press left of the text toggles the row. Only a hit row
// takes focus.
void CTreeCtrlEx::HandleLeftPress(const QPoint& pt) {
    HTREEITEM hHit = HitTest(pt);
    const HTREEITEM hBefore = m_hSel;
    if (!m_bEmptyClicks && !hHit)
        return;
    SelectItem(hHit);
    if (hHit) {
        setFocus(Qt::MouseFocusReason);
        const QRect rcText = TextRect(hHit);
        if (pt.x() < rcText.left())
            Expand(hHit, TreeExpand::Toggle);
    }
    if (m_bIgnoreReclick && hHit == hBefore)
        return;
    Post(WM_TREE_LBUTTONDOWN, hHit);
}

// A right press changes nothing; the right release selects and reports.
void CTreeCtrlEx::mousePressEvent(QMouseEvent* pEvent) {
    if (!m_bMouseEnabled)
        return;
    if (pEvent->button() == Qt::LeftButton)
        HandleLeftPress(pEvent->position().toPoint());
    // A right press is swallowed; its release reports.
}

// Selects before posting, so the owner reads the clicked row as the selection.
void CTreeCtrlEx::mouseReleaseEvent(QMouseEvent* pEvent) {
    if (!m_bMouseEnabled || pEvent->button() != Qt::RightButton)
        return;
    HTREEITEM hHit = HitTest(pEvent->position().toPoint());
    if (!m_bEmptyClicks && !hHit)
        return;
    SelectItem(hHit);
    Post(WM_TREE_RBUTTONUP, hHit);
}

// The double click toggles wherever it lands in the row. An empty-space double click with
// m_bEmptyClicks clears the selection but posts nothing.
void CTreeCtrlEx::mouseDoubleClickEvent(QMouseEvent* pEvent) {
    if (!m_bMouseEnabled || pEvent->button() != Qt::LeftButton)
        return;
    HTREEITEM hHit = HitTest(pEvent->position().toPoint());
    if (!m_bEmptyClicks && !hHit)
        return;
    SelectItem(hHit);
    if (!hHit)
        return;
    Expand(hHit, TreeExpand::Toggle);
    Post(WM_TREE_DBLCLK, hHit);
}

// The tooltip is replaced only when the hot row changes: text longer than m_nTipLength characters
// shows in full, and shorter text clears the tip. Repaints happen only when hover highlight is on.
void CTreeCtrlEx::UpdateHot(const QPoint& pt) {
    HTREEITEM hHit = HitTest(pt);
    if (!hHit) {
        if (m_hHot) {
            m_hHot = nullptr;
            if (m_bHoverHighlight)
                viewport()->update();
        }
        return;
    }
    if (hHit == m_hHot)
        return;
    m_strTip.clear();
    if (hHit->strText.size() > m_nTipLength)
        m_strTip = hHit->strText;
    viewport()->setToolTip(m_strTip);
    m_hHot = hHit;
    if (m_bHoverHighlight)
        viewport()->update();
}

void CTreeCtrlEx::mouseMoveEvent(QMouseEvent* pEvent) {
    m_bLeaveTracking = true;
    UpdateHot(pEvent->position().toPoint());
}

void CTreeCtrlEx::leaveEvent(QEvent* pEvent) {
    m_bLeaveTracking = false;
    m_hHot = nullptr;
    if (m_bHoverHighlight)
        viewport()->update();
    QAbstractScrollArea::leaveEvent(pEvent);
}

// A Leave on the viewport is routed to leaveEvent so the hot row is cleared; returning true keeps
// the base class from handling it again.
bool CTreeCtrlEx::viewportEvent(QEvent* pEvent) {
    if (pEvent->type() == QEvent::Leave) {
        leaveEvent(pEvent);
        return true;
    }
    return QAbstractScrollArea::viewportEvent(pEvent);
}

void CTreeCtrlEx::keyPressEvent(QKeyEvent* pEvent) {
    // The arrow keys move the selection and report it as a click would; every other key is
    // swallowed: the platform's type-ahead would change the selection behind the owner's
    // back. While the mouse is kept out (recording) the keys belong to the recorder, not to
    // the tree. Tab never arrives here: the widget moves the focus before.
    pEvent->accept();
    // The keypad flag is masked out, so keypad arrows move the selection while Shift or Ctrl with
    // an arrow is swallowed.
    if (m_bMouseEnabled && (pEvent->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        MoveByKey(pEvent->key()))
        NoteKeyboardUse(this);
}

// Repaints so the focus mark appears or goes.
void CTreeCtrlEx::focusInEvent(QFocusEvent* pEvent) {
    NoteFocusIn(this, pEvent->reason());
    QAbstractScrollArea::focusInEvent(pEvent);
    viewport()->update();
}

void CTreeCtrlEx::focusOutEvent(QFocusEvent* pEvent) {
    QAbstractScrollArea::focusOutEvent(pEvent);
    viewport()->update();
}

// Delete is reported on release, once per physical press since auto-repeats are skipped; it
// carries no item.
void CTreeCtrlEx::keyReleaseEvent(QKeyEvent* pEvent) {
    pEvent->accept();
    if (pEvent->key() == Qt::Key_Delete && !pEvent->isAutoRepeat())
        Post(WM_TREE_DELETE, nullptr);
}

void CTreeCtrlEx::wheelEvent(QWheelEvent* pEvent) {
    QAbstractScrollArea::wheelEvent(pEvent);
    viewport()->update();
}

// Accepted so the menu request goes no further; the right release message is the only report.
void CTreeCtrlEx::contextMenuEvent(QContextMenuEvent* pEvent) {
    pEvent->accept();
}

// The scroll range and page step depend on the viewport height, so they are rebuilt.
void CTreeCtrlEx::resizeEvent(QResizeEvent* pEvent) {
    QAbstractScrollArea::resizeEvent(pEvent);
    Rebuild();
}

// No pixels are moved: the next paint lays out every row from the scroll bar's value.
void CTreeCtrlEx::scrollContentsBy(int, int) {
    viewport()->update();
}

// The background image is drawn unscaled at the origin, with an optional dark overlay whose alpha
// is clamped to 0–255. Without an image the viewport is filled with m_clrBkg.
void CTreeCtrlEx::PaintBackground(QPainter& p, bool bDim) {
    const QRect rc = viewport()->rect();
    if (!m_imgBkg.isNull()) {
        p.drawImage(0, 0, m_imgBkg);
        if (bDim && m_nDimAlpha != 0)
            p.fillRect(rc, QColor(0x1E, 0x1E, 0x1E, std::clamp(m_nDimAlpha, 0, 255)));
    } else {
        p.fillRect(rc, ColorFromArgb(m_clrBkg));
    }
}

// Centres the image along each axis where it is smaller than the box and stretches it to the box
// where it is larger. Example: a 16x16 image in an 18x20 box at the origin lands at (1, 2, 16,
// 16).
void CTreeCtrlEx::PlaceImage(QPainter& p, const QImage& img, const QRect& rcBox) const {
    if (img.isNull() || rcBox.isEmpty())
        return;
    QRect rc = rcBox;
    if (img.width() < rcBox.width()) {
        rc.setLeft(rcBox.left() + (rcBox.width() - img.width()) / 2);
        rc.setWidth(img.width());
    }
    if (img.height() < rcBox.height()) {
        rc.setTop(rcBox.top() + (rcBox.height() - img.height()) / 2);
        rc.setHeight(img.height());
    }
    p.drawImage(rc, img);
}

// Starts at the first visible row and stops at the first row whose top is past the viewport's
// bottom.
void CTreeCtrlEx::PaintTree(QPainter& p) {
    PaintBackground(p, true);
    const int R = viewport()->width();
    const int nHeight = viewport()->height();
    for (int nRow = FirstVisibleRow(); nRow < static_cast<int>(m_vRows.size()); ++nRow) {
        CTreeNode* pNode = m_vRows[static_cast<size_t>(nRow)].pNode;
        const QRect T = TextRect(pNode);
        if (T.top() >= nHeight)
            break;
        const CTreeItemRecord* pRec = pNode->pRecord;
        if (!pRec)
            continue;
        const int I = kIndent;
        QRect rcFolder, rcIcon, rcTextBox;
        // m_bReserveIcon keeps the icon space even for rows without an image.
        const bool bHasIcon = pRec->pImage != nullptr || m_bReserveIcon;
        // A folder puts its folder image in the indent column and an optional icon after the
        // spacing, with the text after both. A leaf with an icon uses the indent column for the
        // icon, and a leaf without one starts its text there. Every text box ends 6 pixels short
        // of the right edge.
        if (pRec->nKind == TREE_KIND_FOLDER) {
            rcFolder = QRect(QPoint(T.left() - I, T.top()), QPoint(T.left() - 1, T.bottom()));
            int nIconSpace = 0;
            if (bHasIcon) {
                rcIcon = QRect(T.left() + m_nSpacing, T.top(), m_nIconW, T.height());
                nIconSpace = m_nIconW;
            }
            rcTextBox =
                QRect(QPoint(T.left() + pRec->nTextOffset + 2 * m_nSpacing + nIconSpace, T.top()),
                      QPoint(R - 5 - 1, T.bottom()));
        } else if (bHasIcon) {
            rcIcon = QRect(QPoint(T.left() - I, T.top()), QPoint(T.left() - 1, T.bottom()));
            rcTextBox =
                QRect(QPoint(T.left() + pRec->nTextOffset, T.top()), QPoint(R - 5 - 1, T.bottom()));
        } else {
            rcTextBox = QRect(QPoint(T.left() - I, T.top()), QPoint(R - 5 - 1, T.bottom()));
        }
        // Selection and hover fills span the whole row, not just the text.
        const QRect rcRow(0, T.top(), R, T.height());
        const bool bSel = IsSelected(pNode);
        if (bSel)
            p.fillRect(rcRow, ColorFromArgb(m_clrSelFill));
        else if (IsHot(pNode) && m_bHoverHighlight)
            p.fillRect(rcRow, ColorFromArgb(m_clrHotFill));
        if (pRec->nKind == TREE_KIND_FOLDER) {
            const QImage& img = pRec->bOpen ? m_imgFolderOpen : m_imgFolderClosed;
            if (!img.isNull()) {
                // Both folder images are placed at the open image's size.
                const QSize sz = m_imgFolderOpen.isNull() ? img.size() : m_imgFolderOpen.size();
                PlaceImage(p, img.size() == sz ? img : img.scaled(sz), rcFolder);
            }
        }
        // With m_nIconW 0 the image keeps its own size at the icon box's corner. Otherwise it is
        // boxed m_nIconH high and centred vertically in the row.
        if (pRec->pImage && !rcIcon.isNull()) {
            QRect rcBox = rcIcon;
            if (m_nIconW == 0)
                rcBox.setSize(pRec->pImage->size());
            else
                rcBox = QRect(rcIcon.left(), rcIcon.top() + (rcIcon.height() - m_nIconH) / 2,
                              rcIcon.width(), m_nIconH);
            PlaceImage(p, *pRec->pImage, rcBox);
        }
        p.setFont(bSel ? m_fontSel : m_fontNormal);
        p.setPen(ColorFromRef(bSel ? m_clrSelText : m_clrText));
        // Text longer than the box is cut with an ellipsis on the right.
        p.drawText(rcTextBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(pNode->strText, Qt::ElideRight, rcTextBox.width()));
        // Outlines the text box, the text rect and the icon box in distinct colours to check
        // layout.
        if (m_bDebugFrames) {
            p.setBrush(Qt::NoBrush);
            p.setPen(Qt::green);
            p.drawRect(rcTextBox);
            p.setPen(Qt::red);
            p.drawRect(T);
            if (!rcIcon.isNull()) {
                p.setPen(Qt::blue);
                p.drawRect(rcIcon);
            }
        }
    }
}

// The rows are composed into an offscreen image and drawn in one step. A frame is drawn only when
// m_clrFrame is nonzero.
void CTreeCtrlEx::paintEvent(QPaintEvent*) {
    QImage img(viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    {
        QPainter pm(&img);
        PaintTree(pm);
    }
    QPainter p(viewport());
    p.drawImage(0, 0, img);
    if (m_clrFrame != 0) {
        p.setPen(ColorFromRef(m_clrFrame));
        p.setBrush(Qt::NoBrush);
        p.drawRect(viewport()->rect().adjusted(0, 0, -1, -1));
    }
    // The keyboard's place: around the selected row, or the whole tree when none is.
    if (ShowsFocusMark(this)) {
        // Starts as the whole viewport inset by one pixel and is replaced by the selected row's
        // rect when that row is shown.
        QRect rc = viewport()->rect().adjusted(1, 1, -2, -2);
        for (size_t i = 0; i < m_vRows.size(); ++i)
            if (m_vRows[i].pNode == m_hSel)
                rc = QRect(1, RowTop(static_cast<int>(i)) + 1, viewport()->width() - 3,
                           m_nRowHeight - 3);
        DrawFocusMark(p, rc, ColorFromRef(m_clrSelText));
    }
}
