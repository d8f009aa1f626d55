/*
 * Manages product lines: folders holding cfg.ini and its companion files, which the user adds,
 * lists and removes. DefaultLinePlaces computes where added lines, menu entries and icons go and
 * which program a menu entry starts. CheckLineFolder tries a folder by loading it the way the
 * program does, in a throwaway data folder, and collects every complaint. AddLine runs that check,
 * picks and validates a name, then links or copies the folder into the lines folder and writes the
 * menu entry and icon, undoing the line if the entry cannot be written. ListLines puts the
 * packaged line first and the added ones after it; RemoveLine finds a line through ListLines and
 * deletes what AddLine made.
 */
#include "config/ProductLines.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "config/DescCheck.h"
#include "config/IniFile.h"
#include "config/Startup.h"
#include "platform/FileLookup.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"

namespace fs = std::filesystem;

namespace {
// Added lines' menu entries and icons share this prefix, so DesktopFileOf and IconFileOf name them
// from the line's name alone.
constexpr const char* kDesktopPrefix = "velkin-line-";
constexpr const char* kFallbackIcon = "org.velkin.Velkin";

// Empty when the path cannot be resolved, for instance when it does not exist.
std::string RealPath(const std::string& strPath) {
    char sz[PATH_MAX];
    return realpath(strPath.c_str(), sz) ? std::string(sz) : std::string();
}

// "velkin" when the one on the PATH is this very program (the package links it into
// /usr/bin), else the full path, so a menu entry never starts some other copy.
std::string ProgramToStart(const std::string& strExeDir) {
    // strExeDir is expected to end in a slash, as the paths built here assume.
    const std::string strOwn = strExeDir + "velkin";
    const std::string strReal = RealPath(strOwn);
    const char* pszPath = std::getenv("PATH");
    const std::string strPath = pszPath ? pszPath : "";
    size_t nStart = 0;
    // Only the first PATH entry holding an executable of that name decides, as a shell would.
    // Example: with "/usr/local/bin:/usr/bin" and another copy in /usr/local/bin, the full path is
    // returned. Empty entries are skipped, and an own path that cannot be resolved is returned as
    // it is.
    while (!strReal.empty() && nStart <= strPath.size()) {
        size_t nEnd = strPath.find(':', nStart);
        if (nEnd == std::string::npos)
            nEnd = strPath.size();
        const std::string strDir = strPath.substr(nStart, nEnd - nStart);
        if (!strDir.empty() && access((strDir + "/velkin").c_str(), X_OK) == 0)
            return RealPath(strDir + "/velkin") == strReal ? "velkin" : strOwn;
        nStart = nEnd + 1;
    }
    return strOwn;
}

// A Desktop Entry Exec argument: quoted when it holds anything but plain path characters,
// with the characters the quoting reserves escaped; '%' is doubled (field codes), and the
// whole value is escaped once more as a string value.
std::string ExecArg(const std::string& str) {
    // An empty argument is never plain, so it becomes "" and still counts as an argument.
    bool bPlain = !str.empty();
    for (unsigned char c : str)
        if (!(std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '+' ||
              c == ',' || c == ':' || c == '@' || c >= 0x80))
            bPlain = false;
    // Example: a$b becomes "a\$b" inside the quotes, and the string-value pass below turns that
    // backslash into two, so the file holds "a\\$b".
    std::string strArg;
    if (!bPlain)
        strArg += '"';
    for (char c : str) {
        if (!bPlain && (c == '"' || c == '`' || c == '$' || c == '\\'))
            strArg += '\\';
        strArg += c;
        if (c == '%')
            strArg += '%';
    }
    if (!bPlain)
        strArg += '"';
    // The second pass: the desktop file's own string escaping, applied to the already quoted
    // argument.
    std::string strValue;
    for (char c : strArg) {
        if (c == '\\')
            strValue += '\\';
        strValue += c;
    }
    return strValue;
}

// A Desktop Entry string value on one line.
std::string EntryValue(const std::string& str) {
    // Escapes the backslash and the three control characters, so a title with a line break cannot
    // start a new key.
    std::string strOut;
    for (char c : str) {
        switch (c) {
        case '\\':
            strOut += "\\\\";
            break;
        case '\n':
            strOut += "\\n";
            break;
        case '\r':
            strOut += "\\r";
            break;
        case '\t':
            strOut += "\\t";
            break;
        default:
            strOut += c;
        }
    }
    return strOut;
}

// Makes a folder path absolute and normal and drops trailing slashes while keeping the root "/";
// "x/./y/" under /home/u gives "/home/u/x/y". If the path cannot be made absolute, the given
// string is kept.
std::string Absolute(const std::string& strDir) {
    std::error_code ec;
    const fs::path path = fs::absolute(strDir, ec);
    std::string str = ec ? strDir : path.lexically_normal().string();
    while (str.size() > 1 && str.back() == '/')
        str.pop_back();
    return str;
}

// Copies the folder's files and folders; links to files are copied as the files they name,
// links to folders and special files are left out (a link may point back up the tree).
// Modes are set afresh: a folder copied from a FAT or NTFS partition has every file
// executable, or none readable by others, whatever the files are.
bool CopyTree(const fs::path& from, const fs::path& to, std::string& strWhy) {
    // create_directory fails if to exists as something other than a folder; AddLine removes its
    // reserved name first, so the target is made here.
    std::error_code ec;
    fs::create_directory(to, ec);
    if (ec) {
        strWhy = "cannot create " + to.string() + ": " + ec.message();
        return false;
    }
    // A failure to set the mode does not stop the copy.
    fs::permissions(to, fs::perms(0755), ec);
    fs::directory_iterator it(from, ec);
    if (ec) {
        strWhy = "cannot read " + from.string() + ": " + ec.message();
        return false;
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path& src = it->path();
        const fs::path dst = to / src.filename();
        // symlink_status does not follow links, so only real folders recurse; a link to a folder
        // is neither a folder here nor a regular file below and is skipped.
        const fs::file_status stLink = it->symlink_status(ec);
        if (fs::is_directory(stLink)) {
            if (!CopyTree(src, dst, strWhy))
                return false;
            continue;
        }
        // status follows links, so a link to a regular file is copied as that file.
        if (!fs::is_regular_file(it->status(ec)))
            continue;
        // copy_options::none fails if the destination already exists.
        if (!fs::copy_file(src, dst, fs::copy_options::none, ec)) {
            strWhy = "cannot copy " + src.string() + ": " + ec.message();
            return false;
        }
        fs::permissions(dst, fs::perms(0644), ec);
    }
    if (ec) {
        strWhy = "cannot read " + from.string() + ": " + ec.message();
        return false;
    }
    return true;
}

// Makes a fresh folder from a pattern ending in XXXXXX, under TMPDIR when that is an absolute
// path, else under /tmp. Returns empty on failure, with errno left by mkdtemp.
std::string TempDir(const std::string& strPattern) {
    const char* pszTmp = std::getenv("TMPDIR");
    std::string str = (pszTmp && *pszTmp == '/' ? Paths::WithSlash(pszTmp) : "/tmp/") + strPattern;
    if (!mkdtemp(str.data()))
        return {};
    return str;
}

std::string DesktopFileOf(const CLinePlaces& places, const std::string& strName) {
    return places.strApplicationsDir + kDesktopPrefix + strName + ".desktop";
}
std::string IconFileOf(const CLinePlaces& places, const std::string& strName) {
    return places.strIconsDir + kDesktopPrefix + strName + ".ico";
}

// The [OPT] appdir value of the folder's cfg.ini, empty when none is set.
std::string AppDirOf(const std::string& strDir) {
    const CIniFile cfg(FileLookup::Resolve(strDir, "cfg.ini"));
    return cfg.GetString("OPT", "appdir", "", 30);
}

// The name the packaged line gets: derived from appdir like any other, since only appdir is filled
// in.
std::string PackagedName(const std::string& strDir) {
    CGlobalVar var;
    var.appdir = AppDirOf(strDir);
    return DefaultLineName(var, strDir);
}
} // namespace

