// uhid-bridge: the simulated devices of an installation as kernel HID devices (/dev/uhid),
// for tests and demonstrations on a real kernel. Commands come one a line from the control
// FIFO (or standard input); each is answered with one line on standard output.
//
//   uhid-bridge [--program-dir DIR] [--data-dir DIR] [--simulate FILE] [--control FIFO]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "UhidBridge.h"
#include "config/GlobalVar.h"
#include "config/Startup.h"
#include "device/sim/SimInstallation.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"

namespace {

// Set only by OnSignal; the main loop checks it at least every 500 ms, and poll also wakes with
// EINTR when a signal arrives.
volatile sig_atomic_t g_bStop = 0;

void OnSignal(int) {
    g_bStop = 1;
}

// Exit code 2 marks a bad command line; main returns it directly.
int Usage(const char* pszWhy) {
    std::fprintf(stderr,
                 "uhid-bridge: %s\nusage: uhid-bridge [--program-dir DIR] [--data-dir DIR] "
                 "[--simulate FILE] [--control FIFO]\n",
                 pszWhy);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string strProgramDir, strDataDir, strSimFile, strControl;
    // Every option takes a value; a repeated option overwrites the earlier one.
    for (int i = 1; i < argc; ++i) {
        std::string strArg = argv[i];
        std::string* pTarget = strArg == "--program-dir" ? &strProgramDir
                               : strArg == "--data-dir"  ? &strDataDir
                               : strArg == "--simulate"  ? &strSimFile
                               : strArg == "--control"   ? &strControl
                                                         : nullptr;
        if (!pTarget)
            return Usage(("unknown argument " + strArg).c_str());
        if (i + 1 >= argc)
            return Usage((strArg + " needs a value").c_str());
        *pTarget = argv[++i];
    }
    // The overrides must be set before DefaultStartupDirs is evaluated at LoadConfiguration.
    if (!strProgramDir.empty())
        Paths::SetProgramDirOverride(strProgramDir);
    if (!strDataDir.empty())
        Paths::SetLocalAppDataOverride(strDataDir);
    // Installed before loading, so messages raised during LoadConfiguration go to this sink.
    CCollectingMessageSink sink;
    SetMessageBoxSink(&sink);
    if (!LoadConfiguration(DefaultStartupDirs(), gVar, MacroLimits)) {
        std::fprintf(stderr, "uhid-bridge: the installation cannot be loaded\n");
        return 2;
    }
    CSimBackend backend;
    // The installation's devices are attached first; the simulation file is loaded onto that
    // backend afterwards.
    AttachInstallationDevices(gVar, backend);
    std::string strError;
    if (!strSimFile.empty() && !LoadSimulationFile(strSimFile, gVar, backend, strError)) {
        std::fprintf(stderr, "uhid-bridge: %s: %s\n", strSimFile.c_str(), strError.c_str());
        return 2;
    }

    int fdCtl = STDIN_FILENO;
    if (!strControl.empty()) {
        // An existing entry (EEXIST) is reused.
        if (mkfifo(strControl.c_str(), 0600) != 0 && errno != EEXIST) {
            std::fprintf(stderr, "uhid-bridge: cannot make %s: %s\n", strControl.c_str(),
                         std::strerror(errno));
            return 2;
        }
        // Opened for writing too, so the FIFO never reads as ended between two writers.
        fdCtl = open(strControl.c_str(), O_RDWR | O_CLOEXEC);
        if (fdCtl < 0) {
            std::fprintf(stderr, "uhid-bridge: cannot open %s: %s\n", strControl.c_str(),
                         std::strerror(errno));
            return 2;
        }
    }
    signal(SIGINT, OnSignal);
    signal(SIGTERM, OnSignal);
    // With SIGPIPE ignored, writing to a closed pipe gives a write error instead of ending the
    // process.
    signal(SIGPIPE, SIG_IGN);

    CUhidBridge bridge(gVar, backend);
    if (!bridge.Start(strError)) {
        std::fprintf(stderr, "uhid-bridge: %s\n", strError.c_str());
        return 1;
    }
    std::string strNames;
    for (const SimDevicePtr& p : backend.Devices())
        strNames += " " + p->Name() + (p->IsPresent() ? "" : "(unplugged)");
    // The ready line names every device, unplugged ones marked, so a controller knows when
    // commands are accepted.
    std::printf("ready%s\n", strNames.c_str());
    std::fflush(stdout);

    std::string strLine;
    while (!g_bStop && !bridge.Quit()) {
        // Rebuilt each pass because commands and unplugs open and close kernel devices; the
        // control descriptor always sits at index 0.
        std::vector<int> vFds = bridge.Fds();
        std::vector<pollfd> vPoll;
        vPoll.push_back({fdCtl, POLLIN, 0});
        for (int fd : vFds)
            vPoll.push_back({fd, POLLIN, 0});
        int n = poll(vPoll.data(), vPoll.size(), 500);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            std::perror("uhid-bridge: poll");
            return 1;
        }
        // Kernel events are served before commands read in the same wakeup.
        for (size_t i = 1; i < vPoll.size(); ++i)
            if (vPoll[i].revents & POLLIN)
                bridge.OnReadable(vPoll[i].fd);
        // POLLHUP is included so a closed standard input is seen; read then returns 0 and the loop
        // ends.
        if (vPoll[0].revents & (POLLIN | POLLHUP)) {
            char buf[512];
            ssize_t nRead = read(fdCtl, buf, sizeof buf);
            if (nRead <= 0)
                break; // standard input ended
            strLine.append(buf, size_t(nRead));
            size_t nEol;
            // A partial line stays in strLine until its newline arrives; each full line gets
            // exactly one answer line.
            while ((nEol = strLine.find('\n')) != std::string::npos) {
                std::string strCmd = strLine.substr(0, nEol);
                strLine.erase(0, nEol + 1);
                std::printf("%s\n", bridge.Command(strCmd).c_str());
                std::fflush(stdout);
            }
            // Checked only after complete lines are taken, so only a newline-free remainder longer
            // than 4096 bytes is dropped.
            if (strLine.size() > 4096)
                strLine.clear(); // no command is this long
        }
    }
    // Leaving scope runs the bridge destructor, which destroys every kernel device.
    return 0;
}
