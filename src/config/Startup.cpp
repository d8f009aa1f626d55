#include "config/Startup.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "config/IniFile.h"
#include "config/KbPadDescLoader.h"
#include "config/KeyTablesLoader.h"
#include "config/LocaleLanguage.h"
#include "config/Log.h"
#include "config/MouseDescLoader.h"
#include "config/Options.h"
#include "config/TextCatalogue.h"
#include "config/TextEncoding.h"
#include "platform/Clock.h"
#include "platform/FileLookup.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "storage/KeyCfgStartup.h"

// A file of the installation or the user that is there but cannot be read (a FIFO, a device,
// no permission) is taken as missing, so every default applies; the user is told which and
// why, since nothing else would show it. A missing file is the ordinary case and is not told.
static void ReportUnreadable(const std::string& strPath) {
    std::string strWhy;
    const int fd = FileLookup::OpenRegular(strPath, &strWhy);
    if (fd >= 0) {
        close(fd);
        return;
    }
    if (errno != ENOENT && errno != ENOTDIR)
        PlatformMessageBox("Error", strPath + " cannot be read: " + strWhy);
}

StartupDirs DefaultStartupDirs() {
    return StartupDirs{Paths::ProgramDir(), Paths::LocalAppDataDir(), Paths::DesktopDir()};
}

std::vector<std::string> SessionLocales() {
    return WantedLocales([](const char* pszName) { return std::getenv(pszName); });
}

std::string TextCataloguePath(const CGlobalVar& var) {
    if (!var.Langs.empty())
        return FileLookup::Resolve(var.szProgramDir, "Text/" + GetLangFolder(var) + "/text.xml");
    return FileLookup::Resolve(var.szProgramDir, "text.xml");
}

std::string MutexName() {
    const std::string& strName = Txt("tc_mutex");
    return strName.empty() ? std::string("MUTEX_QV_COMBO8948") : strName;
}

