/*
 * Reads PNG pictures into 8-bit RGBA, with each stage checking what the next relies on.
 * ReadPicture looks at the file's size before loading it, ParsePicture judges the header before
 * handing the bytes to tinygltf, and PictureFromPixels checks the decoded buffer before converting
 * it. A failed check throws with the file's name, except in PngHeaderProblem, which returns the
 * text for its caller to use.
 */
#include "Platform/Models/PictureFile.h"

#include "Platform/ContentError.h"
#include "Platform/Json.h"

#define TINYGLTF_NO_INCLUDE_STB_IMAGE
#define TINYGLTF_NO_INCLUDE_STB_IMAGE_WRITE
#include <tiny_gltf.h>

#include <cstdint>
#include <cstring>

namespace rw {

std::string PngHeaderProblem(const unsigned char* bytes, std::size_t size) {
    static constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 33 bytes are the signature (8) and the whole IHDR chunk: length 4, type 4, data 13, checksum
    // 4. The size is tested first, so the reads up to byte 23 below stay inside the buffer.
    if (size < 33 || std::memcmp(bytes, signature, 8) != 0 || std::memcmp(bytes + 12, "IHDR", 4) != 0)
        return "is not a PNG";
    // PNG numbers are big-endian: the bytes 0, 0, 1, 0 give 256. Widening to 64 bits before
    // shifting keeps a top byte of 0x80 or more from running into a sign bit.
    auto be32 = [&](std::size_t at) {
        return (std::uint64_t{bytes[at]} << 24) | (std::uint64_t{bytes[at + 1]} << 16) |
               (std::uint64_t{bytes[at + 2]} << 8) | std::uint64_t{bytes[at + 3]};
    };
    const std::uint64_t width = be32(16), height = be32(20);
    if (width == 0 || height == 0 || width > Model::MaxImageSide || height > Model::MaxImageSide)
        return "is " + std::to_string(width) + " by " + std::to_string(height) + " pixels (1 to " +
               std::to_string(Model::MaxImageSide) + " a side)";
    return {};
}

ModelImage PictureFromPixels(int width, int height, int components, int bits,
                             const std::vector<unsigned char>& pixels, const std::filesystem::path& file,
                             const std::string& what) {
    if (width <= 0 || height <= 0 || width > Model::MaxImageSide || height > Model::MaxImageSide)
        ThrowContentError(file, what + ": no picture could be read");
    // Any depth other than 16 counts as one byte here; the next check then refuses those that are
    // not 8.
    const int bytes = bits == 16 ? 2 : 1;
    if (components < 1 || components > 4 || (bits != 8 && bits != 16))
        ThrowContentError(file, what + ": unsupported pixel format");
    const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // A 2 by 2 RGB picture of 16 bits needs 4 * 3 * 2 = 24 bytes. The loop below indexes without
    // checks and depends on this one.
    if (pixels.size() < count * static_cast<std::size_t>(components * bytes))
        ThrowContentError(file, what + ": its pixels are missing");
    ModelImage out;
    out.width = width;
    out.height = height;
    out.rgba.resize(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        // The high byte of 16-bit channels (big-endian in PNG, as stb hands them over in memory order).
        auto channel = [&](int c) -> std::uint8_t {
            // With three channels of two bytes, channel 2 of pixel 1 starts at (1 * 3 + 2) * 2 =
            // 10.
            const std::size_t at = (i * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)) *
                                   static_cast<std::size_t>(bytes);
            if (bytes == 1) return pixels[at];
            std::uint16_t v;
            // memcpy reads the value in the machine's own byte order without needing an aligned
            // address; 0x8034 is then cut to 0x80.
            std::memcpy(&v, pixels.data() + at, 2);
            return static_cast<std::uint8_t>(v >> 8);
        };
        std::uint8_t* o = out.rgba.data() + i * 4;
        // One or two channels mean grey, repeated into red, green and blue; the second, if there
        // is one, is alpha. Without an alpha channel the pixel is opaque.
        if (components <= 2) {
            o[0] = o[1] = o[2] = channel(0);
            o[3] = components == 2 ? channel(1) : 255;
        } else {
            o[0] = channel(0), o[1] = channel(1), o[2] = channel(2);
            o[3] = components == 4 ? channel(3) : 255;
        }
    }
    return out;
}

ModelImage ParsePicture(std::string_view bytes, const std::filesystem::path& file) {
    // Checked here as well as in ReadPicture, since callers may bring bytes of their own, and
    // ahead of the cast of the size to int below.
    if (bytes.size() > Model::MaxFileBytes) ThrowContentError(file, "more bytes than a picture may have");
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (const std::string problem = PngHeaderProblem(data, bytes.size()); !problem.empty())
        ThrowContentError(file, problem);
    tinygltf::Image image;
    std::string err, warn;
    // The two zeros after the messages are the required width and height; zero asks for none, so
    // the decoder accepts the picture's own size.
    if (!tinygltf::LoadImageData(&image, 0, &err, &warn, 0, 0, data, static_cast<int>(bytes.size()),
                                 nullptr)) {
        while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
        ThrowContentError(file, "damaged: " + (err.empty() ? std::string("cannot be decoded") : err));
    }
    return PictureFromPixels(image.width, image.height, image.component, image.bits, image.image, file,
                             "the picture");
}

ModelImage ReadPicture(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) ThrowContentError(file, "no such picture file");
    // Asking for the size first refuses an oversized file without reading it into memory.
    const auto size = std::filesystem::file_size(file, error);
    if (error) ThrowContentError(file, "cannot be read: " + error.message());
    if (size > Model::MaxFileBytes)
        ThrowContentError(file, "is " + std::to_string(size) + " bytes, more than a picture may have");
    return ParsePicture(ReadTextFile(file), file);
}

} // namespace rw
