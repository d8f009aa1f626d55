// velkinctl commands carried out by the program for a velkinctl: the same commands against
// the program's own session, with the velkinctl's folder, output and questions.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "cli/CliCapture.h"
#include "cli/CliHost.h"
#include "cli/KeyAssignJson.h"
#include "config/GlobalVar.h"
#include "platform/FileLookup.h"
#include "session/Session.h"
#include "storage/MacroFolders.h"
#include "storage/WideField.h"
#include "support/DemoInstallation.h"
#include "support/TestDirs.h"

namespace {

// Status, both outputs, and the text of each question fnAsk received, in order.
struct CHostRun {
    int nStatus = -1;
    std::string strOut, strErr;
    std::vector<std::string> vAsked;
};

// Keeps eWhat of each change notice, so a test can check which kinds of change the session
// reported.
class CRecordingListener : public ISessionListener {
public:
    void OnSessionChange(const CSessionChange& change) override {
        m_vChanges.push_back(change.eWhat);
    }
    std::vector<ESessionChange> m_vChanges;
};

class CliHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // gVar is global and the demo load overwrites it; the copy is put back in TearDown so one
        // test's settings never reach the next.
        m_saved = gVar;
        ASSERT_TRUE(LoadDemoInstallation(gVar, MacroLimits, m_data));
        // The macro stores are globals too, cleared again in TearDown.
        LoadMacroStores(gVar, MacroStore, BulletStore);
        m_pSession = std::make_unique<CSession>(gVar);
        m_pSession->LoadProfiles();
        // The listener is added after LoadProfiles, so m_vChanges holds only the changes made by
        // the tested commands.
        m_pSession->AddListener(&m_listener);
    }
    void TearDown() override {
        // Members are destroyed in reverse order, so m_listener would go before m_pSession;
        // removing it and resetting the session first ends that order problem.
        m_pSession->RemoveListener(&m_listener);
        m_pSession.reset();
        MacroStore.Clear();
        BulletStore.Clear();
        gVar = m_saved;
    }
    // Runs the command line as a velkinctl in the folder m_cwd hands it over; questions get
    // bAnswer when bCanAsk.
    CHostRun Run(std::vector<std::string> vArgs, bool bCanAsk = false, bool bAnswer = false) {
        // The request carries what a velkinctl sends: its arguments, its working folder and
        // whether it may ask questions.
        CCtlRequest req;
        req.vArgs = std::move(vArgs);
        req.strCwd = m_cwd.Path();
        req.bCanAsk = bCanAsk;
        CCliCapture out, err;
        CHostRun r;
        CCliIoHooks hooks;
        hooks.pOut = out.File();
        hooks.pErr = err.File();
        // Records each question and answers bAnswer; capturing r by reference holds because the
        // hooks are used only inside this call.
        hooks.fnAsk = [&](const std::string& str) {
            r.vAsked.push_back(str);
            return bAnswer;
        };
        // The command runs on the fixture's own session, so its effects are visible on m_pSession
        // right away.
        r.nStatus = RunHostedCommand(req, *m_pSession, hooks);
        r.strOut = out.Take();
        r.strErr = err.Take();
        return r;
    }
    std::string CurrentName() const {
        // The name is a wide field; GetWideField reads at most PROFILE_NAME_LEN characters of it.
        return GetWideField(m_pSession->Current()->szName, PROFILE_NAME_LEN);
    }

    // m_cwd stands for the velkinctl's working folder; m_data holds the demo user data.
    CTempDir m_data, m_cwd;
    CGlobalVar m_saved;
    std::unique_ptr<CSession> m_pSession;
    CRecordingListener m_listener;
};

TEST_F(CliHostTest, AProfileCommandChangesTheProgramsSessionAndItsListenersHear) {
    const size_t nBefore = m_pSession->proList.Count();
    const CHostRun r = Run({"profiles", "new", "Hosted"});
    ASSERT_EQ(r.nStatus, 0) << r.strErr;
    EXPECT_EQ(m_pSession->proList.Count(), nBefore + 1);
    EXPECT_EQ(CurrentName(), "Hosted");
    // The printed dwId must equal the current profile's id in the form HexWordJson gives it.
    EXPECT_EQ(nlohmann::json::parse(r.strOut)["dwId"], HexWordJson(m_pSession->Current()->dwId));
    const auto& v = m_listener.m_vChanges;
    EXPECT_NE(std::find(v.begin(), v.end(), ESessionChange::CurrentProfile), v.end());
    // A refusal of the session's rules comes back as velkinctl tells it.
    const CHostRun rAgain = Run({"profiles", "new", "HOSTED"});
    // "HOSTED" differs from "Hosted" only in letter case, and the session refuses it: status 1,
    // and the count is unchanged.
    EXPECT_EQ(rAgain.nStatus, 1);
    EXPECT_NE(rAgain.strErr.find("velkinctl: "), std::string::npos) << rAgain.strErr;
    EXPECT_EQ(m_pSession->proList.Count(), nBefore + 1);
}

