#include "app/dialogs/LibraryTreeRows.h"

#include <functional>
#include <unordered_set>

#include "widgets/TreeCtrlEx.h"

void CLibraryTreeRows::Fill(CTreeCtrlEx& tree, CMacroTreeItem& root,
                            const CMacroTreeItem* pSelect) {
    // The items the rows showed may be gone already (a delete fills the tree again): only
    // their addresses are kept, never read through.
    std::unordered_set<const CMacroTreeItem*> setOpen;
    for (const auto& [h, pItem] : m_map)
        if (tree.IsExpanded(h))
            setOpen.insert(pItem);
    tree.RemoveAll();
    m_map.clear();
    std::function<void(HTREEITEM, CMacroTreeItem*)> add = [&](HTREEITEM hParent,
                                                              CMacroTreeItem* pParent) {
        for (const auto& p : pParent->vChildren) {
            HTREEITEM h = tree.AddChild(p->bFolder, hParent, false, nullptr, false, p->strText,
                                        p->dwValue, 0, p->nTextOffset);
            if (!h)
                continue;
            m_map[h] = p.get();
            if (p->bFolder) {
                add(h, p.get());
                if (setOpen.count(p.get()) != 0)
                    tree.Expand(h, TreeExpand::Expand);
            }
        }
    };
    add(TVI_ROOT, &root);
    if (HTREEITEM h = RowOf(pSelect)) {
        for (HTREEITEM hUp = tree.GetParentItem(h); hUp; hUp = tree.GetParentItem(hUp))
            tree.Expand(hUp, TreeExpand::Expand);
        tree.SelectItem(h);
    }
}

CMacroTreeItem* CLibraryTreeRows::At(HTREEITEM hRow) const {
    const auto it = hRow ? m_map.find(hRow) : m_map.end();
    return it == m_map.end() ? nullptr : it->second;
}

HTREEITEM CLibraryTreeRows::RowOf(const CMacroTreeItem* pItem) const {
    if (!pItem)
        return nullptr;
    for (const auto& [h, p] : m_map)
        if (p == pItem)
            return h;
    return nullptr;
}
