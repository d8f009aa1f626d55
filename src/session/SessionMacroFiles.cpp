// Macro files and folders in and out of the macro folder: importing a file or a whole
// folder of them, exporting a macro's file or its folder, and writing what is unsaved when
// the editor closes.
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <vector>

#include "config/Log.h"
#include "config/TextCatalogue.h"
#include "config/TextEncoding.h"
#include "platform/FileLookup.h"
#include "session/Session.h"
#include "storage/MacroFile.h"
#include "storage/MacroFolders.h"
#include "storage/ProfileId.h"

namespace fs = std::filesystem;

namespace {

std::string ErrorCodeText(const char* pszFormat, int nErr) {
    char sz[96];
    std::snprintf(sz, sizeof(sz), pszFormat, static_cast<unsigned>(nErr));
    return sz;
}

// Whether strInner is strOuter or lies inside it (both made absolute and normal first).
bool PathWithin(const std::string& strInner, const std::string& strOuter) {
    std::error_code ec;
    const fs::path inner = fs::weakly_canonical(fs::absolute(strInner, ec), ec);
    const fs::path outer = fs::weakly_canonical(fs::absolute(strOuter, ec), ec);
    auto itO = outer.begin();
    auto itI = inner.begin();
    for (; itO != outer.end(); ++itO, ++itI) {
        if (itO->empty())
            continue; // a trailing separator
        if (itI == inner.end() || *itI != *itO)
            return false;
    }
    return true;
}

// Copies the regular files and folders below strFrom into strTo (made as needed), never
// replacing a file that is there. Links are not followed. bMarked writes each copy anew as a
// locked bullet instead of copying its bytes. strError names what failed.
bool CopyTreeKeeping(const std::string& strFrom, const std::string& strTo, std::string& strError,
                     bool bMarked = false) {
    std::error_code ec;
    fs::create_directories(strTo, ec);
    if (ec) {
        strError = "cannot create the folder " + strTo + ": " + ec.message();
        return false;
    }
    fs::directory_iterator it(strFrom, ec), end;
    if (ec) {
        strError = "cannot read the folder " + strFrom + ": " + ec.message();
        return false;
    }
    for (; it != end; it.increment(ec)) {
        if (ec)
            break;
        const fs::file_status st = it->symlink_status(ec);
        const std::string strName = it->path().filename().string();
        const std::string strTarget = strTo + "/" + strName;
        if (fs::is_directory(st)) {
            if (!CopyTreeKeeping(it->path().string(), strTarget, strError, bMarked))
                return false;
        } else if (fs::is_regular_file(st) && !fs::exists(fs::symlink_status(strTarget, ec))) {
            if (bMarked) {
                if (!MyCopyFile(strTarget, it->path().string(), true)) {
                    strError = "cannot export " + it->path().string() +
                               " marked: it is no bullet file, or " + strTarget +
                               " cannot be written";
                    return false;
                }
                continue;
            }
            fs::copy_file(it->path(), strTarget, fs::copy_options::skip_existing, ec);
            if (ec) {
                strError = "cannot copy " + it->path().string() + ": " + ec.message();
                return false;
            }
        }
    }
    if (ec) {
        strError = "cannot read the folder " + strFrom + ": " + ec.message();
        return false;
    }
    return true;
}

std::string StripSlashes(std::string str) {
    while (str.size() > 1 && (str.back() == '/' || str.back() == '\\'))
        str.pop_back();
    return str;
}

std::string LastPart(const std::string& strPath) {
    const size_t nPos = strPath.find_last_of("/\\");
    return nPos == std::string::npos ? strPath : strPath.substr(nPos + 1);
}

// A name taken from outside (a file title, a folder name) as an item name of the tree.
std::string ItemNameFrom(const std::string& str) {
    return TextEncoding::CutToUtf16Units(SafeNameFromFile(str), MACRO_NAME_LEN - 1);
}

} // namespace

CMacroTreeItem* CSession::ImportMacroFile(CMacroLibrary& lib, CMacroTreeItem* pTarget,
                                          const std::string& strFile, ISessionUi& ui) {
    if (lib.bBullet)
        return nullptr;
    CMacroTreeItem* pParent = pTarget && pTarget->bFolder ? pTarget : lib.tree.Root();
    const std::string strName = ItemNameFrom(FileTitle(strFile));
    if (!CheckNewName(lib, pParent, strName, false, nullptr, ui))
        return nullptr;
    struct stat st {};
    if (stat(strFile.c_str(), &st) != 0) {
        ui.Message(ErrorCodeText("Open macro file failed. error=0x%x", errno));
        return nullptr;
    }
    // A macro file is one record: anything longer or shorter is something else.
    if (!S_ISREG(st.st_mode) || st.st_size != off_t(MACRO_FILE_SIZE)) {
        ui.Message(ErrorCodeText("Read macro file failed. error=0x%x",
                                 S_ISREG(st.st_mode) ? EINVAL : EISDIR));
        return nullptr;
    }
    StMacro rec;
    int nErr = 0;
    switch (ReadMacroFile(strFile, EMacroForm::Enciphered, var.MacroHasMsKey, rec, &nErr)) {
    case EMacroRead::Ok:
        break;
    case EMacroRead::OpenFailed:
        ui.Message(ErrorCodeText("Open macro file failed. error=0x%x", nErr));
        return nullptr;
    case EMacroRead::ReadFailed:
        ui.Message(ErrorCodeText("Read macro file failed. error=0x%x", nErr));
        return nullptr;
    case EMacroRead::NotMacro:
        ui.Message("This is not a valid macro file.");
        return nullptr;
    case EMacroRead::Unsupported:
        ui.Message("This macro contains unsupported key.");
        return nullptr;
    }
    SetMacroName(rec, strName);
    rec.dwId = NewMacroId();
    rec.dwDirty |= MACRO_DIRTY_BITS;
    return AddNewItem(lib, pParent, strName, rec, ui);
}

