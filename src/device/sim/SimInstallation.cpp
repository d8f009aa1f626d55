/*
 * Builds simulated devices for an installation's configured hardware and attaches them to a
 * CSimBackend. MakeDevice turns one JSON entry into a device of its family, taking every key the
 * entry leaves out from CGlobalVar, then applies the entry's fault settings.
 * AttachInstallationDevices passes it entries that give only family and name. Every error is
 * thrown and becomes strError at the one catch in LoadSimulationJson.
 */
#include "device/sim/SimInstallation.h"

#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "config/Log.h"
#include "config/SensorTable.h"
#include "device/hid/KbMonitorDevice.h"
#include "device/sim/SimKb816.h"
#include "device/sim/SimMouse8948.h"
#include "device/sim/SimSmallDevices.h"
#include "platform/FileLookup.h"

namespace {

using nlohmann::json;

// A description of a few simulated devices; anything near this size is no such file.
constexpr size_t kMaxSimulationFileBytes = 4u * 1024 * 1024;

// std::stoi with base 0 reads "0x1007" as hex, "010" as octal and "12" as decimal. Trailing
// characters, as in "12abc", throw; so do floats, booleans and null.
int Num(const json& j) {
    if (j.is_number_integer())
        return j.get<int>();
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        size_t nUsed = 0;
        int n = std::stoi(s, &nUsed, 0);
        if (nUsed != s.size())
            throw std::invalid_argument("not a number: " + s);
        return n;
    }
    throw std::invalid_argument("not a number: " + j.dump());
}

// A key that is present, even as null, must parse, or Num throws.
int NumOr(const json& obj, const char* pszKey, int nDefault) {
    auto it = obj.find(pszKey);
    return it == obj.end() ? nDefault : Num(*it);
}

// 0 passes here; AttachInstallationDevices refuses 0 on its own.
uint16_t Id16(const json& obj, const char* pszKey, int nDefault) {
    int n = NumOr(obj, pszKey, nDefault);
    if (n < 0 || n > 0xFFFF)
        throw std::invalid_argument(std::string(pszKey) + " out of range");
    return uint16_t(n);
}

// Without "code", pOut keeps the caller's installation code. A given code must be an array of
// exactly nLen byte values.
void Code(const json& obj, uint8_t* pOut, size_t nLen) {
    auto it = obj.find("code");
    if (it == obj.end())
        return;
    if (!it->is_array() || it->size() != nLen)
        throw std::invalid_argument("code needs " + std::to_string(nLen) + " bytes");
    for (size_t i = 0; i < nLen; ++i) {
        int n = Num((*it)[i]);
        if (n < 0 || n > 255)
            throw std::invalid_argument("code byte out of range");
        pOut[i] = uint8_t(n);
    }
}

// A configured PID wins. Otherwise the low nibble of MsFw decides: MsFw 0x21 gives 1 and so
// 0x1007, and any other nibble gives 0x0028.
int MousePid(const CGlobalVar& var) {
    if (var.Dev.Ms.PID != 0)
        return var.Dev.Ms.PID;
    return (var.MsFw & 0xF) == 1 ? 0x1007 : 0x0028;
}

bool HasCompanion(const CGlobalVar& var) {
    return var.MsFw != 0 && var.Dev.Ms.KeySwVk[0] != 0;
}

SimDevicePtr MakeDevice(const json& e, const CGlobalVar& var) {
    std::string strFamily = e.value("family", std::string());
    std::string strName = e.value("name", strFamily);
    SimDevicePtr p;
    if (strFamily == "8948") {
        uint8_t byCode[4];
        std::memcpy(byCode, var.Dev.Ms.PSD, 4);
        Code(e, byCode, 4);
        // Each later source overrides the one before: the installation's sensor, then "sensor" as
        // a sensor id, then "sensorCode" as the code itself.
        int nSensorCode = SimSensorCode(var.Dev.Ms.Sensor);
        if (e.contains("sensor"))
            nSensorCode = SimSensorCode(Num(e["sensor"]));
        nSensorCode = NumOr(e, "sensorCode", nSensorCode);
        auto pMouse = std::make_shared<CSimMouse8948>(
            strName, Id16(e, "vid", var.Dev.Ms.VID), Id16(e, "pid", MousePid(var)), byCode,
            nSensorCode, e.value("notify", true), e.value("product", std::string("Gaming Mouse")));
        // The mode goes in through a copy of the whole state, so the rest of the model's initial
        // state stays as it was.
        int nMode = NumOr(e, "mode", 1);
        if (nMode < 1 || nMode > 3)
            throw std::invalid_argument("mode must be 1..3");
        CSimMouse8948::CState st = pMouse->State();
        st.nMode = nMode;
        pMouse->SetState(st);
        p = pMouse;
    } else if (strFamily == "816") {
        p = std::make_shared<CSimKb816>(strName, Id16(e, "vid", var.Dev.Kb.VID),
                                        Id16(e, "pid", var.Dev.Kb.PID),
                                        e.value("product", std::string("Gaming Keyboard")));
    } else if (strFamily == "901") {
        p = std::make_shared<CSimKb901>(strName, Id16(e, "vid", var.Dev.Kb.VID),
                                        Id16(e, "pid", var.Dev.Kb.PID),
                                        e.value("product", std::string("Gaming Keyboard")));
    } else if (strFamily == "pad") {
        uint8_t byCode[2] = {var.Dev.Pad.PSD[0], var.Dev.Pad.PSD[1]};
        Code(e, byCode, 2);
        p = std::make_shared<CSimPad>(strName, Id16(e, "vid", var.Dev.Pad.VID),
                                      Id16(e, "pid", var.Dev.Pad.PID), byCode,
                                      e.value("product", std::string("Gaming Pad")));
    } else if (strFamily == "receiver") {
        p = std::make_shared<CSimReceiver>(strName, Id16(e, "vid", KBMON_VID),
                                           Id16(e, "pid", KBMON_PID),
                                           e.value("product", std::string("Receiver")),
                                           e.value("reportIds", true));
    } else {
        throw std::invalid_argument("unknown family \"" + strFamily + "\"");
    }
    // These apply to every family. failNext transfers fail once failAfter have succeeded, and
    // "present" false attaches the device already unplugged.
    p->FailNext(NumOr(e, "failNext", 0), NumOr(e, "failAfter", 0));
    if (!e.value("present", true))
        p->Vanish();
    return p;
}

} // namespace

