// velkinctl macros new/edit/rename/delete/folder, macros show --text and bullets on the demo
// installation: the text round trip through files, refusals that change nothing, and the
// bound-key check.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/wait.h>

#include "device/models/Bullet.h"
#include "platform/FileLookup.h"
#include "storage/MacroFile.h"
#include "support/RunVelkinctl.h"
#include "support/TestDirs.h"

namespace fs = std::filesystem;

namespace {

class MacroEditCommandsTest : public ::testing::Test {
protected:
    // Gives the demo installation as the program directory and the test's temporary directory as
    // both data and desktop directory, so every test starts from an empty data directory and every
    // file it makes lands under m_data; the trailing blank lets callers append the subcommand
    // directly.
    std::string Dirs() {
        return "--program-dir " VELKIN_SOURCE_DIR "/install/demo --data-dir " + m_data.Path() +
               " --desktop-dir " + m_data.Path() + " ";
    }
    CRunResult Run(const std::string& strArgs) { return RunVelkinctl(Dirs() + strArgs); }
    // On a non-zero exit status this records a failure with the arguments and the tool's standard
    // error, but still returns the result so the test goes on.
    CRunResult Ok(const std::string& strArgs) {
        CRunResult r = Run(strArgs);
        EXPECT_EQ(r.nStatus, 0) << strArgs << ": " << r.strErr;
        return r;
    }
    // Runs a command that prints a JSON object and returns its dwId string; on a non-zero status
    // it returns an empty string without parsing, so a failed creation shows up as a failed
    // expectation rather than a JSON parse exception.
    std::string NewId(const std::string& strArgs) {
        CRunResult r = Ok(strArgs);
        return r.nStatus == 0 ? nlohmann::json::parse(r.strOut)["dwId"].get<std::string>() : "";
    }
    // Runs velkinctl with strInput on its standard input.
    CRunResult RunWithInput(const std::string& strArgs, const std::string& strInput) {
        // The input goes through a file in the data directory rather than a pipe, because popen
        // opens one direction only and here it reads standard output.
        const std::string strIn = Write("stdin.txt", strInput);
        const std::string strErr = m_data.Path() + "stderr.txt";
        // The shell redirects standard input from that file and standard error into stderr.txt;
        // only standard output comes back through the pipe.
        const std::string strCmd = std::string(VELKIN_BINARY_DIR "/bin/velkinctl ") + Dirs() +
                                   strArgs + " <" + strIn + " 2>" + strErr;
        CRunResult r{-1, "", ""};
        FILE* p = popen(strCmd.c_str(), "r");
        char sz[4096];
        size_t n;
        // Reads in 4096-byte chunks until fread returns 0 at the end of the stream; appending
        // exactly n bytes keeps any zero bytes in the output.
        while ((n = fread(sz, 1, sizeof sz, p)) > 0)
            r.strOut.append(sz, n);
        // pclose waits for the shell to end, so stderr.txt is complete before it is read below.
        const int nWait = pclose(p);
        // A normal exit gives its exit code; a process ended by a signal is reported as -1, which
        // no expectation here accepts.
        r.nStatus = WIFEXITED(nWait) ? WEXITSTATUS(nWait) : -1;
        r.strErr = Slurp(strErr);
        return r;
    }
    std::string Write(const std::string& strName, const std::string& strText) {
        const std::string strPath = m_data.Path() + strName;
        // Binary mode writes the text byte for byte with no line-ending translation, so the test
        // decides exactly what the parser sees; the temporary stream is flushed and closed at the
        // end of the statement, before the path is returned.
        std::ofstream(strPath, std::ios::binary) << strText;
        return strPath;
    }
    static std::string Slurp(const std::string& strPath) {
        std::ifstream in(strPath, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Macro files are kept under VelkinDemo/Mac in the data directory and bullets under
    // VelkinDemo/BMac; strRel may include folder names, as in "Games/Jump.mcf".
    std::string Mac(const std::string& strRel) {
        return m_data.Path() + "VelkinDemo/Mac/" + strRel;
    }
    std::string BMac(const std::string& strRel) {
        return m_data.Path() + "VelkinDemo/BMac/" + strRel;
    }

    CTempDir m_data;
};

TEST_F(MacroEditCommandsTest, ATextRoundTripsThroughTheMacroFiles) {
    // Written loosely (letter case, blanks, comments, a key name with a blank), read back in
    // the form the program writes.
    const std::string strLoose = "# reload\nLOOP 3\ndown lctrl\nclick a 20\nup LCtrl\n"
                                 "wait 5\n\nclick Num 5 0\nclick left 30\nwait 10\nwait 15\n";
    // Traced against the expected text below: the comment and the blank line vanish, LOOP 3 and
    // lctrl take their usual case, "Num 5" becomes Num5, the two waits 10 and 15 in a row merge
    // into wait 25, and autodelay on is put first because the input gave none.
    const std::string strId = NewId("macros new Reload --from " + Write("a.txt", strLoose));
    ASSERT_TRUE(fs::exists(Mac("Reload.mcf")));
    const std::string strText = Ok("macros show " + strId + " --text").strOut;
    EXPECT_EQ(strText, "autodelay on\nloop 3\ndown LCtrl\nclick A 20\nup LCtrl\nwait 5\n"
                       "click Num5 0\nclick left 30\nwait 25\n");

    // Every kind of step the demo installation allows (of the mouse codes only the left
    // button), through edit and export.
    const std::string strAll = "autodelay off\nloop hold\ndown RAlt\nwait 7\nup RAlt\n"
                               "move left 1\n"
                               "move right 2\nmove up 3\nmove down 4\nmove special\n"
                               "click vk:7 1\nclick ArrowLeft 0\n";
    // In this text down RAlt, wait 7, up RAlt collapse into the single step click RAlt 7, while
    // move special and vk:7 pass through unchanged.
    Ok("macros edit " + strId + " --from " + Write("b.txt", strAll));
    EXPECT_EQ(Ok("macros show " + strId + " --text").strOut,
              "autodelay off\nloop hold\nclick RAlt 7\nmove left 1\nmove right 2\n"
              "move up 3\nmove down 4\n"
              "move special\nclick vk:7 1\nclick ArrowLeft 0\n");
    // Showing the exported file by its path must give the same text as showing the macro by id, so
    // show takes either an id or a .mcf path.
    Ok("macros export " + strId + " " + m_data.Path() + "out.mcf");
    EXPECT_EQ(Ok("macros show " + m_data.Path() + "out.mcf --text").strOut,
              Ok("macros show " + strId + " --text").strOut);
    // Its name stayed.
    EXPECT_EQ(nlohmann::json::parse(Ok("macros show " + strId).strOut)["szName"], "Reload");

    // From standard input, into a folder.
    Ok("macros folder new Games");
    // "--from -" reads the steps from standard input; the folder is given as "games" yet the file
    // lands in the existing Games folder, so folder lookup ignores letter case.
    const CRunResult r = RunWithInput("macros new Jump --folder games --from -", "click Space 0\n");
    ASSERT_EQ(r.nStatus, 0) << r.strErr;
    ASSERT_TRUE(fs::exists(Mac("Games/Jump.mcf")));
    const std::string strJump = nlohmann::json::parse(r.strOut)["dwId"];
    EXPECT_EQ(Ok("macros show " + strJump + " --text").strOut,
              "autodelay on\nloop 1\nclick Space 0\n");
}

TEST_F(MacroEditCommandsTest, ABadLineChangesNothing) {
    // The file's bytes are taken once; every refused edit below is compared against them.
    const std::string strId = NewId("macros new Keep --from " + Write("a.txt", "click B 10\n"));
    const std::string strBefore = Slurp(Mac("Keep.mcf"));
    struct {
        const char* pszText;
        const char* pszError;
    } aCases[] = {
        {"click A 10\nwait 0\n", "line 2: The pause must lie between 1 and 25627 ms."},
        {"click A 10\n\n\nfly 3\n", "line 4: unknown step fly"},
        {"wait 5\nclick A 10\n", "line 1: a step before the first press would be dropped"},
        // The demo allows only the left button in macros.
        {"click right 10\n", "line 1: This macro contains unsupported key."},
        // A mouse and keyboard: no toggle play mode.
        {"loop toggle\n", "line 1: This play mode is not offered for these devices."},
    };
    for (const auto& c : aCases) {
        const CRunResult r = Run("macros edit " + strId + " --from " + Write("bad.txt", c.pszText));
        EXPECT_EQ(r.nStatus, 1) << c.pszText;
        EXPECT_NE(r.strErr.find(std::string("bad.txt: ") + c.pszError), std::string::npos)
            << r.strErr;
        EXPECT_NE(r.strErr.find("nothing was written"), std::string::npos) << r.strErr;
        EXPECT_EQ(Slurp(Mac("Keep.mcf")), strBefore) << c.pszText;
        // A new macro from a bad text is not made either.
        EXPECT_EQ(Run("macros new Other --from " + m_data.Path() + "bad.txt").nStatus, 1);
        EXPECT_FALSE(fs::exists(Mac("Other.mcf")));
    }
    // An id that names no macro is refused with status 1.
    EXPECT_EQ(Run("macros edit 0x1 --from " + m_data.Path() + "a.txt").nStatus, 1);
    const CRunResult r = RunWithInput("macros edit " + strId + " --from -", "down A\nwait x\n");
    EXPECT_EQ(r.nStatus, 1);
    EXPECT_NE(r.strErr.find("standard input: line 2: write wait MS"), std::string::npos)
        << r.strErr;
}

TEST_F(MacroEditCommandsTest, NamesFoldersAndRenamesFollowTheEditorsChecks) {
    // Alpha's id is kept for the rename cases; Beta exists so that renaming Alpha to beta
    // collides.
    const std::string strA = NewId("macros new Alpha");
    NewId("macros new Beta");
    struct {
        const char* pszArgs;
        const char* pszError;
    } aRefused[] = {
        {"macros new alpha", "This name already exists"},
        {"macros new a+b", "Invalid name."},
        {"macros rename ID beta", "This name already exists"},
        {"macros rename ID x*y", "Invalid name."},
        {"macros new Gamma --folder Nowhere", "no folder Nowhere"},
        {"macros folder new Nowhere/Deeper", "no folder Nowhere"},
    };
    for (const auto& c : aRefused) {
        std::string strArgs = c.pszArgs;
        // Puts Alpha's real id in place of the ID placeholder in the rename cases; the other cases
        // hold none and run as written.
        const size_t n = strArgs.find("ID");
        if (n != std::string::npos)
            strArgs.replace(n, 2, strA);
        const CRunResult r = Run(strArgs);
        EXPECT_EQ(r.nStatus, 1) << strArgs;
        EXPECT_NE(r.strErr.find(c.pszError), std::string::npos) << strArgs << ": " << r.strErr;
    }
    // After all the refusals only the two macros made at the start exist, and the refused Gamma
    // left no file.
    EXPECT_TRUE(fs::exists(Mac("Alpha.mcf")));
    EXPECT_TRUE(fs::exists(Mac("Beta.mcf")));
    EXPECT_FALSE(fs::exists(Mac("Gamma.mcf")));

    // The part after the dot is dropped: the file becomes Omega.mcf and the stored name Omega,
    // while the id stays.
    Ok("macros rename " + strA + " Omega.old");
    EXPECT_TRUE(fs::exists(Mac("Omega.mcf")));
    EXPECT_FALSE(fs::exists(Mac("Alpha.mcf")));
    EXPECT_EQ(nlohmann::json::parse(Ok("macros show " + strA).strOut)["szName"], "Omega");

    Ok("macros folder new Games");
    Ok("macros folder new Games/Old");
    NewId("macros new Inside --folder Games/Old");
    // games/old finds Games/Old regardless of case; the new name replaces only the last path
    // component, and the macro inside moves with the folder.
    Ok("macros folder rename games/old New");
    EXPECT_TRUE(fs::exists(Mac("Games/New/Inside.mcf")));
    // Games/New may become Games/Games because the name is checked only against the folders beside
    // it inside Games, not against its parent.
    EXPECT_EQ(Run("macros folder rename Games/New Games").nStatus, 0); // no sibling of that name
    EXPECT_TRUE(fs::exists(Mac("Games/Games/Inside.mcf")));
    // Deleting the folder removes its subfolder and the macro file inside it.
    Ok("macros folder delete Games");
    EXPECT_FALSE(fs::exists(Mac("Games")));
}

TEST_F(MacroEditCommandsTest, AMacroAKeyPlaysCannotBeDeleted) {
    // Both macros are later bound by lower-case name, one at the top level and one inside folder
    // F, so both the macro delete and the folder delete meet a bound macro.
    const std::string strId = NewId("macros new Bound");
    Ok("macros folder new F");
    const std::string strInner = NewId("macros new Inner --folder F");
    Ok("mouse key 4 macro --macro bound");
    Ok("mouse key 5 macro --macro inner");
    // The folder delete gets the same message because a macro inside F is bound.
    for (const std::string& strArgs :
         {"macros delete " + strId, std::string("macros folder delete F")}) {
        const CRunResult r = Run(strArgs);
        EXPECT_EQ(r.nStatus, 1) << strArgs;
        EXPECT_NE(r.strErr.find("This macro is assigned to a key and cannot be deleted."),
                  std::string::npos)
            << r.strErr;
    }
    EXPECT_TRUE(fs::exists(Mac("Bound.mcf")));
    EXPECT_TRUE(fs::exists(Mac("F/Inner.mcf")));
    // The refused delete keeps the macro in the list too, not only its file on disk.
    EXPECT_NE(Ok("macros list").strOut.find(strId), std::string::npos);

    // Unbound, they go.
    Ok("mouse key 4 middle");
    Ok("mouse key 5 middle");
    Ok("macros delete " + strId);
    Ok("macros folder delete F");
    EXPECT_FALSE(fs::exists(Mac("Bound.mcf")));
    EXPECT_FALSE(fs::exists(Mac("F")));
    // Deleting the folder also drops the macro that was inside it from the list.
    const std::string strList = Ok("macros list").strOut;
    EXPECT_EQ(strList.find(strId), std::string::npos);
    EXPECT_EQ(strList.find(strInner), std::string::npos);
}

TEST_F(MacroEditCommandsTest, BulletsAreTheGeneratorsBullets) {
    // Each case pairs options with the BulletRequest they should become, the file made and the
    // event count printed; the counts are twice the shots for the non-continuous cases (56 gives
    // 112, 3 gives 6) and shots plus one for the continuous one (85 gives 86), and Pull.v1 is
    // saved as Pull.mcb, the part after the dot dropped.
    struct {
        const char* pszArgs;
        BulletRequest req;
        const char* pszFile;
        int nEvents;
    } aCases[] = {
        {"bullets new Burst --shots 56 --hold 30 --delay 25 --pull 6",
         {56, 30, 25, 6, false},
         "Burst.mcb",
         112},
        {"bullets new Spray --shots 85 --continuous --pull 4",
         {85, 0, 0, 4, true},
         "Spray.mcb",
         86},
        {"bullets new Pull.v1 --shots 3 --pull -2 --delay 0", {3, 0, 0, -2, false}, "Pull.mcb", 6},
    };
    for (const auto& c : aCases) {
        const CRunResult r = Ok(c.pszArgs);
        ASSERT_EQ(r.nStatus, 0);
        const auto j = nlohmann::json::parse(r.strOut);
        EXPECT_EQ(j["nEvents"], c.nEvents) << c.pszArgs;
        StMacro got{};
        // The file is read back with ReadMacroFile, and got.dwId is then handed to MakeBullet so
        // that both macros carry the same id and their event arrays can be compared raw.
        ASSERT_EQ(ReadMacroFile(BMac(c.pszFile), EMacroForm::PlainAllowed, 0x7F, got),
                  EMacroRead::Ok)
            << c.pszFile;
        BulletRequest req = c.req;
        // The expected macro is built by normalising the same request and generating from it, so
        // the file must match what the generator makes from these options.
        NormaliseBulletRequest(req);
        StMacro want{};
        EXPECT_EQ(MakeBullet(req, u"x", got.dwId, want), c.nEvents);
        // memcmp covers the whole Events array, unused entries included; both StMacro values start
        // from {}, so an event past the last expected one fails the check.
        EXPECT_EQ(std::memcmp(got.Events, want.Events, sizeof want.Events), 0) << c.pszArgs;
        // A bullet file holds BULLET_FIRE_BUTTON in its bAutoDelay field.
        EXPECT_EQ(got.bAutoDelay, BULLET_FIRE_BUTTON);
        const std::string strShown = Ok("bullets show " + j["dwId"].get<std::string>()).strOut;
        EXPECT_EQ(nlohmann::json::parse(strShown)["dwId"], j["dwId"]);
    }
    // burst collides with the Burst made above, so bullet names are compared ignoring letter case
    // as well.
    EXPECT_EQ(Run("bullets new burst --shots 2").nStatus, 1); // the name exists
    EXPECT_EQ(Run("bullets new None --shots 0").nStatus, 1);
    EXPECT_FALSE(fs::exists(BMac("None.mcb")));
    // More shots than a bullet holds are refused, not cut.
    const CRunResult rCut = Run("bullets new Cut --shots 90 --pull 4");
    EXPECT_EQ(rCut.nStatus, 1);
    // The upper bound in the message is the 56 shots the Burst case used.
    EXPECT_NE(rCut.strErr.find("1 to 56 shots"), std::string::npos) << rCut.strErr;
    EXPECT_FALSE(fs::exists(BMac("Cut.mcb")));

    // Bound to a mouse button as a bullet key, a bullet stays; rename keeps its id.
    const std::string strId =
        nlohmann::json::parse(Ok("bullets new Bound --shots 2").strOut)["dwId"];
    // A bullet is bound through a gun-preset button of mode 2, found by lower-case name.
    Ok("mouse key 5 gun-preset --mode 2 --bullet bound");
    EXPECT_EQ(Run("bullets delete " + strId).nStatus, 1);
    EXPECT_TRUE(fs::exists(BMac("Bound.mcb")));
    // The rename keeps strId, so the refused show and the later delete still find the bullet by
    // that id.
    Ok("bullets rename " + strId + " Held");
    EXPECT_TRUE(fs::exists(BMac("Held.mcb")));
    EXPECT_EQ(Run("macros show " + strId + " --text").nStatus, 1); // bullets have no text
    // Giving button 5 of mode 2 the middle function frees the bullet; only then does the delete
    // succeed and Held.mcb go.
    Ok("mouse key 5 --mode 2 middle");
    Ok("bullets delete " + strId);
    EXPECT_FALSE(fs::exists(BMac("Held.mcb")));
}

} // namespace
