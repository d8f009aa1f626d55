#pragma once
// What each macro file held when it was last read: whether it is a macro the program takes,
// its id and its name. Kept in one small file of the user data folder and keyed by each
// file's path, size, times and inode, so listing the macros, finding one by id and building
// the editors' trees read a macro file again only when it changed.
//
// One index per data folder; not locked: use it from one thread. The file is replaced
// atomically, so two programs writing it at once lose at most each other's additions.
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <unordered_map>

#include "storage/MacroFile.h"

struct CMacroIndexEntry {
    bool bTaken = false; // a macro the folder's reader takes (decoded, codes allowed)
    uint32_t dwId = 0;
    std::string strName;
};

class CMacroIndex {
public:
    // strFile empty: nothing is remembered, every lookup reads the file.
    explicit CMacroIndex(std::string strFile);
    ~CMacroIndex(); // Save

    // The entry of the regular file as lstat describes it now, read (and remembered) when the
    // index has none or an outdated one. False when the file could not be opened or read
    // (*pErr: the system error; nothing remembered).
    bool Lookup(const std::string& strPath, const struct stat& st, EMacroForm form,
                int nMacroHasMsKey, CMacroIndexEntry& out, int* pErr = nullptr);
    // Remembers what a reader that decoded the file itself found.
    void Remember(const std::string& strPath, const struct stat& st, EMacroForm form,
                  int nMacroHasMsKey, const CMacroIndexEntry& e);
    // Writes the index when it changed; entries of files not looked up since it was loaded
    // are kept (another folder's reader may need them).
    void Save();

    // Reads of macro files made by Lookup since the index was made (for tests and benchmarks).
    int FilesRead() const { return m_nRead; }

private:
    struct CKey {
        int64_t nSize, nMtime, nCtime;
        uint64_t nIno;
        int nVariant;
        bool operator==(const CKey&) const = default;
    };
    struct CItem {
        CKey key;
        CMacroIndexEntry e;
    };
    static CKey KeyOf(const struct stat& st, EMacroForm form, int nMacroHasMsKey);
    void Load();

    std::string m_strFile;
    std::unordered_map<std::string, CItem> m_map;
    bool m_bLoaded = false;
    bool m_bChanged = false;
    int m_nRead = 0;
};

// The index of the data folder strUserDataDir (its ".macro-index"); one per folder for the
// whole process. Empty folder: an index that remembers nothing.
CMacroIndex& MacroIndexOf(const std::string& strUserDataDir);
