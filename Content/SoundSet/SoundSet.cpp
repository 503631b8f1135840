#include "Content/SoundSet/SoundSet.h"

#include "Content/SoundSet/Voice.h"

#include <nlohmann/json.hpp>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace rw::sounds {

Clip Effect(std::string name, Signal sound, bool loop) {
    return {.name = std::move(name), .group = Group::Effects, .loop = loop, .channels = {std::move(sound)}};
}

Clip InStereo(std::string name, Group group, Stereo sound, bool loop) {
    return {.name = std::move(name),
            .group = group,
            .loop = loop,
            .channels = {std::move(sound.left), std::move(sound.right)}};
}

Clips AllClips() {
    Clips all;
    for (Clips family : {EngineClips(), CarClips(), InterfaceClips(), WorldClips(), AmbienceClips(),
                         MusicClips(), VoiceClips()})
        for (Clip& clip : family) all.push_back(std::move(clip));
    return all;
}

namespace {

// FNV-1a of the name: a serial number of the clip's own that never changes.
int Serial(const std::string& name) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
    return static_cast<int>(hash & 0x7fffffff);
}

// libvorbis's state for one stream, released at the end of the scope.
struct Encoder {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    std::vector<std::uint8_t> bytes;

    Encoder(const Clip& clip) {
        vorbis_info_init(&info);
        if (vorbis_encode_init_vbr(&info, static_cast<long>(clip.channels.size()), Rate, clip.quality) != 0) {
            vorbis_info_clear(&info);
            throw std::runtime_error(clip.name + ": libvorbis takes no such stream");
        }
        vorbis_comment_init(&comment);
        vorbis_comment_add_tag(&comment, "TITLE", clip.name.c_str());
        vorbis_analysis_init(&dsp, &info);
        vorbis_block_init(&dsp, &block);
        ogg_stream_init(&stream, Serial(clip.name));
    }
    ~Encoder() {
        ogg_stream_clear(&stream);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    void Write(const ogg_page& page) {
        bytes.insert(bytes.end(), page.header, page.header + page.header_len);
        bytes.insert(bytes.end(), page.body, page.body + page.body_len);
    }
    void Headers() {
        ogg_packet identification, comments, books;
        vorbis_analysis_headerout(&dsp, &comment, &identification, &comments, &books);
        ogg_stream_packetin(&stream, &identification);
        ogg_stream_packetin(&stream, &comments);
        ogg_stream_packetin(&stream, &books);
        ogg_page page;
        // The audio starts on a page of its own.
        while (ogg_stream_flush(&stream, &page)) Write(page);
    }
    // Encodes what has been given so far; `last` writes out the end of the stream.
    void Drain(bool last) {
        ogg_packet packet;
        ogg_page page;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) Write(page);
            }
        }
        while (last && ogg_stream_flush(&stream, &page)) Write(page);
    }
};

} // namespace

std::vector<std::uint8_t> OggVorbis(const Clip& clip) {
    Encoder encoder(clip);
    encoder.Headers();
    const std::size_t frames = clip.channels.front().size();
    for (const Signal& channel : clip.channels)
        if (channel.size() != frames ||
            std::any_of(channel.begin(), channel.end(), [](float s) { return !std::isfinite(s); }))
            throw std::logic_error(clip.name +
                                   ": its channels differ in length or hold a sample that is no number");
    constexpr std::size_t Chunk = 4096;
    for (std::size_t at = 0; at < frames; at += Chunk) {
        const std::size_t n = std::min(Chunk, frames - at);
        float** buffer = vorbis_analysis_buffer(&encoder.dsp, static_cast<int>(n));
        for (std::size_t c = 0; c < clip.channels.size(); ++c)
            for (std::size_t i = 0; i < n; ++i)
                buffer[c][i] = std::clamp(clip.channels[c][at + i], -1.0f, 1.0f);
        vorbis_analysis_wrote(&encoder.dsp, static_cast<int>(n));
        encoder.Drain(false);
    }
    vorbis_analysis_wrote(&encoder.dsp, 0);
    encoder.Drain(true);
    return std::move(encoder.bytes);
}

std::string SoundIndex(const Clips& clips, const std::string& speaker) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Clip& clip : clips) {
        static const char* const groups[] = {"music", "effects", "voice"};
        nlohmann::ordered_json entry = {
            {"name", clip.name},
            {"group", groups[static_cast<int>(clip.group)]},
            {"loop", clip.loop},
            {"seconds", std::round(double(clip.channels.front().size()) / Rate * 1000) / 1000},
            {"channels", clip.channels.size()}};
        if (clip.rpm > 0) entry["rpm"] = clip.rpm;
        if (!clip.text.empty()) entry["text"] = clip.text;
        list.push_back(std::move(entry));
    }
    const nlohmann::ordered_json index = {
        {"sampleRate", Rate}, {"voice", speaker}, {"clips", std::move(list)}};
    return index.dump(2) + "\n";
}

} // namespace rw::sounds
