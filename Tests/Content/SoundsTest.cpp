#include "Content/SoundSet/Voice.h"
#include "Platform/Json.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

fs::path SoundsFolder() {
    return rw::test::GameContent() / "Sounds";
}

nlohmann::json Index(const fs::path& folder) {
    return nlohmann::json::parse(rw::ReadTextFile(folder / "Sounds.json"));
}

// The committed sound set is what roadwise_sounds makes of its descriptions today, byte for byte, the
// instructor's lines too (eSpeak NG speaks the same bytes every time); nothing else lies among it.
TEST(SoundsTest, CommittedSoundsAreCurrent) {
    const rw::test::TempDir out;
    const std::string command = std::string(ROADWISE_SOUNDS) + " " + out.path().string() + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string spokenBy = Index(SoundsFolder()).value("voice", ""),
                      speaksNow = Index(out.path()).value("voice", "");
    std::set<fs::path> made;
    for (const auto& entry : fs::recursive_directory_iterator(out.path())) {
        if (!entry.is_regular_file()) continue;
        const fs::path name = fs::relative(entry.path(), out.path());
        made.insert(name);
        const fs::path committed = SoundsFolder() / name;
        ASSERT_TRUE(fs::exists(committed))
            << committed << " is missing: run `cmake --build build --target sounds`";
        EXPECT_TRUE(rw::ReadTextFile(entry.path()) == rw::ReadTextFile(committed))
            << committed << " is out of date: run `cmake --build build --target sounds`"
            << (spokenBy != speaksNow
                    ? " (the voice was spoken by " + spokenBy + ", here speaks " + speaksNow + ")"
                    : "");
    }
    for (const auto& entry : fs::recursive_directory_iterator(SoundsFolder())) {
        if (!entry.is_regular_file()) continue;
        EXPECT_TRUE(made.contains(fs::relative(entry.path(), SoundsFolder())))
            << entry.path() << " is no clip of the set";
    }
    EXPECT_GT(made.size(), 30u);
}

struct Decoded {
    int channels = 0, rate = 0;
    std::vector<std::vector<float>> samples; // by channel
};

Decoded Decode(const fs::path& file) {
    const std::string bytes = rw::ReadTextFile(file);
    int error = 0;
    stb_vorbis* vorbis = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &error, nullptr);
    Decoded decoded;
    if (!vorbis) return decoded;
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    decoded.channels = info.channels;
    decoded.rate = static_cast<int>(info.sample_rate);
    decoded.samples.resize(static_cast<std::size_t>(info.channels));
    std::vector<float> block(4096 * static_cast<std::size_t>(info.channels));
    while (const int frames = stb_vorbis_get_samples_float_interleaved(vorbis, info.channels, block.data(),
                                                                       static_cast<int>(block.size())))
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < info.channels; ++c)
                decoded.samples[static_cast<std::size_t>(c)].push_back(
                    block[static_cast<std::size_t>(i * info.channels + c)]);
    stb_vorbis_close(vorbis);
    return decoded;
}

// The largest step from one sample to the next among the eight before a loop's end and the eight after
// its start: how fast the sound moves round the seam.
float StepsBesideTheSeam(const std::vector<float>& samples) {
    float largest = 0;
    for (std::size_t i = 1; i <= 8; ++i) {
        largest = std::max(largest, std::abs(samples[i] - samples[i - 1]));
        largest = std::max(largest, std::abs(samples[samples.size() - i] - samples[samples.size() - i - 1]));
    }
    return largest;
}

