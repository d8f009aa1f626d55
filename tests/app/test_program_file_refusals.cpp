// The program started with FIFOs and links to /dev/zero in place of the user's files and the
// simulation file: it starts, paints and ends at once instead of hanging, says which file it
// could not read, keeps the unusable store aside, and clears stale save temporaries.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileLookup.h"
#include "support/TestDirs.h"

namespace {

void PutStandIn(const std::string& strPath, bool bFifo) {
    std::filesystem::create_directories(std::filesystem::path(strPath).parent_path());
    if (bFifo)
        ASSERT_EQ(mkfifo(strPath.c_str(), 0600), 0) << strPath;
    else
        ASSERT_EQ(symlink("/dev/zero", strPath.c_str()), 0) << strPath;
}

} // namespace

TEST(ProgramFileRefusals, StartsAndEndsWithStandInsInTheWay) {
    for (bool bFifo : {true, false}) {
        SCOPED_TRACE(bFifo ? "FIFO" : "/dev/zero");
        CTempDir home;
        const std::string strData = home.Path() + "data/", strUser = strData + "VelkinDemo/";
        const std::string strRun = home.Path() + "run";
        ASSERT_EQ(mkdir(strRun.c_str(), 0700), 0);
        PutStandIn(strUser + "pro.dct", bFifo);
        PutStandIn(strUser + "curid.dct", bFifo);
        PutStandIn(strUser + "keycfg.kyg", bFifo);
        PutStandIn(strUser + "Mac/x.mcf", bFifo);
        PutStandIn(home.Path() + "config/user-dirs.dirs", bFifo);
        PutStandIn(home.Path() + "sim.json", bFifo);
        // A save killed two days ago, and one that may be going on right now.
        const std::string strStale = strUser + "keycfg.kyg.tmp-Ab12Cd",
                          strFresh = strUser + "keycfg.kyg.tmp-Xy34Zw";
        std::ofstream(strStale) << "x";
        std::ofstream(strFresh) << "x";
        const timespec t[2] = {{time(nullptr) - 2 * 86400, 0}, {time(nullptr) - 2 * 86400, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, strStale.c_str(), t, 0), 0);

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", QString::fromStdString(home.Path()));
        env.insert("XDG_DATA_HOME", QString::fromStdString(strData));
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(home.Path() + "config"));
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(strRun));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VELKIN_BINARY_DIR "/bin/velkin"),
                {QString::fromStdString("--simulate=" + home.Path() + "sim.json"),
                 "--quit-after-first-paint"});
        ASSERT_TRUE(p.waitForStarted(5000));
        const bool bFinished = p.waitForFinished(30000);
        if (!bFinished) {
            p.kill();
            p.waitForFinished(3000);
        }
        ASSERT_TRUE(bFinished) << "the program hung";
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        const std::string strErr = QString::fromUtf8(p.readAllStandardError()).toStdString();
        EXPECT_NE(strErr.find("simulation file " + home.Path() + "sim.json: cannot read " +
                              home.Path() + "sim.json: not a regular file"),
                  std::string::npos)
            << strErr;
        // The unusable store was moved aside, and the new one is a regular file.
        bool bKeptAside = false;
        for (const auto& e : std::filesystem::directory_iterator(strUser))
            bKeptAside = bKeptAside || e.path().filename().string().rfind("pro.dct.bad-", 0) == 0;
        EXPECT_TRUE(bKeptAside);
        struct stat st;
        if (lstat((strUser + "pro.dct").c_str(), &st) == 0) {
            EXPECT_TRUE(S_ISREG(st.st_mode));
        }
        EXPECT_FALSE(FileLookup::Exists(strStale));
        EXPECT_TRUE(FileLookup::Exists(strFresh));
    }
}