TEST_F(CliHostTest, RelativeFilesAreInTheVelkinctlsFolder) {
    ASSERT_EQ(Run({"profiles", "new", "Out"}).nStatus, 0);
    const CHostRun r = Run({"profiles", "export", "Out", "out.bkm"});
    ASSERT_EQ(r.nStatus, 0) << r.strErr;
    // The relative name out.bkm is resolved against m_cwd, the velkinctl's folder.
    EXPECT_TRUE(FileLookup::Exists(m_cwd.Path() + "out.bkm"));
    // An absolute path is used as given.
    const CHostRun rAbs = Run({"profiles", "export", "Out", m_data.Path() + "abs.bkm"});
    ASSERT_EQ(rAbs.nStatus, 0) << rAbs.strErr;
    EXPECT_TRUE(FileLookup::Exists(m_data.Path() + "abs.bkm"));
}

TEST_F(CliHostTest, CommandsOfVelkinctlItselfAndBadCommandLinesAreRefused) {
    struct Case {
        std::vector<std::string> vArgs;
        int nStatus;
        const char* pszErr;
    };
    // Commands that belong to velkinctl, and malformed command lines, all end with status 2 and a
    // message on standard error.
    const Case aCases[] = {
        {{"check"}, 2, "check runs in velkinctl itself"},
        {{"sim-control", "list"}, 2, "sim-control runs in velkinctl itself"},
        {{"profiles", "defaults", "--out", "x"}, 2, "defaults runs in velkinctl itself"},
        {{"profiles", "new"}, 2, "NAME is required"},
        {{"nonsense"}, 2, "not a command or option: nonsense"},
        {{"macros", "import", "--yes", "--no", "x.mcf"}, 2, "excludes"},
    };
    for (const Case& c : aCases) {
        const CHostRun r = Run(c.vArgs);
        EXPECT_EQ(r.nStatus, c.nStatus) << c.vArgs.front();
        EXPECT_NE(r.strErr.find(c.pszErr), std::string::npos)
            << c.vArgs.front() << ": " << r.strErr;
    }
    // The refused "defaults --out x" must leave no file x behind in the velkinctl's folder.
    EXPECT_FALSE(FileLookup::Exists(m_cwd.Path() + "x"));
    // --help of a command group ends with 0 and lists its subcommands, such as rename.
    const CHostRun rHelp = Run({"profiles", "--help"});
    EXPECT_EQ(rHelp.nStatus, 0);
    EXPECT_NE(rHelp.strOut.find("rename"), std::string::npos) << rHelp.strOut;
}

TEST_F(CliHostTest, OptionsOfOneCommandDoNotCarryIntoTheNext) {
    // The --bullet of this command must not reach the next one, which is expected in the plain
    // macro store.
    ASSERT_EQ(Run({"macros", "new", "--bullet", "Shot"}).nStatus, 0);
    ASSERT_EQ(Run({"macros", "new", "Plain"}).nStatus, 0);
    const CHostRun r = Run({"macros", "list"});
    ASSERT_EQ(r.nStatus, 0) << r.strErr;
    std::map<std::string, std::string> mStore;
    for (const auto& j : nlohmann::json::parse(r.strOut))
        mStore[j["szName"]] = j["store"];
    EXPECT_EQ(mStore["Shot"], "bullet");
    EXPECT_EQ(mStore["Plain"], "macro");
}

TEST_F(CliHostTest, QuestionsGoToTheVelkinctlsUserWhenItHasATerminal) {
    const CHostRun rNew = Run({"macros", "new", "Twice"});
    ASSERT_EQ(rNew.nStatus, 0) << rNew.strErr;
    const std::string strId = nlohmann::json::parse(rNew.strOut)["dwId"];
    // Exported under a relative name, so the file lands in m_cwd, where the imports below find it.
    ASSERT_EQ(Run({"macros", "export", strId, "Twice.mcf"}).nStatus, 0);

    // The macro of that name exists: without a terminal the answer is no.
    const CHostRun rNo = Run({"macros", "import", "Twice.mcf"});
    EXPECT_EQ(rNo.nStatus, 1);
    // Without bCanAsk the question is never asked; the import is refused with status 1.
    EXPECT_TRUE(rNo.vAsked.empty());
    EXPECT_NE(rNo.strErr.find("not a terminal"), std::string::npos) << rNo.strErr;
    // With one, the question goes there and its answer counts.
    const CHostRun rYes = Run({"macros", "import", "Twice.mcf"}, true, true);
    EXPECT_EQ(rYes.nStatus, 0) << rYes.strErr;
    // Exactly one question, and it names the macro in conflict.
    ASSERT_EQ(rYes.vAsked.size(), 1u);
    EXPECT_NE(rYes.vAsked[0].find("Twice"), std::string::npos) << rYes.vAsked[0];
}

} // namespace
