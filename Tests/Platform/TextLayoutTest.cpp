/*
 * Checks how text is wrapped, shrunk and, as a last resort, cut to fit a box. FitText measures
 * through the TextMetrics passed in, so fixed-width metrics make each result computable by hand.
 * The table gives the expected size, line count and fit, and the last test checks that wrapping
 * loses no words.
 */
#include "Platform/UI/TextLayout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>

namespace rw {
namespace {

// A monospaced stand-in for the font: every character 0.6 of the size wide, lines 1.2 sizes apart.
std::size_t Characters(std::string_view text) {
    // Counts UTF-8 characters, not bytes: continuation bytes have 10 as their top bits and are
    // skipped, so the two bytes of "ß" count once.
    std::size_t n = 0;
    for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}
const TextMetrics Mono{[](std::string_view line, int pixels) { return 0.6f * pixels * Characters(line); },
                       [](int pixels) { return 1.2f * pixels; }};

// Joins the lines with single spaces, which undoes wrapping at spaces. A word cut in two would
// come back with a space inside it.
std::string Words(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += (all.empty() ? "" : " ") + line;
    return all;
}

struct FitCase {
    const char* name;
    // Makes the test framework print a case by its name instead of its raw bytes.
    friend void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }
    const char* text;
    float width, height;
    int pixels;
    // What comes out: the size (0: smaller than asked), the number of lines, whether it fits.
    int fittedPixels;
    std::size_t lines;
    bool fits;
};

class FitText : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitText, LinesStayInsideTheBox) {
    const FitCase& c = GetParam();
    // Qualified because the fixture has the same name as the function.
    const TextFit fit = rw::FitText(c.text, c.width, c.height, c.pixels, Mono);
    // "Indicator" in a width of 100 gives an exact size: nine characters take 102.6 at 19 pixels
    // but 97.2 at 18.
    if (c.fittedPixels > 0)
        EXPECT_EQ(fit.pixels, c.fittedPixels);
    else
        EXPECT_LT(fit.pixels, c.pixels);
    // Text shrinks to about 0.6 of the asked size and no further: 20 stops at 12. There a
    // character is 7.2 wide, so 13 fit in 100, and a word of 20 takes two lines.
    EXPECT_GE(fit.pixels, static_cast<int>(c.pixels * 0.6f));
    EXPECT_EQ(fit.lines.size(), c.lines);
    EXPECT_EQ(fit.fits, c.fits);
    // Text that doesn't fit may overrun the box, and with no width there is no edge to measure
    // against.
    if (!c.fits || c.width <= 0) return;
    for (const std::string& line : fit.lines) {
        EXPECT_LE(Mono.width(line, fit.pixels), c.width) << line;
        EXPECT_FALSE(line.empty());
        // Cut between characters, never inside one.
        EXPECT_NE(static_cast<unsigned char>(line[0]) & 0xC0, 0x80) << line;
    }
    // A height of 0 means no limit.
    EXPECT_LE(fit.lines.size() * Mono.lineHeight(fit.pixels), c.height > 0 ? c.height : 1e9f);
}

// The banner's caption area is about 500 by 80 units, its font 28.
INSTANTIATE_TEST_SUITE_P(
    TextLayout, FitText,
    ::testing::Values(
        FitCase{"ShortTextKeepsItsSize", "Full stop: well done", 500, 80, 28, 28, 1, true},
        FitCase{"LongTextWrapsAtItsSize", "Use your right indicator before turning", 500, 80, 28, 28, 2,
                true},
        FitCase{"TooManyLinesShrink", "Use your right indicator before turning", 300, 80, 28, 0, 3, true},
        FitCase{"AWordWiderThanTheBoxShrinks", "Indicator", 100, 0, 20, 18, 1, true},
        FitCase{"AWordTooWideAtTheSmallestSizeIsCut", "Supercalifragilistic", 100, 0, 20, 12, 2, true},
        FitCase{"CutsWholeCharacters", "Straßenverkehrsordnung", 70, 0, 20, 12, 3, true},
        FitCase{"LineBreaksAlwaysBreak", "Level\ncomplete", 500, 80, 28, 28, 2, true},
        FitCase{"NoRoomAtAllGivesTheSmallestSize", "Use your right indicator before turning", 300, 10, 28, 17,
                2, false},
        FitCase{"NoWidthKeepsTheLineWhole", "Use your right indicator before turning", 0, 0, 28, 28, 1,
                true}));

TEST(TextLayout, WrappingKeepsEveryWordInOrder) {
    const std::string text = "You did not give way at the crosswalk";
    // At size 20 a width of 120 holds ten characters. The longest word has nine, so no word needs
    // cutting even in the narrowest box.
    for (float width : {120.0f, 250.0f, 1000.0f}) {
        const TextFit fit = rw::FitText(text, width, 0, 20, Mono);
        EXPECT_EQ(Words(fit.lines), text) << width;
    }
}

} // namespace
} // namespace rw
