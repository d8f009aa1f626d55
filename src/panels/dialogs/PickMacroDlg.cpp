/*
 * Reads the given folder into a macro tree when the dialog is built. On OK the selection goes
 * through PickedMacroId; when that yields no id, a message is shown and the dialog stays open. The
 * close button ends it without an id.
 */
#include "panels/dialogs/PickMacroDlg.h"

#include <QPainter>

#include "config/GlobalVar.h"
#include "config/TextCatalogue.h"
#include "panels/dialogs/MacroTreeView.h"
#include "session/KeyDialogRules.h"
#include "storage/MacroTree.h"
#include "widgets/AccessibleRole.h"
#include "widgets/MsgDlg.h"
#include "widgets/PngBtn.h"
#include "widgets/TreeCtrlEx.h"

CPickMacroDlg::CPickMacroDlg(QWidget* pParent, std::string strFolder)
    : CSkinDlg(pParent, kBackground), m_strFolder(std::move(strFolder)) {}

void CPickMacroDlg::BuildControls() {
    // The window's title is the registry's; screen readers read the heading.
    setAccessibleName(QString::fromStdString(Txt("tc_macro_list")));
    MakeCloseButton(QPoint(width() - 36, 10));
    MakeOkButton(QPoint(width() - 125, height() - 40), "btn_nr.png", "btn_ov.png");

    m_pTree = new CTreeCtrlEx(this, ID_TREE);
    StyleMacroTreeCtrl(*m_pTree);
    // The list is drawn on its own fill: the dialog's background has rules of its own.
    m_pTree->Create(TreeRect(), nullptr, QRect(), "open.png", "close.png", &m_pTree->m_fontNormal);
    SetAccessible(m_pTree, QAccessible::Tree, Txt("tc_macro_list"));
    CMacroTree tree;
    // The count of macros read is not used here; an empty folder just gives an empty tree.
    ReadMacroTreeOf(gVar, m_strFolder, "mcf", tree);
    FillTreeCtrl(*m_pTree, tree);
}

void CPickMacroDlg::OnOk() {
    uint32_t dwValue = 0;
    const EPickedItem eItem = m_pTree ? PickedItemOf(*m_pTree, dwValue) : EPickedItem::None;
    // PickedMacroId yields an id only for a macro item; a folder or no selection gives none.
    if (const std::optional<uint32_t> dwId = PickedMacroId(eItem, dwValue)) {
        m_dwId = *dwId;
        done(QDialog::Accepted);
        return;
    }
    MsgInfo(this, Txt(MACRO_PICK_NONE_TEXT));
}

void CPickMacroDlg::PaintOver(QPainter& p) {
    DrawLine(p, HeadingRect(), Txt("tc_macro_list"));
}