bool SelectProgramDir(const std::string& strDir, std::string& strWhy) {
    if (strDir.empty()) {
        strWhy = "the installation folder is empty";
        return false;
    }
    struct stat st;
    if (stat(strDir.c_str(), &st) != 0) {
        strWhy = strDir + ": " + FileLookup::ErrorText(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        strWhy = strDir + ": not a folder";
        return false;
    }
    if (access(strDir.c_str(), R_OK | X_OK) != 0) {
        strWhy = strDir + ": " + FileLookup::ErrorText(errno);
        return false;
    }
    // Named in full: the control socket, the lock's messages and the log name it, and the
    // program's current folder is not the user's concern.
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::absolute(strDir, ec);
    Paths::SetProgramDirOverride(ec ? strDir : path.lexically_normal().string());
    return true;
}

namespace {
std::string CanonicalDir(const std::string& strDir) {
    char sz[PATH_MAX];
    std::string str = realpath(strDir.c_str(), sz) ? std::string(sz) : strDir;
    while (str.size() > 1 && str.back() == '/')
        str.pop_back();
    return str;
}
} // namespace

std::string InstanceName(const CGlobalVar& var) {
    const std::string strMutex = MutexName();
    const std::string strOwn = Paths::ExecutableDir();
    const std::string strDir = CanonicalDir(var.szProgramDir);
    if (strOwn.empty() || strDir == CanonicalDir(strOwn))
        return strMutex;
    uint64_t qw = 0xcbf29ce484222325ull; // FNV-1a: short, stable from run to run
    for (unsigned char c : strDir) {
        qw ^= c;
        qw *= 0x100000001b3ull;
    }
    char sz[24];
    std::snprintf(sz, sizeof sz, "%016llx", static_cast<unsigned long long>(qw));
    return strMutex + "-" + sz;
}

// A product line may ship its first choices of skin, language and sound as lang.ini in the
// program directory; a user who has none yet starts from those.
static void CopyDefaultLangIni(const CGlobalVar& var) {
    std::string strUser = var.szUserDataDir + "lang.ini";
    if (FileLookup::Exists(strUser))
        return;
    std::string strDefault = FileLookup::Resolve(var.szProgramDir, "lang.ini");
    if (auto data = FileLookup::ReadAll(strDefault))
        FileLookup::WritePrivate(strUser, data->data(), data->size());
}

std::string InstallationCodePage(const CIniFile& cfg) {
    // The list as start-up reads it: Lang1, Lang2, .. up to the first missing or empty key.
    for (int n = 1; n <= 10; ++n) {
        const std::string strValue = cfg.GetString("OPT", "Lang" + std::to_string(n), "", 260);
        if (strValue.empty())
            break;
        const size_t nComma = strValue.find(',');
        const std::string strShown = strValue.substr(0, nComma);
        const std::string strFolder =
            nComma == std::string::npos ? "" : strValue.substr(nComma + 1);
        for (const std::string& str : {strFolder, strShown})
            if (std::string strCodePage = TextEncoding::CodePageForLanguage(str);
                !strCodePage.empty())
                return strCodePage;
    }
    return {};
}

bool LoadConfiguration(const StartupDirs& dirs, CGlobalVar& var, CMacroLimits& limits,
                       const std::vector<std::string>& vLocales) {
    // Program directory: without it nothing of the installation can be found.
    if (dirs.strProgramDir.empty() || dirs.strProgramDir.find('/') == std::string::npos)
        return false;
    std::string strProgramDir = Paths::WithSlash(dirs.strProgramDir);

    // Built-in sensor resolution tables are part of the mouse description.

    // Options and descriptions from cfg.ini. The record starts cleared.
    var = CGlobalVar{};
    var.szProgramDir = strProgramDir;
    const std::string strCfg = FileLookup::Resolve(strProgramDir, "cfg.ini");
    // The installation's files were written in the code page of the maker's Windows; its
    // language entries tell which. Their folder names are plain ASCII, so the first reading
    // finds them whatever the code page; the file is read again in it when it is another.
    TextEncoding::SetSystemCodePage({});
    CIniFile cfg(strCfg);
    if (const std::string strCodePage = InstallationCodePage(cfg); !strCodePage.empty()) {
        TextEncoding::SetSystemCodePage(strCodePage);
        cfg.Load(strCfg);
    }
    LoadLogOptions(cfg, var);
    LogSetup(var.Debug, dirs.strDesktop);
    ReportUnreadable(strCfg);
    LoadOptions(cfg, var);
    // Description sections: [MS], [KB], [PAD] in that order.
    if (var.MsFw != 0)
        LoadMsSection(cfg, var);
    if (var.KbFw != 0)
        LoadKbSection(cfg, var);
    if (var.PadFw != 0)
        LoadPadSection(cfg, var);

    // Key presets of ProCfg.ini.
    LoadKeyPresets(var);
    ReportUnreadable(FileLookup::Resolve(strProgramDir, "ProCfg.ini"));

    // User data directory: created when missing. Without a home folder there is none, and
    // a shared folder in its place would open the user's files to others.
    if (dirs.strLocalAppData.empty() || dirs.strLocalAppData[0] != '/') {
        ErrorBox("No folder for the user's data: HOME is not set and the user database names "
                 "no home folder. Set HOME or XDG_DATA_HOME.");
        return false;
    }
    // A fresh account may not have ~/.local/share yet either; without it nothing the user
    // makes could be saved.
    // Every level made here is the user's own (0700), as the other users of the machine have
    // no business in it.
    var.szUserDataDir = Paths::WithSlash(dirs.strLocalAppData);
    for (size_t nSlash = var.szUserDataDir.find('/', 1); nSlash != std::string::npos;
         nSlash = var.szUserDataDir.find('/', nSlash + 1))
        if (!FileLookup::IsDirectory(var.szUserDataDir.substr(0, nSlash)))
            FileLookup::MakeDir(var.szUserDataDir.substr(0, nSlash));
    if (!var.appdir.empty()) {
        var.szUserDataDir += var.appdir + "/";
        FileLookup::MakeDir(var.szUserDataDir);
    }
    // Before the product line's lang.ini is copied: a user without one starts for the first
    // time, and the session's language then chooses among the installation's languages.
    const bool bFirstStart = !FileLookup::Exists(var.szUserDataDir + "lang.ini");
    CopyDefaultLangIni(var);

    // Key tables and macro limits.
    // The user's keycfg.kyg, when valid, supplies the default mouse keys.
    KeyAssign kygKeys[MS_MODE_NUM][MS_KEY_MAX];
    bool bKyg = var.MsFw != 0 && ReadStartupKeycfg(var.szUserDataDir, kygKeys);
    LoadKeyTables(cfg, var, bKyg ? &kygKeys : nullptr);
    SetMacroLimits(var, limits);

    // Skins and languages.
    CIniFile lang(var.szUserDataDir + "lang.ini");
    ReportUnreadable(var.szUserDataDir + "lang.ini");
    var.nPlaySound = lang.GetInt("OPT", "PlaySound", 0);
    var.HideDrvOpt = cfg.GetInt("OPT", "HideDrvOpt", 1);
    if (var.HideDrvOpt % 2 == 0)
        LoadSkinAndLangLists(cfg, lang, var);
    if (bFirstStart) {
        // Kept in lang.ini, so the next start speaks the same language as this one.
        const int nLang = LangIndexForLocales(var.Langs, vLocales);
        if (nLang >= 0 && nLang != var.nLangIndex) {
            var.nLangIndex = nLang;
            WriteIniValue(var.szUserDataDir + "lang.ini", "OPT", "LangIndex",
                          std::to_string(nLang));
        }
    }

    // Every list and key entry of cfg.ini has been read by now.
    const auto& vCfgNotes = cfg.HexPrefixNotes();
    var.vHexPrefixNotes.insert(var.vHexPrefixNotes.begin(), vCfgNotes.begin(), vCfgNotes.end());

    // Texts.
    if (!g_Text.Load(TextCataloguePath(var)))
        ReportUnreadable(TextCataloguePath(var));

    var.pszTitle = !var.szTitle.empty() ? var.szTitle : Txt("tc_title");

    LogPrint("--------------------------------------------------");
    LocalTime t = GetClock().Now();
    LogPrint("Launch %04d-%d-%d:%dH, Ver=%s, Title=%s", t.nYear, t.nMonth, t.nDay, t.nHour,
             var.szVer.c_str(), var.pszTitle.c_str());

    if (!var.szVer.empty()) {
        char szBuf[256];
        snprintf(szBuf, sizeof(szBuf), "%s %s", Txt("tc_version").c_str(), var.szVer.c_str());
        var.szVersionText = TextEncoding::CutToUtf16Units(szBuf, 49);
    }
    return true;
}
