/*
 * Stores colours as text in the preferences store and reads them back. SetColor packs the four
 * floats into a block and encodes it; GetColor fetches the text and lets Decode check its form
 * before any float is read.
 */
#include "Platform/ColorPrefs.h"

#include "Platform/Base64.h"
#include "Platform/Debug.h"
#include "Platform/PrefsStore.h"

#include <array>
#include <bit>
#include <cstdint>

namespace rw {
namespace {

constexpr std::uint8_t kFloatArray = 0;
constexpr std::size_t kFloatSize = 4;
constexpr Color kNoColor{0, 0, 0, 0};

// Shifting the bits out fixes the byte order whatever the machine's own: 1.0f is 0x3F800000 and is
// written as 00 00 80 3F.
void PutFloat(std::uint8_t* out, float f) {
    const auto bits = std::bit_cast<std::uint32_t>(f);
    for (std::size_t i = 0; i < kFloatSize; ++i) out[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

float GetFloat(const std::uint8_t* in) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < kFloatSize; ++i) bits |= static_cast<std::uint32_t>(in[i]) << (8 * i);
    return std::bit_cast<float>(bits);
}

} // namespace

std::string ColorPrefs::Encode(Color c) {
    std::array<std::uint8_t, 1 + 4 * kFloatSize> block{};
    block[0] = kFloatArray;
    PutFloat(&block[1], c.r);
    PutFloat(&block[1 + kFloatSize], c.g);
    PutFloat(&block[1 + 2 * kFloatSize], c.b);
    PutFloat(&block[1 + 3 * kFloatSize], c.a);
    return Base64::Encode(block);
}

Color ColorPrefs::Decode(std::string_view text, std::string_view key) {
    const auto bytes = Base64::Decode(text);
    // The empty test must come before size() - 1, which would wrap around for an unsigned zero. A
    // full colour has 17 bytes, leaving 16, a multiple of 4.
    if (!bytes || bytes->empty() || (bytes->size() - 1) % kFloatSize != 0) {
        Debug::LogError("Corrupt preference file for " + std::string(key));
        return kNoColor;
    }
    if ((*bytes)[0] != kFloatArray) {
        Debug::LogError(std::string(key) + " is not a Float array");
        return kNoColor;
    }
    if ((bytes->size() - 1) / kFloatSize < 4) return kNoColor;
    const std::uint8_t* f = bytes->data() + 1;
    return {GetFloat(f), GetFloat(f + kFloatSize), GetFloat(f + 2 * kFloatSize),
            GetFloat(f + 3 * kFloatSize)};
}

void ColorPrefs::SetColor(std::string_view key, Color c) {
    PrefsStore::SetString(key, Encode(c));
}

Color ColorPrefs::GetColor(std::string_view key) {
    return GetColor(key, kNoColor);
}

Color ColorPrefs::GetColor(std::string_view key, Color defaultColor) {
    const PrefsDatabase& db = PrefsStore::Database();
    // The default stands in only for an absent key; a stored value that cannot be read gives
    // kNoColor instead.
    if (!db.HasKey(key)) return defaultColor;
    return Decode(db.GetString(key), key);
}

} // namespace rw
