/*
 * Exposes each CTreeCtrlEx to Qt accessibility as a list or tree whose children are the rows
 * currently shown. A factory builds the widget-level interface, and each row gets a light
 * interface that is created on demand and registered with Qt. A process-wide map from (tree, node)
 * to the registered id keeps one interface per row. The tree calls ForgetAccessibleRow as nodes go
 * and NotifyAccessibleSelection as the selection moves. Every row interface re-checks its node
 * against the tree's live set before using it, because nodes can vanish and the tree is held by
 * QPointer.
 */
#include "widgets/TreeAccessible.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>
#include <map>
#include <mutex>

#include "widgets/LeafAccessible.h"
#include "widgets/TreeCtrlEx.h"

namespace {

// One interface per row for as long as the row lives: Qt hands the same id to the desktop
// each time it is asked, so a screen reader can follow a row.
std::map<std::pair<const CTreeCtrlEx*, const CTreeNode*>, QAccessible::Id>& RowIds() {
    // Function-local, so it is built on first use; the addresses in the keys are only compared
    // here, never dereferenced.
    static std::map<std::pair<const CTreeCtrlEx*, const CTreeNode*>, QAccessible::Id> s_map;
    return s_map;
}

// An explicit "velkinAccessibleRole" property wins: only the value List gives a list, and any
// other valid value gives a tree. Without the property, a flat tree reads as a list.
bool IsList(const CTreeCtrlEx* pTree) {
    const QVariant v = pTree->property("velkinAccessibleRole");
    if (v.isValid())
        return v.toInt() == QAccessible::List;
    return pTree->IsFlat();
}

class CTreeRowAccessible : public CLeafAccessible {
public:
    CTreeRowAccessible(CTreeCtrlEx* pTree, HTREEITEM hItem)
        : CLeafAccessible(pTree), m_pTree(pTree), m_hItem(hItem) {}

    // False once the widget is destroyed (the QPointer reads null) or the item has left the tree;
    // every other member checks this before touching m_hItem.
    bool isValid() const override { return m_pTree && m_pTree->IsLiveItem(m_hItem); }

    // Only the Name text is answered; description, value and the rest stay empty.
    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return QString();
        if (t == QAccessible::Name)
            return QString::fromStdString(m_pTree->GetItemText(m_hItem));
        return QString();
    }
    QAccessible::Role role() const override {
        return m_pTree && IsList(m_pTree) ? QAccessible::ListItem : QAccessible::TreeItem;
    }

    // The tree has a single selection, so at most one row is selected, and a row counts as focused
    // only while the tree itself holds keyboard focus.
    QAccessible::State state() const override {
        QAccessible::State st;
        if (!isValid()) {
            st.invalid = true;
            return st;
        }
        st.selectable = true;
        st.focusable = true;
        st.selected = m_pTree->GetSelectedItem() == m_hItem;
        st.focused = st.selected && m_pTree->hasFocus();
        st.active = st.selected;
        st.disabled = !m_pTree->isEnabled();
        const CTreeItemRecord* pRec = m_pTree->RecordOf(m_hItem);
        if (pRec && pRec->nKind == TREE_KIND_FOLDER) {
            st.expandable = true;
            st.expanded = m_pTree->IsExpanded(m_hItem);
            st.collapsed = !st.expanded;
        }
        // A null row rect means the row is not among the shown rows (a closed folder hides it);
        // offscreen also covers rows scrolled out of the viewport.
        const QRect rc = RowRect();
        st.invisible = rc.isNull();
        st.offscreen = rc.isNull() || !m_pTree->viewport()->rect().intersects(rc);
        return st;
    }

    // Screen coordinates: the viewport-relative row is moved by mapping its top-left corner to
    // global.
    QRect rect() const override {
        const QRect rc = RowRect();
        if (rc.isNull())
            return QRect();
        return QRect(m_pTree->viewport()->mapToGlobal(rc.topLeft()), rc.size());
    }

    // Press is always offered, even for a dead row; toggle is offered only for folder records.
    QStringList actionNames() const override {
        QStringList v{pressAction()};
        const CTreeItemRecord* pRec = isValid() ? m_pTree->RecordOf(m_hItem) : nullptr;
        if (pRec && pRec->nKind == TREE_KIND_FOLDER)
            v << toggleAction();
        return v;
    }
    // Nothing happens for a dead row, a disabled tree, or while the tree keeps the mouse out.
    // Press and set-focus both go through ActivateItem, so they select, scroll and post the click
    // message as a user click does.
    void doAction(const QString& strAction) override {
        if (!isValid() || !m_pTree->isEnabled() || !m_pTree->m_bMouseEnabled)
            return;
        if (strAction == pressAction() || strAction == setFocusAction()) {
            m_pTree->ActivateItem(m_hItem);
            if (strAction == setFocusAction())
                m_pTree->setFocus(Qt::OtherFocusReason);
        } else if (strAction == toggleAction()) {
            m_pTree->Expand(m_hItem, TreeExpand::Toggle);
        }
    }

private:
    // Spans the full viewport width over the vertical extent of the text rect, in viewport
    // coordinates; null when TextRect finds no shown row.
    QRect RowRect() const {
        if (!isValid())
            return QRect();
        const QRect rcText = m_pTree->TextRect(m_hItem);
        if (rcText.isNull())
            return QRect();
        return QRect(0, rcText.top(), m_pTree->viewport()->width(), rcText.height());
    }

    // QPointer, so a destroyed tree reads as null instead of dangling.
    QPointer<CTreeCtrlEx> m_pTree;
    HTREEITEM m_hItem;
};

