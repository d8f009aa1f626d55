/*
 * Finds the 8948 mouse, handshakes with it over its three HID collections, and holds what it
 * learnt until it is published. Probe tries the configured PID and then two fixed PIDs, opening
 * the command, data and notification collections for each, and stops at the first PID where both
 * command and data open. Handshake then checks the device code, reads the mode, the general
 * profile, the sensor and each mode's levels into a local CFound, and stores it in m_found under
 * m_mtxFound. CommitFound takes and clears m_found and writes the shared mode, sensor and level
 * globals; FindDev runs Probe and CommitFound in a row on one thread.
 */
#include "device/hid/Drv8948.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "config/Log.h"
#include "config/SensorTable.h"
#include "device/hid/CurLevels.h"
#include "device/hid/LevelOrdinal.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"

CDrv8948::CDrv8948(CGlobalVar& var, CHidLib* pLib) : CHidDrv(var, pLib) {
    // The delay between commands is 40 ms when the low nibble of MsFw is 1 and 20 ms otherwise.
    // Example: MsFw 0x21 gives 40.
    m_nCmdDelay = (var.MsFw & 0xF) == 1 ? 40 : 20;
}

CDrv8948::~CDrv8948() {
    // Shutdown runs before the handles are closed, so the listener does not outlive them.
    Shutdown();
    ClearHandle();
}

void CDrv8948::ClearHandle() {
    LogPrint("CDrv8948::ClearHandle");
    Close(m_hCmd);
    Close(m_hData);
    Close(m_hNotify);
}

int CDrv8948::IsPresent() {
    const MouseDesc& ms = m_var.Dev.Ms;
    std::string strPattern = MakeDevPattern(uint16_t(ms.VID), uint16_t(ms.PID), false);
    int nFound = 0;
    // The handle this call returns is not kept; only the count written to nFound is returned.
    m_pLib->OpenHidDevice(0xFF00, 1, strPattern.c_str(), FeatureLenFilter(MS_DATA_REPORT), 0, 0, 0,
                          kHidAccessNone, kHidFlagOverlapped, &nFound);
    return nFound;
}

int CDrv8948::FindDev() {
    // Probe's result (1, 0 or -1) is returned as it is. CommitFound still runs on failure, and
    // publishes whatever the handshake managed to keep.
    const int nResult = Probe();
    CommitFound();
    return nResult;
}

int CDrv8948::Probe() {
    {
        std::lock_guard<std::mutex> lock(m_mtxFound);
        // Reset first, so a probe that fails early leaves no earlier result for CommitFound to
        // publish.
        m_found = CFound();
    }
    const MouseDesc& ms = m_var.Dev.Ms;
    std::vector<uint16_t> vPids;
    uint16_t wCfgPid = uint16_t(ms.PID);
    // A configured PID equal to a fixed one is not listed twice. Example: PID 0x1234 gives 0x1234,
    // 0x1007, 0x28, while PID 0x28 gives 0x1007, 0x28.
    if (wCfgPid != 0x1007 && wCfgPid != 0x28)
        vPids.push_back(wCfgPid);
    vPids.push_back(0x1007);
    vPids.push_back(0x28);

    // Each filter accepts only collections whose feature report length is the expected one: 6 for
    // commands, 520 for data.
    auto cmdFilter = [](int, int, int, int nFeature) {
        LogPrint("Aly8948_1: nCfgSize=%d, FeatureSize=%d", MS_CMD_REPORT, nFeature);
        return nFeature == MS_CMD_REPORT ? 1 : 0;
    };
    auto dataFilter = [](int, int, int, int nFeature) {
        LogPrint("Aly8948_2: nCfgSize=%d, FeatureSize=%d", MS_DATA_REPORT, nFeature);
        return nFeature == MS_DATA_REPORT ? 1 : 0;
    };
    int nVerbose = m_var.Debug;
    for (uint16_t wPid : vPids) {
        // Closes the previous PID's handles before this PID's are stored in their place.
        ClearHandle();
        std::string strPattern = MakeDevPattern(uint16_t(ms.VID), wPid, false);
        LogPrint("CDrv8948  FindDev: looking for %s", strPattern.c_str());
        const char* psz = strPattern.c_str();
        HidHandle hCmd = m_pLib->OpenHidDevice(0xFF00, 1, psz, cmdFilter, 0, 0, nVerbose,
                                               kHidAccessNone, kHidFlagOverlapped, nullptr);
        // Verbose logging is passed only to the very first open call.
        nVerbose = 0;
        HidHandle hData = m_pLib->OpenHidDevice(0xFF00, 1, psz, dataFilter, 0, 0, 0, kHidAccessNone,
                                                kHidFlagOverlapped, nullptr);
        HidHandle hNotify =
            m_pLib->OpenHidDevice(0xFF00, 1, psz, InputLenFilter(MS_NOTIFY_REPORT), 0, 0, 0,
                                  kHidAccessNotify, kHidFlagOverlapped, nullptr);
        Store(m_hCmd, hCmd);
        Store(m_hData, hData);
        Store(m_hNotify, hNotify);
        // The notification handle is not required; a PID counts as found once the command and data
        // collections open.
        if (hCmd && hData)
            break;
    }
    // Wakes a listener waiting in IdleWait, so it sees the new handles without waiting out its
    // timeout.
    m_cvIdle.notify_all(); // the listener may start reading at once
    HidHandle hCmd = Load(m_hCmd), hData = Load(m_hData), hNotify = Load(m_hNotify);
    LogPrint("m_hCmd=0x%x, m_hData=0x%x, m_hNotify=0x%x", HandleId(hCmd), HandleId(hData),
             HandleId(hNotify));
    // Without either of the two required handles, all three are closed and 0 is returned.
    if (!hCmd || !hData) {
        ClearHandle();
        return 0;
    }
    return Handshake();
}

