/*
 * Scans the macro folders into the macro stores, macro trees and listings, and keeps folder
 * operations (flush, delete, rename) in step with the stores. ReadFolderLevel is the single
 * recursive scanner. Its flags decide whether it enters subfolders, adds records to a store,
 * issues new ids, takes names from file titles, or fills a tree or a listing. They also decide
 * whether it uses an index to avoid decoding files again. LoadMacroStores and ListMacroStores both
 * read the preset folder before the Mac and BMac folders. Tree items point to store records
 * through their value, which FlushDirty and the rename functions look up in the store.
 */
#include "storage/MacroFolders.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "config/Log.h"
#include "platform/FileLookup.h"
#include "storage/MacroFile.h"
#include "storage/ProfileId.h"
#include "storage/WideField.h"

namespace {

// Limits the depth of scans that build no tree; scans that fill a tree are not limited by it.
constexpr int kStoreOnlyMaxDepth = 20;

// Compares the text after the last dot exactly, with case, so "a.MCF" does not match "mcf", and
// "a.mcf.bak" matches only "bak".
bool HasExtension(const char* pszName, const char* pszExt) {
    const char* pDot = std::strrchr(pszName, '.');
    return pDot && std::strcmp(pDot + 1, pszExt) == 0;
}

// The same two leading characters that SafeNameFromFile replaces in names taken from files.
bool IsHiddenFolderName(const char* pszName) {
    return pszName[0] == '.' || pszName[0] == '$';
}

std::string ParentFolder(const std::string& strPath) {
    size_t n = strPath.find_last_of('/');
    return n == std::string::npos ? std::string() : strPath.substr(0, n);
}

// Each skipped file is logged and, when the caller supplied a list, added to it as its path and
// reason.
void Skipped(const MacroFolderFlags& flags, const std::string& strPath, int nErr) {
    const std::string strWhy = FileLookup::ErrorText(nErr);
    LogPrint("Macro file %s skipped: %s", strPath.c_str(), strWhy.c_str());
    if (flags.pSkipped)
        flags.pSkipped->push_back(strPath + ": " + strWhy);
}

// Returns how many macro files were taken at this level and below. A folder that cannot be opened
// counts as zero.
int ReadFolderLevel(const std::string& strFolder, CMacroTree* pTree, CMacroTreeItem* pParent,
                    const MacroFolderFlags& flags, CMacroStore& store, const char* pszExt,
                    int nMask, int nDepth) {
    DIR* pDir = opendir(strFolder.c_str());
    if (!pDir)
        return 0;
    // In name order, as the other installations' file systems list a folder: the trees show
    // the macros sorted, and of two files with one id always the same one is taken.
    std::vector<std::string> vNames;
    while (dirent* pEnt = readdir(pDir))
        if (std::strcmp(pEnt->d_name, ".") != 0 && std::strcmp(pEnt->d_name, "..") != 0)
            vNames.emplace_back(pEnt->d_name);
    closedir(pDir);
    // Sorts case-insensitively, with a plain byte comparison breaking ties, so names that differ
    // only in case still have a fixed order: "Abc" comes before "abc".
    std::sort(vNames.begin(), vNames.end(), [](const std::string& a, const std::string& b) {
        const int n = strcasecmp(a.c_str(), b.c_str());
        return n != 0 ? n < 0 : a < b;
    });
    int nTaken = 0;
    bool bStoreFullLogged = false;
    for (const std::string& strName : vNames) {
        const char* pszName = strName.c_str();
        std::string strPath = strFolder + "/" + pszName;
        struct stat st;
        // Folder links are not followed: a link to a parent would never end.
        if (lstat(strPath.c_str(), &st) != 0)
            continue;
        // A folder is entered only when subfolders are on and its name is not hidden. With a tree,
        // a folder item is created first, and the folder's contents are read under it only when
        // the item was created.
        if (S_ISDIR(st.st_mode)) {
            if (!flags.bSubFolders || IsHiddenFolderName(pszName))
                continue;
            if (pTree) {
                // The icon is a PNG named after the folder, stored inside it: for Mac/Games, the
                // icon is Mac/Games/Games.png.
                std::string strIcon = strPath + "/" + pszName + ".png";
                if (!FileLookup::Exists(strIcon))
                    strIcon.clear();
                CMacroTreeItem* pFolder =
                    pTree->AddChild(true, pParent, pszName, 0, strIcon, MACRO_TREE_TEXT_OFFSET);
                if (pFolder)
                    nTaken += ReadFolderLevel(strPath, pTree, pFolder, flags, store, pszExt, nMask,
                                              nDepth + 1);
            } else if (nDepth < kStoreOnlyMaxDepth) {
                nTaken += ReadFolderLevel(strPath, nullptr, nullptr, flags, store, pszExt, nMask,
                                          nDepth + 1);
            }
            continue;
        }
        // Tested after the folder branch, so folders are never filtered by extension.
        if (!HasExtension(pszName, pszExt))
            continue;
        StMacro rec;
        std::string strMacroName; // from the index, when it gave the id
        bool bFromIndex = false;
        // Only regular files are looked up in or remembered by the index.
        const bool bIndexed = flags.pIndex && S_ISREG(st.st_mode);
        if (bIndexed && !flags.bAddToStore && !flags.bNewIds && !flags.bNameFromFile) {
            // Only the id and name are wanted: the index has them unless the file changed.
            CMacroIndexEntry e;
            int nErr = 0;
            if (!flags.pIndex->Lookup(strPath, st, EMacroForm::PlainAllowed, nMask, e, &nErr)) {
                // A failed lookup with no system error skips the file without a report.
                if (nErr != 0)
                    Skipped(flags, strPath, nErr);
                continue;
            }
            // A file the index records as not taken is skipped without being read again.
            if (!e.bTaken)
                continue;
            rec.dwId = e.dwId;
            strMacroName = e.strName;
            bFromIndex = true;
        } else {
            int nErr = 0;
            EMacroRead res = ReadMacroFile(strPath, EMacroForm::PlainAllowed, nMask, rec, &nErr);
            // Only system failures are reported. A short file with no read error, a file that is
            // not a macro, or one with unsupported codes is skipped silently.
            if (res == EMacroRead::OpenFailed || (res == EMacroRead::ReadFailed && nErr != 0))
                Skipped(flags, strPath, nErr);
            // A verdict is remembered only when the file was opened and either read in full or
            // ended without an error. A failed open or read error is therefore never stored as the
            // file's verdict. For Ok results the entry keeps the id and name for later listings.
            if (bIndexed && res != EMacroRead::OpenFailed &&
                (res != EMacroRead::ReadFailed || nErr == 0)) {
                CMacroIndexEntry e;
                e.bTaken = res == EMacroRead::Ok;
                if (e.bTaken) {
                    e.dwId = rec.dwId;
                    e.strName = MacroName(rec);
                }
                flags.pIndex->Remember(strPath, st, EMacroForm::PlainAllowed, nMask, e);
            }
            if (res != EMacroRead::Ok)
                continue;
        }
        // A fresh id is marked as an options change, as RenameMacro does after changing a name.
        if (flags.bNewIds) {
            rec.dwId = NewMacroId();
            rec.dwDirty |= MACRO_DIRTY_OPTIONS;
        }
        // The item text is the file title cut to MACRO_NAME_LEN - 1 UTF-16 units. With
        // bNameFromFile, it replaces the record's name only when the two differ by more than
        // letter case.
        std::string strItem = TextEncoding::CutToUtf16Units(FileTitle(pszName), MACRO_NAME_LEN - 1);
        if (flags.bNameFromFile && strcasecmp(strItem.c_str(), MacroName(rec).c_str()) != 0)
            SetMacroName(rec, strItem);
        // A full store skips this file but not the scan, and the file is then neither added to the
        // tree nor listed. The full store is logged once per folder level, because the flag is
        // local to this call.
        if (flags.bAddToStore && !store.Add(rec)) {
            if (!bStoreFullLogged)
                LogPrint("Macro store full (%zu), %s not added", store.Max(), strPath.c_str());
            bStoreFullLogged = true;
            continue;
        }
        if (pTree)
            pTree->AddChild(false, pParent, FileTitle(pszName), rec.dwId, std::string(),
                            MACRO_TREE_TEXT_OFFSET);
        if (flags.pListed)
            flags.pListed->push_back(
                {true, rec.dwId, bFromIndex ? strMacroName : MacroName(rec)});
        ++nTaken;
    }
    return nTaken;
}

// A folder, or a record that is clean or missing from the store, counts as success. Only an
// unusable item, a path that cannot be built or a failed write gives false. The dirty bits are
// cleared only after a write succeeds, so a failed flush is tried again on the next call.
bool FlushDirty(CMacroTreeItem* pItem, CMacroTree* pTree, CMacroStore& store,
                const std::string& strBase, const char* pszExt) {
    if (!pItem || !pTree) {
        LogPrint("Flush_Dirty_Macro: pItem=0x%0lx(%s) error",
                 static_cast<unsigned long>(reinterpret_cast<uintptr_t>(pItem)),
                 pItem ? pItem->strText.c_str() : "");
        return false;
    }
    if (pItem->bFolder)
        return true;
    StMacro* pRec = store.FindByItemValue(pItem->dwValue);
    if (!pRec || (pRec->dwDirty & MACRO_DIRTY_BITS) == 0)
        return true;
    std::string strPath = TreeItemToFilePath(strBase, pItem, pszExt);
    if (strPath.empty()) {
        LogPrint("Flush_Dirty_Macro: TreeItem_To_FilePath failed");
        return false;
    }
    if (!save_macro_to_file_mcb(strPath, *pRec, false)) {
        LogPrint("Flush_Dirty_Macro: WriteFile err=0x%x, %s", static_cast<unsigned>(errno),
                 strPath.c_str());
        return false;
    }
    pRec->dwDirty &= ~MACRO_DIRTY_BITS;
    return true;
}

} // namespace

