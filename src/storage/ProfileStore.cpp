#include "storage/ProfileStore.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

#include "config/Log.h"
#include "platform/Clock.h"
#include "platform/FileLookup.h"
#include "storage/ProfileDefaults.h"
#include "storage/ProfileId.h"
#include "storage/StoreHistory.h"
#include "storage/WideField.h"

void CProList::CreateDefault(Profile& out, const std::string& strName) const {
    std::memset(&out, 0, sizeof(out));
    out.dwMagic = PROFILE_MAGIC;
    // Never an id a profile of this store has (one made on another day at the same time).
    for (;;) {
        out.dwId = NewProfileId();
        const Profile* pSame = FindById(out.dwId);
        if (!pSame || pSame == &out)
            break;
    }
    if (m_var.MsFw != 0)
        FillMsDefault(out.Ms, m_var);
    if (m_var.KbFw != 0)
        FillKbDefault(out.Kb, m_var);
    if (m_var.PadFw != 0)
        FillPadDefault(out.Pad, m_var);
    SetWideField(out.szName, PROFILE_NAME_LEN, strName);
}

Profile* CProList::AddCopy(const Profile& profile) {
    return m_List.AddCopy(profile);
}

std::string CProList::ProFilePath() const {
    return (m_var.LoadCurDir != 0 ? m_var.szProgramDir : m_var.szUserDataDir) + "pro.dct";
}

std::string CProList::CurIdPath() const {
    return m_var.szUserDataDir + "curid.dct";
}

namespace {
// pro.dct.bad-<date>-<time>, with -2, -3 ... when that name is taken: never over a file kept
// earlier.
std::string BadName(const std::string& strPath) {
    LocalTime t = GetClock().Now();
    char szSuffix[64];
    snprintf(szSuffix, sizeof(szSuffix), ".bad-%04d%02d%02d-%02d%02d%02d", t.nYear, t.nMonth,
             t.nDay, t.nHour, t.nMinute, t.nSecond);
    std::string strAside = strPath + szSuffix;
    for (int n = 2; FileLookup::Exists(strAside) && n < 1000; ++n)
        strAside = strPath + szSuffix + "-" + std::to_string(n);
    return strAside;
}

// A copy kept by an earlier load of the same damaged file: loading it again before anything
// was saved must not pile up copies.
std::string SameKeptCopy(const std::string& strPath, const std::vector<uint8_t>& vBytes) {
    const size_t nSlash = strPath.find_last_of('/');
    const std::string strDir = nSlash == std::string::npos ? "." : strPath.substr(0, nSlash);
    const std::string strPrefix =
        (nSlash == std::string::npos ? strPath : strPath.substr(nSlash + 1)) + ".bad-";
    DIR* pDir = opendir(strDir.c_str());
    if (!pDir)
        return std::string();
    std::string strFound;
    while (dirent* pEnt = readdir(pDir)) {
        if (std::strncmp(pEnt->d_name, strPrefix.c_str(), strPrefix.size()) != 0)
            continue;
        const std::string strCopy = strDir + "/" + pEnt->d_name;
        const auto data = FileLookup::ReadAll(strCopy, vBytes.size());
        if (data && *data == vBytes) {
            strFound = strCopy;
            break;
        }
    }
    closedir(pDir);
    return strFound;
}
} // namespace

void CProList::KeepCopy(const std::string& strPath, const std::vector<uint8_t>& vBytes) {
    std::string strCopy = SameKeptCopy(strPath, vBytes);
    if (!strCopy.empty()) {
        m_strKeptCopy = strCopy;
        return;
    }
    strCopy = BadName(strPath);
    // A second name for the file as found: the next save puts a new file in its place and
    // leaves this one as it is. Where the file system has no second names, a copy.
    if (link(strPath.c_str(), strCopy.c_str()) == 0 ||
        FileLookup::WritePrivate(strCopy, vBytes.data(), vBytes.size())) {
        m_strKeptCopy = strCopy;
        LogPrint("Profile file with unreadable slots kept as %s", strCopy.c_str());
    } else {
        LogPrint("Profile file with unreadable slots could not be kept as %s, err=%d",
                 strCopy.c_str(), errno);
    }
}