// Returns 1 once the profile and the sensor are read, including a sensor id of 0. It returns -1 on
// a code or sensor mismatch and 0 when a read fails or the sensor is not supported.
int CDrv8948::Handshake() {
    // Runs on whatever thread looks for the mouse: the description is only read here, and
    // what the device tells about the program's shared state waits in m_found for
    // CommitFound.
    const MouseDesc& ms = m_var.Dev.Ms;
    CFound found;
    uint8_t byCode[4] = {0, 0, 0, 0};
    SleepMs(uint32_t(m_nCmdDelay));
    if (!GetPsd(byCode)) {
        LogPrint("FindDev: GetPsd, err=0x%x", HidLastError());
        PlatformMessageBox("Warning", "GetPsd Err");
        // A failed read compares as four zero bytes.
        std::memset(byCode, 0, sizeof byCode);
    }
    static const uint8_t kZero[4] = {0, 0, 0, 0};
    // A mismatch returns before the mode is read, so m_found stays reset and CommitFound publishes
    // nothing.
    if (std::memcmp(ms.PSD, kZero, 4) != 0 && std::memcmp(ms.PSD, byCode, 4) != 0) {
        LogPrint("Psd unmatched: dev=%02x,%02x,%02x,%02x", byCode[0], byCode[1], byCode[2],
                 byCode[3]);
        PlatformMessageBox("Warning", "Psd Unmatch");
        ClearHandle();
        return -1;
    }

    SleepMs(uint32_t(m_nCmdDelay));
    // The mode is stored at once; bValid makes every later exit publish at least this mode.
    m_nDevMode = GetMode();
    found.nMode = m_nDevMode;
    found.bValid = true;
    LogPrint("FindDev: GetMode= %d", found.nMode);

    // From here on the mode is known and stays known whatever the rest gives.
    auto keep = [this, &found] {
        std::lock_guard<std::mutex> lock(m_mtxFound);
        m_found = found;
    };
    uint8_t byGeneral[MS_GENERAL_LEN];
    SleepMs(uint32_t(m_nCmdDelay));
    if (!GetProfile(1, byGeneral)) {
        LogPrint("FindDev: Get general data error, err=0x%x", HidLastError());
        ClearHandle();
        keep();
        return 0;
    }
    LogPrint("GetProfile");
    LogDump(byGeneral, 80, 16, "");

    // The sensor id comes from the low six bits of profile byte 1. Id 0 is reported in a box, and
    // only the mode is kept.
    int nSensor = GetSenosr(byGeneral[1] & 0x3F);
    m_nSensor = nSensor;
    LogPrint("nMsSensor=0x%x, bAutoSwitch=%x", nSensor, ms.AutoSw);
    if (nSensor == 0) {
        PlatformMessageBox("Warning", "     Senr error    ");
        keep();
        return 1;
    }
    const SensorCfg* pCfg = ms.pSensorCfg();
    // With automatic switching, an unknown sensor aborts. A known one moves pCfg to that sensor's
    // configuration, which may be null when no index is found.
    if (ms.AutoSw) {
        if (FindSensorEntry(ms, nSensor) == nullptr) {
            char sz[64];
            std::snprintf(sz, sizeof sz, "Sensor %04x is not supported", nSensor);
            PlatformMessageBox("Info", sz);
            ClearHandle();
            keep();
            return 0;
        }
        // The levels are read by the description of the sensor the mouse has, which the
        // program switches to when the discovery is published.
        found.nSwitchSensor = nSensor;
        const int nCfg = FindSensorCfgIndex(ms, nSensor);
        pCfg = nCfg < 0 ? nullptr : &ms.SensorCfgs[nCfg];
    } else if (nSensor != ms.Sensor) {
        char sz[80];
        std::snprintf(sz, sizeof sz, "Sensor unmatch: dev=0x%04x, cfg=0x%04x", nSensor, ms.Sensor);
        LogPrint("%s", sz);
        PlatformMessageBox("Warning", sz);
        ClearHandle();
        keep();
        return -1;
    }

    // The DPI index comes from the high nibble of byte 3 and byte 4, checked against the level
    // count. That count is pCfg->DM capped at DPI_LEVEL_MAX, and 0 without a configuration. The
    // lift-off index uses bytes 122 and 123 and a count of 8. An index out of range leaves -1, so
    // the shared level keeps its value.
    auto readLevels = [&](int nModeIndex) {
        int nCount = pCfg ? pCfg->DM : 0;
        if (nCount > DPI_LEVEL_MAX)
            nCount = DPI_LEVEL_MAX;
        int nDpi = LevelIndexFromOrdinal(byGeneral[3] >> 4, byGeneral[4], nCount, true);
        if (nDpi >= 0 && nDpi < nCount)
            found.nDpi[nModeIndex] = nDpi;
        if (ms.ShowLOD) {
            // Ordinal 0 names no lift-off level, so it keeps the index as it was.
            int nOrd = byGeneral[122] >> 4;
            int nLod = LevelIndexFromOrdinal(nOrd, byGeneral[123], 8, nOrd != 0);
            if (nLod >= 0 && nLod < 8)
                found.nLod[nModeIndex] = nLod;
        }
    };
    readLevels(0);
    // Modes 2 and 3 are read only as far as the configuration's MDNUM allows, and a null pCfg
    // means one mode. A failed read leaves that mode's levels at -1. byGeneral is reused, so
    // readLevels must finish before the next GetProfile.
    int nModes = pCfg ? pCfg->MDNUM : 1;
    for (int nMode = 2; nMode <= 3 && nMode <= nModes; ++nMode) {
        SleepMs(uint32_t(m_nCmdDelay));
        if (GetProfile(nMode, byGeneral))
            readLevels(nMode - 1);
    }
    // Stored before the logging below, which only reads the values.
    keep();
    // The levels as they will be once the discovery is published. The shared levels are
    // read as atomics: the window thread writes them only when the user picks a level.
    int nShown[2][3];
    // nShown is for the log only: each level as found, or the current shared value where none was
    // found.
    for (int i = 0; i < 3; ++i) {
        nShown[0][i] =
            found.nDpi[i] >= 0 ? found.nDpi[i] : __atomic_load_n(&g_nCurDpiLevel[i], __ATOMIC_RELAXED);
        nShown[1][i] =
            found.nLod[i] >= 0 ? found.nLod[i] : __atomic_load_n(&g_nCurLODLevel[i], __ATOMIC_RELAXED);
    }
    LogPrint("g_nCurDpiLevel = %d, %d, %d", nShown[0][0], nShown[0][1], nShown[0][2]);
    if (ms.ShowLOD)
        LogPrint("g_nCurLODLevel = %d, %d, %d", nShown[1][0], nShown[1][1], nShown[1][2]);
    return 1;
}

void CDrv8948::CommitFound() {
    // Take and clear happen under one lock, so one probe's result is published at most once.
    CFound found;
    {
        std::lock_guard<std::mutex> lock(m_mtxFound);
        found = m_found;
        m_found = CFound();
    }
    // A probe that never read the mode changes nothing.
    if (!found.bValid)
        return;
    MouseDesc& ms = m_var.Dev.Ms;
    g_nCurMode = found.nMode;
    // The sensor switch comes before the levels are written.
    if (found.nSwitchSensor != 0)
        set_cur_sensor(ms, found.nSwitchSensor);
    for (int i = 0; i < 3; ++i) {
        // Only levels the device named (non-negative) overwrite the shared ones.
        if (found.nDpi[i] >= 0)
            g_nCurDpiLevel[i] = found.nDpi[i];
        if (found.nLod[i] >= 0)
            g_nCurLODLevel[i] = found.nLod[i];
    }
}

