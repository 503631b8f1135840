#include "Platform/Json.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace fs = std::filesystem;

namespace {

// The committed driving scenes are what the generator makes of Content/Levels.json today.
TEST(GeneratedScenesTest, CommittedScenesAreCurrent) {
    const rw::test::TempDir out;
    const fs::path content = rw::test::GameContent();
    std::string command = ROADWISE_GENERATOR;
    for (const fs::path& argument : {content / "Levels.json", out.path()}) command += " " + argument.string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(out.path())) {
        ++files;
        const fs::path committed = content / "Scenes" / entry.path().filename();
        EXPECT_EQ(rw::ReadTextFile(entry.path()), rw::ReadTextFile(committed))
            << committed << " is out of date: run `cmake --build build --target content`";
    }
    EXPECT_GT(files, 5);
}

} // namespace

#include "Platform/Debug.h"
#include "Platform/PrefsStore.h"
#include "Platform/SceneManager.h"

#include <map>

namespace {

// Every scene of the build order loads and runs for a while without an error line, in each mode
// that opens it.
TEST(GeneratedScenesTest, EverySceneLoadsAndRuns) {
    rw::test::World world(rw::test::GameContent());
    rw::PrefsStore::SetInt("currentSelectedCar", 15);
    const std::map<std::string, int> modes{
        {"GameScene", 2}, {"MegaRampScene", -1}, {"BreakGameScene", -2}, {"ParkingScene", -3}};
    for (const std::string& scene : world.engine.scenes().buildOrder()) {
        rw::PrefsStore::SetInt("GameplayType", modes.contains(scene) ? modes.at(scene) : 0);
        rw::LogCapture log;
        world.engine.scenes().LoadScene(scene);
        world.engine.scenes().FrameEnd();
        EXPECT_EQ(world.engine.scenes().activeScene(), scene);
        rw::test::StepFor(world.engine, 1.0); // the first scenes move on by themselves
        for (const auto& e : log.entries())
            EXPECT_NE(e.level, rw::LogLevel::Error) << scene << ": " << e.message;
    }
}

} // namespace
