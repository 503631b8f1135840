// The game's sounds as the player hears them, through what the mixer mixes (the tests' small sound set
// in place of the game's): the engine, hits, the indicator, the instructor and the pause.

#include "Platform/Audio/AudioListener.h"
#include "Platform/Audio/AudioSource.h"
#include "Platform/GameObject.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/PrefsStore.h"
#include "Platform/Resources.h"
#include "Platform/SceneManager.h"
#include "Platform/Time.h"
#include "Platform/Transform.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleSettings.h"
#include "Scripts/Rules/Warnings.h"
#include "Scripts/Settings/PauseMenu.h"
#include "Scripts/Settings/SettingsChoices.h"
#include "Tests/Platform/PhysicsSupport.h"
#include "Tests/Platform/SoundSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace rw::test {
namespace {

constexpr float PlayFrame = 1.0f / 60;

// The game's car on a wide flat ground, its engine running, its sound heard flat (no listener).
struct CarSound : ::testing::Test {
    void SetUp() override {
        VehicleSettings::Reset();
        MakeGround(3000);
        car = Resources::Instantiate("car15");
        ASSERT_NE(car, nullptr);
        vehicle = car->GetComponent<VehicleController>();
        vehicle->SetCanControl(true);
        vehicle->StartEngine(true);
    }
    void TearDown() override { VehicleSettings::Reset(); }
    void HearTheEngine() { car->transform().Find("EngineSound")->gameObject().SetActive(true); }

    SoundWorld sound{GameContent()};
    GameObject* car = nullptr;
    VehicleController* vehicle = nullptr;
};

TEST_F(CarSound, TheEnginesPitchFollowsTheRevolutionsAndDropsAtAGearChange) {
    HearTheEngine();
    StepFor(sound.world.engine, 0.5, PlayFrame);
    vehicle->throttleInput = 1;
    // Each layer of the tests' engine is a tone of a tenth of the revolutions it was recorded at: at
    // its true pitch the engine sounds at a tenth of its revolutions, whichever layers it mixes.
    std::vector<double> rpm, shifts;
    for (int frame = 0; frame < 600; ++frame) {
        const int gear = vehicle->currentGear();
        sound.world.engine.Step(PlayFrame);
        if (vehicle->currentGear() > gear) shifts.push_back(Time::time());
        rpm.push_back(vehicle->engineRPM());
    }
    const Heard& h = sound.heard;
    const auto rpmAt = [&](double t) { return rpm[static_cast<std::size_t>((t - 0.5) / PlayFrame)]; };
    ASSERT_GE(shifts.size(), 2u) << "first to third gear within 10 s";
    // Rising in first gear, at the revolutions' pitch.
    for (double t = 2.4; t + 0.1 < shifts[0] - 0.1; t += 0.1)
        EXPECT_NEAR(h.Pitch(t, t + 0.1), rpmAt(t + 0.05) / 10, rpmAt(t + 0.05) / 10 * 0.06) << t;
    EXPECT_GT(h.Pitch(shifts[0] - 0.3, shifts[0] - 0.1), h.Pitch(2.3, 2.5) + 150);
    for (const double shift : shifts) {
        const double before = h.Pitch(shift - 0.2, shift);
        // Through the change the pitch does not flare up; then it has dropped to the new gear's.
        for (double t = shift; t < shift + 0.3; t += 0.1)
            EXPECT_LT(h.Pitch(t, t + 0.1), before * 1.04) << "at " << t << ", after the change at " << shift;
        const double after = h.Pitch(shift + 0.4, shift + 0.6);
        EXPECT_LT(after, before * 0.85) << "the change at " << shift;
        EXPECT_NEAR(after, rpmAt(shift + 0.5) / 10, rpmAt(shift + 0.5) / 10 * 0.06);
    }
}

TEST_F(CarSound, AHitIsHeardAndTheHarderItIsTheLouder) {
    std::vector<double> loudness;
    for (const float kmh : {12.0f, 30.0f, 60.0f}) {
        const float x = 40 * static_cast<float>(loudness.size());
        GameObject& wall = MakeBox("Wall", {x, 1, 30}, {8, 2, 1});
        car->transform().SetPosition({x, 0.6f, 20});
        car->transform().SetRotation(Quaternion::identity());
        auto* body = car->GetComponent<Rigidbody>();
        body->SetAngularVelocity(Vector3::zero());
        body->SetVelocity({0, 0, kmh / 3.6f});
        StepFor(sound.world.engine, 0.1, PlayFrame);
        const double before = sound.heard.seconds();
        EXPECT_LT(sound.heard.Loudness(before - 0.1, before), 1e-3) << "quiet on its way to the wall";
        StepFor(sound.world.engine, 3, PlayFrame);
        // The hit comes well within three seconds: the loudest tenth of a second after it started.
        double loudest = 0;
        for (double t = before; t < before + 3; t += 0.1)
            loudest = std::max(loudest, sound.heard.Loudness(t, t + 0.1));
        loudness.push_back(loudest);
        GameObject::Destroy(&wall);
        StepFor(sound.world.engine, 0.5, PlayFrame);
    }
    EXPECT_GT(loudness[0], 0.01);
    EXPECT_GT(loudness[1], loudness[0] * 1.5);
    EXPECT_GT(loudness[2], loudness[1] * 1.3);
}

TEST_F(CarSound, TheIndicatorTicksAtItsRateWhileItIsOnAndStopsWhenItIsOff) {
    StepFor(sound.world.engine, 0.5, PlayFrame);
    vehicle->indicatorsOn = IndicatorsOn::Left;
    StepFor(sound.world.engine, 2, PlayFrame);
    vehicle->indicatorsOn = IndicatorsOn::Off;
    StepFor(sound.world.engine, 1.5, PlayFrame);
    std::vector<double> ticks = sound.heard.Onsets(0.05);
    // The relay ticks as the lamps light up and as they go dark: every quarter of a second.
    ASSERT_GE(ticks.size(), 8u);
    EXPECT_LE(ticks.size(), 9u);
    EXPECT_NEAR(ticks.front(), 0.5, 0.05);
    for (std::size_t i = 1; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i] - ticks[i - 1], 0.25, 0.03) << i;
    EXPECT_LT(ticks.back(), 2.55);
    EXPECT_LT(sound.heard.Loudness(2.6, 4.0), 1e-3);
}

