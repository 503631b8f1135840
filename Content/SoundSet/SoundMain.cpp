// Writes every clip the game plays as Content/Sounds/<clip>.ogg, and their index
// Content/Sounds/Sounds.json, from the descriptions in Content/SoundSet; the instructor's lines are
// spoken by espeak-ng.
//
//   roadwise_sounds <Sounds folder>

#include "Content/SoundSet/SoundSet.h"
#include "Content/SoundSet/Voice.h"
#include "Platform/ProgramVersion.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;
using namespace rw::sounds;

namespace {

bool WriteFile(const fs::path& file, const void* bytes, std::size_t size) {
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    std::ofstream out(file, std::ios::binary);
    out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (rw::PrintedVersion(argc, argv, "roadwise_sounds")) return 0;
    if (argc != 2) {
        std::fprintf(stderr, "usage: roadwise_sounds <Sounds folder>\n");
        return 2;
    }
    const fs::path out = argv[1];
    try {
        const std::string speaker = Speaker();
        const Clips clips = AllClips();
        std::set<fs::path> written;
        std::size_t bytes = 0;
        double seconds = 0;
        for (const Clip& clip : clips) {
            const fs::path file = out / (clip.name + ".ogg");
            const std::vector<std::uint8_t> ogg = OggVorbis(clip);
            if (!WriteFile(file, ogg.data(), ogg.size())) {
                std::fprintf(stderr, "roadwise_sounds: cannot write %s\n", file.c_str());
                return 1;
            }
            written.insert(file);
            bytes += ogg.size();
            seconds += double(clip.channels.front().size()) / Rate;
        }
        const std::string index = SoundIndex(clips, speaker);
        if (!WriteFile(out / "Sounds.json", index.data(), index.size())) {
            std::fprintf(stderr, "roadwise_sounds: cannot write %s\n", (out / "Sounds.json").c_str());
            return 1;
        }
        // A clip no longer described goes too.
        std::vector<fs::path> stale;
        for (const auto& entry : fs::recursive_directory_iterator(out))
            if (entry.path().extension() == ".ogg" && !written.contains(entry.path()))
                stale.push_back(entry.path());
        for (const fs::path& file : stale) {
            std::printf("removed %s\n", file.c_str());
            fs::remove(file);
        }
        std::printf("%zu clips, %.1f s of sound, %zu bytes, in %s\n", clips.size(), seconds, bytes,
                    out.c_str());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "roadwise_sounds: %s\n", error.what());
        return 1;
    }
}
