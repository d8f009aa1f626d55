#pragma once
// What every velkinctl command shares: the directory options, the loaded installation and
// the message boxes that loading showed.
#include <CLI/CLI.hpp>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/CliIo.h"
#include "platform/MessageBox.h"

class CSession;

// Thrown by a command to end velkinctl with an exit status (after printing why).
struct CCliExit {
    int nCode;
};

struct CCliContext {
    std::string strProgramDir; // --program-dir
    std::string strDataDir;    // --data-dir
    std::string strDesktopDir; // --desktop-dir
    CCollectingMessageSink msgSink;
    bool bLoaded = false;
    // The command line after the program's name, as given; handed over as it is.
    std::vector<std::string> vArgs;
    // The running program's session when the program carries the command out for a
    // velkinctl (its installation is loaded and its devices are its own); null in velkinctl.
    CSession* pHost = nullptr;
    // The folder relative file names are in: the velkinctl's, for a handed-over command.
    std::string strCwd;
    bool bStoreEntered = false; // EnterCliStore ran
    bool bForwarded = false;    // the running program carried the command out

    // Applies the directory options and runs the configuration part of start-up once.
    // Throws CCliExit(2) after a clear message when a given directory does not exist.
    void LoadInstallation();
    // The message boxes shown so far, as [{title, text}, ...].
    nlohmann::json MessagesJson() const;
    // A file named on the command line, relative to strCwd when that is set.
    std::string FilePath(const std::string& strFile) const;
};

// Takes the lock of the data folder's store (velkin.lock) before a command reads or changes
// profiles, macros or devices, and keeps it until the process ends; later calls return at
// once. While another process holds it, fnWhileHeld runs before each try (the hand-over to a
// program that may have started meanwhile); after a few seconds the command ends with
// status 1 naming the holder. Reached through EnterCliStore.
void LockCliStore(CCliContext& ctx, const std::function<void()>& fnWhileHeld = {});

// Prints a JSON document to standard output.
void PrintJson(const nlohmann::json& j);

// Ends a command whose file operation failed, naming the file and the system's reason:
// "velkinctl: cannot VERB FILE: REASON" on standard error, exit status nCode. nErr is the
// errno the failure left.
[[noreturn]] void FailFileOp(const char* pszVerb, const std::string& strPath, int nErr,
                             int nCode = 1);
// The system's text for an errno value.
std::string ErrnoText(int nErr);

// Each command file registers its sub-commands here; main.cpp calls them in turn.
void RegisterTextCommands(CLI::App& app, CCliContext& ctx);
void RegisterConfigCommands(CLI::App& app, CCliContext& ctx);
void RegisterCheckCommand(CLI::App& app, CCliContext& ctx);
void RegisterKeyCommands(CLI::App& app, CCliContext& ctx);
void RegisterDeviceCommands(CLI::App& app, CCliContext& ctx);
void RegisterStorageCommands(CLI::App& app, CCliContext& ctx);
void RegisterMouseCommands(CLI::App& app, CCliContext& ctx);
void RegisterWatchCommand(CLI::App& app, CCliContext& ctx);
void RegisterHidListCommand(CLI::App& app, CCliContext& ctx);

// Adds the device descriptions to the JSON of `velkinctl config`.
void AddDescriptionJson(nlohmann::json& j);
// Adds the key tables (g_defKEY, default mouse keys, gestures, presets) to it.
void AddKeyTablesJson(nlohmann::json& j);
