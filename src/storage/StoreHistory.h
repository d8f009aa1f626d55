#pragma once
// The earlier versions of the profile store: every save first copies the store it replaces
// into a folder beside it (pro.dct.history), and the ten newest copies are kept. Entries are
// numbered from 1, the newest, as the user sees them.
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int STORE_HISTORY_MAX = 10;

struct CHistoryEntry {
    int nNumber = 0;     // 1 the newest
    std::string strPath; // the copy
    std::string strWhen; // "YYYY-MM-DD HH:MM:SS", when it was replaced
};

namespace StoreHistory {
// The history folder of a store file.
std::string Folder(const std::string& strStoreFile);
// Keeps vBytes (the store about to be replaced) as the newest entry and drops the entries
// past the tenth. False with strError (file and reason) when the copy could not be written.
bool Add(const std::string& strStoreFile, const std::vector<uint8_t>& vBytes,
         std::string& strError);
// The entries, newest first.
std::vector<CHistoryEntry> List(const std::string& strStoreFile);
} // namespace StoreHistory
