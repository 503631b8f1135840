// Sound files (.ogg), as the sound bank reads them from the content's Sounds/ and the mixer plays them.

#include "Platform/Audio/Mixer.h"
#include "Platform/Audio/SoundBank.h"
#include "Platform/Audio/SoundFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The decoder reads files: each input becomes this process's own.
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("roadwise-fuzz-sound-" + std::to_string(getpid()) + ".ogg");
    if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    std::string error;
    std::unique_ptr<rw::SoundStream> stream = rw::SoundStream::Open(file, error);
    if (!stream) return 0;
    auto clip = std::make_shared<rw::SoundClip>();
    clip->channels = stream->channels();
    clip->rate = stream->rate();
    // Five seconds at most: what a sound holds past them decodes the same way.
    if (!stream->ReadAll(clip->decoded, 5 * static_cast<std::int64_t>(stream->rate()))) return 0;
    clip->frames = clip->decoded.frames();
    rw::Mixer mixer;
    rw::VoiceSound sound;
    sound.pitch = 1.5f;
    mixer.Play(clip, sound);
    std::vector<float> block(2 * 1024);
    mixer.Mix(block.data(), 1024);
    return 0;
}
