/*
 * Turns a folder of macro files into a skinned tree control. ReadMacroTreeOf builds a CMacroTree
 * from disk, FillTreeCtrl mirrors it recursively into the control, StyleMacroTreeCtrl applies the
 * configured list colours and font, and PickedItemOf reads back the selection as folder, macro or
 * nothing, with its item value.
 */
#include "panels/dialogs/MacroTreeView.h"

#include "config/GlobalVar.h"
#include "storage/MacroFolders.h"
#include "storage/MacroStore.h"
#include "storage/MacroTree.h"
#include "widgets/ImageFile.h"
#include "widgets/TreeCtrlEx.h"
#include "widgets/UiFont.h"

namespace {
void AddChildren(CTreeCtrlEx& ctrl, HTREEITEM hParent, const CMacroTreeItem& parent) {
    for (const auto& pItem : parent.vChildren) {
        if (pItem->bFolder) {
            // The icon lies in the macro folder itself, not in the skin.
            QImage* pIcon = nullptr;
            QImage img;
            // A folder with no icon, or whose icon file fails to load, gets a null icon.
            if (!pItem->strIcon.empty() && LoadImageFile(pItem->strIcon, img))
                pIcon = new QImage(std::move(img));
            HTREEITEM h = ctrl.AddChild(true, hParent, false, pIcon, true, pItem->strText,
                                        pItem->dwValue, 0, pItem->nTextOffset);
            // The control keeps the icon once the item is added; if adding fails, the icon is
            // deleted here and the folder's children are skipped.
            if (!h)
                delete pIcon;
            if (h)
                AddChildren(ctrl, h, *pItem);
        } else {
            ctrl.AddChild(false, hParent, false, nullptr, false, pItem->strText, pItem->dwValue, 0,
                          pItem->nTextOffset);
        }
    }
}

// 0x00BBGGRR with an alpha as the tree's 0xAARRGGBB fills.
uint32_t Argb(uint32_t clrRef, uint32_t nAlpha) {
    // Swaps the red and blue bytes and puts the alpha on top: 0x00332211 with alpha 255 gives
    // 0xFF112233.
    return (nAlpha << 24) | ((clrRef & 0xFF) << 16) | (clrRef & 0xFF00) | ((clrRef >> 16) & 0xFF);
}
} // namespace

int ReadMacroTreeOf(const CGlobalVar& var, const std::string& strFolder, const char* pszExt,
                    CMacroTree& tree) {
    MacroFolderFlags flags;
    flags.bSubFolders = var.MacroDir != 0;
    // Only the tree is wanted: the stores were filled at start-up, which left the ids of the
    // files in the index.
    flags.pIndex = &MacroIndexOf(var.szUserDataDir);
    // The macro store is filled and then discarded; only the tree and the index are kept.
    CMacroStore scratch;
    const int n =
        ReadMacroFolder(strFolder, &tree, nullptr, flags, scratch, pszExt, var.MacroHasMsKey);
    // The index is saved after every read, whatever the count.
    flags.pIndex->Save();
    return n;
}

void FillTreeCtrl(CTreeCtrlEx& ctrl, const CMacroTree& tree) {
    AddChildren(ctrl, TVI_ROOT, *tree.Root());
}

void StyleMacroTreeCtrl(CTreeCtrlEx& ctrl) {
    ctrl.m_clrText = gVar.LstBox_txt_clr_nr;
    ctrl.m_clrSelText = gVar.LstBox_txt_clr_dn;
    ctrl.m_clrBkg = Argb(gVar.LstBox_bkg_clr, 255);
    ctrl.m_clrSelFill = Argb(gVar.LstBox_item_clr, 255);
    const QFont font = UiFontOr(ShellDlgFont(15, 600));
    ctrl.m_fontNormal = font;
    ctrl.m_fontSel = font;
}

EPickedItem PickedItemOf(const CTreeCtrlEx& ctrl, uint32_t& dwValue) {
    // Cleared first, so dwValue is 0 whenever nothing is selected.
    dwValue = 0;
    const HTREEITEM hSel = ctrl.GetSelectedItem();
    const CTreeItemRecord* pRec = hSel ? ctrl.RecordOf(hSel) : nullptr;
    if (!pRec)
        return EPickedItem::None;
    dwValue = pRec->dwValue;
    return pRec->nKind == TREE_KIND_FOLDER ? EPickedItem::Folder : EPickedItem::Macro;
}
