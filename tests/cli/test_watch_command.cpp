// velkinctl watch on the simulated devices, as a user runs it: one JSON object a line, and
// it ends cleanly on SIGTERM, SIGINT and when the reader of its output goes away.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <cstdio>
#include <sstream>

#include "support/TestDirs.h"

namespace {

class WatchCommandTest : public ::testing::Test {
protected:
    std::string Args() const {
        return "--program-dir " VELKIN_BINARY_DIR "/bin --data-dir " + m_data.Path() +
               " --simulate watch";
    }
    static std::vector<nlohmann::json> Lines(const std::string& str) {
        std::vector<nlohmann::json> v;
        std::istringstream is(str);
        for (std::string strLine; std::getline(is, strLine);)
            if (!strLine.empty() && strLine[0] == '{')
                v.push_back(nlohmann::json::parse(strLine));
        return v;
    }
    // What a shell script prints (bounded: the script's own loops end).
    static std::string Shell(const std::string& strScript) {
        std::string str;
        FILE* p = popen(strScript.c_str(), "r");
        if (!p)
            return str;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            str.append(buf, n);
        pclose(p);
        return str;
    }
    CTempDir m_data;
};

TEST_F(WatchCommandTest, ReportsTheDevicesAndEndsWhenItsReaderGoesAway) {
    const auto t0 = std::chrono::steady_clock::now();
    // head takes two lines and ends; the watch must notice and end too, or the pipe (and
    // this test) would wait for the time limit.
    const std::string strOut = Shell("timeout 60 " VELKIN_BINARY_DIR "/bin/velkinctl " + Args() +
                                     " </dev/null | head -n 2");
    const auto nSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - t0)
            .count();
    EXPECT_LT(nSeconds, 30);
    const auto v = Lines(strOut);
    ASSERT_EQ(v.size(), 2u) << strOut;
    for (const auto& j : v) {
        EXPECT_EQ(j["event"], "present");
        EXPECT_EQ(j["node"].get<std::string>().rfind("sim/", 0), 0u) << j;
    }
}

TEST_F(WatchCommandTest, SignalsEndItWithStatusZero) {
    for (const char* pszSignal : {"TERM", "INT"}) {
        // Once the first line is out the watch takes its signals; the shell then sends one
        // and prints the watch's exit status.
        // A file of its own per signal: the earlier one's lines must not stand for this one's.
        const std::string strOut = m_data.Path() + "watch-" + pszSignal + ".out";
        const std::string strScript =
            VELKIN_BINARY_DIR "/bin/velkinctl " + Args() + " >" + strOut + " 2>&1 & p=$!; " +
            "i=0; while [ ! -s " + strOut + " ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); " +
            "done; kill -" + pszSignal + " $p; wait $p; echo status=$?; cat " + strOut;
        const std::string strAll = Shell(strScript);
        EXPECT_NE(strAll.find("status=0\n"), std::string::npos) << pszSignal << strAll;
        EXPECT_FALSE(Lines(strAll).empty()) << pszSignal << strAll;
    }
}

} // namespace
