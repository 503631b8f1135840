// The mixer and the sound stage, heard through what they mix: clips at their volume and pitch, looping
// or not, from an offset; sources placed round the listener; the pause; sound files that cannot play.

#include "Platform/Audio/AudioListener.h"
#include "Platform/Audio/AudioSource.h"
#include "Platform/Audio/InterfaceSound.h"
#include "Platform/Audio/SoundBank.h"
#include "Platform/Audio/SoundFile.h"
#include "Platform/Audio/WavRecorder.h"
#include "Platform/GameObject.h"
#include "Platform/Transform.h"
#include "Tests/Platform/SoundSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

namespace rw::test {
namespace {

constexpr float MixFrame = 1.0f / 60;

// A source of the clip on a new object at `position`, placed in the world when `placed`.
AudioSource& Source(const std::string& clip, Vector3 position = {}, bool placed = false) {
    GameObject& object = GameObject::Create("Source " + clip);
    object.transform().SetLocalPosition(position);
    auto& source = object.AddComponent<AudioSource>();
    source.playOnAwake = false;
    source.clip = clip;
    source.spatialBlend = placed ? 1.0f : 0.0f;
    return source;
}

TEST(SoundMixer, PlaysAClipAtItsVolumeAndPitchAndStopsAtItsEndUnlessItLoops) {
    struct Case {
        float volume, pitch;
        bool loop;
    };
    for (const Case c : {Case{1, 1, false}, Case{0.5f, 1, false}, Case{1, 2, false}, Case{1, 1, true}}) {
        SoundWorld sound;
        AudioSource& tone = Source("world/tone"); // 1000 Hz for one second, marked as a loop
        tone.volume = c.volume;
        tone.pitch = c.pitch;
        tone.loop = c.loop;
        tone.Play();
        StepFor(sound.world.engine, 0.4, MixFrame);
        EXPECT_NEAR(sound.heard.Pitch(0.1, 0.4), 1000 * c.pitch, 15) << c.pitch;
        EXPECT_NEAR(sound.heard.Loudness(0.1, 0.4), 0.5 / std::sqrt(2.0) * c.volume, 0.03) << c.volume;
        StepFor(sound.world.engine, 2, MixFrame);
        // The index marks the tone as a loop: it goes on whatever the source says.
        EXPECT_GT(sound.heard.Loudness(2.0, 2.4), 0.2 * c.volume);
        EXPECT_TRUE(tone.isPlaying());
    }
}

TEST(SoundMixer, AnEffectThatDoesNotLoopEndsAndTellsItsSource) {
    SoundWorld sound;
    AudioSource& click = Source("ui/click"); // 50 ms
    click.Play();
    StepFor(sound.world.engine, 0.5, MixFrame);
    EXPECT_GT(sound.heard.Loudness(0, 0.05), 0.1);
    EXPECT_LT(sound.heard.Loudness(0.1, 0.5), 1e-4);
    EXPECT_FALSE(click.isPlaying());
}

TEST(SoundMixer, StartsAtTheSourcesTimeIntoTheClip) {
    SoundWorld sound;
    AudioSource& voice = Source("voice/SeatBeltWarning"); // a second of 300 Hz
    voice.time = 0.75f;
    voice.Play();
    StepFor(sound.world.engine, 0.6, MixFrame);
    EXPECT_GT(sound.heard.Loudness(0.02, 0.2), 0.2);
    EXPECT_LT(sound.heard.Loudness(0.3, 0.6), 1e-4) << "a quarter of a second was left to play";
}

TEST(SoundMixer, StreamsMusicInStereoAndLoopsIt) {
    SoundWorld sound;
    AudioSource& music = Source("music/menu"); // 3 s, 440 Hz and 660 Hz
    music.Play();
    StepFor(sound.world.engine, 7, MixFrame);
    for (const double at : {0.5, 3.5, 6.5}) {
        EXPECT_GT(sound.heard.Loudness(at, at + 0.3, 0), 0.1) << at;
        EXPECT_GT(sound.heard.Loudness(at, at + 0.3, 1), 0.1) << at;
    }
    EXPECT_TRUE(music.isPlaying());
}

TEST(SoundMixer, TheInterfacesSoundsAreHeardFlat) {
    SoundWorld sound;
    InterfaceSound::Play("ui/click");
    StepFor(sound.world.engine, 0.2, MixFrame);
    EXPECT_GT(sound.heard.Loudness(0, 0.05, 0), 0.1);
    EXPECT_NEAR(sound.heard.Loudness(0, 0.05, 0), sound.heard.Loudness(0, 0.05, 1), 1e-6);
}

TEST(SoundMixer, APlacedSourceIsHeardOnItsSideAndFainterFarAway) {
    SoundWorld sound;
    GameObject& ears = GameObject::Create("Ears");
    ears.AddComponent<AudioListener>();
    AudioSource& right = Source("world/tone", {5, 0, 0}, true);
    right.minDistance = 5;
    right.Play();
    StepFor(sound.world.engine, 0.3, MixFrame);
    EXPECT_LT(sound.heard.Loudness(0.1, 0.3, 0), 0.05 * sound.heard.Loudness(0.1, 0.3, 1));
    const double near = sound.heard.Loudness(0.1, 0.3, 1);
    right.transform().SetLocalPosition({50, 0, 0});
    StepFor(sound.world.engine, 0.3, MixFrame);
    EXPECT_NEAR(sound.heard.Loudness(0.45, 0.6, 1), near / 10, near / 40)
        << "ten times as far, a tenth as loud";
    // Turned round, the ears hear it on the left.
    ears.transform().SetLocalRotation(Quaternion::Euler(0, 180, 0));
    StepFor(sound.world.engine, 0.3, MixFrame);
    EXPECT_LT(sound.heard.Loudness(0.75, 0.9, 1), 0.05 * sound.heard.Loudness(0.75, 0.9, 0));
}

TEST(SoundMixer, APassingCarPansFromOneSideToTheOtherAndDropsInPitch) {
    SoundWorld sound;
    GameObject::Create("Ears").AddComponent<AudioListener>(); // looking along +z, right is +x
    // A car 6 m ahead drives past from the left to the right at 25 m/s (90 km/h), its engine a 1 kHz tone.
    AudioSource& car = Source("world/tone", {-50, 0, 6}, true);
    car.minDistance = 3;
    car.Play();
    for (int frame = 0; frame < 240; ++frame) {
        car.transform().SetLocalPosition({-50 + 25 * MixFrame * static_cast<float>(frame), 0, 6});
        sound.world.engine.Step(MixFrame);
    }
    const Heard& h = sound.heard;
    // The car is abreast of the ears after 2 s.
    EXPECT_GT(h.Loudness(1.0, 1.6, 0), 3 * h.Loudness(1.0, 1.6, 1)) << "on the left while it comes";
    EXPECT_GT(h.Loudness(2.4, 3.0, 1), 3 * h.Loudness(2.4, 3.0, 0)) << "on the right once it has passed";
    EXPECT_GT(h.Loudness(1.8, 2.2), h.Loudness(0.2, 0.6)) << "loudest as it passes";
    // Doppler: (343 / (343 - 25)) = 1.079 times the pitch coming, 343 / 368 = 0.932 going.
    EXPECT_NEAR(h.Pitch(0.3, 1.0), 1000 * 343.0 / (343 - 25 * 0.99), 20);
    EXPECT_NEAR(h.Pitch(3.0, 3.7), 1000 * 343.0 / (343 + 25 * 0.99), 20);
}

TEST(SoundMixer, ThePauseSilencesAndTheResumeRestores) {
    SoundWorld sound;
    AudioSource& tone = Source("world/tone");
    tone.Play();
    StepFor(sound.world.engine, 0.5, MixFrame);
    AudioListener::SetVolume(0);
    StepFor(sound.world.engine, 0.5, MixFrame);
    AudioListener::SetVolume(1);
    StepFor(sound.world.engine, 0.5, MixFrame);
    AudioListener::SetPaused(true);
    StepFor(sound.world.engine, 0.5, MixFrame);
    AudioListener::SetPaused(false);
    StepFor(sound.world.engine, 0.5, MixFrame);
    const Heard& h = sound.heard;
    EXPECT_GT(h.Loudness(0.1, 0.5), 0.3);
    EXPECT_LT(h.Loudness(0.55, 1.0), 1e-4);
    EXPECT_NEAR(h.Loudness(1.1, 1.5), h.Loudness(0.1, 0.5), 0.01);
    EXPECT_LT(h.Loudness(1.55, 2.0), 1e-4);
    EXPECT_NEAR(h.Loudness(2.1, 2.5), h.Loudness(0.1, 0.5), 0.01);
    EXPECT_TRUE(tone.isPlaying());
}

TEST(SoundMixer, ASoundFileThatCannotPlayIsNamedOnceAndTheOthersPlayOn) {
    struct Case {
        std::string clip, said;
    };
    for (const Case& c : {Case{"world/broken", "broken.ogg is not an Ogg Vorbis file"},
                          Case{"world/missing", "missing.ogg is missing"},
                          Case{"../Sounds/world/tone", "is not a clip name"}}) {
        LogCapture log;
        SoundWorld sound;
        AudioSource& bad = Source(c.clip);
        AudioSource& looped = Source(c.clip);
        looped.loop = true;
        AudioSource& good = Source("world/tone");
        for (AudioSource* s : {&bad, &looped, &good}) s->Play();
        StepFor(sound.world.engine, 0.5, MixFrame);
        bad.Play();
        StepFor(sound.world.engine, 0.5, MixFrame);
        std::size_t errors = 0;
        for (const LogEntry& e : log.entries()) errors += e.level == LogLevel::Error;
        EXPECT_EQ(errors, 1u) << c.clip;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.said)) << c.clip;
        EXPECT_FALSE(bad.isPlaying()) << "a clip that cannot play ends at once";
        EXPECT_TRUE(good.isPlaying());
        EXPECT_GT(sound.heard.Loudness(0.6, 1.0), 0.3);
    }
}