MacroFolderPaths GetMacroFolders(const CGlobalVar& var) {
    // With LoadCurDir 1, Mac and BMac sit under the program folder; with any other value they sit
    // under the user data folder. OrgMac is always under the user data folder.
    std::string strBase = var.LoadCurDir == 1 ? var.szProgramDir : var.szUserDataDir;
    return MacroFolderPaths{strBase + "Mac", strBase + "BMac", var.szUserDataDir + "OrgMac"};
}

int ReadMacroFolder(const std::string& strFolder, CMacroTree* pTree, CMacroTreeItem* pParent,
                    const MacroFolderFlags& flags, CMacroStore& store, const char* pszExt,
                    int nMacroHasMsKey) {
    return ReadFolderLevel(strFolder, pTree, pParent, flags, store, pszExt, nMacroHasMsKey, 0);
}

// Unlike ReadFolderLevel, this reads the preset folder in directory order, without subfolders,
// index or sorting. .mcf files go to macros and .mcb files to bullets, and a record the store
// refuses is not counted.
int LoadOrgMac(const std::string& strOrgMac, CMacroStore& macros, CMacroStore& bullets) {
    DIR* pDir = opendir(strOrgMac.c_str());
    if (!pDir)
        return 0;
    int nTaken = 0;
    while (dirent* pEnt = readdir(pDir)) {
        bool bMcf = HasExtension(pEnt->d_name, "mcf");
        bool bMcb = HasExtension(pEnt->d_name, "mcb");
        if (!bMcf && !bMcb)
            continue;
        StMacro rec;
        const std::string strPath = strOrgMac + "/" + pEnt->d_name;
        // Presets are never plain; the mouse codes are not checked (all bits allowed).
        int nErr = 0;
        EMacroRead res = ReadMacroFile(strPath, EMacroForm::Enciphered, 0x7F, rec, &nErr);
        if (res == EMacroRead::OpenFailed)
            LogPrint("Macro file %s skipped: %s", strPath.c_str(),
                     FileLookup::ErrorText(nErr).c_str());
        if (res != EMacroRead::Ok)
            continue;
        if ((bMcf ? macros : bullets).Add(rec))
            ++nTaken;
    }
    closedir(pDir);
    return nTaken;
}

