/*
 * Tests the pause menu: the delayed stop of time and sound, resuming, the Escape key and the two
 * ways out of a level. Each test starts in a loaded level with the panel hidden, pauses and steps
 * the engine past or short of the delay of 1.05 s. Time scale and listener volume are global, so
 * they are put back after each test.
 */
#include "Scripts/Settings/PauseMenu.h"
#include "Platform/Audio/AudioListener.h"
#include "Platform/GameObject.h"
#include "Platform/Input/Input.h"
#include "Platform/SceneLoader.h"
#include "Platform/Time.h"
#include "Tests/Scripts/Flow/MenuSupport.h"

#include <gtest/gtest.h>

using namespace rw;
using namespace rw::test;

namespace {

struct PauseTest : ::testing::Test {
    void SetUp() override {
        world.engine.scenes().LoadScene("Level1");
        // The level has to be in place before the menu is created, or the menu would go away with
        // the previous scene.
        world.engine.Step(frame);
        pause = &GameObject::Create("PauseMenu").AddComponent<PauseMenu>();
        pause->PauseMenuPanel = &GameObject::Create("Panel");
        pause->PauseMenuPanel->SetActive(false);
        world.engine.Step(frame);
    }
    void TearDown() override {
        RunNormally();
        Input::Reset();
    }
    static void RunNormally() {
        Time::SetTimeScale(1);
        AudioListener::SetVolume(1);
    }
    // Leaves from a full stop, so the checks show that the way out itself restores time and sound
    // before any further step.
    void StopThenLeave(void (PauseMenu::*leave)()) {
        pause->PauseGame();
        StepFor(world.engine, 1.1);
        ASSERT_TRUE(Stopped());
        (pause->*leave)();
        EXPECT_EQ(Time::timeScale(), 1);
        EXPECT_EQ(AudioListener::volume(), 1);
    }
    // Compares with a small limit because the menu stops time at its own StoppedTimeScale
    // constant, not at a value this helper assumes.
    bool Stopped() const { return Time::timeScale() < 0.001f; }
    static constexpr float frame = 1.0f / 60;
    // Declared before the world, whose constructor needs this directory; members are also
    // destroyed in reverse order, so the directory outlives the world.
    MenuScenes scenes;
    World world{scenes.dir.path()};
    PauseMenu* pause = nullptr;
};

TEST_F(PauseTest, PauseShowsThePanelAndStopsTimeAfterOnePointZeroFiveSeconds) {
    pause->PauseGame();
    EXPECT_TRUE(pause->PauseMenuPanel->activeSelf());
    StepFor(world.engine, 1.0);
    EXPECT_EQ(Time::timeScale(), 1); // the game goes on under the panel
    EXPECT_EQ(AudioListener::volume(), 1);
    StepFor(world.engine, 0.1);
    EXPECT_FLOAT_EQ(Time::timeScale(), PauseMenu::StoppedTimeScale);
    EXPECT_EQ(AudioListener::volume(), 0);

    pause->ResumeGame();
    EXPECT_FALSE(pause->PauseMenuPanel->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(AudioListener::volume(), 1);
}

TEST_F(PauseTest, AQuickResumeWithdrawsThePendingStop) {
    pause->PauseGame();
    StepFor(world.engine, 0.5);
    pause->ResumeGame();
    // Reaches 2.5 s in all, well past the moment at which the withdrawn stop was due.
    StepFor(world.engine, 2.0);
    EXPECT_FALSE(Stopped());
    EXPECT_EQ(AudioListener::volume(), 1);
}

TEST_F(PauseTest, EscapeOpensThePauseAndResumesFromIt) {
    // Press and release each get an input frame and a step of their own, so the next tap counts as
    // a new press.
    const auto tap = [&] {
        Input::BeginFrame();
        Input::PressKey(Key::Escape);
        world.engine.Step(frame);
        Input::BeginFrame();
        Input::ReleaseKey(Key::Escape);
        world.engine.Step(frame);
    };
    tap();
    EXPECT_TRUE(pause->PauseMenuPanel->activeSelf());
    tap();
    EXPECT_FALSE(pause->PauseMenuPanel->activeSelf());
}

TEST_F(PauseTest, RestartGoesThroughTheLoadingSceneWithTimeAndSoundRunning) {
    StopThenLeave(&PauseMenu::RestartGame);
    EXPECT_EQ(pause->scene, "Level1");
    EXPECT_EQ(SceneLoader::Instance().targetScene(), "Level1");
}

TEST_F(PauseTest, MainMenuLoadsTheMenuDirectlyWithTimeAndSoundRunning) {
    StopThenLeave(&PauseMenu::MainMenu);
    // Unlike a restart, this does not use the scene loader, and the menu is active one step later.
    EXPECT_FALSE(SceneLoader::Instance().loading());
    world.engine.Step(frame);
    EXPECT_EQ(world.engine.scenes().activeScene(), "Menu");
}

} // namespace
