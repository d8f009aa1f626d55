// velkinctl against the running window: the real velkinctl, run as a user runs it while the
// window is open, hands its command to the window's control socket; the window's session
// carries it out, the window shows the change at once, and the change is in the store
// after the window has ended.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <QDialog>

#include "MainWindowFixture.h"
#include "app/CtlServer.h"
#include "cli/CtlProtocol.h"
#include "cli/KeyAssignJson.h"
#include "panels/KeyMsDlg.h"
#include "platform/FileLookup.h"
#include "storage/ProfileStore.h"
#include "storage/WideField.h"
#include "support/QtPump.h"
#include "support/RunVelkinctl.h"

namespace {

// A conversation on the control socket as a velkinctl (or anyone) could hold it: the bytes
// go out, questions are answered with strAnswer, frames are kept until the program closes.
struct CTalk {
    std::vector<CCtlFrame> vFrames;
    bool bConnected = false;
};

CTalk TalkTo(const std::string& strPath, const std::string& strBytes,
             const std::string& strAnswer) {
    CTalk talk;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", strPath.c_str());
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (fd >= 0)
            close(fd);
        return talk;
    }
    talk.bConnected = true;
    send(fd, strBytes.data(), strBytes.size(), MSG_NOSIGNAL);
    CCtlFrameReader reader;
    for (;;) {
        CCtlFrame frame;
        std::string strError;
        const auto eRes = reader.Next(frame, strError);
        if (eRes == CCtlFrameReader::EResult::Bad)
            break;
        if (eRes == CCtlFrameReader::EResult::Frame) {
            talk.vFrames.push_back(frame);
            if (frame.eKind == ECtlKind::Ask) {
                const std::string strReply = EncodeCtlFrame(ECtlKind::Answer, strAnswer);
                send(fd, strReply.data(), strReply.size(), MSG_NOSIGNAL);
            }
            continue;
        }
        pollfd pfd{fd, POLLIN, 0};
        if (poll(&pfd, 1, 20000) <= 0)
            break;
        char buf[4096];
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        reader.Feed(buf, size_t(n));
    }
    close(fd);
    return talk;
}

std::string Joined(const CTalk& talk, ECtlKind eKind) {
    std::string str;
    for (const CCtlFrame& f : talk.vFrames)
        if (f.eKind == eKind)
            str += f.strPayload;
    return str;
}