// The user's folders stay empty when no local data folder is known; AddLine then refuses and
// ListLines shows only the packaged line.
CLinePlaces DefaultLinePlaces() {
    CLinePlaces places;
    const std::string strData = Paths::LocalAppDataDir();
    if (!strData.empty()) {
        places.strLinesDir = strData + "velkin/lines/";
        places.strApplicationsDir = strData + "applications/";
        places.strIconsDir = strData + "icons/";
    }
    places.strPackagedDir = Paths::ExecutableDir();
    places.strProgram = ProgramToStart(places.strPackagedDir);
    return places;
}

// An empty vReasons means the folder would load; res.var holds what loading read, for AddLine to
// use.
CLineCheck CheckLineFolder(const std::string& strDirGiven) {
    CLineCheck res;
    const std::string strDir = Absolute(strDirGiven);
    struct stat st;
    // The path is resolved first so that every message names the folder absolutely.
    if (stat(strDir.c_str(), &st) != 0) {
        res.vReasons.push_back(strDir + ": " + FileLookup::ErrorText(errno));
        return res;
    }
    if (!S_ISDIR(st.st_mode)) {
        res.vReasons.push_back(strDir + " is not a folder");
        return res;
    }
    const std::string strProgramDir = Paths::WithSlash(strDir);
    // Without cfg.ini nothing else is tried.
    if (!FileLookup::Exists(FileLookup::Resolve(strProgramDir, "cfg.ini"))) {
        res.vReasons.push_back("there is no cfg.ini in " + strDir +
                               ": a product line's folder holds cfg.ini, ProCfg.ini, the skin "
                               "folders and the texts");
        return res;
    }
    // Loading creates the data folder and copies lang.ini into it: a folder of its own that
    // goes again keeps the user's untouched by a check.
    const std::string strTemp = TempDir("velkin-check-XXXXXX");
    if (strTemp.empty()) {
        res.vReasons.push_back("no temporary folder for the check: " +
                               FileLookup::ErrorText(errno));
        return res;
    }
    // Message boxes raised while loading go to this sink and become reasons; the previous sink is
    // put back at once, before anything else can show a message.
    CCollectingMessageSink sink;
    IMessageBoxSink* pPrevious = GetMessageBoxSink();
    SetMessageBoxSink(&sink);
    CMacroLimits limits;
    // The temporary folder stands in for both data places, so loading writes nothing to the user's
    // folders.
    const bool bLoaded = LoadConfiguration({strProgramDir, strTemp, strTemp}, res.var, limits);
    SetMessageBoxSink(pPrevious);
    for (const auto& e : sink.m_vEntries)
        res.vReasons.push_back(e.strText + " (message box \"" + e.strTitle + "\")");
    // The further checks need a loaded configuration; a failed load that showed no message still
    // gets one reason.
    if (bLoaded) {
        for (std::string& s : CheckDescriptions(res.var))
            res.vReasons.push_back(std::move(s));
        for (std::string& s : CheckSkinFiles(res.var))
            res.vReasons.push_back(std::move(s));
        if (res.var.MsFw == 0 && res.var.KbFw == 0 && res.var.PadFw == 0)
            res.vReasons.push_back("cfg.ini names no device: MsFw, KbFw and PadFw in [OPT] are "
                                   "all 0 or missing");
    } else if (sink.m_vEntries.empty()) {
        res.vReasons.push_back("the program cannot load " + strDir);
    }
    std::error_code ec;
    // Removed on every path once the temporary folder exists; a failure to remove it is ignored.
    fs::remove_all(strTemp, ec);
    return res;
}