TEST(SoundMixer, AnIndexThatCannotBeUsedIsOneErrorAndTheSoundsStillPlay) {
    TempDir dir;
    std::filesystem::create_directories(dir / "world");
    std::filesystem::copy_file(FixtureSounds() / "world" / "tone.ogg", dir / "world" / "tone.ogg");
    struct Case {
        std::string index, said;
    };
    for (const Case& c :
         {Case{"{\"clips\": [", "Sounds.json: line 1"}, Case{"[]", "\"clips\" is missing"},
          Case{R"({"clips": [{"name": "world/tone", "group": "noise"}]})", "the group \"noise\""},
          Case{R"({"clips": {"world/tone": {"rpm": -5}}})", "\"rpm\""}}) {
        std::ofstream(dir / "Sounds.json") << c.index;
        LogCapture log;
        World world;
        auto& stage = world.engine.AddSystem<SoundStage>(dir.path());
        Heard heard;
        stage.mixer().SetSink(&heard);
        Source("world/tone").Play();
        StepFor(world.engine, 0.3, MixFrame);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.said)) << c.index;
        EXPECT_GT(heard.Loudness(0.1, 0.3), 0.3) << c.index;
        stage.mixer().SetSink(nullptr);
    }
}

TEST(SoundMixer, ARecordingIsAWavFileOfWhatWasMixed) {
    TempDir dir;
    std::string error;
    {
        SoundWorld sound;
        auto recorder = WavRecorder::Open(dir / "out.wav", error);
        ASSERT_NE(recorder, nullptr) << error;
        sound.stage.Record(std::move(recorder));
        Source("world/tone").Play();
        StepFor(sound.world.engine, 1, MixFrame);
    }
    std::ifstream wav(dir / "out.wav", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(wav)), {});
    ASSERT_EQ(bytes.size(), 44u + 4u * 44100u);
    EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
    EXPECT_EQ(std::string(bytes.data() + 8, 8), "WAVEfmt ");
    EXPECT_FALSE(WavRecorder::Open(dir / "no" / "such" / "folder.wav", error));
    EXPECT_NE(error.find("folder.wav cannot be written"), std::string::npos) << error;
}