void CProList::KeepAside(const std::string& strPath) {
    const std::string strAside = BadName(strPath);
    if (rename(strPath.c_str(), strAside.c_str()) == 0) {
        m_strKeptAside = strAside;
        RememberDisk(EDisk::Absent);
        LogPrint("Unusable profile file kept as %s", strAside.c_str());
    } else {
        LogPrint("Unusable profile file %s could not be kept aside, err=%d", strPath.c_str(),
                 errno);
    }
}

int CProList::Load(bool bKeepAside) {
    m_strKeptAside.clear();
    m_strKeptCopy.clear();
    m_vDamaged.clear();
    m_bCopyOwed = false;
    RememberDisk(EDisk::Unknown);
    std::string strPath = ProFilePath();
    std::vector<uint8_t> vBuf(PRO_FILE_SIZE, 0);
    std::vector<Profile> vRecords; // the valid slots, in file order
    // One byte more than a store holds, so that a longer file is told as a wrong size; a
    // FIFO or device in its place is refused at once.
    std::string strWhy;
    auto data = FileLookup::ReadHead(strPath, PRO_FILE_SIZE + 1, &strWhy);
    if (!data) {
        int nErr = errno;
        LogPrint("Open pro file err=%d (%s: %s)", nErr, strPath.c_str(), strWhy.c_str());
        // A file that is there but cannot be opened is the user's data all the same.
        if (nErr != ENOENT && FileLookup::Exists(strPath)) {
            if (bKeepAside)
                KeepAside(strPath);
            return 0;
        }
        RememberDisk(EDisk::Absent);
    } else {
        bool bUsable = true;
        if (data->size() != PRO_FILE_SIZE) {
            LogPrint("Profile has wrong size");
            bUsable = false;
        } else if (!ReadStoreRecords(*data, vRecords, &m_vDamaged)) {
            // Non-zero bytes without one valid slot are not a store this program wrote.
            LogPrint("Profile file holds no valid profile");
            m_vDamaged.clear();
            bUsable = false;
        } else {
            for (int nSlot : m_vDamaged)
                LogPrint("Profile file: slot %d holds no readable profile", nSlot);
            // The profiles that can be read are the user's; the next save writes the store
            // without the damaged slots, so the file as it was goes aside first.
            if (!m_vDamaged.empty() && bKeepAside)
                KeepCopy(strPath, *data);
            m_bCopyOwed = !m_vDamaged.empty() && m_strKeptCopy.empty();
            vBuf = std::move(*data);
        }
        if (!bUsable) {
            if (bKeepAside)
                KeepAside(strPath);
            return 0;
        }
    }

    m_pCur = nullptr;
    m_List.Clear();
    for (const Profile& p : vRecords)
        m_List.AddCopy(p);
    if (m_eDisk != EDisk::Absent)
        RememberDisk(EDisk::Known, &vBuf);
    // Slots in use, also one whose copy could not be made.
    return int(vRecords.size());
}

void CProList::RememberDisk(EDisk e, const std::vector<uint8_t>* pBytes) {
    m_eDisk = e;
    if (pBytes)
        m_vDisk = *pBytes;
    else
        m_vDisk.clear();
}

namespace {
std::string ReasonText(int nErr) {
    return nErr != 0 ? std::strerror(nErr) : "write failed";
}

// Keeps another writer's pro.dct under a dated name that no earlier kept file has: a second
// name for the same file, or else a copy of the bytes read. Empty when neither worked.
std::string KeepOther(const std::string& strPath, const std::optional<std::vector<uint8_t>>& onDisk,
                      int& nErr) {
    const LocalTime t = GetClock().Now();
    char szSuffix[64];
    std::snprintf(szSuffix, sizeof szSuffix, ".other-%04d%02d%02d-%02d%02d%02d", t.nYear, t.nMonth,
                  t.nDay, t.nHour, t.nMinute, t.nSecond);
    nErr = 0;
    for (int n = 1; n < 1000; ++n) {
        const std::string strOther =
            strPath + szSuffix + (n == 1 ? std::string() : "-" + std::to_string(n));
        if (link(strPath.c_str(), strOther.c_str()) == 0)
            return strOther;
        if (errno == EEXIST)
            continue;
        nErr = errno;
        // No second names on this file system: a copy, under a name no file has yet.
        if (!onDisk || FileLookup::Exists(strOther))
            return std::string();
        if (FileLookup::WritePrivate(strOther, onDisk->data(), onDisk->size()))
            return strOther;
        nErr = errno;
        return std::string();
    }
    nErr = EEXIST;
    return std::string();
}
} // namespace

