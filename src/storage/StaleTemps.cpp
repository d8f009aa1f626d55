/*
 * Clears stale save temporaries from every folder this program saves into and totals what
 * FileLookup::RemoveStaleTemps removed in each, logging each folder that had any.
 */
#include "storage/StaleTemps.h"

#include <string>

#include "config/Log.h"
#include "platform/FileLookup.h"
#include "storage/MacroFolders.h"

namespace {
int ClearFolder(const std::string& strDir, bool bRecursive) {
    // An empty path counts as nothing removed and touches no folder.
    if (strDir.empty())
        return 0;
    const int nRemoved = FileLookup::RemoveStaleTemps(strDir, bRecursive);
    if (nRemoved > 0)
        LogPrint("Removed %d unfinished save(s) from %s", nRemoved, strDir.c_str());
    return nRemoved;
}
} // namespace

int ClearStaleSaveTemps(const CGlobalVar& var) {
    int nRemoved = ClearFolder(var.szUserDataDir, false);
    // pro.dct lies in the program folder with LoadCurDir (see CProList::ProFilePath).
    if (var.LoadCurDir != 0 && var.szProgramDir != var.szUserDataDir)
        nRemoved += ClearFolder(var.szProgramDir, false);
    const MacroFolderPaths folders = GetMacroFolders(var);
    // Only the macro folders are searched into their sub-folders.
    for (const std::string* p : {&folders.strMac, &folders.strBMac, &folders.strOrgMac})
        nRemoved += ClearFolder(*p, true);
    return nRemoved;
}
