#include "app/dialogs/LibraryTreeRows.h"

#include <functional>
#include <unordered_set>

#include "config/GlobalVar.h"
#include "panels/dialogs/MacroTreeView.h"
#include "widgets/AccessibleRole.h"
#include "widgets/TreeCtrlEx.h"
#include "widgets/UiFont.h"

namespace {
// A COLORREF (0x00BBGGRR) as ARGB with the given alpha.
uint32_t Argb(uint32_t clrRef, uint32_t nAlpha) {
    return (nAlpha << 24) | ((clrRef & 0xFF) << 16) | (clrRef & 0xFF00) | ((clrRef >> 16) & 0xFF);
}
} // namespace

CTreeCtrlEx* CreateEditorList(QWidget* pParent, int nId, const QRect& rc, bool bLibrary,
                              const QImage& imgBkg, const std::string& strName) {
    const QFont font = UiFontOr(ShellDlgFont(15, 600));
    auto* p = new CTreeCtrlEx(pParent, nId);
    StyleMacroTreeCtrl(*p);
    p->m_clrBkg = Argb(gVar.LstBox_bkg_clr, 200);
    p->m_clrSelFill = Argb(gVar.LstBox_item_clr, 200);
    p->m_nIconW = p->m_nIconH = 18;
    p->m_bReserveIcon = !bLibrary;
    // With ListTrans the list shows the dialog's background under it.
    const bool bTrans = (gVar.ListTrans & 0xFFFF) != 0;
    p->Create(rc, bTrans ? &imgBkg : nullptr, bTrans ? rc : QRect(), bLibrary ? "open.png" : "",
              bLibrary ? "close.png" : "", &font);
    p->SetRowHeight(20);
    // The library's folders make a tree; the steps of one macro are a list.
    SetAccessible(p, bLibrary ? QAccessible::Tree : QAccessible::List, strName);
    return p;
}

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
