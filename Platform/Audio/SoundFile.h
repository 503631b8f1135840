#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace rw {

// A sound file's samples, decoded whole: frames of one sample a channel, the channels of a frame side
// by side, from -1 to 1.
struct DecodedSound {
    int channels = 1;
    int rate = 44100;
    std::vector<float> samples;

    std::int64_t frames() const { return static_cast<std::int64_t>(samples.size()) / channels; }
};

// Reads an Ogg Vorbis file a piece at a time, for sounds too long to keep decoded (music).
class SoundStream {
public:
    ~SoundStream();
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;

    // The stream, or nullptr with `error` saying why the file cannot be played.
    static std::unique_ptr<SoundStream> Open(const std::filesystem::path& file, std::string& error);

    int channels() const { return channels_; }
    int rate() const { return rate_; }
    // Frames in the whole file.
    std::int64_t frames() const { return frames_; }
    // Decodes up to `count` frames into `out` (count * channels samples); the frames read, 0 at the end.
    int Read(float* out, int count);
    // Back to the first frame.
    void Rewind();
    // Decodes the rest of the file, at most `mostFrames` frames of it; false when it holds no sound.
    bool ReadAll(DecodedSound& out, std::int64_t mostFrames);

private:
    SoundStream() = default;
    struct Decoder;
    Decoder* decoder_ = nullptr;
    int channels_ = 1;
    int rate_ = 44100;
    std::int64_t frames_ = 0;
};

} // namespace rw
