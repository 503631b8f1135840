#include "Platform/Audio/SoundFile.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <system_error>

namespace rw {
namespace {

// Larger files are no sound of this game's: refused before they are read.
constexpr std::uintmax_t LargestFile = 64u << 20;
constexpr int LowestRate = 8000, HighestRate = 192000;

std::string VorbisError(int code) {
    switch (code) {
    case VORBIS_file_open_failure:
        return "cannot be opened";
    case VORBIS_missing_capture_pattern:
    case VORBIS_invalid_first_page:
        return "is not an Ogg Vorbis file";
    case VORBIS_unexpected_eof:
        return "ends too early";
    case VORBIS_outofmem:
        return "is too large to decode";
    case VORBIS_too_many_channels:
        return "has too many channels";
    default:
        return "is not a valid Ogg Vorbis file (error " + std::to_string(code) + ")";
    }
}

} // namespace

struct SoundStream::Decoder {
    stb_vorbis* vorbis = nullptr;
};

SoundStream::~SoundStream() {
    if (decoder_) {
        stb_vorbis_close(decoder_->vorbis);
        delete decoder_;
    }
}

std::unique_ptr<SoundStream> SoundStream::Open(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = "is missing";
        return nullptr;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = "is not a file";
        return nullptr;
    }
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > LargestFile) {
        error = ec ? "cannot be read" : "is larger than 64 MiB";
        return nullptr;
    }
    int code = 0;
    stb_vorbis* vorbis = stb_vorbis_open_filename(file.c_str(), &code, nullptr);
    if (!vorbis) {
        error = VorbisError(code);
        return nullptr;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    if (info.channels < 1 || info.channels > 2) {
        error = "has " + std::to_string(info.channels) + " channels (a sound has one or two)";
    } else if (info.sample_rate < LowestRate || info.sample_rate > HighestRate) {
        error = "has a sample rate of " + std::to_string(info.sample_rate) + " Hz (8000 to 192000 play)";
    } else {
        std::unique_ptr<SoundStream> stream(new SoundStream);
        stream->decoder_ = new Decoder{vorbis};
        stream->channels_ = info.channels;
        stream->rate_ = static_cast<int>(info.sample_rate);
        stream->frames_ = stb_vorbis_stream_length_in_samples(vorbis);
        return stream;
    }
    stb_vorbis_close(vorbis);
    return nullptr;
}

int SoundStream::Read(float* out, int count) {
    if (count <= 0) return 0;
    return stb_vorbis_get_samples_float_interleaved(decoder_->vorbis, channels_, out, count * channels_);
}

void SoundStream::Rewind() {
    stb_vorbis_seek_start(decoder_->vorbis);
}

bool SoundStream::ReadAll(DecodedSound& out, std::int64_t mostFrames) {
    out.channels = channels_;
    out.rate = rate_;
    out.samples.clear();
    out.samples.reserve(static_cast<std::size_t>(std::min(frames_, mostFrames) * channels_));
    constexpr int Piece = 4096;
    std::vector<float> piece(static_cast<std::size_t>(Piece * channels_));
    while (out.frames() < mostFrames) {
        const int read =
            Read(piece.data(), static_cast<int>(std::min<std::int64_t>(Piece, mostFrames - out.frames())));
        if (read <= 0) break;
        out.samples.insert(out.samples.end(), piece.begin(), piece.begin() + read * channels_);
    }
    return !out.samples.empty();
}

} // namespace rw
