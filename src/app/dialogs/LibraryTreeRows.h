#pragma once
// The rows of a macro or bullet library's tree control and the library items they show, so
// that an editor maps a click on a row back to its macro or folder. The tree is filled again
// from the library after every change; folders that were open stay open.
#include <string>
#include <unordered_map>

#include "storage/MacroTree.h"
#include "widgets/TreeItem.h"

class CTreeCtrlEx;
class QImage;
class QRect;
class QWidget;

// One of an editor's two lists, made the way both editors make them: the library tree
// (bLibrary: folders with their open and closed icons) or the list of one macro's steps (an
// icon place on every row), in the configuration's list colours and the dialog's font; with
// [OPT] ListTrans it shows imgBkg under it. strName is its accessible name.
CTreeCtrlEx* CreateEditorList(QWidget* pParent, int nId, const QRect& rc, bool bLibrary,
                              const QImage& imgBkg, const std::string& strName);

class CLibraryTreeRows {
public:
    // Fills tree with the items below root and selects pSelect (opening its folders).
    void Fill(CTreeCtrlEx& tree, CMacroTreeItem& root, const CMacroTreeItem* pSelect);
    // The item a row shows; null for a row of no item (or none).
    CMacroTreeItem* At(HTREEITEM hRow) const;
    // The row that shows pItem; null when none does.
    HTREEITEM RowOf(const CMacroTreeItem* pItem) const;

private:
    std::unordered_map<HTREEITEM, CMacroTreeItem*> m_map;
};
