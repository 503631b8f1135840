/*
 * Breaks a text into lines that fit a box, shrinking the font where needed. FitText splits the
 * text into paragraphs once, then has Wrap lay them out at each size from the largest down, and
 * returns the first size that fits or else the smallest. Widths and line heights come from the
 * caller's TextMetrics.
 */
#include "Platform/UI/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace rw {
namespace {

// Keeps empty parts, so "a\n\nb" gives "a", "" and "b", and a blank line survives. The parts are
// views into the text and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// The length of the UTF-8 character that starts at `at`.
std::size_t CharLength(std::string_view text, std::size_t at) {
    std::size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    return end - at;
}

// Lines of one paragraph wrapped at `width`; false when a word is wider than a line and `cutWords` is
// off.
bool Wrap(std::string_view paragraph, float width, int pixels, const TextMetrics& metrics, bool cutWords,
          std::vector<std::string>& lines) {
    std::string line;
    auto fits = [&](std::string_view candidate) { return metrics.width(candidate, pixels) <= width; };
    for (std::string_view word : Split(paragraph, ' ')) {
        if (word.empty()) continue;
        const std::string joined = line.empty() ? std::string(word) : line + " " + std::string(word);
        if (fits(joined)) {
            line = joined;
            continue;
        }
        if (!line.empty()) lines.push_back(std::exchange(line, {}));
        if (fits(word)) {
            line = word;
            continue;
        }
        if (!cutWords) return false;
        // A word longer than a whole line: as many characters on each line as fit, at least one.
        for (std::size_t at = 0; at < word.size();) {
            const std::size_t length = CharLength(word, at);
            const std::string longer = line + std::string(word.substr(at, length));
            // The character is tried again on a fresh line, where it is taken even if too wide, so
            // the loop always moves on. With room for four letters, "abcdefghij" becomes "abcd",
            // "efgh" and "ij".
            if (!line.empty() && !fits(longer)) {
                lines.push_back(std::exchange(line, {}));
                continue;
            }
            line = longer;
            at += length;
        }
    }
    // Also gives an empty paragraph its one empty line.
    lines.push_back(line);
    return true;
}

} // namespace

TextFit FitText(std::string_view text, float width, float height, int pixels, const TextMetrics& metrics,
                float minimumShare) {
    const std::vector<std::string_view> paragraphs = Split(text, '\n');
    TextFit fit;
    if (width <= 0) {
        fit.pixels = pixels;
        for (std::string_view paragraph : paragraphs) fit.lines.emplace_back(paragraph);
        fit.fits = true;
        return fit;
    }
    // At 14 pixels and a share of 0.6, 8.4 rounds to 8, so sizes 14 down to 8 are tried.
    const int smallest = std::clamp(static_cast<int>(std::lround(pixels * minimumShare)), 1, pixels);
    for (int size = pixels; size >= smallest; --size) {
        const bool last = size == smallest;
        // Starts afresh, dropping the lines that a failed Wrap left behind.
        fit = {{}, size, true};
        for (std::string_view paragraph : paragraphs)
            if (!Wrap(paragraph, width, size, metrics, last, fit.lines)) fit.fits = false;
        fit.fits = fit.fits && (height <= 0 || fit.lines.size() * metrics.lineHeight(size) <= height);
        // Even at the smallest size a single character can be wider than the box.
        for (const std::string& line : fit.lines) fit.fits = fit.fits && metrics.width(line, size) <= width;
        if (fit.fits || last) return fit;
    }
    return fit;
}

} // namespace rw
