#pragma once

#include "Platform/Audio/Mixer.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace rw {

// Writes what the mixer mixes to a WAV file: 16-bit stereo at the mixer's rate. The file's header
// gives its length once the recorder closes it; a write that fails is one error line, and the
// recording ends there.
class WavRecorder final : public MixSink {
public:
    // The recorder, or nullptr with `error` saying why the file cannot be written.
    static std::unique_ptr<WavRecorder> Open(const std::filesystem::path& file, std::string& error);
    ~WavRecorder() override;
    WavRecorder(const WavRecorder&) = delete;
    WavRecorder& operator=(const WavRecorder&) = delete;

    void Mixed(const float* samples, int frames) override;
    // Frames written so far.
    std::int64_t frames() const { return frames_; }
    // Once a write has failed: why, once (for the log, which the sound card's thread leaves alone).
    std::string TakeFailure();

private:
    WavRecorder(std::FILE* file, std::filesystem::path path) : file_(file), path_(std::move(path)) {}
    void Fail();
    bool WriteHeader();

    std::FILE* file_;
    std::filesystem::path path_;
    std::int64_t frames_ = 0;
    std::vector<std::int16_t> buffer_;
    std::string failure_;
    std::atomic<bool> failed_{false};
    bool told_ = false;
};

} // namespace rw
