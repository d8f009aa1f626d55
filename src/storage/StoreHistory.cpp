/*
 * Keeps each replaced store as a numbered file in a history folder beside it: Add writes the
 * newest entry and prunes the older ones, and List numbers what remains. Both see the folder only
 * through ReadEntries, which takes just the names ParseName accepts, so other files there are
 * neither listed nor deleted.
 */
#include "storage/StoreHistory.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <unistd.h>

#include "platform/Clock.h"
#include "platform/FileLookup.h"

namespace {

struct CRawEntry {
    unsigned nSeq = 0;
    std::string strName;
    std::string strWhen;
};

// "SSSSSS-YYYYMMDD-HHMMSS.dct": the sequence number orders the entries whatever the clock
// said; the date is for the user.
bool ParseName(const char* pszName, CRawEntry& e) {
    unsigned nSeq = 0;
    int y, mo, d, h, mi, s, nEnd = 0;
    // %n is not counted in the result of 7; it gives where parsing stopped, so the nul test
    // rejects any name with more text after ".dct", such as one ending in ".dct.tmp".
    if (std::sscanf(pszName, "%6u-%4d%2d%2d-%2d%2d%2d.dct%n", &nSeq, &y, &mo, &d, &h, &mi, &s,
                    &nEnd) != 7 ||
        pszName[nEnd] != '\0')
        return false;
    char sz[32];
    std::snprintf(sz, sizeof sz, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, s);
    e.nSeq = nSeq;
    e.strName = pszName;
    e.strWhen = sz;
    return true;
}

// Newest first.
std::vector<CRawEntry> ReadEntries(const std::string& strFolder) {
    std::vector<CRawEntry> v;
    DIR* pDir = opendir(strFolder.c_str());
    if (!pDir)
        return v;
    while (dirent* pEnt = readdir(pDir)) {
        CRawEntry e;
        if (ParseName(pEnt->d_name, e))
            v.push_back(e);
    }
    closedir(pDir);
    // The order comes from the sequence numbers because readdir returns names in no set order.
    std::sort(v.begin(), v.end(),
              [](const CRawEntry& a, const CRawEntry& b) { return a.nSeq > b.nSeq; });
    return v;
}

// errno 0 means the failing call gave no system reason.
std::string Reason(int nErr) {
    return nErr != 0 ? std::strerror(nErr) : "write failed";
}

} // namespace

namespace StoreHistory {

std::string Folder(const std::string& strStoreFile) {
    return strStoreFile + ".history";
}

bool Add(const std::string& strStoreFile, const std::vector<uint8_t>& vBytes,
         std::string& strError) {
    const std::string strFolder = Folder(strStoreFile);
    // Cleared so that Reason can tell a failure that set no errno.
    errno = 0;
    if (!FileLookup::MakeDir(strFolder)) {
        strError = "cannot create " + strFolder + ": " + Reason(errno);
        return false;
    }
    std::vector<CRawEntry> v = ReadEntries(strFolder);
    // Past 999999 the numbers start again; the entries then sort as one old run, which the
    // next few saves clear out.
    const unsigned nSeq = v.empty() || v.front().nSeq >= 999999 ? 1 : v.front().nSeq + 1;
    const LocalTime t = GetClock().Now();
    char sz[64];
    std::snprintf(sz, sizeof sz, "%06u-%04d%02d%02d-%02d%02d%02d.dct", nSeq, t.nYear, t.nMonth,
                  t.nDay, t.nHour, t.nMinute, t.nSecond);
    const std::string strPath = strFolder + "/" + sz;
    errno = 0;
    if (!FileLookup::WritePrivate(strPath, vBytes.data(), vBytes.size())) {
        strError = "cannot write " + strPath + ": " + Reason(errno);
        return false;
    }
    // At 1 every older entry goes, since its larger number would sort it ahead of the new one.
    // Otherwise the new entry and the nine newest old ones stay: with 12 old entries, those at
    // positions 9 to 11 are removed. A failed unlink is ignored.
    if (nSeq == 1)
        for (const CRawEntry& e : v)
            unlink((strFolder + "/" + e.strName).c_str());
    else
        for (size_t i = STORE_HISTORY_MAX - 1; i < v.size(); ++i)
            unlink((strFolder + "/" + v[i].strName).c_str());
    return true;
}

std::vector<CHistoryEntry> List(const std::string& strStoreFile) {
    const std::string strFolder = Folder(strStoreFile);
    std::vector<CHistoryEntry> v;
    int n = 0;
    for (const CRawEntry& e : ReadEntries(strFolder)) {
        // The cap still holds when pruning left more than ten files.
        if (n >= STORE_HISTORY_MAX)
            break;
        v.push_back({++n, strFolder + "/" + e.strName, e.strWhen});
    }
    return v;
}

} // namespace StoreHistory