std::string RequestBytes(std::vector<std::string> vArgs, bool bCanAsk) {
    CCtlRequest req;
    req.vArgs = std::move(vArgs);
    req.strCwd = "/";
    req.bCanAsk = bCanAsk;
    return EncodeCtlRequest(req);
}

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
    // A conversation held on another thread while the window goes on handling its events.
    CTalk Talk(const std::string& strBytes, const std::string& strAnswer = "n") {
        std::atomic<bool> bDone{false};
        CTalk talk;
        std::thread t([&] {
            talk = TalkTo(m_pServer->Path(), strBytes, strAnswer);
            bDone = true;
        });
        EXPECT_TRUE(PumpUntil([&] { return bDone.load(); }, 60000));
        t.join();
        return talk;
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

// A mouse button given a function with velkinctl shows in the key panel at once.
TEST_F(CCtlServerTest, AMouseButtonSetWithVelkinctlShowsInTheKeyPanel) {
    StartListening();
    CKeyMsDlg* pPanel = m_pDlg->KeyPanel();
    ASSERT_NE(pPanel, nullptr);
    ASSERT_NE(pPanel->KeyButton(3)->Caption(), Txt("tc_vol_up"));
    const CRunResult r = Velkinctl("mouse key 4 volume-up");
    ASSERT_EQ(r.nStatus, 0) << r.strErr;
    EXPECT_EQ(pPanel->KeyButton(3)->Caption(), Txt("tc_vol_up"));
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

    // Reset changes the window's current profile in its own session and saves it.
    m_pDlg->State().Current()->Ms.Mode[0].Dpi[1].nX = 12345;
    const CRunResult rReset = Velkinctl("reset --family mouse");
    ASSERT_EQ(rReset.nStatus, 0) << rReset.strErr;
    EXPECT_NE(rReset.strOut.find("wrote them to the mouse and saved"), std::string::npos)
        << rReset.strOut;
    EXPECT_EQ(m_pDlg->State().Current()->Ms.Mode[0].Dpi[1].nX, 800);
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

TEST_F(CCtlServerTest, QuestionsGoToTheVelkinctlsUserAndTheAnswerCounts) {
    StartListening();
    const CRunResult rNew = Velkinctl("macros new Twice");
    ASSERT_EQ(rNew.nStatus, 0) << rNew.strErr;
    const std::string strId = nlohmann::json::parse(rNew.strOut)["dwId"];
    const std::string strFile = m_data.Path() + "Twice.mcf";
    ASSERT_EQ(Velkinctl("macros export " + strId + " " + strFile).nStatus, 0);

    struct Case {
        const char* pszAnswer;
        const char* pszStatus;
    };
    for (const Case& c : {Case{"n", "1"}, Case{"y", "0"}}) {
        const CTalk talk = Talk(RequestBytes({"macros", "import", strFile}, true), c.pszAnswer);
        ASSERT_TRUE(talk.bConnected);
        EXPECT_NE(Joined(talk, ECtlKind::Ask).find("Twice"), std::string::npos) << c.pszAnswer;
        ASSERT_FALSE(talk.vFrames.empty());
        EXPECT_EQ(talk.vFrames.back().eKind, ECtlKind::Status);
        EXPECT_EQ(talk.vFrames.back().strPayload, c.pszStatus)
            << c.pszAnswer << ": " << Joined(talk, ECtlKind::Err);
    }
}

TEST_F(CCtlServerTest, AMalformedConversationIsEndedWithAMessageAndTheProgramGoesOn) {
    StartListening();
    std::string strHuge(5, '\0');
    strHuge[0] = '\x10'; // 256 MiB announced
    strHuge[4] = 'Q';
    struct Case {
        const char* pszName;
        std::string strBytes;
        const char* pszWhy;
    };
    const Case aCases[] = {
        {"oversized frame", strHuge, "at most"},
        {"unknown kind", std::string("\0\0\0\2Zx", 6), "unknown kind"},
        {"not JSON", EncodeCtlFrame(ECtlKind::Request, "profiles list"), "not a JSON object"},
        {"relative folder",
         EncodeCtlFrame(ECtlKind::Request, R"({"argv":["profiles","list"],"cwd":"."})"), "cwd"},
        {"answer out of turn", EncodeCtlFrame(ECtlKind::Answer, "y"), "out of turn"},
        {"output from velkinctl", EncodeCtlFrame(ECtlKind::Out, "x"), "out of turn"},
    };
    for (const Case& c : aCases) {
        const CTalk talk = Talk(c.strBytes);
        ASSERT_TRUE(talk.bConnected) << c.pszName;
        EXPECT_NE(Joined(talk, ECtlKind::Err).find(c.pszWhy), std::string::npos)
            << c.pszName << ": " << Joined(talk, ECtlKind::Err);
        ASSERT_FALSE(talk.vFrames.empty()) << c.pszName;
        EXPECT_EQ(talk.vFrames.back().strPayload, "2") << c.pszName;
    }
    const CRunResult r = Velkinctl("profiles list");
    EXPECT_EQ(r.nStatus, 0) << r.strErr;
    EXPECT_NE(r.strOut.find("szName"), std::string::npos) << r.strOut;
}

// Nobody may be at the window to close its dialog: a command is never kept waiting for it,
// it is refused at once as the program being busy, and runs once the dialog is closed.
TEST_F(CCtlServerTest, ACommandIsRefusedAtOnceWhileADialogOfTheWindowIsOpen) {
    StartListening();
    // The user is in the middle of something the window asked.
    QDialog dlg(m_pDlg.get());
    dlg.setWindowTitle("Naming a profile");
    dlg.setModal(true);
    dlg.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dlg);
    const std::string strArgs =
        "--program-dir " + m_prog.Path() + " --data-dir " + m_data.Path() + " profiles new Later";
    std::atomic<bool> bDone{false};
    CRunResult r{-1, "", ""};
    std::thread t([&] {
        r = RunVelkinctl(strArgs);
        bDone = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return bDone.load(); }, 20000));
    t.join();
    EXPECT_EQ(r.nStatus, 1) << r.strErr;
    EXPECT_NE(r.strErr.find("busy"), std::string::npos) << r.strErr;
    EXPECT_NE(r.strErr.find("Naming a profile"), std::string::npos) << r.strErr;
    EXPECT_NE(m_pDlg->Selector()->Caption(), "Later");
    dlg.close();
    bDone = false;
    std::thread t2([&] {
        r = RunVelkinctl(strArgs);
        bDone = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return bDone.load(); }, 60000));
    t2.join();
    EXPECT_EQ(r.nStatus, 0) << r.strErr;
    EXPECT_EQ(m_pDlg->Selector()->Caption(), "Later");
}