// Valid names start with neither '.' nor '-', so the hidden ".name.adding-" folders AddLine copies
// into are never taken for lines.
bool IsValidLineName(const std::string& strName, std::string& strWhy) {
    if (strName.empty() || strName.size() > 40) {
        strWhy = "a line's name has 1 to 40 characters";
        return false;
    }
    if (strName[0] == '.' || strName[0] == '-') {
        strWhy = "a line's name does not start with '.' or '-'";
        return false;
    }
    for (unsigned char c : strName)
        if (!(std::isalnum(c) || c == '.' || c == '_' || c == '-') || c >= 0x80) {
            strWhy = "a line's name holds only the letters A to Z, digits, '.', '_' and '-'";
            return false;
        }
    return true;
}

// Builds a name that always passes IsValidLineName, from appdir or else the folder's last
// component. Example: "My Line (2)" becomes "My-Line--2-"; a name left with nothing becomes
// "line".
std::string DefaultLineName(const CGlobalVar& var, const std::string& strDir) {
    std::string strName = var.appdir;
    if (strName.empty())
        strName = fs::path(Absolute(strDir)).filename().string();
    for (char& c : strName) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x80 || !(std::isalnum(u) || c == '.' || c == '_' || c == '-'))
            c = '-';
    }
    // Stripping comes before the cut to 40, so the cut cannot expose a leading '.' or '-'.
    while (!strName.empty() && (strName[0] == '.' || strName[0] == '-'))
        strName.erase(0, 1);
    if (strName.size() > 40)
        strName.resize(40);
    return strName.empty() ? std::string("line") : strName;
}