// Every clip the mixer plays by name is in the set: it decodes at 44.1 kHz to what the index says, is
// heard, and a loop runs on from its last sample into its first without a click (a jump no bigger than
// twice the steps beside it, or than the codec's own noise there, 0.03 of full scale). The impacts grow
// louder with their strength, the engine layers climb in revolutions, and the set stays small.
TEST(SoundsTest, EveryClipDecodesAndEveryLoopRunsOnWithoutAClick) {
    struct Expected {
        std::string name;
        bool loop;
        std::string group = "effects";
        int channels = 1; // 0: mono or stereo
    };
    std::vector<Expected> expected = {{"engine/idle", true},
                                      {"engine/low", true},
                                      {"engine/mid", true},
                                      {"engine/high", true},
                                      {"engine/start", false},
                                      {"engine/gear_change", false},
                                      {"engine/turbo_whistle", false},
                                      {"engine/nitrous", true},
                                      {"tyres/squeal_asphalt", true},
                                      {"tyres/skid_grass", true},
                                      {"impact/light", false},
                                      {"impact/medium", false},
                                      {"impact/heavy", false},
                                      {"car/indicator_tick", false},
                                      {"car/seatbelt_click", false},
                                      {"car/door", false},
                                      {"car/horn", false},
                                      {"ui/click", false},
                                      {"ui/coin", false},
                                      {"ui/star", false},
                                      {"ui/pass", false},
                                      {"ui/fail", false},
                                      {"world/train_horn", false},
                                      {"world/crossing_bell", true},
                                      {"world/police_siren", true},
                                      {"ambience/birds", true, "effects", 0},
                                      {"ambience/wind", true, "effects", 0},
                                      {"ambience/city", true, "effects", 0},
                                      {"music/menu", true, "music", 2}};
    std::map<std::string, std::string> words;
    for (const rw::sounds::PopupWords& popup : rw::sounds::RulePopupWords()) {
        expected.push_back({"voice/" + popup.popup, false, "voice"});
        words[popup.popup] = popup.text;
    }
    EXPECT_GT(words.size(), 20u);

    const nlohmann::json committed = Index(SoundsFolder());
    std::map<std::string, nlohmann::json> index;
    for (const auto& clip : committed["clips"]) index[clip["name"].get<std::string>()] = clip;
    std::map<std::string, double> peaks;
    for (const Expected& clip : expected) {
        SCOPED_TRACE(clip.name);
        ASSERT_TRUE(index.contains(clip.name)) << "not in Sounds.json";
        const nlohmann::json& entry = index[clip.name];
        EXPECT_EQ(entry["group"], clip.group);
        EXPECT_EQ(entry["loop"], clip.loop);
        const Decoded sound = Decode(SoundsFolder() / (clip.name + ".ogg"));
        ASSERT_GT(sound.channels, 0) << "does not decode";
        EXPECT_EQ(sound.rate, 44100);
        if (clip.channels > 0) {
            EXPECT_EQ(sound.channels, clip.channels);
        }
        EXPECT_EQ(sound.channels, entry["channels"]);
        const double seconds = double(sound.samples[0].size()) / sound.rate;
        EXPECT_NEAR(seconds, entry["seconds"].get<double>(), 0.001);
        double peak = 0;
        for (const auto& channel : sound.samples) {
            for (float s : channel) peak = std::max(peak, double(std::abs(s)));
            if (clip.loop) {
                EXPECT_LE(std::abs(channel.back() - channel.front()),
                          std::max(0.03f, 2 * StepsBesideTheSeam(channel)))
                    << "clicks at the seam: from " << channel.back() << " to " << channel.front();
            }
        }
        EXPECT_GT(peak, 0.05) << "is all but silent";
        EXPECT_LE(peak, 1.0);
        peaks[clip.name] = peak;
        if (clip.group == "voice") {
            EXPECT_EQ(entry["text"], words[clip.name.substr(6)]);
        }
        if (clip.name == "music/menu") {
            EXPECT_GE(seconds, 60);
            EXPECT_LE(seconds, 120);
        }
    }
    EXPECT_LT(peaks["impact/light"], peaks["impact/medium"]);
    EXPECT_LT(peaks["impact/medium"], peaks["impact/heavy"]);
    double rpm = 0;
    for (const char* layer : {"engine/idle", "engine/low", "engine/mid", "engine/high"}) {
        EXPECT_GT(index[layer]["rpm"].get<double>(), rpm) << layer;
        rpm = index[layer]["rpm"].get<double>();
    }
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(SoundsFolder()))
        if (entry.is_regular_file()) bytes += entry.file_size();
    EXPECT_LT(bytes, 5u << 20) << "the sound set weighs " << bytes << " bytes";
}

} // namespace
