#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace rw {

// Where a sound is mixed: the menu's music (streamed from its file), the effects of the world and the
// interface, and the instructor's voice (over which the others duck).
enum class SoundGroup { Effects, Music, Voice };

// What the sound set says of one clip.
struct SoundEntry {
    SoundGroup group = SoundGroup::Effects;
    bool loop = false;
    // An engine layer's revolutions a minute as recorded (0 for other clips).
    float rpm = 0;
};

// The index of the sound set, Sounds.json beside the sound files: for each clip its group, whether it
// loops and, for the engine's layers, the revolutions they were recorded at. Either
//   {"clips": [{"name": "engine/idle", "group": "effects", "loop": true, "rpm": 900}, ...]}
// or the same entries in an object by name ({"clips": {"engine/idle": {...}}}). A clip that is not in
// the index plays as an effect that does not loop.
class SoundCatalog {
public:
    // The index in `soundsDir`: empty when there is none; one that cannot be used is one error line and
    // counts as empty, as does each entry that cannot.
    static SoundCatalog Read(const std::filesystem::path& soundsDir);

    // The clip's entry, or nullptr.
    const SoundEntry* Find(std::string_view clip) const;

private:
    std::map<std::string, SoundEntry, std::less<>> entries_;
};

} // namespace rw
