// velkinctl hands its store and device commands to a program that runs for the same
// installation and data folder: a stand-in for the program listens on the control socket
// and scripts what it answers. velkinctl never trusts a socket of another user and works
// on the files itself when the socket is stale.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "cli/CtlProtocol.h"
#include "cli/CtlSocket.h"
#include "config/GlobalVar.h"
#include "platform/FileLookup.h"
#include "support/DemoInstallation.h"
#include "support/RunVelkinctl.h"
#include "support/TestDirs.h"

namespace {

// A listening socket at a path, closed (and its file left or removed) at the end.
int ListenAt(const std::string& strPath) {
    // The socket is close-on-exec, so a program the test later starts through exec does not
    // inherit the listener. A failure of socket() is caught in the same check as bind and listen
    // below.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // snprintf keeps the copy inside sun_path and always ends it with a terminator.
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", strPath.c_str());
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(fd, 4) != 0) {
        // ADD_FAILURE is used instead of an ASSERT because this helper returns a value. Callers
        // turn the -1 into a fatal failure with ASSERT_GE.
        ADD_FAILURE() << "cannot listen on " << strPath;
        if (fd >= 0)
            close(fd);
        return -1;
    }
    return fd;
}

// Returns one whole frame. It first asks the reader for a frame it already holds, and only when
// none is complete does it wait for more bytes and feed them in. It returns false on a refused
// frame, a 20-second silence, end of stream or a receive error. The reader keeps leftover bytes
// between calls, so a later call can return a frame that came in the same recv as this one.
bool ReadFrame(int fd, CCtlFrameReader& reader, CCtlFrame& frame) {
    for (;;) {
        std::string strError;
        const auto eRes = reader.Next(frame, strError);
        // Asking before polling matters when one recv brought several frames; polling first would
        // wait on bytes that were already read.
        if (eRes == CCtlFrameReader::EResult::Frame)
            return true;
        if (eRes == CCtlFrameReader::EResult::Bad)
            return false;
        // The timeout keeps a peer that never writes from hanging the test forever.
        pollfd pfd{fd, POLLIN, 0};
        if (poll(&pfd, 1, 20000) <= 0)
            return false;
        char buf[4096];
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return false;
        reader.Feed(buf, size_t(n));
    }
}

// MSG_NOSIGNAL turns a peer that already hung up into a failed send, and so a failed assertion,
// instead of a SIGPIPE that would kill the test binary. The ASSERT only returns from SendRaw; the
// script that called it goes on.
void SendRaw(int fd, const std::string& str) {
    ASSERT_EQ(send(fd, str.data(), str.size(), MSG_NOSIGNAL), ssize_t(str.size()));
}

