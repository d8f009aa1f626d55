// The bullet editor's edits reach the bullet's record in the store here; the files follow
// with the library's flush.
#include <cerrno>

#include "config/Log.h"
#include "config/TextCatalogue.h"
#include "platform/FileLookup.h"
#include "session/Session.h"
#include "storage/MacroFile.h"
#include "storage/ProfileId.h"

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

bool CSession::ExportBulletFile(CMacroLibrary& lib, const CMacroTreeItem* pItem,
                                const std::string& strFile, bool bMarked, ISessionUi& ui) {
    const StMacro* pRec = lib.bBullet && pItem && !pItem->bFolder ? MacroOf(lib, pItem) : nullptr;
    if (!pRec)
        return false;
    // A copy under a new id: imported elsewhere it must not take the place of this bullet.
    StMacro rec = *pRec;
    rec.dwId = NewMacroId();
    rec.dwDirty = 0;
    if (bMarked)
        rec.byKind = MACRO_KIND_CONVERTED;
    std::string strWhy;
    if (!WriteMacroExport(strFile, rec, strWhy)) {
        LogPrint("ExportBullet: write file err=0x%x", static_cast<unsigned>(errno));
        ui.Message(TxtWith("tc_lx_cannot_write", strFile + ": " + strWhy));
        return false;
    }
    return true;
}
