/*
 * Parses and runs the one-line control commands of a simulation session against the backend's
 * simulated devices, and builds the answer line. ParseSimCommand splits the line into
 * blank-separated words and checks the command word and its argument count and range. It fills the
 * caller's command only when all of these pass. RunSimCommand then dispatches on the kind to
 * helpers that find the first device of the needed type, or the named one, check that it is
 * plugged in, and act on it. Failures come back as "error: " text. Plug and unplug also pass the
 * device's USB path to the optional hooks.
 */
#include "device/sim/SimControl.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <vector>

#include "device/hid/UsbEventPath.h"
#include "device/sim/SimKb816.h"
#include "device/sim/SimMouse8948.h"
#include "device/sim/SimSmallDevices.h"
#include "device/sim/SimStateDump.h"
#include "platform/RuntimeDir.h"

namespace {

// The line limit applies to the raw line, line end included; the name limit applies to a device
// name.
constexpr size_t kMaxLine = 256;
constexpr size_t kMaxName = 64;

// Splits on space, tab, CR and LF. Runs of these make no empty words, so "  mode  2\r\n" gives
// {"mode", "2"}.
std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> v;
    std::string strWord;
    for (char c : s) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (!strWord.empty())
                v.push_back(std::move(strWord));
            strWord.clear();
        } else {
            strWord += c;
        }
    }
    if (!strWord.empty())
        v.push_back(std::move(strWord));
    return v;
}

// A single decimal digit between nMin and nMax.
bool Digit(const std::string& s, int nMin, int nMax, int& nOut) {
    // Only a single character passes, so "10" and "-1" fail. nOut is written even when the digit
    // is out of range, which is why the parser writes into its own local command.
    if (s.size() != 1 || s[0] < '0' || s[0] > '9')
        return false;
    nOut = s[0] - '0';
    return nOut >= nMin && nOut <= nMax;
}

// Accepts 1 to 64 characters of printable ASCII, with no blanks.
bool PrintableName(const std::string& s) {
    if (s.empty() || s.size() > kMaxName)
        return false;
    for (char c : s)
        if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7E)
            return false;
    return true;
}

std::string Error(const std::string& s) {
    return "error: " + s;
}

// Returns the first device, in backend order, whose dynamic type is T, or null when there is none.
template <class T> std::shared_ptr<T> FirstOf(CSimBackend& backend) {
    for (const SimDevicePtr& p : backend.Devices())
        if (auto pT = std::dynamic_pointer_cast<T>(p))
            return pT;
    return nullptr;
}

// The sensor configuration's DM, capped at DPI_LEVEL_MAX; 0 when there is no configuration.
int LevelCount(const CGlobalVar& var) {
    const SensorCfg* pCfg = var.Dev.Ms.pSensorCfg();
    int n = pCfg ? pCfg->DM : 0;
    return n > DPI_LEVEL_MAX ? DPI_LEVEL_MAX : n;
}

std::string PressDpi(const CGlobalVar& var, CSimBackend& backend) {
    auto pMouse = FirstOf<CSimMouse8948>(backend);
    if (!pMouse)
        return Error("no simulated mouse");
    if (!pMouse->IsPresent())
        return Error("the mouse is unplugged");
    CSimMouse8948::CState st = pMouse->State();
    // nMode counts from 1 here.
    const auto& gd = st.byGeneral[size_t(st.nMode - 1)];
    const int nCount = LevelCount(var);
    int nOn = 0;
    // Among the first 8 levels, a set bit in byte 4 switches that level off; levels beyond 8 count
    // as on. With 4 levels and mask 0b0010, 3 levels are on.
    for (int i = 0; i < nCount; ++i)
        if (i >= 8 || !((gd[4] >> i) & 1))
            ++nOn;
    if (nOn == 0)
        return Error("the mouse has no switched-on resolution level");
    // The high nibble of byte 3 is the current ordinal among the levels that are on. The press
    // moves to the next one and wraps to 1, so with 3 levels on, ordinal 2 goes to 3 and ordinal 3
    // goes to 1.
    const int nCur = gd[3] >> 4;
    pMouse->PressDpiButton(nCur >= nOn ? 1 : nCur + 1);
    return "ok";
}

std::string PressMode(int nMode, CSimBackend& backend) {
    auto pMouse = FirstOf<CSimMouse8948>(backend);
    if (!pMouse)
        return Error("no simulated mouse");
    if (!pMouse->IsPresent())
        return Error("the mouse is unplugged");
    pMouse->PressModeButton(nMode);
    return "ok";
}

std::string PressKeySet(int nSet, const CGlobalVar& var, CSimBackend& backend) {
    auto pReceiver = FirstOf<CSimReceiver>(backend);
    if (!pReceiver)
        return Error("no simulated receiver");
    if (!pReceiver->IsPresent())
        return Error("the receiver is unplugged");
    const uint8_t byVk = var.Dev.Ms.KeySwVk[nSet];
    // A KeySwVk of 0 means that set has no switch key.
    if (byVk == 0)
        return Error("no key-set switch key " + std::to_string(nSet) + " is configured");
    pReceiver->PressKeySwitch(byVk);
    return "ok";
}

