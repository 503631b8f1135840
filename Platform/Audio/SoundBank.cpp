#include "Platform/Audio/SoundBank.h"

#include "Platform/Debug.h"

#include <algorithm>

namespace rw {
namespace {

// Longer sounds stream from their file rather than lie decoded in memory.
constexpr double LongestDecodedSeconds = 30;

// Words of letters, digits, '_' and '-', joined by '/': a clip names a file below the folder and never
// one outside it.
bool IsClipName(std::string_view name) {
    if (name.empty() || name.size() > 200) return false;
    bool wordStart = true;
    for (const char c : name) {
        if (c == '/') {
            if (wordStart) return false;
            wordStart = true;
            continue;
        }
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             c == '_' || c == '-';
        if (!allowed) return false;
        wordStart = false;
    }
    return !wordStart;
}

} // namespace

SoundBank::SoundBank(std::filesystem::path soundsDir)
    : folder_(std::move(soundsDir)), catalog_(SoundCatalog::Read(folder_)) {}

std::shared_ptr<const SoundClip> SoundBank::Get(std::string_view name) {
    if (const auto it = clips_.find(name); it != clips_.end()) return it->second;
    const std::string key(name);
    return clips_[key] = Load(key);
}

std::shared_ptr<const SoundClip> SoundBank::Load(const std::string& name) const {
    if (!IsClipName(name)) {
        Debug::LogError("The sound \"" + name + "\" is not a clip name (words of letters, digits, _ and -, " +
                        "joined by /); it stays silent");
        return nullptr;
    }
    const std::filesystem::path file = folder_ / (name + ".ogg");
    std::string error;
    std::unique_ptr<SoundStream> stream = SoundStream::Open(file, error);
    auto clip = std::make_shared<SoundClip>();
    if (stream) {
        clip->name = name;
        if (const SoundEntry* entry = catalog_.Find(name)) clip->entry = *entry;
        clip->channels = stream->channels();
        clip->rate = stream->rate();
        clip->frames = stream->frames();
        const bool streamed = clip->entry.group == SoundGroup::Music ||
                              static_cast<double>(clip->frames) > LongestDecodedSeconds * clip->rate;
        if (streamed) {
            clip->streamFile = file;
        } else if (stream->ReadAll(clip->decoded, clip->frames + clip->rate)) {
            clip->frames = clip->decoded.frames();
        } else {
            error = "holds no sound";
            stream.reset();
        }
    }
    if (!stream || clip->frames <= 0) {
        Debug::LogError("The sound file " + file.string() + " " + (error.empty() ? "holds no sound" : error) +
                        "; the sound \"" + name + "\" stays silent");
        return nullptr;
    }
    return clip;
}

} // namespace rw
