// The program's command line as a user meets it: --help and --version answer without a
// display, an unknown option ends with status 2 before any window, Qt's own options pass.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "support/TestDirs.h"

namespace {

struct CProgramRun {
    bool bFinished = false;
    int nStatus = -1;
    QString strOut, strErr;
};

// Runs the built program. bNoDisplay: no display at all and the X11 platform, so a run that
// started Qt would fail rather than quietly use an offscreen one.
CProgramRun RunVelkin(const QStringList& vArgs, bool bNoDisplay) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.insert("QT_QPA_PLATFORM", bNoDisplay ? "xcb" : "offscreen");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VELKIN_BINARY_DIR "/bin/velkin"), vArgs);
    CProgramRun r;
    if (!p.waitForStarted(5000))
        return r;
    r.bFinished = p.waitForFinished(15000);
    if (!r.bFinished) {
        p.kill();
        p.waitForFinished(3000);
        return r;
    }
    r.nStatus = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.strOut = QString::fromUtf8(p.readAllStandardOutput());
    r.strErr = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString ProjectVersion() {
    std::ifstream f(VELKIN_SOURCE_DIR "/CMakeLists.txt");
    std::stringstream ss;
    ss << f.rdbuf();
    QRegularExpressionMatch m = QRegularExpression(R"(project\(velkin VERSION ([0-9.]+))")
                                    .match(QString::fromStdString(ss.str()));
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

TEST(ProgramOptions, HelpListsTheOptionsWithoutADisplay) {
    for (const char* pszHelp : {"--help", "-h"}) {
        SCOPED_TRACE(pszHelp);
        // Given among other options, Qt's included: help still wins.
        CProgramRun r = RunVelkin({"-platform", "xcb", "--simulate", pszHelp}, true);
        ASSERT_TRUE(r.bFinished);
        EXPECT_EQ(r.nStatus, 0) << r.strErr.toStdString();
        for (const char* pszOption : {"--simulate[=FILE]", "--quit-after-first-paint",
                                      "--preview=SPEC", "--widget-gallery", "--version", "--help"})
            EXPECT_TRUE(r.strOut.contains(pszOption)) << pszOption;
        EXPECT_TRUE(r.strErr.isEmpty()) << r.strErr.toStdString();
    }
}

TEST(ProgramOptions, VersionIsTheProjectVersion) {
    const QString strVersion = ProjectVersion();
    ASSERT_FALSE(strVersion.isEmpty());
    CProgramRun r = RunVelkin({"--version"}, true);
    ASSERT_TRUE(r.bFinished);
    EXPECT_EQ(r.nStatus, 0) << r.strErr.toStdString();
    EXPECT_EQ(r.strOut, "velkin " + strVersion + "\n");
}

TEST(ProgramOptions, UnknownArgumentsEndWithStatusTwo) {
    struct Case {
        QStringList vArgs;
        const char* pszSays;
    } aCases[] = {
        {{"--frobnicate"}, "velkin: unknown option --frobnicate"},
        // Qt takes its own options first; only what is left is the program's to judge.
        {{"-platform", "offscreen", "--simulate", "--frobnicate"},
         "velkin: unknown option --frobnicate"},
        {{"extra"}, "velkin: unexpected argument extra"},
        {{"--simulate="}, "velkin: --simulate= needs a file name"},
        {{"--grab", "x.png"}, "velkin: --grab works only with --widget-gallery"},
        {{"--preview=wave"}, "velkin: --preview: unknown item 'wave'"},
        {{"--preview=0,speed=5"}, "velkin: --preview: speed needs 1, 2 or 3, not '5'"},
        {{"--preview="}, "velkin: --preview: no effect given"},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.vArgs.join(' ').toStdString());
        CProgramRun r = RunVelkin(c.vArgs, false);
        ASSERT_TRUE(r.bFinished) << "the program must end without opening its window";
        EXPECT_EQ(r.nStatus, 2);
        EXPECT_TRUE(r.strErr.contains(c.pszSays)) << r.strErr.toStdString();
        EXPECT_TRUE(r.strErr.contains("velkin --help")) << r.strErr.toStdString();
    }
}

// A window whose skin background does not load cannot be built: the program says so on its
// error output (and in the platform's box) and ends with status 1, never 0 as if the user had
// closed it.
TEST(ProgramOptions, ASkinThatDoesNotLoadEndsWithStatusOne) {
    CTempDir prog, home;
    std::filesystem::copy_file(VELKIN_BINARY_DIR "/bin/velkin", prog.Path() + "velkin");
    std::filesystem::permissions(prog.Path() + "velkin", std::filesystem::perms::owner_all);
    std::filesystem::copy(VELKIN_BINARY_DIR "/bin/skins", prog.Path() + "skins",
                          std::filesystem::copy_options::recursive);
    prog.Write("cfg.ini", "[OPT]\nappdir=SK\nMacProtocol=1\nSuwnd=1\nTrayIcon=0\n");
    prog.Write("text.xml", "<r><config><tc_mutex>VELKIN_SKIN_TEST_" + std::to_string(getpid()) +
                               "</tc_mutex></config></r>");
    home.Write("Desktop/.keep", "");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", QString::fromStdString(home.Path()));
    env.insert("XDG_DATA_HOME", QString::fromStdString(home.Path() + "data"));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(home.Path() + "config"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("DISPLAY");
    const std::string strMain = prog.Path() + "skins/main_nr.png";
    const std::string strGood = prog.Read("skins/main_nr.png");

    struct Case {
        const char* pszName;
        std::string strContent; // empty: the file is removed
        int nStatus;
        const char* pszReason; // what the error output says; null: nothing
    } cases[] = {
        {"intact", strGood, 0, nullptr},
        {"missing", "", 1, "it is missing"},
        {"cut short", strGood.substr(0, strGood.size() / 2), 1, "it is cut short"},
        {"no PNG", "GIF89a not a picture", 1, "it is not a PNG image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        std::filesystem::remove(strMain);
        if (!c.strContent.empty())
            prog.Write("skins/main_nr.png", c.strContent);
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QString::fromStdString(prog.Path() + "velkin"), {"--quit-after-first-paint"});
        ASSERT_TRUE(p.waitForStarted(5000));
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished(3000);
            FAIL() << "the program did not end";
        }
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), c.nStatus);
        const std::string strErr = QString::fromUtf8(p.readAllStandardError()).toStdString();
        if (c.pszReason) {
            EXPECT_NE(strErr.find("[Error] Load skins failed: " + strMain +
                                  " cannot be loaded: " + c.pszReason),
                      std::string::npos)
                << strErr;
        }
    }
}
