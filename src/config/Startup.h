#pragma once
// The configuration part of start-up, shared by the program and velkinctl: program
// directory, options and descriptions, key tables, user data directory, skin and language,
// texts, the launch line and the version text. The windowed steps (single instance, font,
// main window) belong to the application object.
#include <string>
#include <vector>

#include "config/GlobalVar.h"

struct StartupDirs {
    std::string strProgramDir;   // with trailing '/'
    std::string strLocalAppData; // stands in for the local application data folder
    std::string strDesktop;      // where Log.txt goes
};

// Directories as the platform gives them (overrides included).
StartupDirs DefaultStartupDirs();

// Runs the configuration steps in their order. Returns false when start-up must end at
// once (no program directory). Message boxes go to the installed sink.
// vLocales are the session's wanted locales (WantedLocales, SessionLocales): on a first start
// they choose the language folder.
bool LoadConfiguration(const StartupDirs& dirs, CGlobalVar& var, CMacroLimits& limits,
                       const std::vector<std::string>& vLocales = {});
// The locales this process's environment asks for.
std::vector<std::string> SessionLocales();

// The code page the installation's 8-bit files are in when they are not UTF-8: the one the
// first language entry (cfg.ini [OPT] LangN, by folder name, else by shown name) with a code
// page other than Windows-1252 stands for; empty for Windows-1252.
class CIniFile;
std::string InstallationCodePage(const CIniFile& cfg);

// Path of the text catalogue for the chosen language.
std::string TextCataloguePath(const CGlobalVar& var);
// Mutex name: tc_mutex, else the built-in name.
std::string MutexName();

// The environment variable a desktop entry sets to run the program on an installation that
// is not beside the executable (the option --program-dir says the same and wins).
inline constexpr const char* kProgramDirEnv = "VELKIN_PROGRAM_DIR";
// Makes strDir (relative to the current folder, '~' not expanded) the program directory for
// everything that follows, as if the executable stood there. False with strWhy naming the
// folder and the reason when it is no folder that can be read.
bool SelectProgramDir(const std::string& strDir, std::string& strWhy);
// Name of the single-instance lock: the mutex name, and for an installation other than the
// executable's own folder a mark of that installation's folder besides, so that two product
// lines (which often keep the vendor's mutex name) run side by side while a second start of
// either one still finds its first copy.
std::string InstanceName(const CGlobalVar& var);
