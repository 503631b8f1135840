#include "Content/SoundSet/Voice.h"

#include "Content/Generator/UiElements.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace rw::sounds {

namespace {

// The instructor: British English, a calm man's voice (eSpeak NG's "m3"), a little slower than usual.
const std::array<const char*, 6> VoiceSettings = {"-v", "en-gb+m3", "-s", "150", "-p", "42"};

// A folder of its own under the system's temporary folder, removed with it.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "roadwise-voice-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder: " + std::string(std::strerror(errno)));
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Runs espeak-ng with the arguments after the voice settings; throws unless it ends well.
void Espeak(std::vector<std::string> arguments) {
    std::vector<std::string> words = {"espeak-ng"};
    words.insert(words.end(), VoiceSettings.begin(), VoiceSettings.end());
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (const int error = posix_spawnp(&pid, "espeak-ng", nullptr, nullptr, argv.data(), environ))
        throw std::runtime_error("cannot run espeak-ng (" + std::string(std::strerror(error)) +
                                 "): tools/setup.sh installs it");
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) throw std::runtime_error("lost espeak-ng: " + std::string(std::strerror(errno)));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("espeak-ng failed");
}

std::uint32_t Little(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// The samples of a 16-bit mono PCM WAV file as espeak-ng writes it, and their rate.
Signal ReadWav(const fs::path& file, int& rate) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        throw std::runtime_error("espeak-ng wrote no WAV file");
    Signal samples;
    bool format = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const std::size_t size = std::min<std::size_t>(Little(bytes, at + 4, 4), bytes.size() - at - 8);
        if (id == "fmt " && size >= 16) {
            if (Little(bytes, at + 8, 2) != 1 || Little(bytes, at + 10, 2) != 1 ||
                Little(bytes, at + 22, 2) != 16)
                throw std::runtime_error("espeak-ng wrote a WAV file of another kind than 16-bit mono PCM");
            rate = static_cast<int>(Little(bytes, at + 12, 4));
            format = true;
        } else if (id == "data") {
            for (std::size_t i = 0; i + 1 < size; i += 2)
                samples.push_back(
                    static_cast<float>(static_cast<std::int16_t>(Little(bytes, at + 8 + i, 2))) / 32768.0f);
        }
        at += 8 + size + (size & 1);
    }
    if (!format || samples.empty()) throw std::runtime_error("espeak-ng wrote a WAV file without sound");
    return samples;
}

// Twice the sample rate: the new samples between the old ones from a windowed sinc's half-band.
Signal Doubled(const Signal& in) {
    constexpr int Taps = 16;
    std::array<double, Taps> weights{};
    for (int j = 0; j < Taps; ++j) {
        const double x = j + 0.5;
        weights[static_cast<std::size_t>(j)] =
            std::sin(Pi * x) / (Pi * x) * (0.5 + 0.5 * std::cos(Pi * x / (Taps + 0.5)));
    }
    auto at = [&](std::ptrdiff_t n) {
        return n >= 0 && n < static_cast<std::ptrdiff_t>(in.size()) ? in[static_cast<std::size_t>(n)] : 0.0f;
    };
    Signal out(2 * in.size());
    for (std::size_t n = 0; n < in.size(); ++n) {
        double between = 0;
        for (int j = 0; j < Taps; ++j) {
            const auto k = static_cast<std::ptrdiff_t>(n);
            between += weights[static_cast<std::size_t>(j)] * (at(k - j) + at(k + 1 + j));
        }
        out[2 * n] = in[n];
        out[2 * n + 1] = static_cast<float>(between);
    }
    return out;
}

// The line without the silence espeak-ng leaves round it, but for a breath at each end.
Signal Trimmed(const Signal& in) {
    const auto loud = [](float s) { return std::abs(s) > 0.003f; };
    const auto first = std::find_if(in.begin(), in.end(), loud);
    const auto last = std::find_if(in.rbegin(), in.rend(), loud).base();
    const auto lead = std::min<std::ptrdiff_t>(first - in.begin(), static_cast<std::ptrdiff_t>(Frames(0.03)));
    const auto trail = std::min<std::ptrdiff_t>(in.end() - last, static_cast<std::ptrdiff_t>(Frames(0.1)));
    return Signal(first - lead, last + trail);
}

Clip Spoken(const PopupWords& words, const ScratchFolder& scratch) {
    const fs::path text = scratch.path() / "line.txt", wav = scratch.path() / "line.wav";
    std::ofstream(text) << words.text << '\n';
    Espeak({"-f", text.string(), "-w", wav.string()});
    int rate = 0;
    Signal line = ReadWav(wav, rate);
    if (rate * 2 == Rate)
        line = Doubled(line);
    else if (rate != Rate)
        throw std::runtime_error("espeak-ng spoke at " + std::to_string(rate) + " Hz");
    line = HighPass(Trimmed(line), Curve(90));
    FadeEdges(line, 0.005, 0.02);
    NormaliseRms(line, 0.13);
    if (Peak(line) > 0.95) Normalise(line, 0.95);
    Clip clip{.name = "voice/" + words.popup, .group = Group::Voice, .channels = {std::move(line)}};
    clip.text = words.text;
    return clip;
}

// The words of a banner: the text of its object named "Caption".
std::string CaptionOf(const scenegen::J& banner) {
    for (const auto& child : banner.value("children", scenegen::J::array()))
        if (child.value("name", "") == "Caption")
            for (const auto& component : child["components"])
                if (component.value("type", "") == "Text") return component["text"].get<std::string>();
    throw std::logic_error("the rule popup " + banner.value("name", "") + " has no caption");
}

} // namespace

std::vector<PopupWords> RulePopupWords() {
    std::ifstream table(ROADWISE_RULE_TABLE);
    const scenegen::J rules = scenegen::J::parse(table, nullptr, false);
    if (rules.is_discarded()) throw std::runtime_error(std::string(ROADWISE_RULE_TABLE) + ": not a rule table");
    scenegen::J hub = scenegen::J::object();
    std::vector<PopupWords> words;
    for (const auto& banner : scenegen::RulePopups(hub, rules))
        words.push_back({banner["name"].get<std::string>(), CaptionOf(banner)});
    return words;
}

std::string Speaker() {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen("espeak-ng --version", "r"), pclose);
    if (!pipe) throw std::runtime_error("cannot run espeak-ng: tools/setup.sh installs it");
    std::string version;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe.get())) version += buffer;
    // "eSpeak NG text-to-speech: 1.51  Data at: /usr/lib/..."
    version = version.substr(0, version.find("  Data at"));
    version.erase(std::find_if(version.rbegin(), version.rend(),
                               [](char c) { return !std::isspace(static_cast<unsigned char>(c)); })
                      .base(),
                  version.end());
    if (version.empty()) throw std::runtime_error("espeak-ng tells no version: tools/setup.sh installs it");
    std::string settings;
    for (const char* s : VoiceSettings) settings += std::string(" ") + s;
    return version + ";" + settings;
}

Clips VoiceClips() {
    const ScratchFolder scratch;
    Clips clips;
    for (const PopupWords& words : RulePopupWords()) clips.push_back(Spoken(words, scratch));
    return clips;
}

} // namespace rw::sounds
