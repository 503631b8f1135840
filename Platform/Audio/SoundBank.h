#pragma once

#include "Platform/Audio/SoundCatalog.h"
#include "Platform/Audio/SoundFile.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace rw {

// A clip ready to play: decoded whole (effects, voice lines), or the file its voices stream from
// (music, and anything longer than half a minute).
struct SoundClip {
    std::string name;
    SoundEntry entry;
    int channels = 1;
    int rate = 44100;
    std::int64_t frames = 0;
    // One of the two.
    DecodedSound decoded;
    std::filesystem::path streamFile;

    bool streamed() const { return !streamFile.empty(); }
};

// The sound files of a folder by clip name: "ui/click" is <folder>/ui/click.ogg. Each is read once, on
// its first use; one that is missing or cannot be played is one error line naming it, and its clip is
// silent from then on.
class SoundBank {
public:
    explicit SoundBank(std::filesystem::path soundsDir);

    // The clip, or nullptr when it cannot be played.
    std::shared_ptr<const SoundClip> Get(std::string_view name);
    const SoundCatalog& catalog() const { return catalog_; }
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::shared_ptr<const SoundClip> Load(const std::string& name) const;

    std::filesystem::path folder_;
    SoundCatalog catalog_;
    std::map<std::string, std::shared_ptr<const SoundClip>, std::less<>> clips_;
};

} // namespace rw
