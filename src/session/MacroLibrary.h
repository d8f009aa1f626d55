#pragma once
// One of the two macro folders as the editors show it: the tree of its folders and macros
// (Mac with .mcf files for macros, BMac with .mcb files for bullets). The records live in
// the session's stores; the tree only names them by id. Whoever shows a folder (the macro
// editor, the bullet editor, a velkinctl command) holds its own library and hands it to the
// session's macro operations (CSession::OpenMacroLibrary and the operations after it).
#include <string>
#include <vector>

#include "storage/MacroTree.h"

struct CMacroLibrary {
    bool bBullet = false;
    std::string strBase; // the folder, without a trailing '/'
    CMacroTree tree;

    const char* Ext() const { return bBullet ? "mcb" : "mcf"; }
    // The item's file or folder path; empty when it cannot be built.
    std::string PathOf(const CMacroTreeItem* pItem) const {
        return TreeItemToFilePath(strBase, pItem, Ext());
    }
    // A folder item by its path below the base ("a/b", '/' or '\' between the parts, any
    // letter case); the root for an empty path; nullptr when there is none.
    CMacroTreeItem* FindFolder(const std::string& strPath);
    // The macro items of an item: itself, or every macro below a folder.
    static std::vector<const CMacroTreeItem*> MacrosOf(const CMacroTreeItem* pItem);
};