// Reuses the registered interface while Qt still holds it and it is valid. Otherwise the stale
// entry is erased and its interface deleted before a fresh one is made and registered.
QAccessibleInterface* RowInterface(CTreeCtrlEx* pTree, HTREEITEM hItem) {
    auto& map = RowIds();
    const auto key = std::make_pair(static_cast<const CTreeCtrlEx*>(pTree),
                                    static_cast<const CTreeNode*>(hItem));
    const auto it = map.find(key);
    if (it != map.end()) {
        if (QAccessibleInterface* p = QAccessible::accessibleInterface(it->second))
            if (p->isValid())
                return p;
        // A row of a tree that is gone, whose addresses came back: never hand it out.
        const QAccessible::Id id = it->second;
        map.erase(it);
        if (QAccessible::accessibleInterface(id))
            QAccessible::deleteAccessibleInterface(id);
    }
    // Registration hands the interface to Qt; the map keeps only its id.
    auto* pRow = new CTreeRowAccessible(pTree, hItem);
    map[key] = QAccessible::registerAccessibleInterface(pRow);
    return pRow;
}

class CTreeAccessible : public QAccessibleWidget {
public:
    explicit CTreeAccessible(CTreeCtrlEx* pTree) : QAccessibleWidget(pTree, QAccessible::Tree) {}

    CTreeCtrlEx* Tree() const { return static_cast<CTreeCtrlEx*>(widget()); }

    QAccessible::Role role() const override {
        return IsList(Tree()) ? QAccessible::List : QAccessible::Tree;
    }
    QAccessible::State state() const override {
        QAccessible::State st = QAccessibleWidget::state();
        // One selection at a time, whatever the base class reports.
        st.multiSelectable = false;
        return st;
    }
    // Counts the shown rows in display order, rebuilding the handle vector on each call.
    int childCount() const override { return static_cast<int>(Tree()->ShownItems().size()); }
    QAccessibleInterface* child(int nIndex) const override {
        const std::vector<HTREEITEM> v = Tree()->ShownItems();
        if (nIndex < 0 || static_cast<size_t>(nIndex) >= v.size())
            return nullptr;
        return RowInterface(Tree(), v[static_cast<size_t>(nIndex)]);
    }
    // Linear scan over the shown rows. Calling RowInterface for each row can create interfaces for
    // rows never asked for before; non-row interfaces are rejected by the dynamic_cast.
    int indexOfChild(const QAccessibleInterface* pChild) const override {
        const auto* pRow = dynamic_cast<const CTreeRowAccessible*>(pChild);
        if (!pRow)
            return -1;
        const std::vector<HTREEITEM> v = Tree()->ShownItems();
        for (size_t i = 0; i < v.size(); ++i)
            if (RowInterface(Tree(), v[i]) == pChild)
                return static_cast<int>(i);
        return -1;
    }
    // x and y arrive in screen coordinates and are mapped into the viewport before the row hit
    // test.
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint pt = Tree()->viewport()->mapFromGlobal(QPoint(x, y));
        if (HTREEITEM h = Tree()->HitTest(pt))
            return RowInterface(Tree(), h);
        return nullptr;
    }
    // Answers the selected item's interface without checking that the item is currently shown.
    QAccessibleInterface* focusChild() const override {
        if (HTREEITEM h = Tree()->GetSelectedItem())
            return RowInterface(Tree(), h);
        return nullptr;
    }
};

// The class name is ignored; any object that casts to CTreeCtrlEx gets the tree interface.
QAccessibleInterface* TreeFactory(const QString&, QObject* pObject) {
    if (auto* pTree = qobject_cast<CTreeCtrlEx*>(pObject))
        return new CTreeAccessible(pTree);
    return nullptr;
}

} // namespace

// Each tree constructor calls this; call_once keeps Qt from getting the factory twice.
void InstallTreeAccessible() {
    static std::once_flag s_once;
    std::call_once(s_once, [] { QAccessible::installFactory(TreeFactory); });
}

// A node that never had an interface has no entry, and nothing happens.
void ForgetAccessibleRow(const CTreeCtrlEx* pTree, const CTreeNode* pNode) {
    auto& map = RowIds();
    const auto it = map.find(std::make_pair(pTree, pNode));
    if (it == map.end())
        return;
    const QAccessible::Id id = it->second;
    map.erase(it);
    QAccessible::deleteAccessibleInterface(id);
}

// Costs nothing while no assistive client is active. No event is sent when the selected row is
// hidden inside a closed folder, because indexOfChild then gives -1.
void NotifyAccessibleSelection(CTreeCtrlEx* pTree, const CTreeNode* pNode) {
    if (!QAccessible::isActive() || !pNode)
        return;
    QAccessibleInterface* pTreeIf = QAccessible::queryAccessibleInterface(pTree);
    // HTREEITEM is a non-const node pointer, so the const node handed in is cast back to look it
    // up.
    QAccessibleInterface* pRow = RowInterface(pTree, const_cast<HTREEITEM>(pNode));
    if (!pTreeIf || !pRow)
        return;
    const int nIndex = pTreeIf->indexOfChild(pRow);
    if (nIndex < 0)
        return;
    QAccessibleEvent evSel(pTreeIf, QAccessible::SelectionAdd);
    evSel.setChild(nIndex);
    QAccessible::updateAccessibility(&evSel);
    // The focus event follows the selection event only while the tree has keyboard focus, matching
    // how the row reports its focused state.
    if (pTree->hasFocus()) {
        QAccessibleEvent evFocus(pTreeIf, QAccessible::Focus);
        evFocus.setChild(nIndex);
        QAccessible::updateAccessibility(&evFocus);
    }
}
