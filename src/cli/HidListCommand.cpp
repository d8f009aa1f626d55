// velkinctl hid-list: every HID device the back-end sees and the collections its report
// descriptor declares, with the report lengths the drivers choose collections by. It shows
// what the program sees of a device that is not found as expected.
#include <cstdio>
#include <nlohmann/json.hpp>

#include "cli/CliContext.h"
#include "cli/DeviceSession.h"
#include "device/hid/HidBackend.h"

namespace {

std::string Hex4(unsigned n) {
    char sz[8];
    std::snprintf(sz, sizeof sz, "%04x", n & 0xFFFF);
    return sz;
}

void RunHidList(CCliContext& ctx) {
    PrepareDevices(ctx);
    nlohmann::json jDevices = nlohmann::json::array();
    for (const CHidDeviceEntry& dev : GetHidBackend().Enumerate()) {
        nlohmann::json jCols = nlohmann::json::array();
        for (const CHidCollection& col : dev.vCollections)
            jCols.push_back({{"usagePage", Hex4(col.wUsagePage)},
                             {"usage", Hex4(col.wUsage)},
                             {"reportIds", col.vReportIds},
                             {"inputIds", col.vInputIds},
                             {"input", col.nInputLen},
                             {"output", col.nOutputLen},
                             {"feature", col.nFeatureLen}});
        jDevices.push_back({{"node", dev.strNode},
                            {"path", dev.strPath},
                            {"vid", Hex4(dev.wVid)},
                            {"pid", Hex4(dev.wPid)},
                            {"product", dev.strProduct},
                            {"collections", jCols}});
    }
    PrintJson({{"backend", GetHidBackend().Name()}, {"devices", jDevices}});
    ReleaseDevices();
}

} // namespace

void RegisterHidListCommand(CLI::App& app, CCliContext& ctx) {
    app.add_subcommand("hid-list",
                       "list every HID device found (configured or not) with the collections of "
                       "its report descriptor and their report lengths, as JSON")
        ->callback([&ctx] { RunHidList(ctx); });
}
