// velkinctl against the running window: the real velkinctl, run as a user runs it while the
// window is open, hands its command to the window's control socket; the window's session
// carries it out, the window shows the change at once, and the change is in the store
// after the window has ended.
#include <atomic>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "MainWindowFixture.h"
#include "app/CtlServer.h"
#include "cli/KeyAssignJson.h"
#include "platform/FileLookup.h"
#include "storage/ProfileStore.h"
#include "storage/WideField.h"
#include "support/QtPump.h"
#include "support/RunVelkinctl.h"

namespace {

class CCtlServerTest : public CMainWindowTest {
protected:
    void SetUp() override {
        CMainWindowTest::SetUp();
        const char* psz = std::getenv("XDG_RUNTIME_DIR");
        m_bHadRuntime = psz != nullptr;
        m_strOldRuntime = psz ? psz : "";
        chmod(m_runtime.Path().c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", m_runtime.Path().c_str(), 1);
    }
    void TearDown() override {
        m_pServer.reset();
        CMainWindowTest::TearDown();
        if (m_bHadRuntime)
            setenv("XDG_RUNTIME_DIR", m_strOldRuntime.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }
    // The window shown on simulated devices, listening as the program listens.
    void StartListening() {
        SetKey("OPT", "TrayIcon", "2");
        Load();
        ASSERT_TRUE(Start());
        m_pServer = std::make_unique<CCtlServer>(m_pDlg->State());
        std::string strError;
        ASSERT_TRUE(m_pServer->Listen(strError)) << strError;
    }
    // Runs velkinctl for the window's installation and data folder while the window goes on
    // handling its events.
    CRunResult Velkinctl(const std::string& strArgs) {
        std::atomic<bool> bDone{false};
        CRunResult r{-1, "", ""};
        std::thread t([&] {
            r = RunVelkinctl("--program-dir " + m_prog.Path() + " --data-dir " + m_data.Path() +
                             " " + strArgs);
            bDone = true;
        });
        EXPECT_TRUE(PumpUntil([&] { return bDone.load(); }, 60000)) << strArgs;
        t.join();
        return r;
    }
    std::vector<std::string> StoredNames() const {
        CProList list(gVar);
        list.Load(false);
        std::vector<std::string> v;
        for (const Profile& p : list.List())
            v.push_back(GetWideField(p.szName, PROFILE_NAME_LEN));
        return v;
    }

    CTempDir m_runtime;
    std::string m_strOldRuntime;
    bool m_bHadRuntime = false;
    std::unique_ptr<CCtlServer> m_pServer;
};

TEST_F(CCtlServerTest, AProfileMadeWithVelkinctlShowsAtOnceAndSurvivesTheWindowsExit) {
    StartListening();
    ASSERT_NE(m_pDlg->Selector()->Caption(), "Xavier");
    const CRunResult r = Velkinctl("profiles new Xavier");
    ASSERT_EQ(r.nStatus, 0) << r.strErr;
    const std::string strId = nlohmann::json::parse(r.strOut)["dwId"];
    // The window's own session made it: its profile selector shows it without a reload.
    EXPECT_EQ(m_pDlg->Selector()->Caption(), "Xavier");
    ASSERT_NE(m_pDlg->State().Current(), nullptr);
    EXPECT_EQ(HexWordJson(m_pDlg->State().Current()->dwId), strId);
    // The window's own rules answer: a second profile of the name is refused.
    const CRunResult rAgain = Velkinctl("profiles new XAVIER");
    EXPECT_EQ(rAgain.nStatus, 1);
    EXPECT_NE(rAgain.strErr.find("already exists"), std::string::npos) << rAgain.strErr;

    // The user ends the window; its exit save keeps the profile.
    ASSERT_TRUE(ClickButton(CVelkinDlg::ID_CLOSE));
    Pump();
    ASSERT_TRUE(m_pDlg->IsEnded());
    const std::vector<std::string> vNames = StoredNames();
    EXPECT_EQ(std::count(vNames.begin(), vNames.end(), "Xavier"), 1);
}

TEST_F(CCtlServerTest, ApplyAndDevicesUseTheWindowsDevices) {
    StartListening();
    const CRunResult rDevices = Velkinctl("devices");
    ASSERT_EQ(rDevices.nStatus, 0) << rDevices.strErr;
    const auto jDevices = nlohmann::json::parse(rDevices.strOut);
    EXPECT_EQ(jDevices["program"], true);
    ASSERT_FALSE(jDevices["devices"].empty());
    EXPECT_EQ(jDevices["devices"][0]["family"], "8948");
    EXPECT_EQ(jDevices["devices"][0]["present"], true);

    const CRunResult rApply = Velkinctl("apply --family mouse");
    ASSERT_EQ(rApply.nStatus, 0) << rApply.strErr;
    EXPECT_NE(rApply.strOut.find("Applied profile"), std::string::npos) << rApply.strOut;
    // The bar went to velkinctl's standard error, a line a step (no terminal there).
    EXPECT_NE(rApply.strErr.find("[##########] 100%\n"), std::string::npos) << rApply.strErr;
}

TEST_F(CCtlServerTest, OnlyAStaleSocketOfThisUserIsReplaced) {
    SetKey("OPT", "TrayIcon", "2");
    Load();
    ASSERT_TRUE(Start());
    std::string strPath, strError;
    {
        CCtlServer first(m_pDlg->State());
        ASSERT_TRUE(first.Listen(strError)) << strError;
        strPath = first.Path();
        struct stat st {};
        ASSERT_EQ(lstat(strPath.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // A second program for the same folders finds it answering and stays off it.
        CCtlServer second(m_pDlg->State());
        EXPECT_FALSE(second.Listen(strError));
        EXPECT_NE(strError.find("already answers"), std::string::npos) << strError;
    }
    ASSERT_FALSE(FileLookup::Exists(strPath)); // removed when the program ended

    enum class EPlace { StaleSocket, OtherUsersSocket, PlainFile };
    for (EPlace e : {EPlace::StaleSocket, EPlace::OtherUsersSocket, EPlace::PlainFile}) {
        if (e == EPlace::OtherUsersSocket && geteuid() != 0)
            continue; // giving a socket away needs root
        if (e == EPlace::PlainFile) {
            std::ofstream(strPath) << "not a socket";
        } else {
            // Bound and never removed: what a program that was killed leaves behind.
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", strPath.c_str());
            ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
            close(fd);
            if (e == EPlace::OtherUsersSocket) {
                ASSERT_EQ(lchown(strPath.c_str(), 65534, 65534), 0);
            }
        }
        CCtlServer server(m_pDlg->State());
        const bool bListens = server.Listen(strError);
        EXPECT_EQ(bListens, e == EPlace::StaleSocket) << int(e) << ": " << strError;
        if (!bListens) {
            EXPECT_NE(strError.find("not a socket of this user"), std::string::npos) << strError;
            struct stat st {};
            ASSERT_EQ(lstat(strPath.c_str(), &st), 0) << "left where it was";
            unlink(strPath.c_str());
        }
    }
}

} // namespace
