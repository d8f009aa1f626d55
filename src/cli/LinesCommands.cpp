// velkinctl lines add|list|remove: the front end of the product lines kept in the user's
// data folder.
#include "cli/LinesCommands.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "cli/CliContext.h"
#include "cli/UdevInstall.h"
#include "config/ProductLines.h"
#include "device/hid/UdevRules.h"
#include "platform/FileLookup.h"
#include "platform/Paths.h"

namespace {
// Options of lines add and lines remove: CLI11 writes the parsed values straight into these
// fields, and remove reuses strName for its NAME argument.
struct CLinesOptions {
    std::string strDir, strName, strVia;
    bool bLink = false, bInstallRule = false;
};

// Lines live under the data folder --data-dir names; the installation beside velkinctl is
// not loaded for them.
CLinePlaces Places(const CCliContext& ctx) {
    // An empty --data-dir leaves the default data folder in place. A value that is not an existing
    // folder ends the command with status 2 before anything is read.
    if (!ctx.strDataDir.empty()) {
        if (!FileLookup::IsDirectory(ctx.strDataDir)) {
            std::fprintf(CliErr(), "velkinctl: --data-dir: directory does not exist: %s\n",
                         ctx.strDataDir.c_str());
            throw CCliExit{2};
        }
        std::error_code ec;
        // The override gets the absolute, lexically normalised path, so "./d/../e" is stored as
        // the full path of e. If absolute() fails, the text as typed is used instead.
        const auto path = std::filesystem::absolute(ctx.strDataDir, ec);
        Paths::SetLocalAppDataOverride(ec ? ctx.strDataDir : path.lexically_normal().string());
    }
    // This runs after the override is set. An empty lines folder is taken to mean there is no home
    // folder, and the command ends with status 1.
    CLinePlaces places = DefaultLinePlaces();
    if (places.strLinesDir.empty()) {
        std::fprintf(CliErr(), "velkinctl: no folder for the user's data: HOME is not set and "
                               "the user database names no home folder\n");
        throw CCliExit{1};
    }
    return places;
}

// Adds the line and reports what was made. It then either installs the udev rule of the line's
// devices or prints that rule with the command that installs it.
void RunAdd(const CCliContext& ctx, const CLinesOptions& opt) {
    const CLinePlaces places = Places(ctx);
    CLineAddResult res;
    // The DIR argument passes through ctx.FilePath before AddLine sees it. On refusal, every
    // reason AddLine gave is listed and the command ends with status 1.
    if (!AddLine(places, ctx.FilePath(opt.strDir), {opt.strName, opt.bLink}, res)) {
        std::fprintf(CliErr(), "velkinctl: %s was not added as a product line:\n",
                     opt.strDir.c_str());
        for (const std::string& s : res.vReasons)
            std::fprintf(CliErr(), "  - %s\n", s.c_str());
        throw CCliExit{1};
    }
    std::fprintf(CliOut(), "Added the line %s (%s): %s %s\n", res.strName.c_str(),
                 res.var.pszTitle.c_str(), opt.bLink ? "linked as" : "copied to",
                 res.strLineDir.c_str());
    std::fprintf(CliOut(), "Menu entry: %s\n", res.strDesktopFile.c_str());
    for (const std::string& s : res.vNotes)
        std::fprintf(CliOut(), "Note: %s\n", s.c_str());
    // The rule text is built from the USB ids the added line configures, whichever branch follows:
    // it is either installed or printed.
    const std::string strRules = MakeUdevRules(ConfiguredUsbIds(res.var));
    const std::string strRulesFile = LineUdevRulesFile(res.strName);
    if (opt.bInstallRule) {
        std::fprintf(CliOut(), "Installing the udev rule of its devices:\n");
        // A non-zero installer status becomes velkinctl's exit status, but the line stays added.
        if (const int nStatus = InstallUdevRules(strRules, {strRulesFile, opt.strVia});
            nStatus != 0) {
            std::fprintf(CliErr(), "velkinctl: the line is added, but its udev rule is not "
                                   "installed\n");
            throw CCliExit{nStatus};
        }
        return;
    }
    std::fprintf(CliOut(),
                 "Its devices open without root once this udev rule is installed:\n%s"
                 "Install it with: velkinctl --program-dir %s udev-rules --install "
                 "--rules-file %s\n",
                 strRules.c_str(), res.strLineDir.c_str(), strRulesFile.c_str());
}

// Prints one JSON object per line, in the order ListLines returns them. With no lines the output
// is an empty array.
void RunList(const CCliContext& ctx) {
    nlohmann::json j = nlohmann::json::array();
    for (const CLineInfo& info : ListLines(Places(ctx)))
        j.push_back({{"name", info.strName},
                     {"dir", info.strDir},
                     {"kind", info.strKind},
                     {"desktop_file", info.strDesktopFile},
                     {"missing", info.bMissing}});
    PrintJson(j);
}

void RunRemove(const CCliContext& ctx, const std::string& strName) {
    std::string strWhy;
    if (!RemoveLine(Places(ctx), strName, strWhy)) {
        std::fprintf(CliErr(), "velkinctl: %s\n", strWhy.c_str());
        throw CCliExit{1};
    }
    std::fprintf(CliOut(),
                 "Removed the line %s and its menu entry; the profiles made for it stay in "
                 "its data folder.\n",
                 strName.c_str());
}
} // namespace

void RegisterLinesCommands(CLI::App& app, CCliContext& ctx) {
    // Each callback captures the shared_ptr by copy, so the options outlive this function and stay
    // where CLI11 writes the parsed values. ctx is captured by reference and must outlive parsing.
    auto pOpt = std::make_shared<CLinesOptions>();
    CLI::App* pLines = app.add_subcommand(
        "lines", "the product lines the program runs on: add one from its installation files");
    // Exactly one of add, list and remove must follow lines.
    pLines->require_subcommand(1);
    CLI::App* pAdd = pLines->add_subcommand(
        "add", "check a line's installation folder, copy it into the data folder and add a "
               "menu entry starting the program on it");
    pAdd->add_option("DIR", pOpt->strDir, "the line's installation folder (cfg.ini, skins, Text)")
        ->required();
    pAdd->add_option("--name", pOpt->strName, "the line's name (default: its appdir)");
    pAdd->add_flag("--link", pOpt->bLink, "link to the folder instead of copying it");
    pAdd->add_flag("--install-rule", pOpt->bInstallRule,
                   "also install the udev rule of the line's devices (as udev-rules --install)");
    pAdd->add_option("--via", pOpt->strVia, "how --install-rule becomes root")
        ->check(CLI::IsMember({"pkexec", "sudo"}));
    pAdd->callback([&ctx, pOpt] { RunAdd(ctx, *pOpt); });
    pLines->add_subcommand("list", "print the packaged line and the added ones, as JSON")
        ->callback([&ctx] { RunList(ctx); });
    CLI::App* pRemove = pLines->add_subcommand(
        "remove", "remove an added line's copy or link and its menu entry (its profiles stay)");
    // NAME shares strName with add's --name. Only one subcommand runs per call, so the two never
    // clash.
    pRemove->add_option("NAME", pOpt->strName, "the line's name (lines list)")->required();
    pRemove->callback([&ctx, pOpt] { RunRemove(ctx, pOpt->strName); });
}