// The whole text of a line's menu entry. The shown name is the title when there is one, else the
// line's name; the entry starts the program with --program-dir and the line's folder.
std::string LineDesktopEntry(const CLinePlaces& places, const std::string& strName,
                             const std::string& strTitle, const std::string& strLineDir,
                             const std::string& strIcon) {
    const std::string strShown = strTitle.empty() ? strName : strTitle;
    std::string str = "[Desktop Entry]\n"
                      "Type=Application\n"
                      "Name=" +
                      EntryValue(strShown) +
                      "\n"
                      "GenericName=Gaming device configuration\n"
                      "Comment=Configures the devices of the product line " +
                      EntryValue(strName) + "\n";
    str += "Exec=" + ExecArg(places.strProgram) + " --program-dir " + ExecArg(strLineDir) + "\n";
    // Without a line icon the entry names the program's icon theme name.
    str += "Icon=" + EntryValue(strIcon.empty() ? std::string(kFallbackIcon) : strIcon) + "\n";
    str += "Terminal=false\n"
           "Categories=Settings;HardwareSettings;\n"
           "StartupNotify=true\n"
           "X-Velkin-Line=" +
           EntryValue(strName) + "\n";
    return str;
}

// Only builds the path; nothing here writes it.
std::string LineUdevRulesFile(const std::string& strName) {
    return "/etc/udev/rules.d/70-velkin-" + strName + ".rules";
}