// The first lesson, its sounds heard (the instructor's lines of the tests: the seat-belt warning a
// 300 Hz tone of a second, the seat belt fastened a 500 Hz one of 0.8 s).
struct LessonSound : ::testing::Test {
    void SetUp() override { OpenLesson(); }
    void OpenLesson() {
        sound.world.engine.scenes().LoadScene("Level1");
        sound.world.engine.Step(PlayFrame);
        ASSERT_NE(Warnings::instance, nullptr);
    }
    void TearDown() override {
        Time::SetTimeScale(1);
        AudioListener::SetVolume(1);
    }
    double Now() const { return sound.heard.seconds(); }

    SoundWorld sound{GameContent()};
};

TEST_F(LessonSound, ARulePopupsLineIsSpokenOnceAndNotWithTheVoiceOff) {
    for (const bool voiceOn : {true, false}) {
        SettingsChoices::SetInstructorVoiceOn(voiceOn);
        OpenLesson();
        const double shown = Now();
        Warnings::instance->CheckSeatBelt(); // the belt is not fastened: the warning shows for 3 s
        StepFor(sound.world.engine, 3, PlayFrame);
        const Heard& h = sound.heard;
        if (voiceOn) {
            EXPECT_GT(h.Tone(shown + 0.4, shown + 1.3, 300), 0.2) << "spoken once the warning has shown";
            EXPECT_LT(h.Tone(shown, shown + 0.3, 300), 0.02) << "after the stinger";
        } else {
            EXPECT_LT(h.Tone(shown, shown + 3, 300), 0.02) << "the voice is off";
        }
        EXPECT_LT(h.Tone(shown + 1.5, shown + 3, 300), 0.02) << "and not again while the popup shows";
    }
}

TEST_F(LessonSound, TheInstructorNeverTalksOverHimselfTheLatestRuleFirst) {
    GameObject* warning = Warnings::instance->Popup("seatBelt", Verdict::Failure);
    GameObject* fastened = Warnings::instance->Popup("seatBelt", Verdict::Pass);
    ASSERT_TRUE(warning && fastened);
    // Both popups show at once: the later one is spoken first, then the earlier one, still showing.
    const double shown = Now();
    warning->SetActive(true);
    fastened->SetActive(true);
    StepFor(sound.world.engine, 2.5, PlayFrame);
    const Heard& h = sound.heard;
    EXPECT_GT(h.Tone(shown + 0.4, shown + 1.1, 500), 0.2);
    EXPECT_LT(h.Tone(shown + 0.4, shown + 1.1, 300), 0.02);
    EXPECT_GT(h.Tone(shown + 1.3, shown + 2.1, 300), 0.2);
    EXPECT_LT(h.Tone(shown + 1.3, shown + 2.1, 500), 0.02);
    // A line whose popup has gone before its turn is dropped.
    warning->SetActive(false);
    fastened->SetActive(false);
    StepFor(sound.world.engine, 0.5, PlayFrame);
    const double again = Now();
    warning->SetActive(true);
    fastened->SetActive(true);
    StepFor(sound.world.engine, 0.5, PlayFrame);
    warning->SetActive(false);
    StepFor(sound.world.engine, 2, PlayFrame);
    EXPECT_GT(h.Tone(again + 0.4, again + 1.1, 500), 0.2);
    EXPECT_LT(h.Tone(again + 0.4, again + 2.5, 300), 0.02);
}

TEST_F(LessonSound, ThePauseSilencesAndTheResumeRestores) {
    auto* pause = GameObject::FindObjectOfType<PauseMenu>();
    ASSERT_NE(pause, nullptr);
    auto& tone = GameObject::Create("Tone").AddComponent<AudioSource>();
    tone.clip = "world/tone";
    tone.Play();
    StepFor(sound.world.engine, 0.5, PlayFrame);
    const double paused = Now();
    pause->PauseGame();
    StepFor(sound.world.engine, 1.5, PlayFrame);
    const double resumed = Now();
    pause->ResumeGame();
    StepFor(sound.world.engine, 0.5, PlayFrame);
    const Heard& h = sound.heard;
    const double playing = h.Tone(paused - 0.4, paused, 1000);
    EXPECT_GT(playing, 0.3);
    // The game goes on under the panel for 1.05 s, then stops without a sound.
    EXPECT_NEAR(h.Tone(paused, paused + 1.0, 1000), playing, 0.05);
    EXPECT_LT(h.Loudness(paused + 1.1, resumed), 1e-4);
    EXPECT_NEAR(h.Tone(resumed + 0.05, resumed + 0.5, 1000), playing, 0.05);
}

} // namespace
} // namespace rw::test
