#include "Platform/Audio/WavRecorder.h"

#include "Platform/Debug.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>

namespace rw {
namespace {

constexpr int Channels = 2, BytesPerSample = 2;
// A WAV file counts its bytes in 32 bits: a recording stops growing short of 4 GiB (6.7 hours).
constexpr std::int64_t MostFrames = (0xffffffffLL - 44) / (Channels * BytesPerSample);

void Put32(unsigned char* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}
void Put16(unsigned char* at, std::uint16_t v) {
    at[0] = static_cast<unsigned char>(v);
    at[1] = static_cast<unsigned char>(v >> 8);
}

} // namespace

std::unique_ptr<WavRecorder> WavRecorder::Open(const std::filesystem::path& file, std::string& error) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) {
        error = file.string() + " cannot be written: " + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<WavRecorder> recorder(new WavRecorder(f, file));
    if (!recorder->WriteHeader()) {
        error = file.string() + " cannot be written: " + std::strerror(errno);
        std::fclose(std::exchange(recorder->file_, nullptr));
        return nullptr;
    }
    return recorder;
}

WavRecorder::~WavRecorder() {
    if (!file_) return;
    if (!WriteHeader() || std::fclose(file_) != 0)
        Debug::LogError("The sound recording " + path_.string() +
                        " cannot be finished: " + std::strerror(errno));
}

bool WavRecorder::WriteHeader() {
    const auto data = static_cast<std::uint32_t>(frames_ * Channels * BytesPerSample);
    unsigned char h[44];
    std::memcpy(h, "RIFF", 4);
    Put32(h + 4, 36 + data);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1); // PCM
    Put16(h + 22, Channels);
    Put32(h + 24, Mixer::Rate);
    Put32(h + 28, Mixer::Rate * Channels * BytesPerSample);
    Put16(h + 32, Channels * BytesPerSample);
    Put16(h + 34, 8 * BytesPerSample);
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, data);
    const long end = std::ftell(file_);
    if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, file_) != sizeof h) return false;
    return end <= 0 || std::fseek(file_, end, SEEK_SET) == 0;
}

void WavRecorder::Mixed(const float* samples, int frames) {
    if (!file_) return;
    frames = static_cast<int>(std::min<std::int64_t>(frames, MostFrames - frames_));
    buffer_.resize(static_cast<std::size_t>(frames * Channels));
    for (std::size_t i = 0; i < buffer_.size(); ++i)
        buffer_[i] = static_cast<std::int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    if (std::fwrite(buffer_.data(), sizeof(std::int16_t), buffer_.size(), file_) != buffer_.size()) {
        Fail();
        return;
    }
    frames_ += frames;
}

void WavRecorder::Fail() {
    failure_ = "The sound recording " + path_.string() + " cannot be written on: " + std::strerror(errno) +
               "; it ends there";
    WriteHeader();
    std::fclose(std::exchange(file_, nullptr));
    failed_.store(true, std::memory_order_release);
}

std::string WavRecorder::TakeFailure() {
    if (told_ || !failed_.load(std::memory_order_acquire)) return {};
    told_ = true;
    return failure_;
}

} // namespace rw