// The sound card's thread pulls blocks while the game starts, changes and stops voices.
TEST(SoundMixer, MixesOnTheSoundCardsThreadWhileTheGamePlaysVoices) {
    SoundBank bank(FixtureSounds());
    const auto tone = bank.Get("world/tone"), music = bank.Get("music/menu");
    ASSERT_TRUE(tone && music);
    Mixer mixer;
    std::atomic<bool> playing{true};
    std::atomic<int> blocks{0};
    std::thread card([&] {
        std::vector<float> block(2 * 1024);
        while (playing) {
            mixer.Mix(block.data(), 1024);
            for (const float sample : block) ASSERT_TRUE(std::isfinite(sample));
            ++blocks;
        }
    });
    std::vector<Mixer::Voice> voices;
    for (int round = 0; round < 400; ++round) {
        VoiceSound sound;
        sound.pitch = 0.5f + 0.01f * static_cast<float>(round % 100);
        voices.push_back(mixer.Play(round % 3 ? tone : music, sound, 0.1 * round));
        sound.left = 0.3f;
        mixer.Set(voices.back(), sound);
        mixer.SetMaster(round % 2 ? 1.0f : 0.5f);
        if (voices.size() > 20) {
            mixer.Stop(voices.front());
            voices.erase(voices.begin());
        }
        std::this_thread::yield();
    }
    // Ends within a few blocks; the bound only keeps a hang from lasting.
    for (int wait = 0; wait < 1000 && blocks < 4; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    playing = false;
    card.join();
    EXPECT_GE(blocks, 4);
}

} // namespace
} // namespace rw::test