// Adds a line, filling res with its name, places and reasons; true only when the folder, the line
// and its menu entry are all in place. The order matters: everything is checked before anything is
// written, and Undo covers only the steps after the line exists.
bool AddLine(const CLinePlaces& places, const std::string& strDirGiven, const CLineAddOptions& opt,
             CLineAddResult& res) {
    res = CLineAddResult{};
    const std::string strDir = Absolute(strDirGiven);
    CLineCheck check = CheckLineFolder(strDir);
    res.var = check.var;
    if (!check.vReasons.empty()) {
        res.vReasons = std::move(check.vReasons);
        return false;
    }
    if (places.strLinesDir.empty()) {
        res.vReasons.push_back("no folder for the user's data: HOME is not set and the user "
                               "database names no home folder");
        return false;
    }
    // A name given with --name is validated as it is, not made valid.
    res.strName = opt.strName.empty() ? DefaultLineName(check.var, strDir) : opt.strName;
    std::string strWhy;
    if (!IsValidLineName(res.strName, strWhy)) {
        res.vReasons.push_back(res.strName + ": " + strWhy);
        return false;
    }
    std::error_code ec;
    const std::string strTarget = places.strLinesDir + res.strName;
    // The packaged line's name counts as taken. symlink_status also counts a dangling link as an
    // existing line.
    const bool bPackagedName = FileLookup::Exists(places.strPackagedDir + "cfg.ini") &&
                               PackagedName(places.strPackagedDir) == res.strName;
    if (bPackagedName || fs::exists(fs::symlink_status(strTarget, ec))) {
        res.vReasons.push_back("a line named " + res.strName +
                               " exists already; choose another with --name, or remove it "
                               "first (velkinctl lines remove " +
                               res.strName + ")");
        return false;
    }
    // Lines with one appdir keep one store: they cannot run at the same time, and each sees
    // the other's profiles. A newer copy of the same line may want exactly that.
    for (const CLineInfo& info : ListLines(places))
        if (!info.bMissing && !check.var.appdir.empty() &&
            AppDirOf(info.strDir) == check.var.appdir)
            res.vNotes.push_back("the line " + info.strName +
                                 " keeps its profiles in the same "
                                 "data folder (appdir=" +
                                 check.var.appdir +
                                 "): the two share one store and do not run at the same time");
    const std::string strReal = RealPath(strDir);
    const std::string strLinesReal = RealPath(places.strLinesDir);
    // A trailing slash on both sides keeps /a/lines2 from counting as inside /a/lines.
    if (!strLinesReal.empty() && (strReal + "/").rfind(strLinesReal + "/", 0) == 0) {
        res.vReasons.push_back(strDir + " is an added line already (velkinctl lines list)");
        return false;
    }
    fs::create_directories(places.strLinesDir, ec);
    if (ec) {
        res.vReasons.push_back("cannot create " + places.strLinesDir + ": " + ec.message());
        return false;
    }

    // The copy is made under a temporary name and renamed when whole: an interrupted add
    // never leaves half a line that looks like a line.
    if (opt.bLink) {
        // A link names the resolved folder when there is one, so it keeps working from any working
        // folder.
        fs::create_directory_symlink(strReal.empty() ? strDir : strReal, strTarget, ec);
        if (ec) {
            res.vReasons.push_back("cannot link " + strTarget + ": " + ec.message());
            return false;
        }
    } else {
        std::string strTemp = places.strLinesDir + "." + res.strName + ".adding-XXXXXX";
        // mkdtemp reserves a unique name in the lines folder; it is removed at once so CopyTree
        // can create it afresh. Its leading '.' keeps ListLines from showing it.
        if (!mkdtemp(strTemp.data())) {
            res.vReasons.push_back("cannot create a folder in " + places.strLinesDir + ": " +
                                   FileLookup::ErrorText(errno));
            return false;
        }
        fs::remove(strTemp, ec);
        if (!CopyTree(strDir, strTemp, strWhy)) {
            fs::remove_all(strTemp, ec);
            res.vReasons.push_back(strWhy);
            return false;
        }
        // rename makes the whole copy appear under its final name in one step.
        fs::rename(strTemp, strTarget, ec);
        if (ec) {
            res.vReasons.push_back("cannot rename " + strTemp + ": " + ec.message());
            fs::remove_all(strTemp, ec);
            return false;
        }
    }
    res.strLineDir = strTarget + "/";

    // Undoes the line and the icon copied for it; the menu entry is not written when this runs.
    auto Undo = [&] {
        std::error_code ecUndo;
        if (opt.bLink)
            fs::remove(strTarget, ecUndo);
        else
            fs::remove_all(strTarget, ecUndo);
        if (!res.strIconFile.empty())
            fs::remove(res.strIconFile, ecUndo);
    };
    // The line's own icon, where it has one, stands beside the menu entry (a .ico, which the
    // desktops' image loaders read); else the program's.
    const std::string strIcon = FileLookup::Resolve(res.strLineDir, "appico.ico");
    // A missing or unreadable icon is no failure: the entry then uses the program's icon. The icon
    // is read up to 4 MB.
    if (FileLookup::Exists(strIcon)) {
        const std::string strIconFile = IconFileOf(places, res.strName);
        auto data = FileLookup::ReadAll(strIcon, 4u * 1024 * 1024, &strWhy);
        fs::create_directories(places.strIconsDir, ec);
        if (data && FileLookup::WriteAtomic(strIconFile, data->data(), data->size()))
            res.strIconFile = strIconFile;
    }
    fs::create_directories(places.strApplicationsDir, ec);
    res.strDesktopFile = DesktopFileOf(places, res.strName);
    const std::string strEntry =
        LineDesktopEntry(places, res.strName, check.var.pszTitle, res.strLineDir, res.strIconFile);
    // Only a failure to write the menu entry undoes the line.
    if (!FileLookup::WriteAtomic(res.strDesktopFile, strEntry.data(), strEntry.size())) {
        res.vReasons.push_back("cannot write " + res.strDesktopFile + ": " +
                               FileLookup::ErrorText(errno));
        Undo();
        return false;
    }
    return true;
}

