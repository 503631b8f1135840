/*
 * Checks which event names the sender hands to the analytics service, and when it hands over none.
 * The fixture makes its own service the global one and steps a small world so that components
 * start; the tests then call the sender and read back the service's events and the captured log.
 * For an event to be recorded, the service's check must be complete and the sender started by an
 * engine step; the log line is written either way.
 */
#include "Scripts/Analytics/FireAnalytics.h"
#include "Platform/Analytics/AnalyticsService.h"
#include "Platform/Debug.h"
#include "Platform/GameObject.h"
#include "Platform/PrefsStore.h"
#include "Scripts/Analytics/triggerFirstLevelAnalytics.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace rw;
using namespace rw::test;

namespace {

struct FireAnalyticsTest : ::testing::Test {
    FireAnalyticsTest() { AnalyticsService::Use(&service); }
    // The body runs before the members are destroyed, and `service` goes before `world`, so the
    // global pointer is cleared while the service still exists and the world's objects are torn
    // down with none in use.
    ~FireAnalyticsTest() override { AnalyticsService::Use(nullptr); }
    // A sender whose service has checked already, so that it is ready once it starts.
    FireAnalytics& Ready() {
        // The wait comes before the step because the sender takes up the check's result when it
        // starts; with the check done, one frame is enough for tallyInitialized to hold.
        EXPECT_TRUE(service.WaitForCheck(std::chrono::seconds(30)));
        auto& sender = GameObject::Create("FireAnalytics").AddComponent<FireAnalytics>();
        world.engine.Step(1.0f / 60);
        EXPECT_TRUE(sender.tallyInitialized());
        return sender;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const AnalyticsEvent& e : service.Events()) names.push_back(e.name);
        return names;
    }
    World world;
    AnalyticsService service{{}};
};

TEST_F(FireAnalyticsTest, LevelEventsNameTheModeAndItsFinishedLevels) {
    struct Case {
        int mode, finished;
        const char *start, *finish;
    };
    // A minus sign becomes an underscore in the event names: mode -1 with 3 finished levels gives
    // Start_Mode_1_Level3, then Mode_1_Level3.
    const Case cases[] = {
        {0, 2, "Start_Mode0_Level2", "Mode0_Level2"},    {0, 5, "Start_Mode0_Level5", "Mode0_Level5"},
        {2, 0, "Start_Mode2_Level0", "Mode2_Level0"},    {-1, 3, "Start_Mode_1_Level3", "Mode_1_Level3"},
        {-2, 0, "Start_Mode_2_Level0", "Mode_2_Level0"}, {-3, 0, "Start_Mode_3_Level0", "Mode_3_Level0"}};
    FireAnalytics& sender = Ready();
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        PrefsStore::SetInt("GameplayType", c.mode);
        // The key keeps the minus sign, as in "-1_LevelFinished". One sender serves all the cases,
        // so it has to read both values anew at each call.
        PrefsStore::SetInt(std::to_string(c.mode) + "_LevelFinished", c.finished);
        LogCapture log;
        sender.LogCurrentLevelStart();
        sender.LogCurrentLevel();
        EXPECT_TRUE(log.Contains(c.start));
        EXPECT_TRUE(log.Contains(c.finish));
        expected.insert(expected.end(), {c.start, c.finish});
    }
    EXPECT_EQ(Names(), expected);
}

TEST_F(FireAnalyticsTest, ModeAndNamedEventsGoOutUnderTheirNames) {
    FireAnalytics& sender = Ready();
    LogCapture log;
    sender.LogSinglePlayer();
    sender.LogMultiPlayer();
    sender.LogMegaRamp();
    sender.LogBreakGameMode();
    sender.LogParkingGameMode();
    sender.LogByName("Car7");
    GameObject::Create("Lesson").AddComponent<triggerFirstLevelAnalytics>();
    world.engine.Step(1.0f / 60);
    EXPECT_EQ(Names(), (std::vector<std::string>{"SinglePlayer", "MultiPlayer", "MegaRamp", "BreakMode",
                                                 "ParkingMode", "Car7", "FirstLevelStart"}));
    EXPECT_TRUE(log.Contains("Logging Single Player Event"));
    EXPECT_TRUE(log.Contains("Logging Level Event"));
}

TEST_F(FireAnalyticsTest, EventsBeforeTheCheckCompletesWriteOnlyTheirLogLine) {
    auto& sender = GameObject::Create("FireAnalytics").AddComponent<FireAnalytics>();
    EXPECT_EQ(FireAnalytics::instance, &sender);
    EXPECT_EQ(sender.dependencyStatus(), 7);
    LogCapture log;
    sender.LogByName("Menu");
    sender.LogMegaRamp();
    EXPECT_TRUE(log.Contains("Logging Level Event"));
    EXPECT_TRUE(log.Contains("Logging Single Player Event"));
    ASSERT_TRUE(service.WaitForCheck(std::chrono::seconds(30)));
    // Completing the check does not bring the two earlier calls back: neither turns up among the
    // events.
    EXPECT_TRUE(service.Events().empty());
    world.engine.Step(1.0f / 60); // it starts: the check reports at once
    EXPECT_EQ(sender.dependencyStatus(), 0);
    EXPECT_TRUE(log.Contains("Enabling data collection."));
}

TEST_F(FireAnalyticsTest, AnUnavailableServiceLogsWhyAndDropsEveryEvent) {
    TempDir dir;
    { std::ofstream(dir / "log.db") << "not a database at all, and long enough to be read as one"; }
    AnalyticsService::Settings settings;
    settings.logFile = dir / "log.db";
    AnalyticsService broken(settings);
    AnalyticsService::Use(&broken);
    // A complete check only means that a result is known, so the wait must succeed even though
    // that result is UnavailableInvalid.
    ASSERT_TRUE(broken.WaitForCheck(std::chrono::seconds(30)));
    LogCapture log;
    auto& sender = GameObject::Create("FireAnalytics").AddComponent<FireAnalytics>();
    world.engine.Step(1.0f / 60);
    EXPECT_EQ(sender.dependencyStatus(), static_cast<int>(DependencyStatus::UnavailableInvalid));
    EXPECT_FALSE(sender.tallyInitialized());
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "Could not resolve all Tally dependencies: UnavailableInvalid"));
    sender.LogByName("Menu");
    EXPECT_TRUE(broken.Events().empty());
}

TEST_F(FireAnalyticsTest, TheSurvivingSenderGoesWithItsEngine) {
    {
        // The fixture's own world outlives this block, so it is the end of the inner one that
        // clears the static instance.
        World other;
        GameObject::Create("FireAnalytics").AddComponent<FireAnalytics>();
        other.engine.Step(1.0f / 60);
        EXPECT_NE(FireAnalytics::instance, nullptr);
    }
    EXPECT_EQ(FireAnalytics::instance, nullptr);
}

} // namespace
