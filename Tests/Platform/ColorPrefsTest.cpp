/*
 * Checks the Base64 codec and the colours kept as Base64 text in the preference store. A colour is
 * packed as one marker byte and four floats, encoded, and stored as a string; reading goes the
 * other way. An absent key gives the caller's default in silence, while a stored value that can't
 * be used gives clear, in some cases with one logged error. The tests that touch the store hold a
 * ScopedPrefs while they do so.
 */
#include "Platform/ColorPrefs.h"
#include "Platform/Base64.h"
#include "Platform/Debug.h"
#include "Platform/PrefsStore.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>

namespace rw {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

std::string Base64Of(std::vector<std::uint8_t> bytes) {
    return Base64::Encode(bytes);
}

// A block of `size` bytes: the marker, then the bytes of the floats 1, 2, 3, ... (little-endian), cut to
// size.
std::string Block(std::size_t size, std::uint8_t marker = 0) {
    std::vector<std::uint8_t> bytes{marker};
    for (int i = 1; bytes.size() < size; ++i) {
        // Taking the bits as an integer and shifting out the low byte first gives the same order
        // on any host: 1.0f is 0x3F800000 and becomes 00 00 80 3F.
        const auto bits = std::bit_cast<std::uint32_t>(static_cast<float>(i));
        for (int b = 0; b < 4 && bytes.size() < size; ++b)
            bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * b)));
    }
    return Base64Of(bytes);
}

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    using namespace std::literals;
    // The lengths cover all three remainders modulo 3, and so each amount of padding. The last
    // case needs the sv suffix, because its zero byte would cut a plain C string short.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xff\xfe\x00?"sv, "//4APw=="},
    };
    for (const auto& [plain, encoded] : cases) {
        SCOPED_TRACE(encoded);
        EXPECT_EQ(Base64::Encode(Bytes(plain)), encoded);
        EXPECT_EQ(Base64::Decode(encoded), std::optional(Bytes(plain)));
    }
}

TEST(Base64, RejectsWhatItDoesNotWrite) {
    // Decoding is strict: missing or misplaced padding, text after padding, white space, the
    // URL-safe characters and non-ASCII bytes all fail the whole text instead of being skipped.
    for (const char* text : {"Zg", "Zg=", "Zm9vY", "Z===", "====", "Zg==Zg==", "Zm=v", "Zm9v YmFy",
                             "Zm9v\nYmFy", "Zm9-", "Zm9_", "Zm9\xc3\xa9"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Base64::Decode(text), std::nullopt);
    }
}

TEST(ColorPrefs, StoresTheDocumentedForm) {
    ScopedPrefs prefs;
    const std::string red = "AAAAgD8AAAAAAAAAAAAAgD8=";
    EXPECT_EQ(ColorPrefs::Encode(Color::red()), red);

    ColorPrefs::SetColor("Paint", Color::red());
    EXPECT_EQ(PrefsStore::GetString("Paint"), red);
    // Writing and reading are each checked against the fixed text, since a round trip alone would
    // miss an error made alike in both.
    PrefsStore::SetString("Stored", red);
    EXPECT_EQ(ColorPrefs::GetColor("Stored"), Color::red());

    const Color c{0.25f, 0.5f, 0.75f, 0.5f};
    ColorPrefs::SetColor("Paint", c);
    // 17 bytes fill six groups of three, the last one padded, and each group becomes four
    // characters.
    EXPECT_EQ(PrefsStore::GetString("Paint").size(), 24u);
    EXPECT_EQ(ColorPrefs::GetColor("Paint"), c);

    PrefsStore::SetInt("Number", 3);
    ColorPrefs::SetColor("Number", c); // replaces a value of another kind
    EXPECT_EQ(ColorPrefs::GetColor("Number"), c);
}

TEST(ColorPrefs, AbsentKeyGivesTheDefault) {
    ScopedPrefs prefs;
    LogCapture log;
    EXPECT_EQ(ColorPrefs::GetColor("Paint"), Color::clear());
    EXPECT_EQ(ColorPrefs::GetColor("Paint", Color::white()), Color::white());
    EXPECT_TRUE(log.entries().empty());
}

TEST(ColorPrefs, ValuesThatAreNotAColourReadAsClear) {
    struct Case {
        const char* name;
        std::string stored;
        std::optional<std::string> error; // the one line logged, if any
        Color expected = Color::clear();
    };
    const std::string corrupt = "Corrupt preference file for Paint";
    // The length is judged before the marker. After the marker byte, 16 bytes leave 15, not a
    // whole number of floats, so the value is corrupt under either marker. 13 bytes leave three
    // whole floats, too few for a colour but well formed, so nothing is logged; with five, the
    // first four are used.
    const Case cases[] = {
        {"three floats", Block(13), std::nullopt},
        {"marker only", Block(1), std::nullopt},
        {"five floats", Block(21), std::nullopt, Color{1, 2, 3, 4}},
        {"16 bytes", Block(16), corrupt},
        {"empty", "", corrupt},
        {"another marker", Block(17, 1), "Paint is not a Float array"},
        {"another marker, bad length", Block(16, 1), corrupt},
        {"not Base64", "AAAAgD8AAAAAAA*AAAAAgD8=", corrupt},
        {"cut short", "AAAAgD8AAAAAAAAAAAAAgD8", corrupt},
        {"plain text", "red", corrupt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedPrefs prefs;
        PrefsStore::SetString("Paint", c.stored);
        LogCapture log;
        // A stored value that is wrong wins over the default.
        EXPECT_EQ(ColorPrefs::GetColor("Paint", Color::white()), c.expected);
        if (c.error) {
            // Stops the test before entries()[0] is read from an empty list.
            ASSERT_EQ(log.entries().size(), 1u);
            EXPECT_EQ(log.entries()[0].level, LogLevel::Error);
            EXPECT_EQ(log.entries()[0].message, *c.error);
        } else {
            EXPECT_TRUE(log.entries().empty());
        }
    }
}

} // namespace
} // namespace rw