// Plugging a present device, or unplugging an absent one, is refused. Otherwise the device changes
// state first and the hook runs afterwards, with the same path SimUsbPath builds.
std::string Plug(const CSimCommand& cmd, CSimBackend& backend, const CSimControlHooks& hooks) {
    SimDevicePtr p = backend.Find(cmd.strDevice);
    if (!p)
        return Error("no simulated device \"" + cmd.strDevice + "\"");
    const bool bPlug = cmd.eCmd == ESimCommand::Plug;
    if (p->IsPresent() == bPlug)
        return Error(cmd.strDevice + (bPlug ? " is already plugged in" : " is already unplugged"));
    const std::string strPath = SimUsbPath(p->Vid(), p->Pid(), p->Name());
    if (bPlug) {
        p->Return();
        if (hooks.fnArrival)
            hooks.fnArrival(strPath);
    } else {
        p->Vanish();
        if (hooks.fnRemoval)
            hooks.fnRemoval(strPath);
    }
    return "ok";
}

std::string Hold(const CSimCommand& cmd, CSimBackend& backend) {
    SimDevicePtr p = backend.Find(cmd.strDevice);
    if (!p)
        return Error("no simulated device \"" + cmd.strDevice + "\"");
    // Hold makes the device's transfers wait until release, and Release wakes them.
    if (cmd.eCmd == ESimCommand::Hold)
        p->HoldAnswers();
    else
        p->ReleaseAnswers();
    return "ok";
}

} // namespace

bool ParseSimCommand(const std::string& strLine, CSimCommand& cmd, std::string& strError) {
    if (strLine.size() > kMaxLine) {
        strError = "command too long";
        return false;
    }
    std::vector<std::string> v = Words(strLine);
    if (v.empty()) {
        strError = "empty command";
        return false;
    }
    const std::string& strCmd = v[0];
    // Built in a local so that a failed parse leaves the caller's cmd unchanged.
    CSimCommand out;
    if (strCmd == "plug" || strCmd == "unplug" || strCmd == "hold" || strCmd == "release") {
        out.eCmd = strCmd == "plug"     ? ESimCommand::Plug
                   : strCmd == "unplug" ? ESimCommand::Unplug
                   : strCmd == "hold"   ? ESimCommand::Hold
                                        : ESimCommand::Release;
        if (v.size() != 2 || !PrintableName(v[1])) {
            strError = strCmd + " needs one device name";
            return false;
        }
        out.strDevice = v[1];
    } else if (strCmd == "dpi-button" || strCmd == "state") {
        out.eCmd = strCmd == "state" ? ESimCommand::State : ESimCommand::DpiButton;
        if (v.size() != 1) {
            strError = strCmd + " takes no argument";
            return false;
        }
    } else if (strCmd == "mode") {
        out.eCmd = ESimCommand::Mode;
        if (v.size() != 2 || !Digit(v[1], 1, 3, out.nValue)) {
            strError = "mode needs 1, 2 or 3";
            return false;
        }
    } else if (strCmd == "keyset") {
        out.eCmd = ESimCommand::KeySet;
        if (v.size() != 2 || !Digit(v[1], 0, 2, out.nValue)) {
            strError = "keyset needs 0, 1 or 2";
            return false;
        }
    } else {
        strError = "unknown command (plug, unplug, hold, release, dpi-button, mode, keyset, state)";
        return false;
    }
    // The caller's command changes only here, after every check has passed.
    cmd = out;
    return true;
}

std::string RunSimCommand(const CSimCommand& cmd, const CGlobalVar& var, CSimBackend& backend,
                          const CSimControlHooks& hooks) {
    switch (cmd.eCmd) {
    case ESimCommand::Plug:
    case ESimCommand::Unplug:
        return Plug(cmd, backend, hooks);
    case ESimCommand::DpiButton:
        return PressDpi(var, backend);
    case ESimCommand::Mode:
        return PressMode(cmd.nValue, backend);
    case ESimCommand::KeySet:
        return PressKeySet(cmd.nValue, var, backend);
    case ESimCommand::State:
        // dump(-1) writes the JSON on one line with no newlines, and the replace handler puts
        // replacement characters in place of invalid UTF-8 instead of throwing.
        return "ok " + SimStateJson(backend);
    case ESimCommand::Hold:
    case ESimCommand::Release:
        return Hold(cmd, backend);
    }
    // Reached only for a value outside the listed enumerators.
    return Error("unknown command");
}

std::string RunSimCommandLine(const std::string& strLine, const CGlobalVar& var,
                              CSimBackend& backend, const CSimControlHooks& hooks) {
    CSimCommand cmd;
    std::string strError;
    if (!ParseSimCommand(strLine, cmd, strError))
        return Error(strError);
    return RunSimCommand(cmd, var, backend, hooks);
}

std::string SimStateJson(CSimBackend& backend) {
    // The same tables as velkinctl's sim-state, so a running program's devices and a
    // --simulate run's compare field by field.
    return SimStateDump(backend).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string SimControlSocketPath() {
    // In the user's private folder: a control socket in a shared folder could be made first
    // by another user, who would then take the commands (and a script's devices).
    std::string strError;
    // Empty when the private folder cannot be found; the error text is dropped.
    const std::string strDir = RuntimeDir::Private(strError);
    return strDir.empty() ? std::string() : strDir + "sim";
}

std::string SimUsbPath(uint16_t wVid, uint16_t wPid, const std::string& strName) {
    // The name is prefixed with "sim-", so a device named "mouse" is matched as "sim-mouse" under
    // its own vid and pid.
    return MakeUsbEventPath(wVid, wPid, "sim-" + strName);
}
