#pragma once
// The profile store: the profiles in memory, one of them current, and their files pro.dct
// (twelve raw records) and curid.dct (the current profile's id).
#include <cstdint>
#include <string>
#include <vector>

#include "config/GlobalVar.h"
#include "storage/MyList.h"
#include "storage/Profile.h"
#include "storage/SaveResult.h"

inline constexpr size_t PRO_FILE_SIZE = sizeof(Profile) * PROFILE_FILE_SLOTS; // 675072

// A record that a slot of pro.dct may hold: the magic and a non-zero id.
inline bool IsProfileValid(const Profile& p) {
    return p.dwMagic == PROFILE_MAGIC && p.dwId != 0;
}

class CProList {
public:
    // var supplies the folders, the LoadCurDir rule and the descriptions the default regions
    // come from; it must outlive the store.
    explicit CProList(const CGlobalVar& var) : m_var(var) {}

    // A new record: magic, a new id, the default regions of the configured families (mouse,
    // keyboard, pad in that order) and the name cut to 19 characters.
    void CreateDefault(Profile& out, const std::string& strName) const;
    // Appends a copy; nullptr when memory runs out.
    Profile* AddCopy(const Profile& profile);

    // Reads pro.dct and replaces the list with its valid records; returns their number.
    // A missing file empties the list. A file that exists but cannot be used (wrong size,
    // unreadable, or not one valid record among non-zero bytes) leaves the list as it was
    // and returns 0; with bKeepAside it is first renamed to pro.dct.bad-<date>-<time> so the
    // defaults the caller builds next cannot overwrite it. A file whose other slots are
    // readable but that holds a slot no profile can be read from (DamagedSlots) loads the
    // readable ones; with bKeepAside a copy of the file as it was found is kept first
    // (KeptCopyPath), since the next save writes the store without that slot.
    int Load(bool bKeepAside = true);
    // Writes the first twelve records with a non-zero id to pro.dct, atomically, unless the
    // file already holds exactly them. Before it replaces the file it checks that the file is
    // still the one the last Load read or the last Save wrote; when another writer changed it
    // meanwhile, that version is first kept beside it as pro.dct.other-<date>-<time> (never
    // over an earlier one; strKeptOther names it). The store it replaces goes into the
    // history (StoreHistory). A failure names the file and the system's reason (logged; the
    // old file is then intact, and the next Save tries again).
    CSaveResult Save();
    // Replaces the list with the valid records of a store file's bytes (a history entry);
    // false, with the list as it was, when the bytes are not a store this program wrote.
    bool LoadFromBytes(const std::vector<uint8_t>& vBytes);
    // The id in curid.dct, 0 when the file cannot be read or holds no id; pstrWhy then says
    // why ("No such file or directory", "it holds 2 bytes, not 4", "it holds the id 0").
    uint32_t ReadCurrentId(std::string* pstrWhy = nullptr) const;
    // Writes the current profile's id; false when there is none or the write failed.
    bool WriteCurrentId() const;

    Profile* Current() const { return m_pCur; }
    // The current pointer always points into the list or is null.
    void SetCurrent(Profile* p) { m_pCur = p; }
    Profile* FindById(uint32_t dwId) const;
    // Makes the profile with that id current, else the first; false when the list is empty.
    bool SelectById(uint32_t dwId);
    // Frees the record; the first record becomes current when it was the current one.
    bool Remove(Profile* p);
    const CMyList<Profile>& List() const { return m_List; }
    size_t Count() const { return m_List.Count(); }

    std::string ProFilePath() const;
    std::string CurIdPath() const;
    // Where the last Load put an unusable pro.dct; empty when it did not.
    const std::string& KeptAsidePath() const { return m_strKeptAside; }
    // Slots (1..12) of the file the last Load read that hold bytes but no readable profile,
    // and where the copy of that file was kept (empty when none was made).
    const std::vector<int>& DamagedSlots() const { return m_vDamaged; }
    const std::string& KeptCopyPath() const { return m_strKeptCopy; }

private:
    void KeepAside(const std::string& strPath);
    void KeepCopy(const std::string& strPath, const std::vector<uint8_t>& vBytes);
    // What pro.dct held when this process last read or wrote it.
    enum class EDisk { Unknown, Absent, Known };
    void RememberDisk(EDisk e, const std::vector<uint8_t>* pBytes = nullptr);

    const CGlobalVar& m_var;
    CMyList<Profile> m_List;
    Profile* m_pCur = nullptr;
    std::string m_strKeptAside;
    std::string m_strKeptCopy;
    std::vector<int> m_vDamaged;
    // The damaged file as found could not be kept yet: no save may write over it first.
    bool m_bCopyOwed = false;
    EDisk m_eDisk = EDisk::Unknown;
    std::vector<uint8_t> m_vDisk;
};

// The valid records of a store file's bytes: false when the size is not the store's or
// non-zero bytes hold no valid record. pvDamaged, when given, receives the slots (1..12)
// that hold bytes but no valid record: this program writes unused slots as zeros, so such
// a slot is a profile that can no longer be read.
bool ReadStoreRecords(const std::vector<uint8_t>& vBytes, std::vector<Profile>& vOut,
                      std::vector<int>* pvDamaged = nullptr);
