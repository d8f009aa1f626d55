// The window and the profile store on disk: a save that fails is told in a skinned box, the
// profiles stay in the window and closing asks before it drops them; another writer's store
// is kept aside and named; a second program over a store in use does not start.
#include <QProcess>
#include <chrono>
#include <sys/stat.h>
#include <unistd.h>

#include "MainWindowFixture.h"
#include "platform/FileLookup.h"
#include "storage/ProfileStore.h"
#include "storage/StoreLock.h"
#include "storage/WideField.h"
#include "support/FileSizeLimit.h"
#include "support/OtherUser.h"

namespace {

class CWindowStoreTest : public CMainWindowTest {
protected:
    // The window over a saved store of these profiles, the first current.
    void StartWith(const std::vector<std::string>& vNames) {
        SetKey("OPT", "TrayIcon", "2"); // the close button ends the program
        Load();
        {
            CProList list(gVar);
            Profile pro{};
            for (const std::string& s : vNames) {
                list.CreateDefault(pro, s);
                list.AddCopy(pro);
            }
            list.SetCurrent(list.List().Head());
            ASSERT_TRUE(list.Save());
            ASSERT_TRUE(list.WriteCurrentId());
        }
        ASSERT_TRUE(Start());
        ASSERT_EQ(Names(), vNames);
        m_vSkinned.clear();
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> v;
        for (const Profile& p : m_pDlg->State().proList.List())
            v.push_back(GetWideField(p.szName, PROFILE_NAME_LEN));
        return v;
    }
    static std::vector<std::string> NamesIn(const std::string& strPath) {
        std::vector<std::string> v;
        std::vector<Profile> vProfiles;
        const auto data = FileLookup::ReadAll(strPath);
        if (data && ReadStoreRecords(*data, vProfiles))
            for (const Profile& p : vProfiles)
                v.push_back(GetWideField(p.szName, PROFILE_NAME_LEN));
        return v;
    }
    std::string Pro() const { return m_pDlg->State().proList.ProFilePath(); }
};

TEST_F(CWindowStoreTest, AFullDiskIsToldTheProfileStaysAndClosingAsks) {
    StartWith({"Alpha", "Beta"});
    {
        CFileSizeLimit full(4096);
        m_dqAnswers = {{true, "Gamma"}};
        ASSERT_TRUE(ClickButton(CVelkinDlg::ID_NEW_PRO));
        EXPECT_EQ(m_vSkinned,
                  std::vector<std::string>(
                      {Txt("tc_msg3"), "The profiles could not be saved: cannot write " + Pro() +
                                           ": File too large."}));
        EXPECT_EQ(Names(), std::vector<std::string>({"Alpha", "Beta", "Gamma"}));
        EXPECT_EQ(m_pDlg->Selector()->Caption(), "Gamma");
        EXPECT_EQ(NamesIn(Pro()), std::vector<std::string>({"Alpha", "Beta"}));

        // Closing asks; "no" keeps the window open with the profiles.
        m_vSkinned.clear();
        m_dqAnswers = {{false, ""}};
        ASSERT_TRUE(ClickButton(CVelkinDlg::ID_CLOSE));
        ASSERT_EQ(m_vSkinned.size(), 1u);
        EXPECT_NE(m_vSkinned[0].find("cannot write " + Pro() + ": File too large"),
                  std::string::npos)
            << m_vSkinned[0];
        EXPECT_NE(m_vSkinned[0].find("Quit anyway"), std::string::npos) << m_vSkinned[0];
        EXPECT_FALSE(m_pDlg->IsEnded());
        EXPECT_EQ(Names().size(), 3u);
    }
    // Room again: closing saves everything and ends without asking.
    m_vSkinned.clear();
    ASSERT_TRUE(ClickButton(CVelkinDlg::ID_CLOSE));
    EXPECT_TRUE(m_pDlg->IsEnded());
    EXPECT_TRUE(m_vSkinned.empty());
    EXPECT_EQ(NamesIn(Pro()), std::vector<std::string>({"Alpha", "Beta", "Gamma"}));
}

TEST_F(CWindowStoreTest, AReadOnlyDataFolderIsToldAndTheProfileStays) {
    StartWith({"Alpha"});
    const std::string strDir = gVar.szUserDataDir;
    // The window reads its skin and writes its log as that user too.
    GiveTreeToOtherUser(m_prog.Path());
    GiveTreeToOtherUser(m_data.Path());
    chmod(strDir.c_str(), 0500);
    m_dqAnswers = {{true, "Gamma"}};
    bool bClicked = false;
    {
        CFileAccessAsOtherUser asOther;
        bClicked = ClickButton(CVelkinDlg::ID_NEW_PRO);
    }
    chmod(strDir.c_str(), 0700);
    ASSERT_TRUE(bClicked);
    EXPECT_EQ(m_vSkinned, std::vector<std::string>(
                              {Txt("tc_msg3"), "The profiles could not be saved: cannot write " +
                                                   Pro() + ": Permission denied."}));
    EXPECT_EQ(Names(), std::vector<std::string>({"Alpha", "Gamma"}));
    EXPECT_EQ(NamesIn(Pro()), std::vector<std::string>({"Alpha"}));
}

TEST_F(CWindowStoreTest, QuittingAnywayEndsAndLeavesTheFileAsItWas) {
    StartWith({"Alpha"});
    CFileSizeLimit full(4096);
    m_dqAnswers = {{true, "Gamma"}, {true, ""}, {true, ""}};
    ASSERT_TRUE(ClickButton(CVelkinDlg::ID_NEW_PRO));
    ASSERT_TRUE(ClickButton(CVelkinDlg::ID_CLOSE));
    EXPECT_TRUE(m_pDlg->IsEnded());
    EXPECT_EQ(m_vSkinned.size(), 3u); // the name, the failed save, the question at close
    EXPECT_EQ(NamesIn(Pro()), std::vector<std::string>({"Alpha"}));
}

TEST_F(CWindowStoreTest, AStoreChangedOnDiskIsKeptAsideAndNamed) {
    StartWith({"Alpha", "Beta"});
    {
        // Another writer adds a profile after the window read the store.
        CProList other(gVar);
        ASSERT_EQ(other.Load(), 2);
        auto p = std::make_unique<Profile>();
        other.CreateDefault(*p, "Other");
        ASSERT_NE(other.AddCopy(*p), nullptr);
        ASSERT_TRUE(other.Save());
    }
    m_dqAnswers = {{true, "Gamma"}, {true, ""}};
    ASSERT_TRUE(ClickButton(CVelkinDlg::ID_NEW_PRO));
    const std::string strKept = m_pDlg->State().LastSave().strKeptOther;
    ASSERT_FALSE(strKept.empty());
    ASSERT_EQ(m_vSkinned.size(), 2u);
    EXPECT_NE(m_vSkinned[1].find("kept as " + strKept), std::string::npos) << m_vSkinned[1];
    EXPECT_EQ(NamesIn(strKept), std::vector<std::string>({"Alpha", "Beta", "Other"}));
    EXPECT_EQ(NamesIn(Pro()), std::vector<std::string>({"Alpha", "Beta", "Gamma"}));
}

// The program itself: with the store in use by another process it waits a while, then tells
// and ends with status 1 instead of overwriting the holder's work.
TEST(ProgramStoreLock, AStoreInUseKeepsTheProgramFromStarting) {
    CTempDir home;
    const std::string strData = home.Path() + "data/VelkinDemo/";
    std::filesystem::create_directories(strData);
    CStoreLock lock(strData);
    std::string strError;
    ASSERT_TRUE(lock.TryLock(strError)) << strError;

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", QString::fromStdString(home.Path()));
    env.insert("XDG_DATA_HOME", QString::fromStdString(home.Path() + "data"));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(home.Path()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VELKIN_BINARY_DIR "/bin/velkin"), {"--simulate"});
    ASSERT_TRUE(p.waitForStarted(5000));
    const bool bFinished = p.waitForFinished(40000);
    if (!bFinished) {
        p.kill();
        p.waitForFinished(3000);
    }
    ASSERT_TRUE(bFinished) << "the program did not end";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
    const std::string strErr = QString::fromUtf8(p.readAllStandardError()).toStdString();
    EXPECT_NE(strErr.find("The profiles in " + strData + " are in use by process " +
                          std::to_string(getpid())),
              std::string::npos)
        << strErr;
    EXPECT_FALSE(FileLookup::Exists(strData + "pro.dct"));
}

} // namespace
