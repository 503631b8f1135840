#include "Platform/Networking/Protocol/PlainText.h"
#include "Platform/Networking/Protocol/RoomProtocol.h"

#include <gtest/gtest.h>

namespace rw::wire {
namespace {

TEST(PlainTextTest, NamesArePlainUtf8WithNoCharacterThatIsNotShownAsItself) {
    const struct {
        const char* what;
        std::string text;
        bool plain;
    } cases[] = {
        {"letters of any script", "Führerschein 7", true},
        {"a name in Japanese", "日本の道", true},
        {"a car and a family of four (joined)",
         "\xf0\x9f\x9a\x97 \xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9", true},
        {"nothing", "", true},
        {"bytes that are no UTF-8", std::string(32, '\xff'), false},
        {"an overlong slash", "\xc0\xaf", false},
        {"an overlong slash of three bytes", "\xe0\x80\xaf", false},
        {"a surrogate", "\xed\xa0\x80", false},
        {"past U+10FFFF", "\xf4\x90\x80\x80", false},
        {"a character cut short", "ab\xe2\x82", false},
        {"a lone continuation byte", "a\x80", false},
        {"a tab", "a\tb", false},
        {"delete", "\x7f", false},
        {"a control character of the second 128 (next line)", "\xc2\x85", false},
        {"a right-to-left override",
         "Ann\xe2\x80\xae"
         "evil",
         false},
        {"a left-to-right embedding", "\xe2\x80\xaax", false},
        {"a left-to-right isolate", "\xe2\x81\xa6x", false},
        {"a pop of an isolate", "x\xe2\x81\xa9", false},
        {"a right-to-left mark", "x\xe2\x80\x8f", false},
        {"a left-to-right mark", "\xe2\x80\x8ex", false},
        {"an Arabic letter mark", "\xd8\x9cx", false},
        {"a line separator",
         "a\xe2\x80\xa8"
         "b",
         false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsPlainText(c.text), c.plain) << c.what;
        EXPECT_EQ(IsValidName(c.text), c.plain) << c.what;
    }
    EXPECT_FALSE(IsValidName(std::string(MaxNameLength + 1, 'n')));
}

TEST(PlainTextTest, TextIsMadePlainWithinItsLengthWhereACharacterEnds) {
    const struct {
        std::string text;
        std::size_t maxBytes;
        std::string plain;
    } cases[] = {
        {"Ann\tBen", 32, "Ann Ben"},
        {"\xff\xfe", 32, "  "},
        {"a\xe2\x80\xae"
         "b",
         32, "a b"},
        {"\xc0\xaf", 32, "  "},
        {std::string(40, 'n'), 32, std::string(32, 'n')},
        {"abc\xc3\xbc", 4, "abc"},
        {"\xc3\xbc\xc3\xbc\xc3\xbc", 5, "\xc3\xbc\xc3\xbc"},
        {"Führerschein 7", 32, "Führerschein 7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Plain(c.text, c.maxBytes), c.plain) << c.text;
        EXPECT_TRUE(IsPlainText(Plain(c.text, c.maxBytes))) << c.text;
    }
}

TEST(PlainTextTest, TheLogEscapesQuotesBackslashesAndWhatIsNotShownAsItself) {
    const struct {
        std::string text;
        std::string escaped;
    } cases[] = {
        {"Führerschein 7", "Führerschein 7"},
        {"O'Brien", "O\\'Brien"},
        {"a\"b\\c", "a\\\"b\\\\c"},
        {"a\nb", "a\\x0Ab"},
        {"\xff\xc0\xaf", "\\xFF\\xC0\\xAF"},
        {"Ann\xe2\x80\xae"
         "evil",
         "Ann\\u202Eevil"},
        {"\xc2\x85", "\\u0085"},
        {"x\xe2\x81\xa6", "x\\u2066"},
    };
    for (const auto& c : cases) EXPECT_EQ(Escaped(c.text), c.escaped) << c.text;
}

} // namespace
} // namespace rw::wire