// Returns the first code from 1 to 63 whose GetSenosr entry equals nSensor. It returns 0 for
// sensor 0 or when no code matches.
int SimSensorCode(int nSensor) {
    if (nSensor == 0)
        return 0;
    for (int nCode = 1; nCode < 64; ++nCode)
        if (GetSenosr(nCode) == nSensor)
            return nCode;
    return 0;
}

void AttachInstallationDevices(const CGlobalVar& var, CSimBackend& backend) {
    // A device whose ids are no USB ids (loading has reported them) is not configured, so
    // nothing stands in for it.
    auto usable = [](const char* pszName, int32_t nVid, int32_t nPid) {
        // Only 1..0xFFFF counts. A VID of 0, for example, logs and skips the family.
        const bool bOk = nVid > 0 && nVid <= 0xFFFF && nPid > 0 && nPid <= 0xFFFF;
        if (!bOk)
            LogPrint("Simulation: no %s, its ids 0x%x/0x%x are not USB ids", pszName,
                     static_cast<unsigned>(nVid), static_cast<unsigned>(nPid));
        return bOk;
    };
    if (var.MsFw != 0 && usable("mouse", var.Dev.Ms.VID, MousePid(var)))
        backend.Attach(MakeDevice(json{{"family", "8948"}, {"name", "mouse"}}, var));
    if (HasCompanion(var) && usable("companion keyboard", var.Dev.Kb.VID, var.Dev.Kb.PID)) {
        // KbIC 2305 picks the 901 model and any other value the 816. The receiver has fixed
        // default ids and gets no id check.
        const char* pszFamily = var.Dev.Ms.KbIC == 2305 ? "901" : "816";
        backend.Attach(MakeDevice(json{{"family", pszFamily}, {"name", "companion"}}, var));
        backend.Attach(MakeDevice(json{{"family", "receiver"}, {"name", "receiver"}}, var));
    }
    if (var.KbFw == 20 && usable("keyboard", var.Dev.Kb.VID, var.Dev.Kb.PID))
        backend.Attach(MakeDevice(json{{"family", "816"}, {"name", "keyboard"}}, var));
    if (var.PadFw == 40 && usable("pad", var.Dev.Pad.VID, var.Dev.Pad.PID))
        backend.Attach(MakeDevice(json{{"family", "pad"}, {"name", "pad"}}, var));
}

bool LoadSimulationJson(const std::string& strJson, const CGlobalVar& var, CSimBackend& backend,
                        std::string& strError) {
    try {
        json j = json::parse(strJson);
        if (!j.is_object())
            throw std::invalid_argument("the file must hold a JSON object");
        // A file without "devices" succeeds and leaves the backend unchanged.
        if (!j.contains("devices"))
            return true;
        if (!j["devices"].is_array())
            throw std::invalid_argument("\"devices\" must be a list");
        // Every device is built before the backend changes, so a throw in any entry returns with
        // the earlier devices still attached.
        std::vector<SimDevicePtr> v;
        for (const json& e : j["devices"]) {
            if (!e.is_object())
                throw std::invalid_argument("every device must be an object");
            v.push_back(MakeDevice(e, var));
        }
        // An empty list leaves the backend with no device.
        backend.DetachAll();
        for (auto& p : v)
            backend.Attach(p);
        return true;
    } catch (const std::exception& ex) {
        strError = ex.what();
        return false;
    }
}

bool LoadSimulationFile(const std::string& strPath, const CGlobalVar& var, CSimBackend& backend,
                        std::string& strError) {
    std::string strWhy;
    // Reads at most kMaxSimulationFileBytes; on failure strWhy holds the reason.
    auto data = FileLookup::ReadAll(strPath, kMaxSimulationFileBytes, &strWhy);
    if (!data) {
        strError = "cannot read " + strPath + ": " + strWhy;
        return false;
    }
    return LoadSimulationJson(std::string(data->begin(), data->end()), var, backend, strError);
}
