/*
 * Checks how SceneLoader moves from one scene to another by way of a loading scene. A load only
 * takes effect when the engine steps, and the target opens only after allowSceneActivation is set.
 * The fixture records each opened scene in order, starting from Boot.
 */
#include "Platform/GameObject.h"
#include "Platform/SceneLoader.h"
#include "Platform/SceneManager.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

using namespace rw;
using namespace rw::test;

namespace {

struct SceneLoaderTest : ::testing::Test {
    SceneLoaderTest() {
        // Added before the first load so that Boot is recorded too.
        world.engine.scenes().AddLoadedListener([this](const std::string& s) { loaded.push_back(s); });
        world.engine.scenes().LoadScene("Boot");
        world.engine.Step(0.01f);
    }
    World world;
    std::vector<std::string> loaded;
};

TEST_F(SceneLoaderTest, ShowsTheLoadingSceneAndSwitchesOnlyOnceActivationIsAllowed) {
    SceneLoader& loader = SceneLoader::Instance();
    // Set beforehand to show that LoadScene clears it; a value left from an earlier load would
    // skip the wait.
    loader.allowSceneActivation = true;
    loader.LoadScene("Target", "Loading");
    EXPECT_FALSE(loader.allowSceneActivation); // cleared by the load
    EXPECT_EQ(world.engine.scenes().activeScene(), "Boot"); // the caller keeps running until the switch
    world.engine.Step(0.01f);
    EXPECT_EQ(world.engine.scenes().activeScene(), "Loading");
    // A full second passes without a switch: time alone never activates the target.
    StepFor(world.engine, 1.0);
    EXPECT_EQ(world.engine.scenes().activeScene(), "Loading");
    loader.allowSceneActivation = true;
    world.engine.Step(0.01f);
    EXPECT_EQ(world.engine.scenes().activeScene(), "Target");
    EXPECT_FALSE(loader.loading());
    EXPECT_EQ(loaded, (std::vector<std::string>{"Boot", "Loading", "Target"}));
}

TEST_F(SceneLoaderTest, NewLoadAbandonsTheOneInProgress) {
    SceneLoader& loader = SceneLoader::Instance();
    loader.LoadScene("Target", "Loading");
    world.engine.Step(0.01f);
    loader.LoadScene("Other", "Loading");
    loader.allowSceneActivation = true;
    StepFor(world.engine, 0.1);
    EXPECT_EQ(world.engine.scenes().activeScene(), "Other");
    // The second load opens the loading scene again, hence its two entries, and Target never
    // opens.
    EXPECT_EQ(loaded, (std::vector<std::string>{"Boot", "Loading", "Loading", "Other"}));
}

TEST_F(SceneLoaderTest, UnknownTargetIsLoggedAndTheGameStaysPut) {
    LogCapture log;
    SceneLoader::Instance().LoadScene("Level99", "Loading");
    world.engine.Step(0.01f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Scene 'Level99' couldn't be loaded"));
    // The target is checked before the loading scene is shown, so not even that one opens.
    EXPECT_EQ(world.engine.scenes().activeScene(), "Boot");
}

} // namespace
