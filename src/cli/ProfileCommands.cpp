// velkinctl profiles: the profile store through the session the program uses, so every
// rule and refusal is the window's. A profile is named by its id (decimal or 0x
// hexadecimal) or by its name in any letter case. Every command that changes the store
// saves it as the program does (pro.dct, then curid.dct).
#include <cstdio>
#include <memory>

#include "cli/CliSession.h"
#include "cli/KeyAssignJson.h"
#include "cli/StorageJson.h"
#include "config/GlobalVar.h"
#include "platform/FileLookup.h"
#include "storage/ProfileStore.h"
#include "storage/WideField.h"

namespace {

// CLI11 writes the parsed arguments into these fields, and the callbacks read them after parsing.
// Every profiles subcommand shares this one set.
struct CProfileArgs {
    std::string strProfile, strName, strFile;
    bool bYes = false, bNo = false;
};

// One instance is enough, since require_subcommand(1) lets only one subcommand run per parse.
CProfileArgs g_args;

void AddYesNo(CLI::App* pCmd, const char* pszYes, const char* pszNo) {
    pCmd->add_flag("--yes", g_args.bYes, pszYes);
    pCmd->add_flag("--no", g_args.bNo, pszNo);
}

CLI::Option* AddProfileArg(CLI::App* pCmd) {
    return pCmd->add_option("PROFILE", g_args.strProfile, "profile id or name")->required();
}

} // namespace

