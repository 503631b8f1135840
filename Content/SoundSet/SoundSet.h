// The whole sound set: every clip the game plays, its Ogg Vorbis file and the index beside the files.
#pragma once

#include "Content/SoundSet/Clip.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rw::sounds {

// Every clip, voice lines included, in the order of their families.
Clips AllClips();

// The clip as an Ogg Vorbis file, the same bytes every time: the stream's serial number comes from
// the clip's name.
std::vector<std::uint8_t> OggVorbis(const Clip& clip);

// Content/Sounds/Sounds.json: for each clip its name, group, whether it loops, its length in seconds
// and channels, an engine layer's "rpm" and a voice line's "text"; and how the voice was spoken.
std::string SoundIndex(const Clips& clips, const std::string& speaker);

} // namespace rw::sounds
