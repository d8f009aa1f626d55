// Loading, selecting, creating, deleting and renaming profiles, and saving the store.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include "config/KeyLookup.h"
#include "config/Log.h"
#include "config/TextCatalogue.h"
#include "platform/FileLookup.h"
#include "session/ProfileNames.h"
#include "session/Session.h"
#include "storage/NameText.h"
#include "storage/ProfileId.h"
#include "storage/WideField.h"

namespace {
constexpr const char* kLimitText = "The number of profile has reached it's maximum";

std::string NameOf(const Profile& p) {
    return GetWideField(p.szName, PROFILE_NAME_LEN);
}

// A profile id as typed: decimal or 0x hexadecimal, nothing else around it.
bool ParseProfileId(const std::string& str, uint32_t& dwOut) {
    if (str.empty() || str[0] == '-' || str[0] == '+' || str[0] == ' ')
        return false;
    errno = 0;
    char* pEnd = nullptr;
    const unsigned long long qw = std::strtoull(str.c_str(), &pEnd, 0);
    if (*pEnd != '\0' || errno != 0 || qw > 0xFFFFFFFFull || qw == 0)
        return false;
    dwOut = uint32_t(qw);
    return true;
}
} // namespace

void CSession::LoadProfiles(bool bKeepAside) {
    m_nDefaultsMade = 0;
    m_vLoadNotes.clear();
    // New ids of this data folder follow those every other process made for it.
    UseIdLedger(var.szUserDataDir);
    {
        auto lock = LockProfile();
        proList.SetCurrent(nullptr);
        const int nLoaded = proList.Load(bKeepAside);
        m_nLoadedFromStore = nLoaded;
        std::string strCurWhy;
        const uint32_t dwCurId = proList.ReadCurrentId(&strCurWhy);
        const std::string strPro = proList.ProFilePath();
        if (!proList.DamagedSlots().empty()) {
            std::string strSlots;
            for (int nSlot : proList.DamagedSlots())
                strSlots += (strSlots.empty() ? "" : ", ") + std::to_string(nSlot);
            std::string strNote =
                strPro + ": the profile in slot" +
                (proList.DamagedSlots().size() > 1 ? "s " : " ") + strSlots +
                " cannot be read (its record is damaged); the other profiles are kept";
            if (!proList.KeptCopyPath().empty())
                strNote += ", and the file as it was found is kept as " + proList.KeptCopyPath();
            m_vLoadNotes.push_back(strNote + ".");
        }
        // The first start's profiles are made only for a store that holds none: the current
        // id is not the store, and a store whose id file is lost still has its profiles.
        if (proList.Count() == 0) {
            // More defaults than the store file holds would only be dropped at the next save.
            const int nNum = std::clamp(var.ProfileNum, 0, PROFILE_FILE_SLOTS);
            const std::string strSound = DefaultSoundPath();
            const bool bSound = FileLookup::Exists(strSound);
            auto pNew = std::make_unique<Profile>();
            for (int i = 1; i <= nNum; ++i) {
                proList.CreateDefault(*pNew, Txt("tc_proname") + std::to_string(i));
                if (bSound)
                    SetWideField(pNew->szSound, PROFILE_SOUND_LEN, strSound);
                if (Profile* pAdded = proList.AddCopy(*pNew)) {
                    ResetKeys(*pAdded);
                    ++m_nDefaultsMade;
                }
            }
            proList.SelectById(0);
        } else if (!proList.SelectById(dwCurId) || proList.Current()->dwId != dwCurId) {
            char szId[16];
            std::snprintf(szId, sizeof szId, "0x%08x", dwCurId);
            const std::string strWhy =
                dwCurId == 0 ? strCurWhy
                             : std::string("it holds the id ") + szId + ", which no profile has";
            m_vLoadNotes.push_back(proList.CurIdPath() + " does not name the current profile (" +
                                   strWhy + "); the first profile, " +
                                   PrintableText(NameOf(*proList.Current())) + ", is current.");
        }
        m_bLoaded = true;
    }
    for (const std::string& str : m_vLoadNotes)
        LogPrint("Load profiles: %s", str.c_str());
    Notify(ESessionChange::ProfileList);
    // What was read is what the files hold; the first start's profiles and a current id
    // curid.dct did not give are not on the disk yet.
    m_nSavedSeq = m_nChangeSeq;
    if (m_nDefaultsMade > 0 || !m_vLoadNotes.empty())
        MarkUnsaved();
}

void CSession::ResetKeys(Profile& profile) {
    int nPos = -1;
    int i = 0;
    for (Profile& p : proList.List()) {
        if (&p == &profile) {
            nPos = i;
            break;
        }
        ++i;
    }
    const MsModeTables* pPreset = GetResetPreset(var.Dev.Keys, nPos);
    if (!pPreset)
        return; // no presets, or a position without one (logged)
    for (int m = 0; m < MS_MODE_NUM; ++m)
        std::memcpy(profile.Ms.Mode[m].Keys[0], (*pPreset)[m], sizeof(KeyAssign) * MS_KEY_MAX);
}

bool CSession::Select(uint32_t dwId) {
    Profile* p = proList.FindById(dwId);
    if (!p)
        return false;
    {
        auto lock = LockProfile();
        proList.SetCurrent(p);
    }
    Notify(ESessionChange::CurrentProfile);
    return true;
}

Profile* CSession::FindProfile(const std::string& strIdOrName) const {
    uint32_t dwId = 0;
    if (ParseProfileId(strIdOrName, dwId))
        if (Profile* p = proList.FindById(dwId))
            return p;
    for (Profile& p : proList.List())
        if (SameProfileName(strIdOrName, NameOf(p)))
            return &p;
    return nullptr;
}