bool CSession::ExportMacroFile(CMacroLibrary& lib, CMacroTreeItem* pItem,
                               const std::string& strFile, ISessionUi& ui) {
    if (!MacroOf(lib, pItem) || !WriteMacroItem(lib, pItem, ui))
        return false;
    const std::optional<std::vector<uint8_t>> vData = FileLookup::ReadAll(lib.PathOf(pItem));
    if (!vData || !FileLookup::WriteAtomic(strFile, vData->data(), vData->size())) {
        const int nErr = errno;
        LogPrint("ExportMacro: copy file err=0x%x", static_cast<unsigned>(nErr));
        // Told as well: a copy that is silently missing looks like a done export.
        ui.Message(TxtWith("tc_lx_cannot_write", strFile + ": " + FileLookup::ErrorText(nErr)));
        return false;
    }
    return true;
}

CMacroTreeItem* CSession::ImportMacroFolder(CMacroLibrary& lib, CMacroTreeItem* pTarget,
                                            const std::string& strFolderIn, ISessionUi& ui) {
    const std::string strFolder = StripSlashes(strFolderIn);
    std::error_code ec;
    if (!fs::is_directory(strFolder, ec)) {
        ui.Message(TxtWith("tc_lx_not_a_folder", strFolder));
        return nullptr;
    }
    CMacroTreeItem* pParent = pTarget && pTarget->bFolder ? pTarget : lib.tree.Root();
    const std::string strName = ItemNameFrom(LastPart(strFolder));
    if (!CheckNewName(lib, pParent, strName, true, nullptr, ui))
        return nullptr;
    CMacroTreeItem* pItem =
        lib.tree.AddChild(true, pParent, strName, 0, std::string(), MACRO_TREE_TEXT_OFFSET);
    if (!pItem) {
        ui.Message(Txt("tc_lx_folder_depth"));
        return nullptr;
    }
    const std::string strDest = lib.PathOf(pItem);
    // A folder copied into itself would grow while it is copied.
    if (strDest.empty() || PathWithin(strDest, strFolder)) {
        lib.tree.Remove(pItem);
        ui.Message(Txt("tc_lx_import_itself"));
        return nullptr;
    }
    std::string strError;
    if (!CopyTreeKeeping(strFolder, strDest, strError)) {
        // The folder did not exist before (the name check saw none): nothing half made stays.
        fs::remove_all(strDest, ec);
        lib.tree.Remove(pItem);
        ui.Message(strError);
        return nullptr;
    }
    MacroFolderFlags flags;
    flags.bNewIds = true;
    flags.bSubFolders = var.MacroDir != 0;
    flags.bAddToStore = true;
    flags.bNameFromFile = true;
    ReadMacroFolder(strDest, &lib.tree, pItem, flags, StoreOf(lib), lib.Ext(), var.MacroHasMsKey);
    for (const CMacroTreeItem* p : CMacroLibrary::MacrosOf(pItem))
        WriteMacroItem(lib, const_cast<CMacroTreeItem*>(p), ui);
    Notify(ESessionChange::MouseKeys, -1);
    return pItem;
}

bool CSession::ExportMacroFolder(CMacroLibrary& lib, CMacroTreeItem* pItem,
                                 const std::string& strDestIn, ISessionUi& ui, bool bMarked) {
    CMacroTreeItem* pSource = pItem;
    if (pSource && !pSource->bFolder)
        pSource = pSource->pParent;
    if (!pSource)
        pSource = lib.tree.Root();
    FlushMacroLibrary(lib);
    const std::string strSource = pSource == lib.tree.Root() ? lib.strBase : lib.PathOf(pSource);
    if (strSource.empty()) {
        ui.Message("Get file path failed.");
        return false;
    }
    const std::string strDest = StripSlashes(strDestIn) + "/" + LastPart(strSource);
    if (PathWithin(strDest, strSource)) {
        ui.Message(Txt("tc_lx_export_itself"));
        return false;
    }
    std::error_code ec;
    if (!fs::is_directory(strSource, ec))
        fs::create_directories(strSource, ec); // an empty macro folder exports as an empty one
    std::string strError;
    if (!CopyTreeKeeping(strSource, strDest, strError, bMarked && lib.bBullet)) {
        ui.Message(strError);
        return false;
    }
    return true;
}

void CSession::FlushMacroLibrary(CMacroLibrary& lib) {
    // Bullets go to their .mcb files: the macro flush would write them under .mcf names.
    auto* fnFlush = lib.bBullet ? &Flush_Dirty_Macro_MCB : &Flush_Dirty_Macro;
    for (const CMacroTreeItem* p : CMacroLibrary::MacrosOf(lib.tree.Root()))
        fnFlush(const_cast<CMacroTreeItem*>(p), &lib.tree, StoreOf(lib), lib.strBase);
}
