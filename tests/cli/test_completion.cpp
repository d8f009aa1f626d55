// Shell completion: `velkinctl __complete WORD...` names the candidates for the last word
// from the command tree and the demo installation, and the scripts the package installs
// ask it (checked by running bash's own completion machinery on the bash script).
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "support/RunVelkinctl.h"
#include "support/TestDirs.h"

namespace {

std::vector<std::string> Lines(const std::string& s) {
    std::vector<std::string> v;
    std::istringstream is(s);
    for (std::string strLine; std::getline(is, strLine);)
        v.push_back(strLine);
    return v;
}

class CCompletionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RunVelkinctl(Dirs() + "profiles new 'Night Shift'").nStatus, 0);
    }
    std::string Dirs() const { return "--data-dir " + m_data.Path() + " "; }
    std::vector<std::string> Complete(const std::string& strWords) {
        const CRunResult r = RunVelkinctl("__complete " + Dirs() + strWords);
        EXPECT_EQ(r.nStatus, 0) << strWords;
        return Lines(r.strOut);
    }
    CTempDir m_data;
};

TEST_F(CCompletionTest, CandidatesComeFromTheCommandTreeAndTheInstallation) {
    struct Case {
        const char* pszWords; // the last word is the one completed
        std::vector<std::string> vHas;
        std::vector<std::string> vNot;
    };
    const Case aCases[] = {
        {"''", {"profiles", "devices", "udev-rules", "keyboard"}, {"__complete", "--help"}},
        {"prof", {"profiles"}, {"devices"}},
        {"profiles ''", {"list", "show", "rename"}, {"profiles"}},
        {"profiles show ''", {"Night Shift", "Profile 1"}, {"list"}},
        {"profiles show Ni", {"Night Shift"}, {"Profile 1"}},
        {"apply --family ''", {"mouse", "keyboard", "pad"}, {"--flags"}},
        {"apply --", {"--family", "--profile", "--data-dir"}, {"mouse"}},
        {"apply --profile N", {"Night Shift"}, {}},
        {"keyboard light ''", {"Static", "Per-key colors"}, {"Off"}},
        {"pad light ''", {"Rainbow ring", "Off"}, {"Per-key colors"}},
        {"mouse light ''", {"Wave", "Off"}, {"Rainbow ring", "Per-key colors"}},
        {"udev-rules --via ''", {"pkexec", "sudo"}, {}},
        // A word that is the value of an option is not taken for a command.
        {"--trace devices ''", {"profiles"}, {"list"}},
        // A file name is the shell's to complete.
        {"profiles import ''", {}, {"Night Shift", "list"}},
    };
    for (const Case& c : aCases) {
        const std::vector<std::string> v = Complete(c.pszWords);
        for (const std::string& s : c.vHas) {
            EXPECT_NE(std::find(v.begin(), v.end(), s), v.end()) << c.pszWords << ": " << s;
        }
        for (const std::string& s : c.vNot) {
            EXPECT_EQ(std::find(v.begin(), v.end(), s), v.end()) << c.pszWords << ": " << s;
        }
    }
}

TEST_F(CCompletionTest, BashScriptOffersVelkinctlsCandidates) {
    const CRunResult r = RunVelkinctl("completion bash");
    ASSERT_EQ(r.nStatus, 0);
    const std::string strScript = m_data.Write("velkinctl.bash", r.strOut);
    // What bash's completion would offer after "velkinctl <dirs> profiles show N".
    const std::string strCmd =
        std::string("bash -c 'source ") + strScript +
        "; COMP_WORDS=(" VELKIN_BINARY_DIR "/bin/velkinctl --data-dir " + m_data.Path() +
        " profiles show N); COMP_CWORD=5; _velkinctl; printf \"%s\\n\" \"${COMPREPLY[@]}\"'";
    FILE* p = popen(strCmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string strOut;
    char sz[256];
    while (fgets(sz, sizeof sz, p))
        strOut += sz;
    EXPECT_EQ(pclose(p), 0);
    EXPECT_EQ(strOut, "Night\\ Shift\n");

    for (const char* psz : {"zsh", "fish"}) {
        const CRunResult rs = RunVelkinctl(std::string("completion ") + psz);
        EXPECT_EQ(rs.nStatus, 0);
        EXPECT_NE(rs.strOut.find("__complete"), std::string::npos) << psz;
    }
    EXPECT_EQ(RunVelkinctl("completion tcsh").nStatus, 2);
}

} // namespace