TEST_F(CCtlServerTest, AConnectionOfAnotherUserIsDropped) {
    if (geteuid() != 0)
        GTEST_SKIP() << "connecting as another user needs root";
    StartListening();
    // The private folder keeps other users out; opened up here to show the program does too.
    const std::string strDir = m_pServer->Path().substr(0, m_pServer->Path().rfind('/'));
    ASSERT_EQ(chmod(m_runtime.Path().c_str(), 0711), 0);
    ASSERT_EQ(chmod(strDir.c_str(), 0711), 0);
    ASSERT_EQ(chmod(m_pServer->Path().c_str(), 0666), 0);
    const std::string strBytes = RequestBytes({"profiles", "new", "Intruder"}, false);
    const std::string strPath = m_pServer->Path();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Only system calls here: the parent has other threads.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(10);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, strPath.c_str(), strPath.size() + 1);
        if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            _exit(11);
        send(fd, strBytes.data(), strBytes.size(), MSG_NOSIGNAL);
        char buf[64];
        pollfd pfd{fd, POLLIN, 0};
        if (poll(&pfd, 1, 20000) <= 0)
            _exit(12);
        // Closed (or reset) without a word in reply.
        _exit(recv(fd, buf, sizeof buf, 0) <= 0 ? 0 : 13);
    }
    int nRaw = -1;
    EXPECT_TRUE(PumpUntil([&] { return waitpid(pid, &nRaw, WNOHANG) == pid; }, 30000));
    chmod(strDir.c_str(), 0700);
    chmod(m_runtime.Path().c_str(), 0700);
    ASSERT_TRUE(WIFEXITED(nRaw));
    EXPECT_EQ(WEXITSTATUS(nRaw), 0);
    for (const Profile& p : m_pDlg->State().proList.List())
        EXPECT_NE(GetWideField(p.szName, PROFILE_NAME_LEN), "Intruder");
}

// velkinctl watch while the program runs follows the program's session: what the window
// holds and what it follows of the mouse, and it ends when its reader goes away.
TEST_F(CCtlServerTest, WatchFollowsTheProgramAndEndsWithItsReader) {
    StartListening();
    const std::string strCmd = VELKIN_BINARY_DIR "/bin/velkinctl --program-dir " + m_prog.Path() +
                               " --data-dir " + m_data.Path() + " watch </dev/null";
    FILE* p = popen(strCmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::mutex mtx;
    std::vector<std::string> vLines;
    std::atomic<bool> bDone{false};
    auto Has = [&](const std::string& s1, const std::string& s2) {
        std::lock_guard<std::mutex> lock(mtx);
        for (const std::string& l : vLines)
            if (l.find(s1) != std::string::npos && l.find(s2) != std::string::npos)
                return true;
        return false;
    };
    std::thread t([&] {
        char buf[4096];
        while (std::fgets(buf, sizeof buf, p)) {
            {
                std::lock_guard<std::mutex> lock(mtx);
                vLines.push_back(buf);
            }
            if (Has("\"event\":\"mouse\"", "\"mode\":2"))
                break;
        }
        bDone = true;
    });
    const bool bStarted = PumpUntil([&] { return Has("\"event\":\"profile\"", "program"); }, 60000);
    EXPECT_TRUE(bStarted);
    // The window follows the mouse's own mode button.
    if (bStarted)
        m_pDlg->State().SetDevMode(2);
    EXPECT_TRUE(PumpUntil([&] { return bDone.load(); }, 60000));
    t.join();
    // Its reader goes away: the watch ends by itself, with status 0.
    const int nRaw = pclose(p);
    EXPECT_TRUE(WIFEXITED(nRaw) && WEXITSTATUS(nRaw) == 0) << nRaw;
    EXPECT_TRUE(Has("\"event\":\"present\"", "\"family\":\"8948\""));
    EXPECT_TRUE(Has("\"event\":\"mouse\"", "\"source\":\"program\""));
}

} // namespace
