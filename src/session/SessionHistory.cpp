// The store's history: listing the versions earlier saves replaced, and bringing one back.
#include <cerrno>
#include <cstring>

#include "platform/FileLookup.h"
#include "session/Session.h"
#include "storage/StoreHistory.h"
#include "storage/WideField.h"

// Every history entry listed for the store's current path is read whole and parsed into a scratch
// vector. bReadable is false when the read fails or the records do not parse. The names come from
// whatever profiles the parse put in vProfiles.
std::vector<CSession::CStoreVersion> CSession::StoreVersions() const {
    std::vector<CStoreVersion> v;
    for (const CHistoryEntry& e : StoreHistory::List(proList.ProFilePath())) {
        CStoreVersion ver;
        ver.nNumber = e.nNumber;
        ver.strWhen = e.strWhen;
        ver.strPath = e.strPath;
        std::vector<Profile> vProfiles;
        const auto data = FileLookup::ReadAll(e.strPath);
        // The && stops at a failed read, so ReadStoreRecords only ever sees bytes that were read.
        ver.bReadable = data && ReadStoreRecords(*data, vProfiles);
        for (const Profile& p : vProfiles)
            ver.vNames.push_back(GetWideField(p.szName, PROFILE_NAME_LEN));
        v.push_back(std::move(ver));
    }
    return v;
}

bool CSession::RestoreVersion(int nNumber, ISessionUi& ui) {
    const std::vector<CHistoryEntry> v = StoreHistory::List(proList.ProFilePath());
    const CHistoryEntry* pEntry = nullptr;
    // Versions are found by their history number, not by their position in the list; if two
    // entries share a number, the last one wins.
    for (const CHistoryEntry& e : v)
        if (e.nNumber == nNumber)
            pEntry = &e;
    if (!pEntry) {
        ui.Message("There is no version " + std::to_string(nNumber) + " in the history of " +
                   proList.ProFilePath() + " (it holds " + std::to_string(v.size()) + ").");
        return false;
    }
    // errno is cleared first, so a failed read that sets nothing reports "read failed" rather than
    // an earlier call's error.
    errno = 0;
    const auto data = FileLookup::ReadAll(pEntry->strPath);
    if (!data) {
        const int nErr = errno;
        ui.Message("cannot read " + pEntry->strPath + ": " +
                   (nErr != 0 ? std::strerror(nErr) : "read failed"));
        return false;
    }
    std::vector<Profile> vProfiles;
    // The bytes are parsed into a throwaway vector before the live list is touched, so a version
    // that is unreadable or empty leaves the current store as it was.
    if (!ReadStoreRecords(*data, vProfiles) || vProfiles.empty()) {
        ui.Message(pEntry->strPath + " holds no profiles this program can use.");
        return false;
    }
    {
        auto lock = LockProfile();
        // The current profile's id is taken before LoadFromBytes replaces the list, so the
        // selection can follow the same profile where the restored version holds it.
        const uint32_t dwCur = Current() ? Current()->dwId : 0;
        proList.LoadFromBytes(*data);
        proList.SelectById(dwCur);
    }
    Notify(ESessionChange::ProfileList);
    Notify(ESessionChange::CurrentProfile);
    // The restore succeeds only if saving does, which makes the restored bytes the store.
    return SaveAndTell(ui);
}