bool CSession::CheckProfileLimit(ISessionUi& ui) const {
    if (proList.Count() < size_t(PROFILE_CREATE_MAX))
        return true;
    ui.Message(kLimitText);
    return false;
}

Profile* CSession::NewProfile(ISessionUi& ui) {
    if (!CheckProfileLimit(ui))
        return nullptr;
    std::string strName;
    if (!ui.Input(Txt("tc_msg3"), strName))
        return nullptr;
    if (HasControlCharacter(strName)) {
        ui.Message(kControlCharacterRefusal);
        return nullptr;
    }
    // Compared as stored, so a longer name cannot make a second profile of the same name.
    for (const Profile& p : proList.List()) {
        if (SameProfileName(strName, NameOf(p))) {
            ui.Message(Txt("tc_msg20"));
            return nullptr;
        }
    }
    auto pNew = std::make_unique<Profile>();
    proList.CreateDefault(*pNew, strName);
    const std::string strSound = DefaultSoundPath();
    if (FileLookup::Exists(strSound))
        SetWideField(pNew->szSound, PROFILE_SOUND_LEN, strSound);
    Profile* pAdded = nullptr;
    {
        auto lock = LockProfile();
        pAdded = proList.AddCopy(*pNew);
        if (pAdded)
            proList.SetCurrent(pAdded);
    }
    if (!pAdded) {
        LogPrint("New profile: out of memory");
        return nullptr;
    }
    Notify(ESessionChange::ProfileList);
    Notify(ESessionChange::CurrentProfile);
    // A failed save is told; the new profile stays in the list and the next save tries again.
    SaveAndTell(ui);
    return pAdded;
}

bool CSession::DeleteProfile(uint32_t dwId, ISessionUi& ui) {
    if (proList.Count() <= 1) {
        ui.Message(Txt("tc_msg8"));
        return false;
    }
    if (!ui.AskYesNo(Txt("tc_msg6")))
        return false;
    Profile* p = proList.FindById(dwId); // looked up again: the box ran an event loop
    if (!p)
        return false;
    const bool bWasCurrent = p == proList.Current();
    {
        auto lock = LockProfile();
        proList.Remove(p);
        if (bWasCurrent || !proList.Current())
            proList.SetCurrent(proList.List().Head());
    }
    Notify(ESessionChange::ProfileList);
    if (bWasCurrent)
        Notify(ESessionChange::CurrentProfile);
    SaveAndTell(ui);
    return true;
}

bool CSession::RenameProfile(uint32_t dwId, ISessionUi& ui) {
    if (!proList.FindById(dwId))
        return false;
    std::string strName;
    if (!ui.Input(Txt("tc_msg3"), strName))
        return false;
    if (HasControlCharacter(strName)) {
        ui.Message(kControlCharacterRefusal);
        return false;
    }
    Profile* p = proList.FindById(dwId); // the box ran its own event loop
    if (!p)
        return false;
    {
        auto lock = LockProfile();
        SetWideField(p->szName, PROFILE_NAME_LEN, strName);
    }
    MarkUnsaved();
    if (p == proList.Current())
        Notify(ESessionChange::ProfileName);
    return true;
}

CSaveResult CSession::Save() {
    // Nothing was read yet (a window started hidden in the tray ends before it was opened):
    // an empty list written now would replace the user's store.
    if (!m_bLoaded) {
        m_lastSave = CSaveResult();
        return m_lastSave;
    }
    const uint64_t nSeq = m_nChangeSeq;
    // The list is read here; the apply threads only ever read it too.
    CSaveResult res = proList.Save();
    // curid.dct already naming the current profile is left as it is.
    if (res && proList.Current() && proList.ReadCurrentId() != proList.Current()->dwId) {
        errno = 0;
        if (!proList.WriteCurrentId()) {
            res.bOk = false;
            res.strFile = proList.CurIdPath();
            res.strReason = errno != 0 ? std::strerror(errno) : "write failed";
        }
    }
    if (res) {
        m_nSavedSeq = nSeq;
        m_strToldFailure.clear();
    }
    m_lastSave = res;
    return res;
}

bool CSession::SaveAndTell(ISessionUi& ui) {
    const CSaveResult res = Save();
    if (!res.strKeptOther.empty())
        ui.Message(TxtWith("tc_lx_store_kept", res.strKeptOther));
    if (!res) {
        m_strToldFailure = res.FailureText();
        ui.Message(TxtWith("tc_lx_store_failed", res.FailureText()));
    }
    return bool(res);
}

bool CSession::SaveChanges(ISessionUi& ui) {
    if (!UnsavedChanges())
        return true;
    const CSaveResult res = Save();
    if (!res.strKeptOther.empty())
        ui.Message(TxtWith("tc_lx_store_kept", res.strKeptOther));
    if (!res && res.FailureText() != m_strToldFailure) {
        m_strToldFailure = res.FailureText();
        ui.Message(TxtWith("tc_lx_store_retry", res.FailureText()));
    }
    return bool(res);
}

std::string CSession::StoreWriteProblem() const {
    for (const std::string& strFile : {proList.ProFilePath(), proList.CurIdPath()}) {
        const size_t nSlash = strFile.find_last_of('/');
        const std::string strDir = nSlash == std::string::npos ? "." : strFile.substr(0, nSlash);
        // A save writes a new file beside the old one and renames it: the folder must take
        // new files.
        if (faccessat(AT_FDCWD, strDir.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
            return TxtWith("tc_lx_store_folder",
                           strDir + " (" + FileLookup::ErrorText(errno) + ")");
    }
    return std::string();
}
