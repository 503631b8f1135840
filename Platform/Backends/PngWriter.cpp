/*
 * Writes a picture as a PNG in memory and, if wanted, to disk. EncodePng puts the signature first,
 * then the header, one chunk holding the compressed rows and the end chunk, each framed by
 * PutChunk. WritePng checks the picture before it encodes, a check EncodePng leaves to its caller.
 */
#include "Platform/Backends/PngWriter.h"

#include <zlib.h>

#include <cstring>
#include <fstream>

namespace rw {
namespace {

// Highest byte first, as PNG wants: 256 becomes 0, 0, 1, 0.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The length counts the data alone, while the checksum covers the type and the data, so `start` is
// taken after the length is written.
void PutChunk(std::vector<std::uint8_t>& out, const char type[4], const std::vector<std::uint8_t>& data) {
    PutU32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    PutU32(out, static_cast<std::uint32_t>(crc));
}

} // namespace

// `pixels` must hold width * height * 4 bytes, since the rows are read without a check.
std::vector<std::uint8_t> EncodePng(const RgbaImage& image) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    PutU32(header, static_cast<std::uint32_t>(image.width));
    PutU32(header, static_cast<std::uint32_t>(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, no filter choice, no interlace
    PutChunk(out, "IHDR", header);

    // Each row starts with filter 0 (none).
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
    std::vector<std::uint8_t> raw;
    raw.reserve((rowBytes + 1) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);
        const auto* row = image.pixels.data() + static_cast<std::size_t>(y) * rowBytes;
        raw.insert(raw.end(), row, row + rowBytes);
    }
    // Room for the worst case; compress2 then sets packedSize to the bytes used, and the spare
    // tail is cut off so that it stays out of the chunk.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6);
    packed.resize(packedSize);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", {});
    return out;
}

bool WritePng(const std::filesystem::path& file, const RgbaImage& image, std::string* error) {
    // Signs are tested before the casts, which would turn a negative side into a huge one.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() !=
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        if (error) *error = "the picture has no pixels";
        return false;
    }
    const std::vector<std::uint8_t> bytes = EncodePng(image);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in a failed state, so this covers both opening and
    // writing.
    if (!out) {
        if (error) *error = "cannot write " + file.string();
        return false;
    }
    return true;
}

} // namespace rw