// The packaged line, when its folder has a cfg.ini, comes first; added lines follow, sorted by
// name.
std::vector<CLineInfo> ListLines(const CLinePlaces& places) {
    std::vector<CLineInfo> v;
    if (!places.strPackagedDir.empty() &&
        FileLookup::Exists(FileLookup::Resolve(places.strPackagedDir, "cfg.ini"))) {
        CLineInfo info;
        info.strName = PackagedName(places.strPackagedDir);
        info.strDir = places.strPackagedDir;
        info.strKind = "packaged";
        v.push_back(info);
    }
    std::error_code ec;
    std::vector<CLineInfo> vAdded;
    if (!places.strLinesDir.empty())
        for (fs::directory_iterator it(places.strLinesDir, ec), end; !ec && it != end;
             it.increment(ec)) {
            const std::string strName = it->path().filename().string();
            std::string strWhy;
            if (!IsValidLineName(strName, strWhy))
                continue; // an add under way, or nothing of ours
            const fs::file_status st = it->symlink_status(ec);
            CLineInfo info;
            info.strName = strName;
            if (fs::is_symlink(st)) {
                info.strKind = "link";
                // A link's folder is the target stored in the link; bMissing is set when that
                // target is no longer a folder.
                info.strDir = Paths::WithSlash(fs::read_symlink(it->path(), ec).string());
                info.bMissing = !FileLookup::IsDirectory(it->path().string());
            } else if (fs::is_directory(st)) {
                info.strKind = "copy";
                info.strDir = places.strLinesDir + strName + "/";
            } else {
                // Other files in the lines folder are not lines.
                continue;
            }
            const std::string strDesktop = DesktopFileOf(places, strName);
            // The menu entry is recorded only when it exists.
            if (FileLookup::Exists(strDesktop))
                info.strDesktopFile = strDesktop;
            vAdded.push_back(info);
        }
    std::sort(vAdded.begin(), vAdded.end(),
              [](const CLineInfo& a, const CLineInfo& b) { return a.strName < b.strName; });
    v.insert(v.end(), vAdded.begin(), vAdded.end());
    return v;
}

bool RemoveLine(const CLinePlaces& places, const std::string& strName, std::string& strWhy) {
    // The name is matched against the listed lines, so only a name ListLines shows can be removed.
    for (const CLineInfo& info : ListLines(places)) {
        if (info.strName != strName)
            continue;
        if (info.strKind == "packaged") {
            strWhy = strName + " is the packaged line; it goes with the program's package";
            return false;
        }
        std::error_code ec;
        const std::string strTarget = places.strLinesDir + strName;
        // A line that keeps its profiles in its own folder (LoadCurDir=1) holds what the user
        // made in the copy.
        if (info.strKind == "copy" &&
            FileLookup::Exists(FileLookup::Resolve(info.strDir, "pro.dct"))) {
            strWhy = strTarget + " holds the user's profiles (pro.dct; the line keeps them in its "
                                 "own folder): move them elsewhere before removing the line";
            return false;
        }
        // A link goes alone: the folder it names is the user's own.
        if (info.strKind == "link")
            fs::remove(strTarget, ec);
        else
            fs::remove_all(strTarget, ec);
        if (ec) {
            strWhy = "cannot remove " + strTarget + ": " + ec.message();
            return false;
        }
        // Errors removing the menu entry or the icon are ignored: either may never have been
        // written.
        fs::remove(DesktopFileOf(places, strName), ec);
        fs::remove(IconFileOf(places, strName), ec);
        return true;
    }
    strWhy = "there is no line named " + strName + " (velkinctl lines list shows them)";
    return false;
}
