// What velkinctl watch prints while the program runs: the program's session changes and its
// devices coming and going, one JSON object a line.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/WatchFeed.h"
#include "session/SessionFixture.h"

namespace {

using nlohmann::json;

class WatchFeedTest : public SessionTest {
protected:
    std::vector<json> m_vLines;
    std::function<void(const std::string&)> Collect() {
        return [this](const std::string& s) {
            EXPECT_EQ(s.find('\n'), std::string::npos) << s; // one object, one line
            m_vLines.push_back(json::parse(s));
        };
    }
    std::vector<std::string> Events() const {
        std::vector<std::string> v;
        for (const json& j : m_vLines)
            v.push_back(j["event"].get<std::string>());
        return v;
    }
};

TEST_F(WatchFeedTest, DevicesTheMouseKeySetsAndProfilesBecomeLines) {
    S().LoadProfiles();
    AddModels(true);
    CWatchFeed feed(S(), Collect());
    feed.Start();
    ASSERT_EQ(Events(), std::vector<std::string>({"present", "present", "present", "profile"}));
    EXPECT_EQ(m_vLines[0]["family"], "8948");
    EXPECT_EQ(m_vLines[1]["family"], "816");
    EXPECT_EQ(m_vLines[2]["family"], "pad");
    EXPECT_EQ(m_vLines[3]["name"], Name(S().Current()));
    EXPECT_EQ(m_vLines[3]["source"], "program");

    // The mouse's own buttons, as the program follows them.
    m_vLines.clear();
    S().SetDevMode(2);
    S().SetDpiLevel(1, 3);
    S().SwitchKeySet(1);
    ASSERT_GE(m_vLines.size(), 3u);
    EXPECT_EQ(m_vLines[0], json({{"event", "mouse"}, {"source", "program"}, {"mode", 2},
                                 {"level", 1}}));
    EXPECT_EQ(m_vLines[1]["event"], "mouse");
    EXPECT_EQ(m_vLines[1]["level"], 4);
    EXPECT_EQ(m_vLines.back(), json({{"event", "keyset"}, {"source", "program"}, {"keySet", 1}}));

    // A new profile (the window's or a velkinctl's): the list and the current one.
    m_vLines.clear();
    m_ui.dqNames.push_back("Xavier");
    ASSERT_NE(S().NewProfile(m_ui), nullptr);
    ASSERT_FALSE(m_vLines.empty());
    EXPECT_EQ(m_vLines.back()["name"], "Xavier");

    // The mouse goes away and comes back.
    m_vLines.clear();
    feed.PollDevices();
    EXPECT_TRUE(m_vLines.empty());
    S().Dev(FAMILY_MOUSE)->Drv()->ClearHandle();
    feed.PollDevices();
    ASSERT_EQ(m_vLines.size(), 1u);
    EXPECT_EQ(m_vLines[0], json({{"event", "left"}, {"family", "8948"}, {"source", "program"}}));
    ASSERT_EQ(S().Dev(FAMILY_MOUSE)->Drv()->FindDev(), 1);
    feed.PollDevices();
    ASSERT_EQ(m_vLines.size(), 2u);
    EXPECT_EQ(m_vLines[1]["event"], "arrived");
}

TEST_F(WatchFeedTest, NothingIsHeardOnceTheFeedIsGone) {
    S().LoadProfiles();
    AddModels(true);
    {
        CWatchFeed feed(S(), Collect());
        feed.Start();
    }
    m_vLines.clear();
    S().SetDevMode(3); // would crash or print if the feed still listened
    EXPECT_TRUE(m_vLines.empty());
}

TEST(WatchRequest, OnlyTheBareWatchCommandIsAFeed) {
    EXPECT_TRUE(IsWatchRequest({"watch"}));
    EXPECT_FALSE(IsWatchRequest({"watch", "--help"}));
    EXPECT_FALSE(IsWatchRequest({"devices"}));
    EXPECT_FALSE(IsWatchRequest({}));
}

} // namespace
