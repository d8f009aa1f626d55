#include "cli/CliContext.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "config/GlobalVar.h"
#include "config/Startup.h"
#include "platform/FileLookup.h"
#include "platform/Paths.h"

namespace {
void RequireDir(const std::string& strOption, const std::string& strDir) {
    if (strDir.empty() || FileLookup::IsDirectory(strDir))
        return;
    fprintf(CliErr(), "velkinctl: %s: directory does not exist: %s\n", strOption.c_str(),
            strDir.c_str());
    throw CCliExit{2};
}
std::string Absolute(const std::string& strDir) {
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::absolute(strDir, ec);
    return ec ? strDir : path.lexically_normal().string();
}
} // namespace

void CCliContext::LoadInstallation() {
    if (bLoaded)
        return;
    RequireDir("--program-dir", strProgramDir);
    RequireDir("--data-dir", strDataDir);
    RequireDir("--desktop-dir", strDesktopDir);
    // Folders named relative to where velkinctl was started; the program's files name them
    // in full (the control socket, the lock's messages, the kept files).
    if (!strProgramDir.empty())
        Paths::SetProgramDirOverride(Absolute(strProgramDir));
    if (!strDataDir.empty())
        Paths::SetLocalAppDataOverride(Absolute(strDataDir));
    if (!strDesktopDir.empty())
        Paths::SetDesktopOverride(Absolute(strDesktopDir));
    SetMessageBoxSink(&msgSink);
    if (!LoadConfiguration(DefaultStartupDirs(), gVar, MacroLimits, SessionLocales())) {
        // Loading says why in its last box when it can; else the program directory was not
        // found.
        if (msgSink.m_vEntries.empty())
            fprintf(CliErr(), "velkinctl: the program directory cannot be found\n");
        else
            fprintf(CliErr(), "velkinctl: %s\n", msgSink.m_vEntries.back().strText.c_str());
        throw CCliExit{2};
    }
    bLoaded = true;
}

nlohmann::json CCliContext::MessagesJson() const {
    nlohmann::json j = nlohmann::json::array();
    for (const auto& e : msgSink.m_vEntries)
        j.push_back({{"title", e.strTitle}, {"text", e.strText}});
    return j;
}

std::string CCliContext::FilePath(const std::string& strFile) const {
    if (strCwd.empty() || strFile.empty() || strFile[0] == '/')
        return strFile;
    return strCwd + (strCwd.back() == '/' ? "" : "/") + strFile;
}

void PrintJson(const nlohmann::json& j) {
    // Texts from installations are not always valid UTF-8; replace rather than abort.
    std::string str = j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    fwrite(str.data(), 1, str.size(), CliOut());
    fputc('\n', CliOut());
}

std::string ErrnoText(int nErr) {
    // errno 0 would read "Success"; a failure that left none is still a failure. A file the
    // reading refused (a FIFO, a device) is named as such, not as "Invalid argument".
    return FileLookup::ErrorText(nErr);
}

void FailFileOp(const char* pszVerb, const std::string& strPath, int nErr, int nCode) {
    fprintf(CliErr(), "velkinctl: cannot %s %s: %s\n", pszVerb, strPath.c_str(),
            ErrnoText(nErr).c_str());
    throw CCliExit{nCode};
}