// Lists what the folders hold without changing the real stores. The folder scans get a scratch
// store, and ids and names come from the index where it has them.
CListedMacros ListMacroStores(const CGlobalVar& var, CMacroIndex& index) {
    CListedMacros out;
    const MacroFolderPaths paths = GetMacroFolders(var);
    // The presets first, in the folder's order, as LoadOrgMac takes them.
    if (DIR* pDir = opendir(paths.strOrgMac.c_str())) {
        while (dirent* pEnt = readdir(pDir)) {
            const bool bMcf = HasExtension(pEnt->d_name, "mcf");
            if (!bMcf && !HasExtension(pEnt->d_name, "mcb"))
                continue;
            const std::string strPath = paths.strOrgMac + "/" + pEnt->d_name;
            struct stat st;
            CMacroIndexEntry e;
            // stat follows links here, unlike the lstat in ReadFolderLevel. Presets are taken only
            // from the index, and an entry it marks as not taken is left out.
            if (stat(strPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
                !index.Lookup(strPath, st, EMacroForm::Enciphered, 0x7F, e) || !e.bTaken)
                continue;
            (bMcf ? out.vMacros : out.vBullets).push_back(e);
        }
        closedir(pDir);
    }
    MacroFolderFlags flags;
    flags.bSubFolders = var.MacroDir != 0;
    flags.pIndex = &index;
    flags.pSkipped = &out.vSkipped;
    CMacroStore scratch;
    flags.pListed = &out.vMacros;
    ReadMacroFolder(paths.strMac, nullptr, nullptr, flags, scratch, "mcf", var.MacroHasMsKey);
    flags.pListed = &out.vBullets;
    ReadMacroFolder(paths.strBMac, nullptr, nullptr, flags, scratch, "mcb", var.MacroHasMsKey);
    // Saved once, after both scans, so everything they learned is kept.
    index.Save();
    // A full store takes no more.
    for (auto* pv : {&out.vMacros, &out.vBullets})
        if (pv->size() > size_t(MACRO_STORE_MAX))
            pv->resize(size_t(MACRO_STORE_MAX));
    return out;
}

void LoadMacroStores(const CGlobalVar& var, CMacroStore& macros, CMacroStore& bullets,
                     std::vector<std::string>* pSkipped) {
    MacroFolderPaths paths = GetMacroFolders(var);
    // Presets enter the stores first, and the folder macros are added after them.
    LoadOrgMac(paths.strOrgMac, macros, bullets);
    MacroFolderFlags flags;
    flags.bSubFolders = var.MacroDir != 0;
    flags.bAddToStore = true;
    flags.pSkipped = pSkipped;
    // What the files hold is remembered for later listings and trees.
    flags.pIndex = &MacroIndexOf(var.szUserDataDir);
    ReadMacroFolder(paths.strMac, nullptr, nullptr, flags, macros, "mcf", var.MacroHasMsKey);
    ReadMacroFolder(paths.strBMac, nullptr, nullptr, flags, bullets, "mcb", var.MacroHasMsKey);
    flags.pIndex->Save();
    // The name source is installed only when the global stores were loaded, never for another pair
    // of stores.
    if (&macros == &MacroStore && &bullets == &BulletStore)
        InstallMacroNameSource();
}

bool Flush_Dirty_Macro(CMacroTreeItem* pItem, CMacroTree* pTree, CMacroStore& store,
                       const std::string& strMacBase) {
    return FlushDirty(pItem, pTree, store, strMacBase, "mcf");
}

bool Flush_Dirty_Macro_MCB(CMacroTreeItem* pItem, CMacroTree* pTree, CMacroStore& store,
                           const std::string& strBMacBase) {
    return FlushDirty(pItem, pTree, store, strBMacBase, "mcb");
}

bool DeleteMacroFile(const std::string& strPath, uint32_t dwId, CMacroStore& store,
                     std::string& strMessage) {
    // The record leaves the store before the unlink is tried. A file that is already missing
    // (ENOENT or ENOTDIR) counts as deleted.
    store.Remove(dwId);
    if (unlink(strPath.c_str()) == 0 || errno == ENOENT || errno == ENOTDIR)
        return true;
    int nErr = errno;
    LogPrint("DeleteFile %s, err=%d", strPath.c_str(), nErr);
    char sz[96];
    snprintf(sz, sizeof(sz), "Delete File failed, err = %d.", nErr);
    strMessage = sz;
    return false;
}

// Deletes depth first and stops at the first failure, leaving that failure's errno in nErr. Hidden
// subfolders are skipped, and links are removed without being followed. A folder that is already
// gone counts as deleted.
static bool DeleteFolderTree(const std::string& strPath, int& nErr) {
    DIR* pDir = opendir(strPath.c_str());
    if (!pDir) {
        nErr = errno;
        return nErr == ENOENT;
    }
    bool bOk = true;
    while (dirent* pEnt = readdir(pDir)) {
        const char* pszName = pEnt->d_name;
        if (std::strcmp(pszName, ".") == 0 || std::strcmp(pszName, "..") == 0)
            continue;
        std::string strChild = strPath + "/" + pszName;
        struct stat st;
        if (lstat(strChild.c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            if (IsHiddenFolderName(pszName))
                continue;
            if (!DeleteFolderTree(strChild, nErr)) {
                bOk = false;
                break;
            }
            continue;
        }
        // Write permission is added to files before they are unlinked. Links are left alone,
        // because chmod would follow them to their target.
        if (!S_ISLNK(st.st_mode))
            chmod(strChild.c_str(), st.st_mode | S_IWUSR);
        if (unlink(strChild.c_str()) != 0) {
            nErr = errno;
            LogPrint("DeleteFile %s, err=%d", strChild.c_str(), nErr);
            bOk = false;
            break;
        }
    }
    closedir(pDir);
    if (!bOk)
        return false;
    // ENOENT from rmdir is accepted too, so a folder removed in the meantime still counts as
    // deleted.
    if (rmdir(strPath.c_str()) != 0 && errno != ENOENT) {
        nErr = errno;
        return false;
    }
    return true;
}

bool DeleteMacroFolder(const std::string& strPath, std::string& strMessage) {
    int nErr = 0;
    if (DeleteFolderTree(strPath, nErr))
        return true;
    char sz[96];
    snprintf(sz, sizeof(sz), "Remove Directory failed, err = %d.", nErr);
    strMessage = sz;
    return false;
}

// The name is checked and cut first, so "Boss.v2" becomes "Boss" and the file "Boss.mcf". The new
// name is written into the record and flushed to the old file before the file is renamed. The tree
// text changes only after the rename succeeds.
bool RenameMacro(CMacroTreeItem* pItem, CMacroTree* pTree, CMacroStore& store,
                 const std::string& strBase, const char* pszExt, const std::string& strName,
                 std::string& strMessage) {
    std::string strNewName = strName;
    if (!CheckMacroName(strNewName)) {
        strMessage = "Invalid name.";
        return false;
    }
    std::string strOld = TreeItemToFilePath(strBase, pItem, pszExt);
    StMacro* pRec = pItem ? store.FindByItemValue(pItem->dwValue) : nullptr;
    if (strOld.empty() || !pRec) {
        strMessage = "Rename failed.";
        return false;
    }
    SetMacroName(*pRec, strNewName);
    pRec->dwDirty |= MACRO_DIRTY_OPTIONS;
    FlushDirty(pItem, pTree, store, strBase, pszExt);
    std::string strNew = ParentFolder(strOld) + "/" + strNewName + "." + pszExt;
    if (rename(strOld.c_str(), strNew.c_str()) != 0) {
        char sz[64];
        snprintf(sz, sizeof(sz), "Rename failed. err=0x%x", static_cast<unsigned>(errno));
        strMessage = sz;
        return false;
    }
    pItem->strText = strNewName;
    return true;
}

bool RenameMacroFolder(CMacroTreeItem* pItem, CMacroTree* pTree, CMacroStore& store,
                       const std::string& strBase, const char* pszExt,
                       const std::string& strNewName, int nMacroHasMsKey, std::string& strMessage) {
    std::string strOld = TreeItemToFilePath(strBase, pItem, pszExt);
    if (strOld.empty() || !pItem->bFolder) {
        strMessage = "Rename failed.";
        return false;
    }
    std::string strNew = ParentFolder(strOld) + "/" + strNewName;
    // The icon is named after the folder, so it is renamed inside the old folder before the folder
    // moves, keeping it matched to the new name.
    std::string strIcon = strOld + "/" + pItem->strText + ".png";
    if (FileLookup::Exists(strIcon))
        rename(strIcon.c_str(), (strOld + "/" + strNewName + ".png").c_str());
    if (rename(strOld.c_str(), strNew.c_str()) != 0) {
        int nErr = errno;
        // A folder item that has no folder on disk yet only changes its text.
        if (nErr == ENOENT && pItem->vChildren.empty()) {
            pItem->strText = strNewName;
            return true;
        }
        char sz[64];
        snprintf(sz, sizeof(sz), "Rename failed. err=0x%x", static_cast<unsigned>(nErr));
        strMessage = sz;
        return false;
    }
    pItem->strText = strNewName;
    std::string strNewIcon = strNew + "/" + strNewName + ".png";
    pItem->strIcon = FileLookup::Exists(strNewIcon) ? strNewIcon : std::string();
    // A folder with children has its items removed and read again from the new path, with
    // subfolders always included, so every item below it follows the new folder.
    if (!pItem->vChildren.empty()) {
        pTree->RemoveChildren(pItem);
        MacroFolderFlags flags;
        flags.bSubFolders = true;
        ReadMacroFolder(strNew, pTree, pItem, flags, store, pszExt, nMacroHasMsKey);
    }
    return true;
}
