// Saving the profile store through the session: the history of earlier versions and their
// restore, another writer's store kept aside, and a save that fails told to the user with
// the profiles kept in memory until a later save succeeds.
#include <algorithm>
#include <filesystem>
#include <memory>

#include "session/SessionFixture.h"
#include "storage/StoreHistory.h"
#include "support/FileSizeLimit.h"

namespace {

const std::vector<std::string> kDefaults = {"Profile 1", "Profile 2", "Profile 3", "Profile 4",
                                            "Profile 5"};

std::vector<std::string> Plus(std::vector<std::string> v,
                              std::initializer_list<const char*> vMore) {
    for (const char* psz : vMore)
        v.push_back(psz);
    return v;
}

// The names of the profiles a store file holds.
std::vector<std::string> NamesIn(const std::string& strPath) {
    std::vector<std::string> v;
    std::vector<Profile> vProfiles;
    const auto data = FileLookup::ReadAll(strPath);
    if (!data || !ReadStoreRecords(*data, vProfiles))
        return {"(not a store)"};
    for (const Profile& p : vProfiles)
        v.push_back(GetWideField(p.szName, PROFILE_NAME_LEN));
    return v;
}

class SessionStoreTest : public SessionTest {
protected:
    std::vector<std::vector<std::string>> Versions() {
        std::vector<std::vector<std::string>> v;
        int n = 0;
        for (const CSession::CStoreVersion& ver : S().StoreVersions()) {
            EXPECT_EQ(ver.nNumber, ++n);
            EXPECT_TRUE(ver.bReadable);
            v.push_back(ver.vNames);
        }
        return v;
    }
    Profile* New(const std::string& strName) {
        m_ui.dqNames = {strName};
        return S().NewProfile(m_ui);
    }
    std::string Pro() { return S().proList.ProFilePath(); }
};

TEST_F(SessionStoreTest, EverySaveKeepsThePreviousStoreAndARestoreCanBeUndone) {
    S().LoadProfiles();
    ASSERT_TRUE(S().Save());
    EXPECT_TRUE(Versions().empty()); // nothing was replaced
    ASSERT_NE(New("A"), nullptr);
    ASSERT_NE(New("B"), nullptr);
    EXPECT_EQ(Versions(),
              (std::vector<std::vector<std::string>>{Plus(kDefaults, {"A"}), kDefaults}));
    // A save that changes nothing adds nothing.
    ASSERT_TRUE(S().Save());
    EXPECT_EQ(Versions().size(), 2u);

    m_heard.v.clear();
    ASSERT_TRUE(S().RestoreVersion(2, m_ui));
    EXPECT_EQ(Names(), kDefaults);
    EXPECT_EQ(S().Current(), S().proList.List().Head()); // B is not in that version
    EXPECT_EQ(m_heard.Count(ESessionChange::ProfileList), 1);
    EXPECT_EQ(m_heard.Count(ESessionChange::CurrentProfile), 1);
    EXPECT_EQ(NamesIn(Pro()), kDefaults);
    // The restore was a save: the store it replaced is version 1 now, so it can be undone.
    EXPECT_EQ(Versions(), (std::vector<std::vector<std::string>>{
                              Plus(kDefaults, {"A", "B"}), Plus(kDefaults, {"A"}), kDefaults}));
    ASSERT_TRUE(S().RestoreVersion(1, m_ui));
    EXPECT_EQ(Names(), Plus(kDefaults, {"A", "B"}));
    EXPECT_EQ(NamesIn(Pro()), Plus(kDefaults, {"A", "B"}));

    m_ui.vTold.clear();
    EXPECT_FALSE(S().RestoreVersion(9, m_ui));
    ASSERT_EQ(m_ui.vTold.size(), 1u);
    EXPECT_NE(m_ui.vTold[0].find("no version 9"), std::string::npos) << m_ui.vTold[0];
    EXPECT_EQ(Names(), Plus(kDefaults, {"A", "B"}));

    // A history entry that is no store is refused and changes nothing.
    const std::string strEntry = S().StoreVersions()[1].strPath;
    ASSERT_TRUE(FileLookup::WriteAtomic(strEntry, "junk", 4));
    m_ui.vTold.clear();
    EXPECT_FALSE(S().RestoreVersion(2, m_ui));
    ASSERT_EQ(m_ui.vTold.size(), 1u);
    EXPECT_NE(m_ui.vTold[0].find(strEntry), std::string::npos);
    EXPECT_EQ(Names(), Plus(kDefaults, {"A", "B"}));
}

TEST_F(SessionStoreTest, TheHistoryKeepsTheTenNewestVersions) {
    S().LoadProfiles();
    ASSERT_TRUE(S().Save());
    for (int i = 0; i < 13; ++i) {
        SetWideField(S().Current()->szName, PROFILE_NAME_LEN, "Name " + std::to_string(i));
        ASSERT_TRUE(S().Save());
    }
    const auto v = S().StoreVersions();
    ASSERT_EQ(v.size(), size_t(STORE_HISTORY_MAX));
    EXPECT_EQ(v.front().vNames[0], "Name 11"); // the one the last save replaced
    EXPECT_EQ(v.back().vNames[0], "Name 2");
    size_t nFiles = 0;
    for ([[maybe_unused]] const auto& e :
         std::filesystem::directory_iterator(StoreHistory::Folder(Pro())))
        ++nFiles;
    EXPECT_EQ(nFiles, size_t(STORE_HISTORY_MAX));
}

TEST_F(SessionStoreTest, AStoreChangedOnDiskIsKeptAsideAndTheUserTold) {
    S().LoadProfiles();
    ASSERT_TRUE(S().Save());
    std::vector<std::string> vKept;
    for (const char* pszOther : {"Other 1", "Other 2"}) {
        SCOPED_TRACE(pszOther);
        // Another writer adds a profile to the file after the session read it.
        CProList other(m_var);
        ASSERT_GT(other.Load(), 0);
        auto pNew = std::make_unique<Profile>();
        other.CreateDefault(*pNew, pszOther);
        ASSERT_NE(other.AddCopy(*pNew), nullptr);
        ASSERT_TRUE(other.Save());
        const std::vector<std::string> vOthers = NamesIn(Pro());

        m_ui.vTold.clear();
        ASSERT_NE(New(std::string("Mine after ") + pszOther), nullptr);
        const std::string strKept = S().LastSave().strKeptOther;
        ASSERT_FALSE(strKept.empty());
        EXPECT_TRUE(S().LastSave());
        EXPECT_EQ(strKept.rfind(Pro() + ".other-", 0), 0u) << strKept;
        ASSERT_EQ(m_ui.vTold.size(), 2u); // the name prompt, then the notice
        EXPECT_NE(m_ui.vTold[1].find(strKept), std::string::npos) << m_ui.vTold[1];
        // The other version as it was, beside the session's, which is saved.
        EXPECT_EQ(NamesIn(strKept), vOthers);
        const std::vector<std::string> vMine = Names();
        EXPECT_EQ(NamesIn(Pro()), vMine);
        EXPECT_EQ(std::count(vMine.begin(), vMine.end(), pszOther), 0);
        EXPECT_EQ(std::find(vKept.begin(), vKept.end(), strKept), vKept.end())
            << "an earlier kept file was overwritten";
        vKept.push_back(strKept);
    }
    for (const std::string& s : vKept)
        EXPECT_TRUE(FileLookup::Exists(s)) << s;
    // No other writer since: the next save keeps nothing aside.
    ASSERT_NE(New("Quiet"), nullptr);
    EXPECT_TRUE(S().LastSave().strKeptOther.empty());
}

TEST_F(SessionStoreTest, AFailedSaveIsToldAndTheNextSaveTriesAgain) {
    S().LoadProfiles();
    ASSERT_TRUE(S().Save());
    {
        CFileSizeLimit full(4096);
        ASSERT_NE(New("Unsaved"), nullptr);
        EXPECT_FALSE(S().LastSave());
        ASSERT_FALSE(m_ui.vTold.empty());
        EXPECT_EQ(m_ui.vTold.back(),
                  "The profiles could not be saved: cannot write " + Pro() + ": File too large.");
        EXPECT_EQ(S().LastSave().strFile, Pro());
        // Kept in memory, current; the file holds what it held.
        EXPECT_EQ(Names(), Plus(kDefaults, {"Unsaved"}));
        EXPECT_EQ(NamesIn(Pro()), kDefaults);
    }
    // The next save writes everything, the profile of the failed one included.
    m_ui.vTold.clear();
    EXPECT_TRUE(S().SaveAndTell(m_ui));
    EXPECT_TRUE(m_ui.vTold.empty());
    EXPECT_EQ(NamesIn(Pro()), Plus(kDefaults, {"Unsaved"}));
    EXPECT_EQ(S().proList.ReadCurrentId(), S().Current()->dwId);
}

} // namespace
