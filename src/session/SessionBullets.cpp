// The bullet editor's edits reach the bullet's record in the store here; the files follow
// with the library's flush.
#include "session/Session.h"

CBulletEdit CSession::BulletEditFor(const StMacro* pRec) const {
    CBulletEdit edit(Limits(), var.MacroHasMsKey);
    if (pRec)
        edit.Load(*pRec);
    return edit;
}

bool CSession::CommitBulletEdit(CMacroLibrary& lib, const CMacroTreeItem* pItem,
                                CBulletEdit& edit) {
    if (!lib.bBullet || !pItem || pItem->bFolder)
        return false;
    StMacro* pRec = MacroOf(lib, pItem);
    if (!pRec)
        return false;
    edit.Commit(*pRec);
    return true;
}
