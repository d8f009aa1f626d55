// Start-up clearing of temporaries that killed saves left in the folders the program saves
// into.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "platform/FileLookup.h"
#include "storage/MacroFolders.h"
#include "storage/StaleTemps.h"
#include "support/TestDirs.h"

namespace {

// Sets both the access and the modification time to nSeconds before now; flag 0 makes utimensat
// follow a symlink, and a failure ends only this helper, failing the test with the path.
void Age(const std::string& strPath, time_t nSeconds) {
    const timespec t[2] = {{time(nullptr) - nSeconds, 0}, {time(nullptr) - nSeconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, strPath.c_str(), t, 0), 0) << strPath;
}

} // namespace

TEST(StaleSaveTemps, EveryFolderASaveWritesInto) {
    // Runs twice: with LoadCurDir 0 the base folder for dictionaries is the data folder, with 1 it
    // is the program folder.
    for (int nLoadCurDir : {0, 1}) {
        SCOPED_TRACE(nLoadCurDir);
        CTempDir prog, data;
        CGlobalVar var;
        var.szProgramDir = prog.Path();
        var.szUserDataDir = data.Path();
        var.LoadCurDir = nLoadCurDir;
        const MacroFolderPaths folders = GetMacroFolders(var);
        const std::string strBase = nLoadCurDir ? prog.Path() : data.Path();
        // One aged temporary for each folder a save writes into, including a nested subfolder of
        // the macro folder, so the clearing has to recurse there.
        const std::string vStale[] = {
            data.Path() + "curid.dct.tmp-Ab12Cd",
            strBase + "pro.dct.tmp-Xy98Zw",
            folders.strMac + "/Games/sub/jump.mcf.tmp-000000",
            folders.strBMac + "/burst.mcb.tmp-zzzzzz",
            folders.strOrgMac + "/preset.mcf.tmp-AAAAAA",
        };
        // A fresh temporary and finished files aged even more than the stale ones show that only
        // an old temporary name is cleared. With LoadCurDir 1 the program folder is the base
        // folder, so its name gets a seventh suffix character and is still expected to survive.
        const std::string vKept[] = {
            data.Path() + "pro.dct.tmp-Fresh1", // may be a save of another process going on now
            data.Path() + "pro.dct",
            folders.strMac + "/jump.mcf",
            prog.Path() + "cfg.ini.tmp-qwerty" + (nLoadCurDir ? "x" : ""),
        };
        // Written plainly: a save of pro.dct would itself take its abandoned temporaries.
        auto Put = [](const std::string& s) {
            // Every path here holds a slash, so this makes the parent folders, such as Games/sub.
            std::filesystem::create_directories(s.substr(0, s.rfind('/')));
            std::ofstream(s) << "x";
        };
        for (const auto& s : vStale) {
            Put(s);
            // 25 hours old, while every kept file except the fresh one is 48 hours old.
            Age(s, 25 * 60 * 60);
        }
        for (const auto& s : vKept) {
            Put(s);
            if (s.find("Fresh") == std::string::npos)
                Age(s, 48 * 60 * 60);
        }
        // Exactly five, one per vStale entry, so nothing in vKept may be counted.
        EXPECT_EQ(ClearStaleSaveTemps(var), 5);
        for (const auto& s : vStale)
            EXPECT_FALSE(FileLookup::Exists(s)) << s;
        for (const auto& s : vKept)
            EXPECT_TRUE(FileLookup::Exists(s)) << s;
    }
}
