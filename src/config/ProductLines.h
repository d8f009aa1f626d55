#pragma once
// Product lines beside the packaged one. A user whose device belongs to another line has that
// line's installation files (often made on Windows); adding the line checks the folder as the
// program will load it, keeps a copy of it (or a link to it) in the user's data folder and
// writes a menu entry that starts the program on it. The packaged line, the folder of the
// executable, is listed like the others but is the package's to remove.
#include <string>
#include <vector>

#include "config/GlobalVar.h"

struct CLinePlaces {
    std::string strLinesDir;        // the added lines, one folder (or link) each; ends in '/'
    std::string strApplicationsDir; // the user's menu entries; ends in '/'
    std::string strIconsDir;        // the lines' icons; ends in '/'
    std::string strPackagedDir;     // the executable's folder; ends in '/'
    std::string strProgram;         // what a menu entry starts: "velkin" or its full path
};

// Places under the folder that stands in for the local application data folder
// ($XDG_DATA_HOME, or velkinctl's --data-dir): velkin/lines/, applications/, icons/.
CLinePlaces DefaultLinePlaces();

// What loading a folder as the program would finds.
struct CLineCheck {
    std::vector<std::string> vReasons; // why the program cannot run on it; empty: usable
    CGlobalVar var;                    // what loading read (the title, appdir, the ids)
};
// Loads strDir as the program's installation with a throw-away data folder, so that nothing
// of the user's changes, and collects what `velkinctl check` reports (the boxes loading
// shows, the descriptions' and skins' problems), a missing cfg.ini and a line without any
// device among them.
CLineCheck CheckLineFolder(const std::string& strDir);

// A line's name: 1 to 40 letters, digits, '.', '_' or '-', not starting with '.' or '-'.
bool IsValidLineName(const std::string& strName, std::string& strWhy);
// The name a line gets when none is given: its appdir, else its folder's name, with every
// character a name cannot hold made '-'.
std::string DefaultLineName(const CGlobalVar& var, const std::string& strDir);

struct CLineAddOptions {
    std::string strName; // empty: DefaultLineName
    bool bLink = false;  // link to the folder instead of copying it
};
struct CLineAddResult {
    std::vector<std::string> vReasons; // the check's reasons, or why adding failed
    std::vector<std::string> vNotes;   // what the user should know about a line it added
    std::string strName;
    std::string strLineDir;     // the program directory the menu entry names
    std::string strDesktopFile; // the menu entry written
    std::string strIconFile;    // the icon written; empty when the line has none
    CGlobalVar var;             // the line as loaded
};
// Checks, copies or links, writes the menu entry and icon. On refusal or failure nothing is
// left behind (vReasons says why); true when the line was added.
bool AddLine(const CLinePlaces& places, const std::string& strDir, const CLineAddOptions& opt,
             CLineAddResult& res);

struct CLineInfo {
    std::string strName;
    std::string strDir;         // its program directory
    std::string strKind;        // "packaged", "copy" or "link"
    std::string strDesktopFile; // empty when it has none
    bool bMissing = false;      // a link whose folder is gone, a packaged line without cfg.ini
};
// The packaged line first (when the executable's folder holds one), then the added ones by name.
std::vector<CLineInfo> ListLines(const CLinePlaces& places);
// Removes an added line's copy or link, menu entry and icon. The user's data folder of the
// line (profiles, macros) is kept. False with strWhy for the packaged line or an unknown name.
bool RemoveLine(const CLinePlaces& places, const std::string& strName, std::string& strWhy);

// The menu entry's text (Desktop Entry format), exposed for its quoting rules.
std::string LineDesktopEntry(const CLinePlaces& places, const std::string& strName,
                             const std::string& strTitle, const std::string& strLineDir,
                             const std::string& strIcon);
// The file a line's udev rule is installed to, so that lines do not replace each other's.
std::string LineUdevRulesFile(const std::string& strName);