void RegisterProfileCommands(CLI::App& app, CCliContext& ctx) {
    g_args = {}; // registered afresh for every command the program runs
    CLI::App* pProfiles = app.add_subcommand("profiles", "the profile store (pro.dct)");
    pProfiles->require_subcommand(1);

    pProfiles->add_subcommand("list", "list the profiles")->callback([&ctx] {
        auto pSession = OpenCliSession(ctx, false, false);
        nlohmann::json j = nlohmann::json::array();
        for (const Profile& p : pSession->proList.List())
            j.push_back({{"dwId", HexWordJson(p.dwId)},
                         {"szName", GetWideField(p.szName, PROFILE_NAME_LEN)},
                         {"current", &p == pSession->Current()}});
        PrintJson(j);
    });

    CLI::App* pShow = pProfiles->add_subcommand("show", "print a profile as JSON");
    AddProfileArg(pShow);
    pShow->callback([&ctx] {
        auto pSession = OpenCliSession(ctx, false, false);
        // FindCliProfile accepts an id or a name; what happens when nothing matches is up to it.
        PrintJson(ProfileJson(FindCliProfile(*pSession, g_args.strProfile)));
    });

    CLI::App* pNew = pProfiles->add_subcommand(
        "new", "add a default profile and select it (a name no profile has in any letter case)");
    pNew->add_option("NAME", g_args.strName, "profile name (19 characters are kept)")->required();
    pNew->callback([&ctx] {
        auto pSession = OpenCliSession(ctx, true, false);
        CCliSessionUi ui;
        // The name goes in as the answer the window's input dialog would give, so the session
        // applies its own rules to it.
        ui.m_strInput = g_args.strName;
        Profile* p = pSession->NewProfile(ui);
        // A null result means the session refused and has already said why.
        if (!p)
            throw CCliExit{1}; // the session told why
        RequireCliSaved(*pSession);
        // Prints the id of the new profile, which the session assigns.
        PrintIdJson(p->dwId);
    });

    CLI::App* pDelete =
        pProfiles->add_subcommand("delete", "delete a profile (the last one cannot be deleted)");
    AddProfileArg(pDelete);
    pDelete->callback([&ctx] {
        auto pSession = OpenCliSession(ctx, true, false);
        // The profile is looked up before anything else, so an unknown profile is reported before
        // the session is asked.
        const uint32_t dwId = FindCliProfile(*pSession, g_args.strProfile).dwId;
        CCliSessionUi ui;
        ui.m_bQuietYes = true; // naming the profile on the command line is the confirmation
        if (!pSession->DeleteProfile(dwId, ui))
            throw CCliExit{1};
        RequireCliSaved(*pSession);
    });

    CLI::App* pRename = pProfiles->add_subcommand("rename", "rename a profile");
    AddProfileArg(pRename);
    pRename->add_option("NAME", g_args.strName, "new name (19 characters are kept)")->required();
    pRename->callback([&ctx] {
        auto pSession = OpenCliSession(ctx, true, false);
        const uint32_t dwId = FindCliProfile(*pSession, g_args.strProfile).dwId;
        // The lookup comes first, so an unknown profile is reported before an empty name. An empty
        // name exits with code 2.
        if (g_args.strName.empty())
            CliFail("a profile name cannot be empty", 2);
        CCliSessionUi ui;
        ui.m_strInput = g_args.strName;
        if (!pSession->RenameProfile(dwId, ui))
            throw CCliExit{1}; // the session told why
        SaveCliSession(*pSession);
    });

    CLI::App* pSelect = pProfiles->add_subcommand("select", "make a profile the current one");
    AddProfileArg(pSelect);
    pSelect->callback([&ctx] {
        auto pSession = OpenCliSession(ctx, true, false);
        // The profile is looked up before Select, so Select only ever gets an id the store holds.
        pSession->Select(FindCliProfile(*pSession, g_args.strProfile).dwId);
        SaveCliSession(*pSession);
    });

    CLI::App* pExport =
        pProfiles->add_subcommand("export", "write a profile with its macros (.bkm)");
    AddProfileArg(pExport);
    pExport->add_option("FILE", g_args.strFile, "file to write")->required();
    pExport->callback([&ctx] {
        auto pSession = OpenCliSession(ctx, false, true);
        // The path is resolved through the context after the session opens, and written back, so
        // ExportProfile gets the resolved path.
        g_args.strFile = ctx.FilePath(g_args.strFile);
        const uint32_t dwId = FindCliProfile(*pSession, g_args.strProfile).dwId;
        CCliSessionUi ui;
        if (!pSession->ExportProfile(dwId, g_args.strFile, ui))
            throw CCliExit{1}; // the session named the file and the reason
    });

    CLI::App* pImport = pProfiles->add_subcommand("import", "add a profile from a .bkm file");
    pImport->add_option("FILE", g_args.strFile, "file to read")->required();
    AddYesNo(pImport, "replace macro files that exist already",
             "keep macro files that exist already");
    pImport->callback([&ctx] {
        CCliSessionUi ui;
        // --yes and --no preset the answer to whether macro files that exist already are replaced.
        ui.SetAnswer(g_args.bYes, g_args.bNo);
        auto pSession = OpenCliSession(ctx, true, true);
        g_args.strFile = ctx.FilePath(g_args.strFile);
        Profile* p = pSession->ImportProfile(g_args.strFile, ui);
        if (!p)
            throw CCliExit{1};
        RequireCliSaved(*pSession);
        PrintIdJson(p->dwId);
    });

    pProfiles->add_subcommand("history", "list the earlier versions of the store, newest (1) first")
        ->callback([&ctx] {
            auto pSession = OpenCliSession(ctx, false, false);
            nlohmann::json j = nlohmann::json::array();
            // Each stored version lists its number, time, file, whether it can be read, and the
            // names of its profiles.
            for (const CSession::CStoreVersion& v : pSession->StoreVersions())
                j.push_back({{"number", v.nNumber},
                             {"time", v.strWhen},
                             {"file", v.strPath},
                             {"readable", v.bReadable},
                             {"profiles", v.vNames}});
            PrintJson(j);
        });

    CLI::App* pRestore = pProfiles->add_subcommand(
        "restore", "bring version N of the history back (the store it replaces becomes version 1)");
    // This is static because CLI11 keeps its address and the callback captures only ctx. It is
    // reset on every registration so an earlier run's value is not carried over.
    static int s_nVersion = 0;
    s_nVersion = 0;
    pRestore->add_option("N", s_nVersion, "version number, as profiles history lists it")
        ->required()
        ->check(CLI::PositiveNumber);
    pRestore->callback([&ctx] {
        auto pSession = OpenCliSession(ctx, true, false);
        CCliSessionUi ui;
        if (!pSession->RestoreVersion(s_nVersion, ui))
            throw CCliExit{1}; // the session told why
    });

    CLI::App* pDefaults =
        pProfiles->add_subcommand("defaults", "write the raw default profile of the installation");
    pDefaults->add_option("--out", g_args.strFile, "file for the 56256-byte record")->required();
    pDefaults->add_option("--name", g_args.strName, "profile name")->default_val("Profile1");
    pDefaults->callback([&ctx] {
        // The installation is loaded first, because the store is built from gVar.
        ctx.LoadInstallation();
        CProList store(gVar);
        // The Profile record is held on the heap. Its bytes, sizeof(Profile) of them, are written
        // unchanged.
        auto pProfile = std::make_unique<Profile>();
        store.CreateDefault(*pProfile, g_args.strName);
        // If the write fails, FailFileOp reports it with the errno left by WriteAtomic.
        if (!FileLookup::WriteAtomic(g_args.strFile, pProfile.get(), sizeof(Profile)))
            FailFileOp("write", g_args.strFile, errno);
    });
}