// The program's stand-in: takes one connection on its own thread, reads the request and
// runs the script on it.
class CFakeProgram {
public:
    using FnScript = std::function<void(int fd, CCtlFrameReader&, const CCtlRequest&)>;
    // The thread starts at once, so the fake must exist before velkinctl runs. It accepts at most
    // one connection, within 20 seconds. Because the thread captures this, the object must outlive
    // it, which the destructor's Join ensures.
    CFakeProgram(int fdListen, FnScript fnScript) : m_fdListen(fdListen) {
        m_thread = std::thread([this, fnScript] {
            pollfd pfd{m_fdListen, POLLIN, 0};
            if (poll(&pfd, 1, 20000) <= 0)
                return;
            const int fd = accept4(m_fdListen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                return;
            // Counting before the request is read lets a test tell "never connected" apart from
            // "connected but sent a bad request".
            ++m_nAccepted;
            CCtlFrameReader reader;
            CCtlFrame frame;
            // The script runs only if the first frame is a Request that parses. Otherwise the
            // connection is closed with no reply, and a parse error is kept in m_strError.
            if (ReadFrame(fd, reader, frame) && frame.eKind == ECtlKind::Request) {
                std::string strError;
                if (ParseCtlRequest(frame.strPayload, m_req, strError))
                    fnScript(fd, reader, m_req);
                else
                    m_strError = strError;
            }
            // Closing ends the stream, so velkinctl sees end of stream right after whatever the
            // script sent.
            close(fd);
        });
    }
    // Ends waiting for a connection that never came.
    ~CFakeProgram() { Join(); }
    // shutdown on the listening socket wakes the thread's poll when no client ever came, so join
    // returns now instead of after 20 seconds. The listening fd stays open for the test to close.
    // A second call finds the thread not joinable and does nothing.
    void Join() {
        if (m_thread.joinable()) {
            shutdown(m_fdListen, SHUT_RDWR);
            m_thread.join();
        }
    }
    // Accepted and Request are meant to be read after Join. m_req is a plain member written by the
    // thread, and only the join orders that write before the read.
    int Accepted() const { return m_nAccepted; }
    const CCtlRequest& Request() const { return m_req; }

private:
    int m_fdListen;
    std::thread m_thread;
    std::atomic<int> m_nAccepted{0};
    CCtlRequest m_req;
    std::string m_strError;
};

class CtlForwardTest : public ::testing::Test {
protected:
    // XDG_RUNTIME_DIR is pointed at a private folder before CtlSocketPath runs. velkinctl, started
    // later by this process, gets the same environment, so both sides see the same runtime folder.
    // The demo installation sits in gVar only long enough to derive the socket and pro.dct paths;
    // gVar is then restored, so later tests see the globals as they were.
    void SetUp() override {
        const char* psz = std::getenv("XDG_RUNTIME_DIR");
        m_strOldRuntime = psz ? psz : "";
        m_bHadRuntime = psz != nullptr;
        chmod(m_runtime.Path().c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", m_runtime.Path().c_str(), 1);
        m_saved = gVar;
        ASSERT_TRUE(LoadDemoInstallation(gVar, MacroLimits, m_data));
        std::string strError;
        m_strSocket = CtlSocketPath(gVar.szProgramDir, gVar.szUserDataDir, strError);
        ASSERT_FALSE(m_strSocket.empty()) << strError;
        // Tests check that this store file never appears, which shows that velkinctl left the
        // store to the program instead of writing it.
        m_strPro = gVar.szUserDataDir + "pro.dct";
        gVar = m_saved;
    }
    // Closing a listener leaves its path on disk, so the file is unlinked here. The variable is
    // restored exactly as it was, which keeps "unset" apart from "set to empty".
    void TearDown() override {
        if (m_fdListen >= 0)
            close(m_fdListen);
        unlink(m_strSocket.c_str());
        if (m_bHadRuntime)
            setenv("XDG_RUNTIME_DIR", m_strOldRuntime.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }
    // The same demo program folder and data folder as in SetUp, so velkinctl derives the same
    // socket path as m_strSocket.
    CRunResult Run(const std::string& strArgs) {
        return RunVelkinctl("--program-dir " VELKIN_SOURCE_DIR "/install/demo --data-dir " +
                            m_data.Path() + " " + strArgs);
    }
    void Listen() {
        m_fdListen = ListenAt(m_strSocket);
        ASSERT_GE(m_fdListen, 0);
    }

    CTempDir m_data, m_runtime;
    CGlobalVar m_saved;
    std::string m_strSocket, m_strPro, m_strOldRuntime;
    bool m_bHadRuntime = false;
    int m_fdListen = -1;
};

// The script's Out, Err and Status frames must come out as velkinctl's standard output, standard
// error and exit status, unchanged.
TEST_F(CtlForwardTest, ARunningProgramCarriesTheCommandOutAndVelkinctlRelaysItsAnswer) {
    Listen();
    CFakeProgram fake(m_fdListen, [](int fd, CCtlFrameReader&, const CCtlRequest&) {
        SendRaw(fd, EncodeCtlFrame(ECtlKind::Out, "{\"dwId\": \"0x00000042\"}\n"));
        SendRaw(fd, EncodeCtlFrame(ECtlKind::Err, "velkinctl: told by the program\n"));
        SendRaw(fd, EncodeCtlFrame(ECtlKind::Status, "3"));
    });
    const CRunResult r = Run("profiles new Forwarded");
    // Join comes before any use of Request(), which the fake's thread filled in.
    fake.Join();
    ASSERT_EQ(fake.Accepted(), 1);
    EXPECT_EQ(r.nStatus, 3);
    EXPECT_EQ(r.strOut, "{\"dwId\": \"0x00000042\"}\n");
    EXPECT_EQ(r.strErr, "velkinctl: told by the program\n");
    // The whole command line goes over, with the folder relative names are in.
    const std::vector<std::string> vWant{"--program-dir", VELKIN_SOURCE_DIR "/install/demo",
                                         "--data-dir",    m_data.Path(),
                                         "profiles",      "new",
                                         "Forwarded"};
    EXPECT_EQ(fake.Request().vArgs, vWant);
    char szCwd[4096];
    ASSERT_NE(getcwd(szCwd, sizeof szCwd), nullptr);
    EXPECT_EQ(fake.Request().strCwd, szCwd);
    EXPECT_FALSE(fake.Request().bCanAsk); // standard input is /dev/null
    // velkinctl wrote nothing itself: the store is the program's.
    EXPECT_FALSE(FileLookup::Exists(m_strPro));
}

// A fake accepts only once, so each case gets a fresh listener. Afterwards the socket is closed
// and its file unlinked, because bind refuses a path that already exists. For a command that is
// not forwarded, Join ends the fake's wait at once.
TEST_F(CtlForwardTest, EveryStoreAndDeviceCommandGoesToTheProgramAndNoOtherDoes) {
    struct Case {
        std::string strArgs;
        bool bForwarded;
    };
    const Case aCases[] = {
        {"profiles list", true},
        {"macros list", true},
        {"macros show 0x1234", true},
        {"keycfg export out.kyg", true},
        {"devices", true},
        {"apply --family pad", true},
        {"reset --family pad", true},
        {"mouse show", true},
        {"mouse key 2 middle", true},
        {"texts", false},
        {"check", false},
        {"keyname 0x41", false},
        {"profiles defaults --out " + m_data.Path() + "defaults.pro", false},
        {"udev-rules", false},
    };
    for (const Case& c : aCases) {
        Listen();
        CFakeProgram fake(m_fdListen, [](int fd, CCtlFrameReader&, const CCtlRequest&) {
            SendRaw(fd, EncodeCtlFrame(ECtlKind::Status, "0"));
        });
        const CRunResult r = Run(c.strArgs);
        fake.Join();
        EXPECT_EQ(fake.Accepted(), c.bForwarded ? 1 : 0) << c.strArgs;
        if (c.bForwarded) {
            // The fake sends only a status, so empty output shows velkinctl printed nothing of its
            // own for a forwarded command.
            EXPECT_EQ(r.strOut, "") << c.strArgs;
        }
        close(m_fdListen);
        m_fdListen = -1;
        unlink(m_strSocket.c_str());
    }
    EXPECT_FALSE(FileLookup::Exists(m_strPro)); // no forwarded command read or wrote it
}

// The script asks a question and waits for the answer on the same reader, which may still hold
// bytes that came after the request. With standard input not a terminal, velkinctl answers "n"
// itself and echoes the question with "no" on standard error.
TEST_F(CtlForwardTest, AQuestionIsAnsweredNoWithoutATerminal) {
    Listen();
    std::string strAnswer = "none";
    CFakeProgram fake(m_fdListen,
                      [&strAnswer](int fd, CCtlFrameReader& reader, const CCtlRequest&) {
                          SendRaw(fd, EncodeCtlFrame(ECtlKind::Ask, "Replace it?"));
                          CCtlFrame frame;
                          if (ReadFrame(fd, reader, frame) && frame.eKind == ECtlKind::Answer)
                              strAnswer = frame.strPayload;
                          SendRaw(fd, EncodeCtlFrame(ECtlKind::Status, "1"));
                      });
    const CRunResult r = Run("macros import x.mcf");
    fake.Join();
    EXPECT_EQ(strAnswer, "n");
    EXPECT_EQ(r.nStatus, 1);
    EXPECT_NE(r.strErr.find("Replace it? [y/N] no"), std::string::npos) << r.strErr;
}

TEST_F(CtlForwardTest, ABrokenConversationFailsWithoutWorkingLocally) {
    struct Case {
        const char* pszName;
        std::string strBytes;
        const char* pszWhy;
    };
    // A five-byte frame header with no payload after it. The reader must refuse it for its length
    // ("at most") from the header alone, without waiting for payload bytes.
    std::string strTooLong(5, '\0');
    strTooLong[0] = '\x7f';
    strTooLong[4] = 'O';
    const Case aCases[] = {
        {"no status", EncodeCtlFrame(ECtlKind::Out, "partial"), "without an exit status"},
        {"oversized frame", strTooLong, "at most"},
        {"bad status", EncodeCtlFrame(ECtlKind::Status, "-4"), "no valid exit status"},
        {"request from the program", EncodeCtlFrame(ECtlKind::Request, "{}"),
         "only velkinctl sends"},
    };
    for (const Case& c : aCases) {
        Listen();
        const std::string strBytes = c.strBytes;
        CFakeProgram fake(m_fdListen, [strBytes](int fd, CCtlFrameReader&, const CCtlRequest&) {
            SendRaw(fd, strBytes);
        });
        // Each broken conversation must end with status 1 and its reason, and velkinctl must not
        // fall back to the files: pro.dct must stay absent.
        const CRunResult r = Run("profiles new Nobody");
        fake.Join();
        EXPECT_EQ(r.nStatus, 1) << c.pszName;
        EXPECT_NE(r.strErr.find(c.pszWhy), std::string::npos) << c.pszName << ": " << r.strErr;
        EXPECT_FALSE(FileLookup::Exists(m_strPro)) << c.pszName;
        close(m_fdListen);
        m_fdListen = -1;
        unlink(m_strSocket.c_str());
    }
}

// A socket file with nobody listening counts as stale. velkinctl does the work on the files
// without a word on standard error, and a later list shows the profile it made.
TEST_F(CtlForwardTest, AStaleSocketLeavesTheWorkToVelkinctl) {
    Listen();
    close(m_fdListen); // the program ended without removing its socket
    m_fdListen = -1;
    ASSERT_TRUE(FileLookup::Exists(m_strSocket));
    const CRunResult r = Run("profiles new Local");
    EXPECT_EQ(r.nStatus, 0) << r.strErr;
    EXPECT_EQ(r.strErr, "");
    const CRunResult rList = Run("profiles list");
    EXPECT_NE(rList.strOut.find("\"Local\""), std::string::npos) << rList.strOut;
}

// Only root can hand the socket file to another uid. velkinctl must not connect (Accepted stays
// 0), must warn, and must still carry out the command locally. Join ends the fake's wait for a
// client that never comes.
TEST_F(CtlForwardTest, ASocketOfAnotherUserIsNeverSpokenTo) {
    if (geteuid() != 0)
        GTEST_SKIP() << "giving the socket to another user needs root";
    Listen();
    ASSERT_EQ(lchown(m_strSocket.c_str(), 65534, 65534), 0);
    CFakeProgram fake(m_fdListen, [](int fd, CCtlFrameReader&, const CCtlRequest&) {
        SendRaw(fd, EncodeCtlFrame(ECtlKind::Status, "0"));
    });
    const CRunResult r = Run("profiles new Mine");
    fake.Join();
    EXPECT_EQ(fake.Accepted(), 0);
    EXPECT_EQ(r.nStatus, 0) << r.strErr;
    EXPECT_NE(r.strErr.find("is not a socket of this user"), std::string::npos) << r.strErr;
    // The command was carried out here, on the files.
    const CRunResult rList = Run("profiles list");
    EXPECT_NE(rList.strOut.find("\"Mine\""), std::string::npos) << rList.strOut;
}

} // namespace
