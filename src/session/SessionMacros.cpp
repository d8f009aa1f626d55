// The macro and bullet folders: new macros, bullets and folders, renaming, deleting with the
// check that no key of the current profile still plays the macro, and saving an edit. The
// macro editor, the bullet editor and velkinctl all go through these.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <strings.h>

#include "config/Log.h"
#include "config/TextCatalogue.h"
#include "config/TextEncoding.h"
#include "platform/FileLookup.h"
#include "session/Session.h"
#include "storage/MacroFile.h"
#include "storage/MacroFolders.h"
#include "storage/ProfileId.h"
#include "storage/WideField.h"

namespace {

// The function class that ProfileBindsMacro matches in a key's KeyFun when the id names a macro;
// kClassBullet below is used instead when it names a bullet.
constexpr uint32_t kClassMacro = 5;
constexpr uint32_t kClassBullet = 12;

// The built-in English text stands in when the catalogue gives an empty string for the id, so a
// missing entry still yields a readable message.
std::string TextOr(const char* pszId, const char* pszDefault) {
    const std::string& str = Txt(pszId);
    return str.empty() ? pszDefault : str;
}

std::string NameInUseText() {
    return TextOr("tc_macro_msg8", "This name already exists");
}

std::string FullText(bool bBullet) {
    return bBullet ? "The number of bullet is up to the maximum"
                   : "The number of macro is up to the maximum";
}

// strcasecmp makes "Aim" and "aim" the same name; this is the one comparison behind every name
// clash check and folder lookup in this file.
bool SameName(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// Whether a child of pParent other than pExcept has the name (any letter case).
bool SiblingHasName(const CMacroTreeItem* pParent, const std::string& strName,
                    const CMacroTreeItem* pExcept = nullptr) {
    // Passing pExcept lets a rename keep its own name, or change only its letter case, without
    // clashing with itself.
    for (const auto& p : pParent->vChildren)
        if (p.get() != pExcept && SameName(p->strText, strName))
            return true;
    return false;
}

// The user's name made ready: checked ("Invalid name."), cut after its last '.', at most
// 39 characters. Folder names may not begin with '$': such folders are not read back.
bool PrepareName(std::string& strName, bool bFolder, ISessionUi& ui) {
    // The '$' test looks only at the first byte, and an empty folder name skips it, leaving the
    // verdict to CheckMacroName.
    if (!CheckMacroName(strName) || (bFolder && !strName.empty() && strName[0] == '$')) {
        ui.Message("Invalid name.");
        return false;
    }
    // The cut counts UTF-16 units, not bytes, so a name of many multi-byte UTF-8 characters may
    // keep more bytes than MACRO_NAME_LEN - 1.
    strName = TextEncoding::CutToUtf16Units(strName, MACRO_NAME_LEN - 1);
    return true;
}

// Whether the folder holds an entry of that name in any letter case: the editors treat names
// that differ only in case as one.
bool FolderHasName(const std::string& strFolder, const std::string& strName) {
    // A folder that cannot be opened counts as holding no such entry, so the clash check then
    // rests on the tree alone.
    DIR* pDir = opendir(strFolder.c_str());
    if (!pDir)
        return false;
    bool bFound = false;
    // The scan stops at the first match; closedir runs on both the found and the not-found path.
    while (dirent* pEnt = readdir(pDir))
        if (SameName(pEnt->d_name, strName)) {
            bFound = true;
            break;
        }
    closedir(pDir);
    return bFound;
}

// Either the main function or the Fn-layer function binding the macro is enough; the id is
// compared under MACRO_ID_MASK, and callers mask their id the same way.
bool KeyBinds(const KeyAssign& key, uint32_t dwClass, uint32_t dwId) {
    auto Binds = [&](const KeyFun& f) {
        return FunClass(f.dwFun) == dwClass && (f.dwMacroId & MACRO_ID_MASK) == dwId;
    };
    return Binds(key.Main) || Binds(key.Fn);
}

} // namespace

// Walks strPath one part at a time from the root, splitting on '/' or '\\' and skipping empty
// parts, so "a//b/" finds the same folder as "a/b"; each part must match a folder child in any
// case, a macro of that name does not count, and an empty path gives the root.
CMacroTreeItem* CMacroLibrary::FindFolder(const std::string& strPath) {
    CMacroTreeItem* pItem = tree.Root();
    size_t nPos = 0;
    while (nPos < strPath.size()) {
        size_t nEnd = strPath.find_first_of("/\\", nPos);
        if (nEnd == std::string::npos)
            nEnd = strPath.size();
        const std::string strPart = strPath.substr(nPos, nEnd - nPos);
        nPos = nEnd + 1;
        if (strPart.empty())
            continue;
        auto it =
            std::find_if(pItem->vChildren.begin(), pItem->vChildren.end(), [&](const auto& p) {
                return p->bFolder && SameName(p->strText, strPart);
            });
        if (it == pItem->vChildren.end())
            return nullptr;
        pItem = it->get();
    }
    return pItem;
}

// Depth first, in the children's order: a macro item yields itself, a folder every macro below it
// at any depth, null an empty list; folders themselves never appear.
std::vector<const CMacroTreeItem*> CMacroLibrary::MacrosOf(const CMacroTreeItem* pItem) {
    std::vector<const CMacroTreeItem*> v;
    if (!pItem)
        return v;
    if (!pItem->bFolder) {
        v.push_back(pItem);
        return v;
    }
    for (const auto& p : pItem->vChildren) {
        std::vector<const CMacroTreeItem*> vSub = MacrosOf(p.get());
        v.insert(v.end(), vSub.begin(), vSub.end());
    }
    return v;
}

// A limits object set on the session takes the place of the default MacroLimits for every edit and
// text rule built here.
const CMacroLimits& CSession::Limits() const {
    return m_pMacroLimits ? *m_pMacroLimits : MacroLimits;
}

// Without a record the edit starts empty but already carries the limits, the loop option and the
// mouse-key setting it checks against.
CMacroEdit CSession::MacroEditFor(const StMacro* pRec) const {
    CMacroEdit edit(Limits(), ThirdLoopOption(), var.MacroHasMsKey);
    if (pRec)
        edit.Load(*pRec);
    return edit;
}

CMacroTextRules CSession::MacroTextRules() const {
    return MacroTextRulesOf(var, Limits());
}

// The tree is emptied first so reopening does not list each item twice; ReadMacroFolder then names
// the items from lib.strBase, reading into a scratch store that is dropped.
void CSession::OpenMacroLibrary(CMacroLibrary& lib, bool bBullet) const {
    const MacroFolderPaths paths = GetMacroFolders(var);
    lib.bBullet = bBullet;
    lib.strBase = bBullet ? paths.strBMac : paths.strMac;
    lib.tree.RemoveChildren(lib.tree.Root());
    MacroFolderFlags flags;
    flags.bSubFolders = var.MacroDir != 0;
    // The stores already hold the macros: the tree only names them, and the index knows
    // the names of the files that did not change since they were read.
    flags.pIndex = &MacroIndexOf(var.szUserDataDir);
    CMacroStore scratch;
    ReadMacroFolder(lib.strBase, &lib.tree, lib.tree.Root(), flags, scratch, lib.Ext(),
                    var.MacroHasMsKey);
    // The index is saved after the read, so the file names it learned are kept for the next open.
    flags.pIndex->Save();
}

CMacroStore& CSession::StoreOf(const CMacroLibrary& lib) const {
    return lib.bBullet ? bullets : macros;
}

// A macro item reaches its record through dwValue; folders and null items have none.
StMacro* CSession::MacroOf(const CMacroLibrary& lib, const CMacroTreeItem* pItem) const {
    if (!pItem || pItem->bFolder)
        return nullptr;
    return StoreOf(lib).FindByItemValue(pItem->dwValue);
}

// Mouse modes are searched when there is mouse firmware, or always for bullets; keyboard keys and
// gestures only for macros with keyboard firmware. Every mode and every key set is searched, not
// only the current one.
bool CSession::ProfileBindsMacro(const Profile& pro, uint32_t dwId, bool bBullet) const {
    dwId &= MACRO_ID_MASK;
    const uint32_t dwClass = bBullet ? kClassBullet : kClassMacro;
    if (var.MsFw != 0 || bBullet)
        for (const MsMode& mode : pro.Ms.Mode)
            for (const auto& set : mode.Keys)
                for (const KeyAssign& key : set)
                    if (KeyBinds(key, dwClass, dwId))
                        return true;
    if (var.KbFw != 0 && !bBullet) {
        for (const KeyAssign& key : pro.Kb.KbKeys)
            if (KeyBinds(key, dwClass, dwId))
                return true;
        for (const KeyAssign& key : pro.Kb.Gest)
            if (KeyBinds(key, dwClass, dwId))
                return true;
    }
    return false;
}

bool CSession::MacroBound(uint32_t dwId, bool bBullet) const {
    const Profile* pro = Current();
    return pro && ProfileBindsMacro(*pro, dwId, bBullet);
}

const Profile* CSession::OtherProfileBinding(uint32_t dwId, bool bBullet) const {
    // Returns the first binding profile in list order, skipping the current one, which MacroBound
    // covers.
    for (const Profile& p : proList.List())
        if (&p != Current() && ProfileBindsMacro(p, dwId, bBullet))
            return &p;
    return nullptr;
}

// A record without dirty bits returns true without touching the disk; the bits are cleared only
// after a successful write, so a failed one is tried again next time.
bool CSession::WriteMacroItem(CMacroLibrary& lib, CMacroTreeItem* pItem, ISessionUi& ui) {
    StMacro* pRec = MacroOf(lib, pItem);
    const std::string strPath = lib.PathOf(pItem);
    if (!pRec || strPath.empty()) {
        ui.Message("Get file path failed.");
        return false;
    }
    if ((pRec->dwDirty & MACRO_DIRTY_BITS) == 0)
        return true;
    if (!save_macro_to_file_mcb(strPath, *pRec, false)) {
        ui.Message(TxtWith("tc_lx_cannot_write", strPath + ": " + FileLookup::ErrorText(errno)));
        return false;
    }
    pRec->dwDirty &= ~MACRO_DIRTY_BITS;
    return true;
}

// A file of the same name in the item's own place is no clash, so renaming "aim" to "Aim" passes:
// its PathOf equals strParent + "/Aim." + Ext in any case, and SiblingHasName skips it too.
// Folders are checked by bare name, macros by name plus "." and the library's extension.
bool CSession::CheckNewName(const CMacroLibrary& lib, const CMacroTreeItem* pParent,
                            const std::string& strName, bool bFolder, const CMacroTreeItem* pExcept,
                            ISessionUi& ui) const {
    // Taken among the items, or by a file or folder the tree does not show (an unreadable
    // macro, a folder deeper than the tree goes): either would be overwritten.
    const std::string strParent = pParent == lib.tree.Root() ? lib.strBase : lib.PathOf(pParent);
    const std::string strEntry = strName + (bFolder ? std::string() : std::string(".") + lib.Ext());
    const bool bOwnFile = pExcept && SameName(lib.PathOf(pExcept), strParent + "/" + strEntry);
    if (SiblingHasName(pParent, strName, pExcept) ||
        (!bOwnFile && FolderHasName(strParent, strEntry))) {
        ui.Message(NameInUseText());
        return false;
    }
    return true;
}

// Both the global MACRO_STORE_MAX cap and the store's own Full test must leave room.
bool CSession::MacroRoomLeft(const CMacroLibrary& lib, ISessionUi& ui) const {
    const CMacroStore& store = StoreOf(lib);
    if (store.Count() >= MACRO_STORE_MAX || store.Full()) {
        ui.Message(FullText(lib.bBullet));
        return false;
    }
    return true;
}

// The order is room, name, clash, then record; pContent is committed into a copy, so the caller's
// edit stays as it was, and bullets ignore it.
CMacroTreeItem* CSession::NewMacro(CMacroLibrary& lib, CMacroTreeItem* pFolder,
                                   const std::string& strTyped, ISessionUi& ui,
                                   const CMacroEdit* pContent) {
    if (!MacroRoomLeft(lib, ui))
        return nullptr;
    std::string strName = strTyped;
    if (!PrepareName(strName, false, ui))
        return nullptr;
    CMacroTreeItem* pParent = pFolder && pFolder->bFolder ? pFolder : lib.tree.Root();
    if (!CheckNewName(lib, pParent, strName, false, nullptr, ui))
        return nullptr;
    StMacro rec;
    NewMacroRecord(rec, strName);
    rec.dwDirty |= MACRO_DIRTY_BITS;
    if (pContent && !lib.bBullet) {
        CMacroEdit content = *pContent;
        content.Commit(rec);
    }
    return AddNewItem(lib, pParent, strName, rec, ui);
}

// The store takes the record first, then the tree item, then the file; any failure undoes the
// earlier steps, so store, tree and disk keep agreeing.
CMacroTreeItem* CSession::AddNewItem(CMacroLibrary& lib, CMacroTreeItem* pParent,
                                     const std::string& strName, const StMacro& rec,
                                     ISessionUi& ui) {
    CMacroStore& store = StoreOf(lib);
    if (!store.Add(rec)) {
        ui.Message(FullText(lib.bBullet));
        return nullptr;
    }
    CMacroTreeItem* pItem = lib.tree.AddChild(false, pParent, strName, rec.dwId & MACRO_ID_MASK,
                                              std::string(), MACRO_TREE_TEXT_OFFSET);
    if (!pItem || !WriteMacroItem(lib, pItem, ui)) {
        // Nothing half made: the file is not there, so neither is the macro.
        if (pItem)
            lib.tree.Remove(pItem);
        store.Remove(rec.dwId);
        return nullptr;
    }
    Notify(ESessionChange::MouseKeys, -1); // the pickers list the new macro
    return pItem;
}

// Folders hold no record, so unlike NewMacro no store room is checked; AddChild returning null
// means the tree would grow too deep.
CMacroTreeItem* CSession::NewMacroFolder(CMacroLibrary& lib, CMacroTreeItem* pFolder,
                                         const std::string& strTyped, ISessionUi& ui) {
    std::string strName = strTyped;
    if (!PrepareName(strName, true, ui))
        return nullptr;
    CMacroTreeItem* pParent = pFolder && pFolder->bFolder ? pFolder : lib.tree.Root();
    if (!CheckNewName(lib, pParent, strName, true, nullptr, ui))
        return nullptr;
    CMacroTreeItem* pItem =
        lib.tree.AddChild(true, pParent, strName, 0, std::string(), MACRO_TREE_TEXT_OFFSET);
    if (!pItem) {
        ui.Message(Txt("tc_lx_folder_depth"));
        return nullptr;
    }
    // Made on disk at once: an empty folder is still there the next time the editor opens.
    const std::string strPath = lib.PathOf(pItem);
    // MakeSureFolderExist is given the path with a trailing "/".
    if (strPath.empty() || !MakeSureFolderExist(strPath + "/")) {
        ui.Message(TxtWith("tc_lx_cannot_create_folder", strPath + ": " + FileLookup::ErrorText(errno)));
        lib.tree.Remove(pItem);
        return nullptr;
    }
    return pItem;
}

bool CSession::RenameMacroItem(CMacroLibrary& lib, CMacroTreeItem* pItem,
                               const std::string& strTyped, ISessionUi& ui) {
    // The root, or any item without a parent, cannot be renamed.
    if (!pItem || pItem == lib.tree.Root() || !pItem->pParent)
        return false;
    std::string strName = strTyped;
    if (!PrepareName(strName, pItem->bFolder, ui))
        return false;
    if (!CheckNewName(lib, pItem->pParent, strName, pItem->bFolder, pItem, ui))
        return false;
    // The file is written with its new name under its old path before it moves.
    if (!pItem->bFolder && !WriteMacroItem(lib, pItem, ui))
        return false;
    std::string strMessage;
    const bool bOk = pItem->bFolder
                         ? RenameMacroFolder(pItem, &lib.tree, StoreOf(lib), lib.strBase, lib.Ext(),
                                             strName, var.MacroHasMsKey, strMessage)
                         : RenameMacro(pItem, &lib.tree, StoreOf(lib), lib.strBase, lib.Ext(),
                                       strName, strMessage);
    if (!bOk) {
        ui.Message(strMessage);
        return false;
    }
    Notify(ESessionChange::MouseKeys, -1); // the key captions show macro names
    return true;
}

bool CSession::MacroItemDeletable(const CMacroLibrary& lib, const CMacroTreeItem* pItem,
                                  ISessionUi& ui) const {
    // The current profile is checked first with a general message; a second pass below names
    // another profile that binds it. For a folder every macro below it must be free.
    for (const CMacroTreeItem* p : CMacroLibrary::MacrosOf(pItem))
        if (MacroBound(p->dwValue, lib.bBullet)) {
            ui.Message(
                TextOr("tc_macro_msg18", "This macro is assigned to a key and cannot be deleted."));
            return false;
        }
    // A profile that is not the current one still plays its keys' macros once it is
    // selected: deleting one would leave that key blank and its next apply broken.
    for (const CMacroTreeItem* p : CMacroLibrary::MacrosOf(pItem))
        if (const Profile* pOther = OtherProfileBinding(p->dwValue, lib.bBullet)) {
            ui.Message(std::string(lib.bBullet ? "This bullet" : "This macro") +
                       " is assigned to a key of the profile \"" +
                       GetWideField(pOther->szName, PROFILE_NAME_LEN) +
                       "\" and cannot be deleted.");
            return false;
        }
    return true;
}

// The user is asked before the binding check, so a confirmed delete can still be refused.
bool CSession::DeleteMacroItem(CMacroLibrary& lib, CMacroTreeItem* pItem, ISessionUi& ui) {
    if (!pItem || pItem == lib.tree.Root())
        return false;
    if (!ui.AskYesNo(TextOr("tc_msg6", "Do you really want to delete it?")))
        return false;
    if (!MacroItemDeletable(lib, pItem, ui))
        return false;
    const std::string strPath = lib.PathOf(pItem);
    if (strPath.empty()) {
        ui.Message("Get file path failed.");
        return false;
    }
    CMacroStore& store = StoreOf(lib);
    std::string strMessage;
    // The files go first; store records and the tree item change only after the disk delete
    // succeeds.
    if (pItem->bFolder) {
        if (!DeleteMacroFolder(strPath, strMessage)) {
            ui.Message(strMessage);
            return false;
        }
        for (const CMacroTreeItem* p : CMacroLibrary::MacrosOf(pItem))
            if (const StMacro* pRec = store.FindByItemValue(p->dwValue))
                store.Remove(pRec->dwId);
    } else {
        const StMacro* pRec = store.FindByItemValue(pItem->dwValue);
        // With no record found, the item's own value is passed as the id.
        if (!DeleteMacroFile(strPath, pRec ? pRec->dwId : pItem->dwValue, store, strMessage)) {
            ui.Message(strMessage);
            return false;
        }
    }
    lib.tree.Remove(pItem);
    Notify(ESessionChange::MouseKeys, -1);
    return true;
}

// Bullets are not saved through this path; they take the same "Get file path failed." message as a
// missing record or path.
bool CSession::SaveMacroEdit(CMacroLibrary& lib, CMacroTreeItem* pItem, CMacroEdit& edit,
                             ISessionUi& ui) {
    StMacro* pRec = MacroOf(lib, pItem);
    const std::string strPath = lib.PathOf(pItem);
    if (lib.bBullet || !pRec || strPath.empty()) {
        ui.Message("Get file path failed.");
        return false;
    }
    // Committed into copies: the record and the edit change only once the file holds them.
    CMacroEdit committed = edit;
    StMacro rec = *pRec;
    std::vector<std::string> vWarnings;
    committed.Commit(rec, &vWarnings);
    // Every warning is logged; only "Capture keycode=0" is shown, and only when Debug is set.
    for (const std::string& str : vWarnings) {
        LogPrint("%s", str.c_str());
        if (var.Debug != 0 && str == "Capture keycode=0")
            ui.Message(str);
    }
    if ((rec.dwDirty & MACRO_DIRTY_BITS) != 0 && !save_macro_to_file_mcb(strPath, rec, false)) {
        ui.Message(TxtWith("tc_lx_cannot_write", strPath + ": " + FileLookup::ErrorText(errno)));
        return false;
    }
    rec.dwDirty &= ~MACRO_DIRTY_BITS;
    *pRec = rec;
    // Reached only after a successful write, or when nothing was dirty.
    edit = committed;
    return true;
}

CMacroTreeItem* CSession::NewBullet(CMacroLibrary& lib, CMacroTreeItem* pFolder,
                                    const std::string& strTyped, BulletRequest req,
                                    ISessionUi& ui) {
    if (!lib.bBullet)
        return nullptr;
    if (bullets.Count() >= MACRO_STORE_MAX || bullets.Full()) {
        ui.Message(FullText(true));
        return nullptr;
    }
    // The dialog drops what a file name cannot hold while the user types, and keeps the
    // shot count within what one bullet holds.
    std::string strName;
    // Characters no file name may hold are dropped silently: "a/b:c" becomes "abc". A name left
    // empty returns null with no message.
    for (char c : strTyped)
        if (!std::strchr("\\/:*?\"<>|", c))
            strName += c;
    if (strName.empty())
        return nullptr;
    if (req.nShots < 1) {
        ui.Message(Txt("tc_lx_one_shot"));
        return nullptr;
    }
    // Zero shots is refused; a count above BulletShotMax for the chosen mode is cut to it.
    req.nShots = std::min(req.nShots, BulletShotMax(req.bContinuous));
    NormaliseBulletRequest(req);
    if (!PrepareName(strName, false, ui))
        return nullptr;
    CMacroTreeItem* pParent = pFolder && pFolder->bFolder ? pFolder : lib.tree.Root();
    if (!CheckNewName(lib, pParent, strName, false, nullptr, ui))
        return nullptr;
    StMacro rec;
    MakeBullet(req, TextEncoding::Utf8ToUtf16(strName), NewMacroId(), rec);
    rec.dwDirty |= MACRO_DIRTY_BITS;
    return AddNewItem(lib, pParent, strName, rec, ui);
}
