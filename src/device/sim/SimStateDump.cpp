/*
 * Turns each device of a CSimBackend into JSON for inspection. Every device gets its ids, presence
 * and feature-transfer counts taken from its trace. A dynamic cast then picks the model whose own
 * state is added.
 */
#include "device/sim/SimStateDump.h"

#include <cstdio>
#include <string>

#include "device/hid/HidTrace.h"
#include "device/sim/SimKb816.h"
#include "device/sim/SimMouse8948.h"
#include "device/sim/SimSmallDevices.h"

namespace {

using json = nlohmann::json;

// Masks to 16 bits and prints four lowercase hex digits, so 0x258A gives "258a".
std::string Hex4(unsigned n) {
    char sz[8];
    std::snprintf(sz, sizeof sz, "%04x", n & 0xFFFF);
    return sz;
}

// Always "0x" plus eight digits: 10 characters, which fit the 12-byte buffer.
std::string Word(uint32_t dw) {
    char sz[12];
    std::snprintf(sz, sizeof sz, "0x%08x", dw);
    return sz;
}

template <class A> std::string Hex(const A& a) {
    return HexBytes(a.data(), a.size());
}

json ReportCounts(const CSimDevice& dev) {
    int nSet = 0, nGet = 0, nFailed = 0;
    // Input entries are skipped before the failure check. A feature transfer counts as failed when
    // its result is 0, the value SetFeature and GetFeature return on failure.
    for (const CSimTraceEntry& e : dev.Trace()) {
        if (e.strOperation == "SetFeature")
            ++nSet;
        else if (e.strOperation == "GetFeature")
            ++nGet;
        else
            continue;
        if (e.nResult == 0)
            ++nFailed;
    }
    return {{"set", nSet}, {"get", nGet}, {"failed", nFailed}};
}

void MouseState(const CSimMouse8948& mouse, json& j) {
    const CSimMouse8948::CState st = mouse.State();
    j["family"] = "8948";
    j["code"] = HexBytes(st.byCode, sizeof st.byCode);
    j["mode"] = st.nMode;
    json jModes = json::array();
    // There is one entry per general block, each paired with that mode's matrix words in order.
    for (size_t m = 0; m < st.byGeneral.size(); ++m) {
        json jMatrix = json::array();
        for (uint32_t dw : st.dwMatrix[m])
            jMatrix.push_back(Word(dw));
        jModes.push_back({{"general", Hex(st.byGeneral[m])}, {"matrix", jMatrix}});
    }
    j["modes"] = jModes;
    // The resolution levels each mode's general data holds: the active level's ordinal and
    // the mask of switched-off levels, read often enough to be given apart.
    json jLevels = json::array();
    for (const auto& gd : st.byGeneral)
        jLevels.push_back({{"ordinal", gd[3] >> 4}, {"offMask", gd[4]}});
    j["levels"] = jLevels;
    json jMacros = json::object();
    for (const auto& [nBuffer, by] : st.mapMacros)
        jMacros[std::to_string(nBuffer)] = Hex(by);
    j["macros"] = jMacros;
    j["gun"] = Hex(st.byGun);
    j["gunWritten"] = st.bGunWritten;
    j["unknownCommands"] = st.nUnknownCommands;
}

void Kb816State(const CSimKb816& kb, json& j) {
    const CSimKb816::CState st = kb.State();
    j["family"] = "816";
    j["password"] = Hex(st.byPassword);
    j["passwordWrites"] = st.nPasswordWrites;
    j["cfg"] = Hex(st.byCfg);
    j["matrix"] = Hex(st.byMatrix);
    json jMacros = json::array();
    for (const auto& part : st.byMacros)
        jMacros.push_back(Hex(part));
    j["macros"] = jMacros;
    j["colorTable"] = HexBytes(st.vColorTable.data(), st.vColorTable.size());
    json jLed = json::object();
    // LED data is keyed by its address, written as four hex digits.
    for (const auto& [nAddr, by] : st.mapLed)
        jLed[Hex4(unsigned(nAddr))] = Hex(by);
    j["led"] = jLed;
    j["unknownCommands"] = st.nUnknown;
}

} // namespace

json SimStateDump(CSimBackend& backend) {
    json jDevices = json::array();
    for (const SimDevicePtr& p : backend.Devices()) {
        json j = {{"name", p->Name()},         {"vid", Hex4(p->Vid())},
                  {"pid", Hex4(p->Pid())},     {"product", p->Product()},
                  {"present", p->IsPresent()}, {"reports", ReportCounts(*p)}};
        // The first matching cast sets the family. A device of no listed model keeps only the
        // common fields.
        if (auto pMouse = std::dynamic_pointer_cast<CSimMouse8948>(p)) {
            MouseState(*pMouse, j);
        } else if (auto pKb = std::dynamic_pointer_cast<CSimKb816>(p)) {
            Kb816State(*pKb, j);
        } else if (auto p901 = std::dynamic_pointer_cast<CSimKb901>(p)) {
            j["family"] = "901";
            j["matrix"] = Hex(p901->Matrix());
            j["writes"] = p901->Writes();
        } else if (auto pPad = std::dynamic_pointer_cast<CSimPad>(p)) {
            j["family"] = "pad";
            j["general"] = Hex(pPad->General());
        } else if (std::dynamic_pointer_cast<CSimReceiver>(p)) {
            j["family"] = "receiver";
        }
        jDevices.push_back(std::move(j));
    }
    return {{"devices", jDevices}};
}