CSaveResult CProList::Save() {
    CSaveResult res;
    std::vector<uint8_t> vBuf(PRO_FILE_SIZE, 0);
    int nSlot = 0;
    for (const Profile& p : m_List) {
        if (nSlot >= PROFILE_FILE_SLOTS)
            break;
        if (p.dwId == 0)
            continue;
        std::memcpy(vBuf.data() + nSlot * sizeof(Profile), &p, sizeof(Profile));
        ++nSlot;
    }
    const std::string strPath = ProFilePath();
    const std::optional<std::vector<uint8_t>> onDisk = FileLookup::ReadAll(strPath);
    if (onDisk && *onDisk == vBuf) {
        // Already there: nothing to replace, nothing for the history.
        RememberDisk(EDisk::Known, &vBuf);
        return res;
    }
    if (m_bCopyOwed && onDisk && m_eDisk == EDisk::Known && *onDisk == m_vDisk) {
        KeepCopy(strPath, *onDisk);
        if (m_strKeptCopy.empty()) {
            const int nErr = errno;
            res.bOk = false;
            res.strFile = strPath + ".bad-*";
            res.strReason = ReasonText(nErr);
            LogPrint("Save pro: the file with unreadable slots cannot be kept, err=%d", nErr);
            return res;
        }
    }
    m_bCopyOwed = false;
    const bool bThere = onDisk || FileLookup::Exists(strPath);
    const bool bChanged = m_eDisk == EDisk::Absent  ? bThere
                          : m_eDisk == EDisk::Known ? bThere && (!onDisk || *onDisk != m_vDisk)
                                                    : false;
    if (bChanged) {
        int nErr = 0;
        res.strKeptOther = KeepOther(strPath, onDisk, nErr);
        if (res.strKeptOther.empty()) {
            // Writing now would lose the other writer's profiles.
            res.bOk = false;
            res.strFile = strPath + ".other-*";
            res.strReason = ReasonText(nErr);
            LogPrint("Save pro: changed by another writer, cannot keep it aside, err=%d", nErr);
            return res;
        }
        LogPrint("Save pro: changed by another writer, kept as %s", res.strKeptOther.c_str());
    }
    // A data folder that could not be made at the start (its parent is not the user's to
    // write) is said as what it is, not as a missing file.
    const size_t nSlash = strPath.find_last_of('/');
    const std::string strDir = nSlash == std::string::npos ? "." : strPath.substr(0, nSlash);
    if (!FileLookup::IsDirectory(strDir)) {
        const size_t nUp = strDir.find_last_of('/');
        const std::string strParent = nUp == std::string::npos ? "." : strDir.substr(0, nUp);
        res.bOk = false;
        res.strFile = strPath;
        res.strReason = "its folder does not exist";
        if (FileLookup::IsDirectory(strParent) &&
            faccessat(AT_FDCWD, strParent.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
            res.strReason += " and cannot be made in " + strParent + " (" +
                             ReasonText(errno) + ")";
        LogPrint("Save pro: no folder %s", strDir.c_str());
        return res;
    }
    errno = 0;
    if (FileLookup::WritePrivate(strPath, vBuf.data(), vBuf.size())) {
        RememberDisk(EDisk::Known, &vBuf);
        // Only a store that was really replaced has a version to keep: a save that failed
        // replaced nothing, and a version kept for it would push a real one out of the ten.
        if (onDisk) {
            std::string strError;
            if (!StoreHistory::Add(strPath, *onDisk, strError))
                LogPrint("Save pro: no history entry: %s", strError.c_str());
        }
        return res;
    }
    const int nErr = errno;
    if (nErr == ENOENT || nErr == EACCES || nErr == EROFS || nErr == ENOTDIR || nErr == EPERM)
        LogPrint("Save pro: CreateFile err=%d", nErr);
    else
        LogPrint("Save pro: WriteFile err=%d", nErr);
    res.bOk = false;
    res.strFile = strPath;
    res.strReason = ReasonText(nErr);
    // The other writer's version is kept whatever became of this write; the next Save
    // compares with it no more.
    if (!res.strKeptOther.empty() && onDisk)
        RememberDisk(EDisk::Known, &*onDisk);
    return res;
}

bool ReadStoreRecords(const std::vector<uint8_t>& vBytes, std::vector<Profile>& vOut,
                      std::vector<int>* pvDamaged) {
    vOut.clear();
    if (pvDamaged)
        pvDamaged->clear();
    if (vBytes.size() != PRO_FILE_SIZE)
        return false;
    bool bAnyByte = false;
    for (uint8_t by : vBytes)
        if (by != 0) {
            bAnyByte = true;
            break;
        }
    auto pSlot = std::make_unique<Profile>();
    for (int i = 0; i < PROFILE_FILE_SLOTS; ++i) {
        std::memcpy(pSlot.get(), vBytes.data() + i * sizeof(Profile), sizeof(Profile));
        if (IsProfileValid(*pSlot)) {
            vOut.push_back(*pSlot);
            continue;
        }
        if (!pvDamaged)
            continue;
        const uint8_t* pBegin = vBytes.data() + i * sizeof(Profile);
        if (std::any_of(pBegin, pBegin + sizeof(Profile), [](uint8_t by) { return by != 0; }))
            pvDamaged->push_back(i + 1);
    }
    return vOut.size() > 0 || !bAnyByte;
}

bool CProList::LoadFromBytes(const std::vector<uint8_t>& vBytes) {
    std::vector<Profile> v;
    if (!ReadStoreRecords(vBytes, v))
        return false;
    m_pCur = nullptr;
    m_List.Clear();
    for (const Profile& p : v)
        m_List.AddCopy(p);
    return true;
}

uint32_t CProList::ReadCurrentId(std::string* pstrWhy) const {
    std::string strWhy;
    auto data = FileLookup::ReadHead(CurIdPath(), 4, &strWhy);
    if (!data) {
        if (pstrWhy)
            *pstrWhy = strWhy;
        return 0;
    }
    if (data->size() < 4) {
        if (pstrWhy)
            *pstrWhy = "it holds " + std::to_string(data->size()) + " bytes, not 4";
        return 0;
    }
    const uint8_t* p = data->data();
    const uint32_t dwId = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                          static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    if (dwId == 0 && pstrWhy)
        *pstrWhy = "it holds the id 0, which no profile has";
    return dwId;
}

bool CProList::WriteCurrentId() const {
    if (!m_pCur)
        return false;
    uint32_t dwId = m_pCur->dwId;
    uint8_t by[4] = {static_cast<uint8_t>(dwId), static_cast<uint8_t>(dwId >> 8),
                     static_cast<uint8_t>(dwId >> 16), static_cast<uint8_t>(dwId >> 24)};
    return FileLookup::WritePrivate(CurIdPath(), by, sizeof(by));
}

Profile* CProList::FindById(uint32_t dwId) const {
    for (Profile& p : m_List)
        if (p.dwId == dwId)
            return &p;
    return nullptr;
}

bool CProList::SelectById(uint32_t dwId) {
    Profile* p = FindById(dwId);
    m_pCur = p ? p : m_List.Head();
    return m_pCur != nullptr;
}

bool CProList::Remove(Profile* p) {
    bool bCur = p == m_pCur;
    if (bCur)
        m_pCur = nullptr;
    if (!m_List.Remove(p))
        return false;
    if (bCur)
        m_pCur = m_List.Head();
    return true;
}
