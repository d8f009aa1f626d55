#include "cli/CliApp.h"

#include <cstdio>
#include <sstream>

#include "cli/Completion.h"
#include "cli/DeviceSession.h"
#include "cli/LightCommands.h"
#include "cli/LinesCommands.h"

void RegisterSimControlCommand(CLI::App& app);

namespace {
// Exit status of a command line that cannot be run as given (unknown option or command,
// missing argument, no command), whatever the parser's own code for the kind of mistake.
constexpr int kUsageError = 2;

// The commands a velkinctl hands over to the running program (those that read or change
// the store or talk to the devices); `profiles defaults` reads only the installation.
bool RunsInProgram(const CLI::App* pCmd) {
    const std::string& str = pCmd->get_name();
    return str == "profiles" || str == "macros" || str == "keycfg" || str == "apply" ||
           str == "reset" || str == "devices" || str == "mouse" || str == "keyboard" ||
           str == "pad";
}

// In the program, the commands that are velkinctl's own refuse to run.
void RefuseOwnCommands(CLI::App& app) {
    auto Refuse = [](CLI::App* pCmd) {
        const std::string strName = pCmd->get_name();
        pCmd->callback([strName] {
            std::fprintf(CliErr(), "velkinctl: %s runs in velkinctl itself, not in the program\n",
                         strName.c_str());
            throw CCliExit{kUsageError};
        });
    };
    for (CLI::App* pCmd : app.get_subcommands([](CLI::App*) { return true; })) {
        if (!RunsInProgram(pCmd))
            Refuse(pCmd);
        else if (pCmd->get_name() == "profiles")
            for (CLI::App* pSub :
                 pCmd->get_subcommands([](CLI::App* p) { return p->get_name() == "defaults"; }))
                Refuse(pSub);
    }
}

// Options and arguments that name a file or folder. An empty name is no file: taken as
// given it would mean the current folder or, for the folders, the default one (the user's
// real store), so it is a command line that cannot be run.
bool NamesAPath(const CLI::Option* pOpt) {
    static const char* const kNames[] = {
        "--program-dir",   "--data-dir", "--desktop-dir", "--trace",
        "--sim-state-out", "--out",      "--rules-file",  "--from",
        "--socket",        "FILE",       "PATH",          "FOLDER"};
    for (const char* psz : kNames)
        if (pOpt->check_name(psz) || pOpt->get_name() == psz)
            return true;
    return false;
}

void RefuseEmptyPaths(CLI::App* pApp) {
    for (CLI::Option* pOpt : pApp->get_options())
        if (pOpt->get_type_size() != 0 && NamesAPath(pOpt))
            pOpt->check(CLI::Validator(
                [](std::string& str) {
                    return str.empty() ? std::string("an empty name names no file or folder")
                                       : std::string();
                },
                ""));
    for (CLI::App* pSub : pApp->get_subcommands([](CLI::App*) { return true; }))
        RefuseEmptyPaths(pSub);
}

void WriteStream(const std::ostringstream& os, FILE* pFile) {
    const std::string str = os.str();
    std::fwrite(str.data(), 1, str.size(), pFile);
}
} // namespace

void BuildCliApp(CLI::App& app, CCliContext& ctx) {
    app.require_subcommand(1);
    app.set_version_flag("--version", "velkinctl " VELKIN_VERSION, "print the version and exit");
    app.failure_message([](const CLI::App* pApp, const CLI::Error& e) {
        // Without a known command the parser only says that one is required; name what was
        // given instead, at the level of commands where it was given.
        std::string strWhy = e.what();
        if (e.get_name() == "RequiredError" && strWhy.find("subcommand") != std::string::npos) {
            const CLI::App* pLevel = pApp;
            while (!pLevel->get_subcommands().empty())
                pLevel = pLevel->get_subcommands().front();
            const std::vector<std::string> vLeft = pLevel->remaining();
            strWhy = vLeft.empty() ? "a command is missing"
                                   : "not a command or option: " + vLeft.front();
            if (pLevel != pApp)
                strWhy = pLevel->get_name() + ": " + strWhy;
        }
        return "velkinctl: " + strWhy +
               "\nRun velkinctl --help (or COMMAND --help) for the commands and options.\n";
    });
    app.add_option("--program-dir", ctx.strProgramDir,
                   "installation folder (default: the folder of this executable)");
    app.add_option("--data-dir", ctx.strDataDir,
                   "folder that stands in for the local application data folder");
    app.add_option("--desktop-dir", ctx.strDesktopDir, "folder that receives Log.txt");

    RegisterTextCommands(app, ctx);
    RegisterConfigCommands(app, ctx);
    RegisterCheckCommand(app, ctx);
    RegisterLinesCommands(app, ctx);
    RegisterKeyCommands(app, ctx);
    RegisterDeviceCommands(app, ctx);
    RegisterStorageCommands(app, ctx);
    RegisterMouseCommands(app, ctx);
    RegisterLightCommands(app, ctx);
    RegisterKeyboardKeyCommands(app, ctx);
    RegisterApplyCommands(app, ctx);
    RegisterWatchCommand(app, ctx);
    RegisterHidListCommand(app, ctx);
    RegisterSimStateCommand(app, ctx); // after --simulate, which its option needs
    RegisterSimControlCommand(app);
    RegisterCompletionCommand(app);
    RefuseEmptyPaths(&app);
}

int RunCliCommandLine(CCliContext& ctx) {
    CLI::App app{"velkinctl: configure the devices of this installation from the command line"};
    BuildCliApp(app, ctx);
    if (ctx.pHost)
        RefuseOwnCommands(app);
    // The shells' completion scripts ask here; the words may be anything, so they are not
    // parsed as a command line.
    if (!ctx.pHost && !ctx.vArgs.empty() && ctx.vArgs.front() == "__complete") {
        const std::vector<std::string> vWords(ctx.vArgs.begin() + 1, ctx.vArgs.end());
        for (const std::string& s : CompleteCommandLine(app, ctx, vWords))
            std::fprintf(CliOut(), "%s\n", s.c_str());
        return 0;
    }
    std::vector<const char*> vArgv{"velkinctl"};
    for (const std::string& str : ctx.vArgs)
        vArgv.push_back(str.c_str());
    int nStatus = 0;
    try {
        app.parse(static_cast<int>(vArgv.size()), vArgv.data());
    } catch (const CLI::ParseError& e) {
        // --help and --version end the parse as well, with status 0.
        std::ostringstream osOut, osErr;
        const int nParserStatus = app.exit(e, osOut, osErr);
        WriteStream(osOut, CliOut());
        WriteStream(osErr, CliErr());
        return nParserStatus == 0 ? 0 : kUsageError;
    } catch (const CCliExit& e) {
        nStatus = e.nCode;
    }
    if (ctx.pHost)
        return nStatus; // the program's devices are its own; velkinctl's options do not apply
    return WriteSimStateAfterCommand(ctx, nStatus);
}
