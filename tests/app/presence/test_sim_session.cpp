// The simulation session: its command parser, the commands on the simulated devices, and
// the control socket as `velkinctl sim-control` uses it.
#include <QLocalSocket>
#include <atomic>
#include <thread>
#include <QProcess>
#include <nlohmann/json.hpp>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "app/presence/PresenceFixture.h"
#include "app/presence/SimSession.h"
#include "config/TextCatalogue.h"
#include "device/hid/Drv8948.h"
#include "device/hid/HidBackend.h"
#include "device/sim/SimControl.h"
#include "device/sim/SimMouse8948.h"
#include "platform/RuntimeDir.h"

namespace {

TEST(SimControlParser, AcceptsTheCommandsAndRefusesEverythingElse) {
    // The command, device and value are compared only on rows with bOk. Rejected rows carry State
    // and zeros only to fill the struct.
    struct {
        const char* pszLine;
        bool bOk;
        ESimCommand eCmd;
        const char* pszDevice;
        int nValue;
    } const cases[] = {
        {"plug mouse", true, ESimCommand::Plug, "mouse", 0},
        {"  unplug   receiver \r\n", true, ESimCommand::Unplug, "receiver", 0},
        {"dpi-button", true, ESimCommand::DpiButton, "", 0},
        {"mode 3", true, ESimCommand::Mode, "", 3},
        {"keyset 0", true, ESimCommand::KeySet, "", 0},
        {"state", true, ESimCommand::State, "", 0},
        {"hold mouse", true, ESimCommand::Hold, "mouse", 0},
        {"release pad", true, ESimCommand::Release, "pad", 0},
        {"hold", false, ESimCommand::State, "", 0},
        {"release a b", false, ESimCommand::State, "", 0},
        {"", false, ESimCommand::State, "", 0},
        {"plug", false, ESimCommand::State, "", 0},
        {"plug a b", false, ESimCommand::State, "", 0},
        {"mode 0", false, ESimCommand::State, "", 0},
        {"mode 4", false, ESimCommand::State, "", 0},
        {"mode 12", false, ESimCommand::State, "", 0},
        {"keyset 3", false, ESimCommand::State, "", 0},
        {"keyset -1", false, ESimCommand::State, "", 0},
        {"state now", false, ESimCommand::State, "", 0},
        {"reboot", false, ESimCommand::State, "", 0},
    };
    // The table shows the rules. Spaces and a trailing CR LF are tolerated. plug, unplug, hold and
    // release take exactly one name. mode accepts 3 but not 0, 4 or 12. keyset accepts 0 but not 3
    // or -1. state takes no argument.
    for (const auto& c : cases) {
        CSimCommand cmd;
        std::string strError;
        ASSERT_EQ(ParseSimCommand(c.pszLine, cmd, strError), c.bOk) << c.pszLine;
        if (!c.bOk) {
            EXPECT_FALSE(strError.empty());
            continue;
        }
        EXPECT_EQ(cmd.eCmd, c.eCmd) << c.pszLine;
        EXPECT_EQ(cmd.strDevice, c.pszDevice);
        EXPECT_EQ(cmd.nValue, c.nValue);
    }
    CSimCommand cmd;
    std::string strError;
    // A plug line with a 300-character device name is refused, although its shape is otherwise
    // valid.
    EXPECT_FALSE(ParseSimCommand("plug " + std::string(300, 'x'), cmd, strError));
}

class SimSessionTest : public CPresenceTest {
protected:
    void SetUp() override {
        m_pSession = std::make_unique<CSimSession>(m_var);
        std::string strError;
        ASSERT_TRUE(m_pSession->Install("", strError)) << strError;
        // The models reach the simulated devices through the installed back-end.
        Build(true, nullptr, false);
        // Links the session to the presence model, so plug and unplug commands reach it.
        m_pSession->SetPresence(m_pPresence.get());
    }
    void TearDown() override {
        // Tears down in order: presence first, then each device driver's Shutdown, then the state.
        // The session, through whose back-end the devices were reached, goes last.
        m_pPresence.reset();
        if (m_pState)
            for (CHidDev* p : {m_pState->pMs.get(), m_pState->pKb.get(), m_pState->pPad.get()})
                if (p && p->Drv())
                    p->Drv()->Shutdown();
        m_pState.reset();
        m_pSession.reset();
    }
    std::shared_ptr<CSimMouse8948> Mouse() {
        // Gives null when the device named "mouse" is missing or is not a CSimMouse8948.
        return std::dynamic_pointer_cast<CSimMouse8948>(m_pSession->Backend().Find("mouse"));
    }
    std::unique_ptr<CSimSession> m_pSession;
};

TEST_F(SimSessionTest, PlugAndUnplugReachPresenceAfterTheAnswer) {
    EXPECT_EQ(std::string(GetHidBackend().Name()), "sim");
    // Execute answers "ok" at once, while the change reaches presence only later from the event
    // loop.
    EXPECT_EQ(m_pSession->Execute("unplug mouse"), "ok");
    EXPECT_EQ(m_view.nStatus, 0); // delivered from the event loop
    ASSERT_TRUE(WaitFor([&] { return m_view.nStatus == 1; }));
    EXPECT_EQ(m_view.strStatus, Txt("tc_msg13"));
    EXPECT_FALSE(m_pState->Connected(FAMILY_MOUSE));
    EXPECT_EQ(m_pSession->Execute("unplug mouse"), "error: mouse is already unplugged");
    EXPECT_EQ(m_pSession->Execute("dpi-button"), "error: the mouse is unplugged");

    EXPECT_EQ(m_pSession->Execute("plug mouse"), "ok");
    // A plug is first only pending as an arrival. m_steps.RunAll runs the queued steps, and only
    // then does the mouse count as connected.
    ASSERT_TRUE(WaitFor([&] { return m_pPresence->ArrivalPending(FAMILY_MOUSE); }));
    m_steps.RunAll();
    EXPECT_TRUE(m_pState->Connected(FAMILY_MOUSE));
    EXPECT_EQ(m_view.strStatus, Txt("tc_msg14"));
}

TEST_F(SimSessionTest, ButtonsSendNotificationsTheWindowFollows) {
    // Starts the driver's service thread. The test waits for its log line, then pumps events for
    // 300 ms before giving commands.
    m_pState->pMs->Drv()->Init(m_pPresence->Target());
    ASSERT_TRUE(WaitFor([&] { return Log().Has("ServiceThread Start"); }));
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    Cur().Ms.nMode = 0;
    EXPECT_EQ(m_pSession->Execute("mode 3"), "ok");
    // The simulated device's mode 3 shows in the window's model as 2, so the window counts modes
    // one lower than the device does.
    ASSERT_TRUE(WaitFor([&] { return Cur().Ms.nMode == 2; }));
    EXPECT_EQ(Mouse()->State().nMode, 3);

    // The next switched-on level: ordinal 1 -> 2 -> ... and round again.
    const size_t nBefore = m_view.vSelected.size();
    EXPECT_EQ(m_pSession->Execute("dpi-button"), "ok");
    ASSERT_TRUE(WaitFor([&] { return m_view.vSelected.size() > nBefore; }));
    // The window's selected level is 1 while the device's ordinal nibble (byGeneral[2][3] >> 4)
    // reads 2. The window's selection counts from 0 and the ordinal from 1.
    EXPECT_EQ(m_view.vSelected.back(), 1);
    EXPECT_EQ(Mouse()->State().byGeneral[2][3] >> 4, 2);

    // The state answer is "ok " followed by JSON, so substr(3) strips the prefix before parsing.
    auto j = nlohmann::json::parse(m_pSession->Execute("state").substr(3));
    bool bSeen = false;
    for (const auto& d : j["devices"])
        if (d["name"] == "mouse") {
            EXPECT_EQ(d["mode"], 3);
            EXPECT_EQ(d["levels"][2]["ordinal"], 2);
            bSeen = true;
        }
    EXPECT_TRUE(bSeen);
}

TEST_F(SimSessionTest, HeldAnswersWaitUntilReleasedAndThenSeeAnUnplug) {
    // What a test of an apply interrupted by an unplug needs: a transfer that starts before
    // the unplug and is answered after it.
    EXPECT_EQ(m_pSession->Execute("hold mouse"), "ok");
    std::atomic<int> nResult{-1};
    // Sends a command from another thread, because a held transfer blocks its caller until
    // release.
    std::thread t([&] {
        uint8_t byCmd[5] = {0x02, 0x01, 0, 0, 0};
        auto* pDrv = dynamic_cast<CDrv8948*>(m_pState->pMs->Drv());
        nResult = pDrv ? pDrv->SendCmd(byCmd) : -2;
    });
    QElapsedTimer held;
    held.start();
    while (held.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // After 200 ms of pumping, the result is still -1, so no answer came while the device was
    // held.
    EXPECT_EQ(nResult, -1) << "the transfer was answered while held";
    EXPECT_EQ(m_pSession->Execute("unplug mouse"), "ok");
    EXPECT_EQ(m_pSession->Execute("release mouse"), "ok");
    t.join();
    // The held transfer ends with 0 even though the mouse was unplugged before release.
    EXPECT_EQ(nResult, 0) << "a transfer answered after the unplug succeeded";
    EXPECT_EQ(m_pSession->Execute("hold toaster"), "error: no simulated device \"toaster\"");
}

TEST_F(SimSessionTest, CommandErrorsAreAnsweredNotFatal) {
    // Each bad command gets an answer beginning with "error: ", and the session goes on.
    EXPECT_EQ(m_pSession->Execute("plug toaster"), "error: no simulated device \"toaster\"");
    EXPECT_EQ(m_pSession->Execute("keyset 0"), "error: no simulated receiver");
    EXPECT_EQ(m_pSession->Execute("mode 9").rfind("error: ", 0), 0u);
    EXPECT_EQ(m_pSession->Execute("").rfind("error: ", 0), 0u);
}

TEST_F(SimSessionTest, ControlSocketAnswersOneLinePerCommand) {
    const std::string strPath = m_data.Path() + "sim.sock";
    std::string strError;
    ASSERT_TRUE(m_pSession->StartControl(strError, strPath)) << strError;
    // A second session on the same socket is refused while the first listens.
    CSimSession other(m_var);
    // A second session cannot take the socket path while the first one listens there.
    EXPECT_FALSE(other.StartControl(strError, strPath));

    QLocalSocket sock;
    sock.connectToServer(QString::fromStdString(strPath));
    ASSERT_TRUE(WaitFor([&] { return sock.state() == QLocalSocket::ConnectedState; }));
    // Two commands in one write come back as two answer lines in order: one applied and one
    // refused.
    sock.write("mode 2\nbogus\n");
    std::vector<std::string> vAnswers;
    ASSERT_TRUE(WaitFor([&] {
        while (sock.canReadLine())
            vAnswers.push_back(sock.readLine().trimmed().toStdString());
        return vAnswers.size() >= 2;
    }));
    EXPECT_EQ(vAnswers[0], "ok");
    EXPECT_EQ(vAnswers[1].rfind("error: unknown command", 0), 0u);
    EXPECT_EQ(Mouse()->State().nMode, 2);
}

// velkinctl sim-control as a script runs it against the running session: the answer on
// standard output and the exit status 0 (ok), 1 (refused) or 2 (no session).
TEST_F(SimSessionTest, VelkinctlSimControlPrintsTheAnswerWithItsStatus) {
    const std::string strPath = m_data.Path() + "ctl.sock";
    std::string strError;
    ASSERT_TRUE(m_pSession->StartControl(strError, strPath)) << strError;
    struct Run {
        int nStatus = -1;
        std::string strOut, strErr;
    };
    // Runs velkinctl against the given socket. nStatus stays -1 when the process does not end
    // within WaitFor, and is -2 when it does not exit normally.
    auto run = [&](const QStringList& args, const std::string& strSocket) {
        QProcess proc;
        proc.start(VELKIN_BINARY_DIR "/bin/velkinctl",
                   QStringList{"sim-control", "--socket", QString::fromStdString(strSocket)} +
                       args);
        Run r;
        // The session answers from this thread's event loop while velkinctl waits.
        if (!WaitFor([&] { return proc.state() == QProcess::NotRunning; }))
            return r;
        r.nStatus = proc.exitStatus() == QProcess::NormalExit ? proc.exitCode() : -2;
        r.strOut = proc.readAllStandardOutput().trimmed().toStdString();
        r.strErr = proc.readAllStandardError().toStdString();
        return r;
    };
    struct Case {
        QStringList args;
        int nStatus;
        const char* pszOut;
    } const cases[] = {
        {{"mode", "2"}, 0, "ok"},
        {{"unplug", "mouse"}, 0, "ok"},
        {{"dpi-button"}, 1, "error: the mouse is unplugged"},
        {{"plug", "toaster"}, 1, "error: no simulated device \"toaster\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Run r = run(c.args, strPath);
        EXPECT_EQ(r.nStatus, c.nStatus) << r.strErr;
        EXPECT_EQ(r.strOut, c.pszOut);
    }
    // The mode and unplug commands sent through velkinctl reached the simulated mouse.
    EXPECT_EQ(Mouse()->State().nMode, 2);
    EXPECT_FALSE(Mouse()->IsPresent());

    const Run state = run({"state"}, strPath);
    ASSERT_EQ(state.nStatus, 0) << state.strErr;
    ASSERT_EQ(state.strOut.rfind("ok ", 0), 0u) << state.strOut;
    auto j = nlohmann::json::parse(state.strOut.substr(3));
    EXPECT_FALSE(j["devices"].empty());

    // With no session on the path, velkinctl exits with 2 and points to --simulate on standard
    // error.
    const Run none = run({"state"}, m_data.Path() + "nobody.sock");
    EXPECT_EQ(none.nStatus, 2);
    EXPECT_NE(none.strErr.find("start the program with --simulate"), std::string::npos)
        << none.strErr;
}

// A socket another user made where the control socket goes is neither replaced, listened
// on nor talked to: the session refuses to start its control, velkinctl sends nothing.
TEST_F(SimSessionTest, ControlSocketOfAnotherUserIsRefused) {
    // Only root can hand a socket to another user with lchown.
    if (getuid() != 0)
        GTEST_SKIP() << "making a socket of another user needs root";
    const std::string strPath = m_data.Path() + "foreign.sock";
    // A real listening socket is bound before its owner is changed, so the only thing wrong with
    // it is who owns it.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // snprintf cuts a path longer than sun_path instead of overrunning it.
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", strPath.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(fd, 4), 0);
    // 65534 is used only as a user and group id that differ from the test's own.
    ASSERT_EQ(lchown(strPath.c_str(), 65534, 65534), 0);

    std::string strError;
    EXPECT_FALSE(m_pSession->StartControl(strError, strPath));
    EXPECT_NE(strError.find("not a socket of this user"), std::string::npos) << strError;

    QProcess proc;
    proc.start(VELKIN_BINARY_DIR "/bin/velkinctl",
               QStringList{"sim-control", "--socket", QString::fromStdString(strPath), "state"});
    ASSERT_TRUE(proc.waitForFinished(10000));
    EXPECT_EQ(proc.exitCode(), 2);
    EXPECT_NE(proc.readAllStandardError().toStdString().find("not a socket of this user"),
              std::string::npos);
    // The socket is non-blocking, so accept fails at once when no connection is pending.
    EXPECT_LT(accept(fd, nullptr, nullptr), 0) << "nobody may have connected";
    close(fd);
}

} // namespace
